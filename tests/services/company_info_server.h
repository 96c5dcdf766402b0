// A small HTTP server of the tests' own on 127.0.0.1 that answers as the company-information service
// does: one thread, a listening socket on an ephemeral port, one request per connection. Each
// request's operation and form fields are recorded; a handler chooses the answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/company_info_client.h"

namespace services::testing {

// One request as answer() parsed it. Field names stay as they were sent and only values are
// decoded; when a name comes twice the later value wins.
struct ServiceRequest {
  std::string operation;                       // the address's last component ("coste")
  std::map<std::string, std::string> fields;   // decoded form fields
  std::string body;                            // as it came
};

// What a handler returns; left as it is, it means status 200 with an empty body.
struct ServiceReply {
  int status = 200;
  std::string body;
};

// "name=value" lines, each value percent-encoded as the service writes it.
inline std::string serviceLines(const std::vector<std::pair<std::string, std::string>>& fields) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const auto& [name, value] : fields) {
    out += name + "=";
    for (const char c : value) {
      // isalnum needs a value in the range of unsigned char, and a plain char may be negative for
      // bytes above 127.
      const auto u = static_cast<unsigned char>(c);
      if (std::isalnum(u) != 0 || c == '-' || c == '_' || c == '.' || c == ',') {
        out += c;
      } else {
        out += '%';
        // The high half of the byte comes first, then the low half. A space, 0x20, becomes "%20",
        // and an "ñ" in UTF-8, the bytes C3 B1, becomes "%C3%B1".
        out += hex[u >> 4];
        out += hex[u & 15];
      }
    }
    out += "\r\n";
  }
  return out;
}

// The constructor's thread runs serve(), which takes connections one after another and passes each
// to answer(). The handler therefore runs on that thread, and whatever it shares with the test
// needs its own protection; the recorded requests are guarded by mutex_.
class TestInfoServer {
 public:
  using Handler = std::function<ServiceReply(const ServiceRequest&)>;

  explicit TestInfoServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname below reads back which one it was.
    address.sin_port = 0;
    (void)::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    (void)::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    (void)::listen(listener_, 8);
    // The thread starts last, when the socket is listening and the port is known. A client may
    // connect as soon as the constructor returns, even before the first accept, because the
    // connection waits in the queue.
    thread_ = std::thread([this] { serve(); });
  }
  ~TestInfoServer() { stop(); }
  TestInfoServer(const TestInfoServer&) = delete;
  TestInfoServer& operator=(const TestInfoServer&) = delete;

  // Stops answering and closes the port (later requests find nobody listening).
  void stop() {
    // A second call does nothing, so a test may stop the server itself and leave the destructor to
    // call again. It must not be called from the handler, which runs on the very thread that is
    // joined below.
    if (listener_ < 0) return;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    listener_ = -1;
    if (thread_.joinable()) thread_.join();
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/corvalis"; }
  // Returns a copy made under the lock, so the caller can walk through it while new requests are
  // being recorded.
  std::vector<ServiceRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  std::vector<std::string> operations() const {
    std::vector<std::string> names;
    for (const ServiceRequest& r : requests()) names.push_back(r.operation);
    return names;
  }

 private:
  void serve() {
    for (;;) {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      answer(client);
      ::close(client);
    }
  }

  void answer(int client) {
    std::string data;
    char chunk[4096];
    std::size_t headerEnd = std::string::npos;
    std::size_t wanted = 0;
    while (true) {
      const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      data.append(chunk, static_cast<std::size_t>(n));
      // The end of the headers is searched for in all the data so far, because the blank line may
      // be split between two reads.
      if (headerEnd == std::string::npos) {
        headerEnd = data.find("\r\n\r\n");
        if (headerEnd == std::string::npos) continue;
        const std::size_t length = lowerCopy(data.substr(0, headerEnd)).find("content-length:");
        // "content-length:" has 15 characters, and stoul skips the space after it. Lowering the
        // case keeps the length, so the position found in the copy also holds in data. Without
        // that header no body is awaited.
        wanted = length == std::string::npos ? 0 : std::stoul(data.substr(length + 15));
      }
      // The 4 is the blank line's own "\r\n\r\n": with headers ending at 120 and a body of 30,
      // reading stops at 154 bytes.
      if (data.size() >= headerEnd + 4 + wanted) break;
    }
    // A client that leaves before its headers are complete is neither recorded nor answered.
    if (headerEnd == std::string::npos) return;
    ServiceRequest request;
    const std::string requestLine = data.substr(0, data.find("\r\n"));
    // For "POST /corvalis/coste HTTP/1.1" the path starts at 5 and runs to the next space, and
    // what follows its last slash is "coste".
    const std::size_t pathStart = requestLine.find(' ') + 1;
    const std::string path = requestLine.substr(pathStart, requestLine.find(' ', pathStart) - pathStart);
    request.operation = path.substr(path.rfind('/') + 1);
    request.body = data.substr(headerEnd + 4);
    std::size_t start = 0;
    // Cuts the body at each "&"; the last item runs to the end, and an item without "=" is
    // skipped.
    while (start < request.body.size()) {
      std::size_t end = request.body.find('&', start);
      if (end == std::string::npos) end = request.body.size();
      const std::string item = request.body.substr(start, end - start);
      const std::size_t equals = item.find('=');
      if (equals != std::string::npos)
        request.fields[item.substr(0, equals)] = services::percentDecoded(item.substr(equals + 1));
      start = end + 1;
    }
    {
      // The request is recorded before the reply goes out, so a client that has its answer will
      // find it in requests(). The lock ends before the handler runs, which lets the handler call
      // requests() too.
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    const ServiceReply reply = handler_(request);
    const std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: text/plain\r\n" +
                                 "Content-Length: " + std::to_string(reply.body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + reply.body;
    std::size_t sent = 0;
    // send may take only part of the response, so the loop goes on from what was sent.
    // MSG_NOSIGNAL turns a client that has gone into an error here instead of a signal that would
    // end the test program.
    while (sent < response.size()) {
      const ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  }

  static std::string lowerCopy(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Mutable so that requests(), which is const, can lock it.
  mutable std::mutex mutex_;
  std::vector<ServiceRequest> requests_;
};

}  // namespace services::testing
