// The local link over the event loop: a client that connects to a program's socket and a server that
// accepts programs of the same user, both sending and receiving framed messages (os/local_link.h)
// while the window kit's events run. Nothing here waits: messages arrive through the callbacks when
// pending events run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "os/local_link.h"

namespace gui {

class LocalLinkClient {
 public:
  LocalLinkClient();
  ~LocalLinkClient();
  LocalLinkClient(const LocalLinkClient&) = delete;
  LocalLinkClient& operator=(const LocalLinkClient&) = delete;

  // Connects to the socket at hostPath; false when nobody listens there, or when the listener runs as
  // another user (then the connection is closed at once and nothing is sent to it).
  bool connectTo(const std::string& hostPath);
  bool isConnected() const;
  // Writes one frame; false when not connected or the bytes could not be handed to the system.
  bool send(std::uint32_t code, std::string_view payload);
  void disconnect();

  std::function<void(const os::Frame&)> onMessage;  // each frame received
  std::function<void()> onDisconnected;             // the other end went away

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

class LocalLinkServer {
 public:
  LocalLinkServer();
  ~LocalLinkServer();
  LocalLinkServer(const LocalLinkServer&) = delete;
  LocalLinkServer& operator=(const LocalLinkServer&) = delete;

  // Listens at hostPath with owner-only permissions. A socket file left there by a server that no
  // longer answers is removed first; false when another server answers there, or listening failed
  // (the reason goes to onLog).
  bool listen(const std::string& hostPath);
  void close();
  bool isListening() const;

  // The user whose programs are accepted (this process's by default). Every connection is checked
  // against it when it arrives; a peer of anyone else is logged and dropped before a byte is read.
  void setAllowedUser(unsigned uid);

  // Writes one frame to a connection; false when it is gone.
  bool send(int connection, std::uint32_t code, std::string_view payload);
  // Connections accepted and still open.
  int connectionCount() const;

  std::function<void(int connection)> onConnected;                  // a program of the user connected
  std::function<void(int connection, const os::Frame&)> onMessage;  // each frame received
  std::function<void(int connection)> onDisconnected;               // a program went away
  std::function<void(const std::string&)> onLog;                    // refusals and broken streams

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace gui
