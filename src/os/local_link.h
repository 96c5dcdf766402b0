// The local link between our programs of one user session: where its socket lives, how messages are
// framed on it, and whose process is at the other end.
//
// The link stands in for window messages that carried a code and a block of bytes between two
// programs (WM_COPYDATA). Here a program connects to a socket in the user's own runtime folder, and
// both ends write frames:
//   OFFSET SIZE MEANING (integers little-endian)
//   0      4    message code
//   4      4    payload size in bytes (at most kMaxFramePayload)
//   8      n    payload
// Example: code 1013, payload 39 30 00 00 -> F5 03 00 00 04 00 00 00 39 30 00 00.
// Only the same user may talk on the link: a server checks each peer's credentials (peerUserId), and
// the socket sits in a folder only that user can enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// ---- Where --------------------------------------------------------------------------------------

// The user's runtime folder: $XDG_RUNTIME_DIR when it is a real folder (not a link) owned by this user
// that nobody else may enter; otherwise /tmp/zarnsuite-<uid>, made with owner-only permissions when
// missing. nullopt when neither is safe (a folder owned by another user, or open to others), with
// the reason in lastSystemError().
[[nodiscard]] std::optional<std::string> userRuntimeFolder();

// The launcher link's socket of this user session: "zarn-launcher" in the runtime folder.
[[nodiscard]] std::optional<std::string> launcherSocketPath();

// The socket a dashboard program connects to: the one its starter (that process id) listens on for
// that MDI client number: "zarn-dashboard-<pid>-<number>" in the runtime folder.
[[nodiscard]] std::optional<std::string> dashboardSocketPath(int starterProcessId, int mdiClient);

// ---- Frames -------------------------------------------------------------------------------------

inline constexpr std::size_t kFrameHeaderSize = 8;
// No message of the link is near this size (the largest, a mail request, is 3596 bytes): a frame
// that announces more is not ours, and the connection is dropped.
inline constexpr std::size_t kMaxFramePayload = 65536;

struct Frame {
  std::uint32_t code = 0;  // message code
  std::string payload;     // its bytes
  bool operator==(const Frame&) const = default;
};

std::string encodeFrame(std::uint32_t code, std::string_view payload);

// Cuts a byte stream into frames as the bytes arrive, in pieces of any size.
class FrameReader {
 public:
  // Adds bytes; false (and no more frames) once a header announced a payload above kMaxFramePayload.
  bool append(std::string_view bytes);
  // The next whole frame, oldest first; nullopt until one is complete.
  std::optional<Frame> next();
  bool isBroken() const { return broken_; }

 private:
  std::string buffer_;   // bytes received and not yet taken as frames
  bool broken_ = false;  // a header announced an impossible size
};

// ---- Registered messages ------------------------------------------------------------------------

// A registered window message with the text of its atom, as the dashboard link carries it: one frame
// of code kNamedMessageCode whose payload is the name, a zero byte and the text (at most kAtomLimit
// characters, what a global atom held; longer texts are cut there).
inline constexpr std::uint32_t kNamedMessageCode = 1;
inline constexpr std::size_t kAtomLimit = 255;

struct NamedMessage {
  std::string name;  // "LoadDashboardNotificationMessage", ...
  std::string text;  // the atom's text; "" for messages without one
  bool operator==(const NamedMessage&) const = default;
};
std::string encodeNamedMessage(const NamedMessage& message);
// nullopt when the payload holds no name followed by a zero byte.
std::optional<NamedMessage> decodeNamedMessage(std::string_view payload);

// ---- Who is at the other end --------------------------------------------------------------------

// The user id of the process at the other end of a connected local socket (SO_PEERCRED); nullopt
// when the descriptor is not one or the system does not tell.
[[nodiscard]] std::optional<unsigned> peerUserId(int socketDescriptor);

// The real user id of this process.
unsigned currentUserId();

// Whether a peer may talk on the link: only a known peer of the same user.
bool isPeerAllowed(std::optional<unsigned> peerUid, unsigned ownUid);

}  // namespace os
