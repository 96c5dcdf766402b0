// A web server on the loopback address for the tests of what the shell does with web addresses:
// it answers one request with an empty page, or, made down, is a port on which nobody listens.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace shelltest {

class LoopbackPageServer {
 public:
  explicit LoopbackPageServer(bool up) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    socklen_t len = sizeof addr;
    ok_ = ok_ && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    port_ = ntohs(addr.sin_port);
    if (!up) {
      // Closed again: connecting to that port is refused.
      ::close(fd_);
      fd_ = -1;
      return;
    }
    ok_ = ok_ && ::listen(fd_, 1) == 0;
    if (ok_) server_ = std::thread([this] { answerOne(); });
  }
  ~LoopbackPageServer() {
    if (server_.joinable()) {
      ::shutdown(fd_, SHUT_RDWR);  // no request came: accept gives up
      server_.join();
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // What the one request asked, once it was answered.
  std::string request() {
    if (server_.joinable()) server_.join();
    return request_;
  }

 private:
  void answerOne() {
    const int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    char buf[2048];
    while (request_.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request_.append(buf, static_cast<std::size_t>(n));
    }
    static const char kAnswer[] = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 0\r\n\r\n";
    (void)::send(c, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
    ::close(c);
  }
  int fd_ = -1;
  int port_ = 0;
  bool ok_ = false;
  std::string request_;
  std::thread server_;
};

}  // namespace shelltest
