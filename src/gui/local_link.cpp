// The local link on Qt's local sockets.
#include "gui/local_link.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <map>
#include <optional>
#include <vector>

#include "gui/application.h"

namespace gui {

namespace {

// Reads what has arrived on a socket into its frame reader and answers the whole frames, to be handed
// on once the reader is no longer touched (a callback may close the connection). nullopt when the
// stream is broken (the caller drops the connection).
std::optional<std::vector<os::Frame>> readFrames(QLocalSocket& socket, os::FrameReader& reader) {
  const QByteArray bytes = socket.readAll();
  std::vector<os::Frame> frames;
  if (!reader.append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) return std::nullopt;
  while (std::optional<os::Frame> frame = reader.next()) frames.push_back(std::move(*frame));
  if (reader.isBroken()) return std::nullopt;
  return frames;
}

bool writeFrame(QLocalSocket& socket, std::uint32_t code, std::string_view payload) {
  if (socket.state() != QLocalSocket::ConnectedState) return false;
  const std::string frame = os::encodeFrame(code, payload);
  if (socket.write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size())) return false;
  socket.flush();
  return true;
}

}  // namespace

// ---- Client --------------------------------------------------------------------------------------

struct LocalLinkClient::Impl {
  std::unique_ptr<QLocalSocket> socket;
  os::FrameReader reader;
};

LocalLinkClient::LocalLinkClient() : d_(std::make_unique<Impl>()) {}

LocalLinkClient::~LocalLinkClient() {
  if (d_->socket) {
    d_->socket->disconnect();  // no callback into an owner that is going away
    d_->socket->abort();
  }
}

bool LocalLinkClient::connectTo(const std::string& hostPath) {
  ensureApplication();
  disconnect();
  d_->reader = os::FrameReader();
  auto socket = std::make_unique<QLocalSocket>();
  socket->connectToServer(QString::fromLocal8Bit(hostPath.data(), static_cast<qsizetype>(hostPath.size())));
  // A local socket connects at once or not at all; the wait only covers the call's own return.
  if (socket->state() != QLocalSocket::ConnectedState && !socket->waitForConnected(1000)) return false;
  // The folder is private, but a listener of another user (a folder made by someone else) is never
  // told anything.
  if (!os::isPeerAllowed(os::peerUserId(static_cast<int>(socket->socketDescriptor())), os::currentUserId())) {
    socket->abort();
    return false;
  }
  QLocalSocket* raw = socket.get();
  QObject::connect(raw, &QLocalSocket::readyRead, raw, [this, raw] {
    const std::optional<std::vector<os::Frame>> frames = readFrames(*raw, d_->reader);
    if (!frames) {
      raw->abort();
      return;
    }
    for (const os::Frame& f : *frames) {
      if (onMessage) onMessage(f);
    }
  });
  QObject::connect(raw, &QLocalSocket::disconnected, raw, [this] {
    if (onDisconnected) onDisconnected();
  });
  d_->socket = std::move(socket);
  return true;
}

bool LocalLinkClient::isConnected() const {
  return d_->socket && d_->socket->state() == QLocalSocket::ConnectedState;
}

bool LocalLinkClient::send(std::uint32_t code, std::string_view payload) {
  return d_->socket && writeFrame(*d_->socket, code, payload);
}

void LocalLinkClient::disconnect() {
  if (!d_->socket) return;
  d_->socket->disconnect();
  d_->socket->abort();
  // Deleted from the event loop: this may run inside one of the socket's own signals.
  d_->socket.release()->deleteLater();
}

// ---- Server --------------------------------------------------------------------------------------

struct LocalLinkServer::Impl {
  std::unique_ptr<QLocalServer> server;
  unsigned allowedUser = os::currentUserId();
  struct Connection {
    QPointer<QLocalSocket> socket;
    os::FrameReader reader;
  };
  std::map<int, Connection> connections;  // by connection number
  int nextConnection = 1;
};

LocalLinkServer::LocalLinkServer() : d_(std::make_unique<Impl>()) {}

LocalLinkServer::~LocalLinkServer() { close(); }

void LocalLinkServer::setAllowedUser(unsigned uid) { d_->allowedUser = uid; }

bool LocalLinkServer::listen(const std::string& hostPath) {
  ensureApplication();
  close();
  const QString name = QString::fromLocal8Bit(hostPath.data(), static_cast<qsizetype>(hostPath.size()));
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.state() == QLocalSocket::ConnectedState || probe.waitForConnected(200)) {
      if (onLog) onLog("another program already answers at " + hostPath);
      probe.abort();
      return false;
    }
  }
  QLocalServer::removeServer(name);  // a socket file left by a server that ended without removing it
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) {
    if (onLog) onLog("cannot listen at " + hostPath + ": " + server->errorString().toStdString());
    return false;
  }
  QLocalServer* raw = server.get();
  QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw] {
    while (QLocalSocket* socket = raw->nextPendingConnection()) {
      const std::optional<unsigned> peer = os::peerUserId(static_cast<int>(socket->socketDescriptor()));
      if (!os::isPeerAllowed(peer, d_->allowedUser)) {
        if (onLog) {
          onLog("refused a connection of user " + (peer ? std::to_string(*peer) : std::string("unknown")) +
                ": only user " + std::to_string(d_->allowedUser) + " may use this link");
        }
        socket->abort();
        socket->deleteLater();
        continue;
      }
      const int id = d_->nextConnection++;
      d_->connections[id].socket = socket;
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, id] {
        auto it = d_->connections.find(id);
        if (it == d_->connections.end() || !it->second.socket) return;
        QLocalSocket* s = it->second.socket;
        const std::optional<std::vector<os::Frame>> frames = readFrames(*s, it->second.reader);
        if (!frames) {
          if (onLog) onLog("connection " + std::to_string(id) + " sent a frame of an impossible size; dropped");
          s->abort();
          return;
        }
        for (const os::Frame& f : *frames) {
          if (onMessage) onMessage(id, f);
        }
      });
      QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, id, socket] {
        d_->connections.erase(id);
        socket->deleteLater();
        if (onDisconnected) onDisconnected(id);
      });
      if (onConnected) onConnected(id);
    }
  });
  d_->server = std::move(server);
  return true;
}

void LocalLinkServer::close() {
  for (auto& [id, connection] : d_->connections) {
    if (connection.socket) {
      connection.socket->disconnect();
      connection.socket->abort();
      connection.socket->deleteLater();
    }
  }
  d_->connections.clear();
  if (d_->server) {
    d_->server->disconnect();
    d_->server->close();  // removes the socket file
    d_->server.reset();
  }
}

bool LocalLinkServer::isListening() const { return d_->server && d_->server->isListening(); }

bool LocalLinkServer::send(int connection, std::uint32_t code, std::string_view payload) {
  auto it = d_->connections.find(connection);
  return it != d_->connections.end() && it->second.socket && writeFrame(*it->second.socket, code, payload);
}

int LocalLinkServer::connectionCount() const { return static_cast<int>(d_->connections.size()); }

}  // namespace gui
