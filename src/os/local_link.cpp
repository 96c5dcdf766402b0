// The local link's socket folder, frames and peer credentials.
#include "os/local_link.h"

#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/error_p.h"

namespace os {

namespace {

// A folder we may keep a socket in: a real folder (lstat: a link is refused), ours, closed to others.
bool isPrivateFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

void putLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t getLe32(std::string_view in) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

std::optional<std::string> userRuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg != nullptr && *xdg == '/' && isPrivateFolder(xdg)) {
    return std::string(xdg);
  }
  const std::string fallback = "/tmp/zarnsuite-" + std::to_string(::getuid());
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
    (void)detail::failErrno(errno, "mkdir", fallback);
    return std::nullopt;
  }
  if (!isPrivateFolder(fallback)) {
    // Someone else made it first, or opened it: a socket there could be reached or replaced by others.
    (void)detail::fail(5, EACCES, "lstat", fallback, "not a private folder of this user");
    return std::nullopt;
  }
  return fallback;
}

std::optional<std::string> launcherSocketPath() {
  std::optional<std::string> folder = userRuntimeFolder();
  if (!folder) return std::nullopt;
  return *folder + "/zarn-launcher";
}

std::optional<std::string> dashboardSocketPath(int starterProcessId, int mdiClient) {
  std::optional<std::string> folder = userRuntimeFolder();
  if (!folder) return std::nullopt;
  return *folder + "/zarn-dashboard-" + std::to_string(starterProcessId) + "-" + std::to_string(mdiClient);
}

std::string encodeFrame(std::uint32_t code, std::string_view payload) {
  std::string out;
  out.reserve(kFrameHeaderSize + payload.size());
  putLe32(out, code);
  putLe32(out, static_cast<std::uint32_t>(payload.size()));
  out.append(payload);
  return out;
}

bool FrameReader::append(std::string_view bytes) {
  if (broken_) return false;
  buffer_.append(bytes);
  if (buffer_.size() >= kFrameHeaderSize && getLe32(std::string_view(buffer_).substr(4, 4)) > kMaxFramePayload) {
    broken_ = true;
    buffer_.clear();
  }
  return !broken_;
}

std::optional<Frame> FrameReader::next() {
  if (broken_ || buffer_.size() < kFrameHeaderSize) return std::nullopt;
  const std::string_view view(buffer_);
  const std::uint32_t size = getLe32(view.substr(4, 4));
  if (size > kMaxFramePayload) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  if (buffer_.size() < kFrameHeaderSize + size) return std::nullopt;
  Frame frame{getLe32(view.substr(0, 4)), std::string(view.substr(kFrameHeaderSize, size))};
  buffer_.erase(0, kFrameHeaderSize + size);
  // The next header may already be here: check its size at once.
  if (buffer_.size() >= kFrameHeaderSize && getLe32(std::string_view(buffer_).substr(4, 4)) > kMaxFramePayload) {
    broken_ = true;
    buffer_.clear();
  }
  return frame;
}

std::string encodeNamedMessage(const NamedMessage& message) {
  std::string payload = message.name;
  payload.push_back('\0');
  payload += message.text.substr(0, kAtomLimit);
  return payload;
}

std::optional<NamedMessage> decodeNamedMessage(std::string_view payload) {
  const std::size_t zero = payload.find('\0');
  if (zero == std::string_view::npos || zero == 0) return std::nullopt;
  return NamedMessage{std::string(payload.substr(0, zero)), std::string(payload.substr(zero + 1, kAtomLimit))};
}

std::optional<unsigned> peerUserId(int socketDescriptor) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (socketDescriptor < 0 || ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
      len != sizeof cred) {
    return std::nullopt;
  }
  return static_cast<unsigned>(cred.uid);
}

unsigned currentUserId() { return static_cast<unsigned>(::getuid()); }

bool isPeerAllowed(std::optional<unsigned> peerUid, unsigned ownUid) { return peerUid && *peerUid == ownUid; }

}  // namespace os
