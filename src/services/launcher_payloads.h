// The messages of the launcher link: the request and reply codes, the fixed-layout payloads the
// program sends, the decoding of the launcher's replies and the escaping of program parameters.
//
// Every payload is a byte string. Integers are 32-bit little-endian; texts are Windows-1252 bytes
// copied into fixed fields with their terminating zero, the rest of the field zero. A text longer
// than its field is cut so that the terminating zero always stays (a field is never left unterminated).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace services {

// ---- Codes -----------------------------------------------------------------------------------------

// Requests from the program to the launcher.
enum class LauncherRequestKind : std::uint32_t {
  SendMail = 1001,    // send a mail
  WebBrowse = 1002,   // open a web address
  RunProgram = 1003,  // run a program
  OpenFile = 1004,    // open a file with the program registered for its type
  Register = 1011,    // register this process and its reply window
  AppClosed = 1013,   // this process is ending
};

// Messages from the launcher to the program.
enum class LauncherReplyKind : std::uint32_t {
  MailDone = 1001,      // 8 bytes: request id, result
  WebBrowseDone = 1002, // ignored
  RunDone = 1003,       // 8 bytes: request id, result
  OpenFileDone = 1004,  // ignored
  RunStarted = 1005,    // 8 bytes, read and ignored
  RunProgress = 1006,   // 8 bytes, read and ignored
  ForceClose = 1012,    // no payload: the forced-close countdown
};

// A message as it travels: its code and its payload bytes.
struct LauncherMessage {
  std::uint32_t code = 0;  // a LauncherRequestKind or LauncherReplyKind value
  std::string payload;     // the fixed-layout bytes
};

// ---- Payload sizes ---------------------------------------------------------------------------------

inline constexpr std::size_t kMailPayloadSize = 3596;
inline constexpr std::size_t kWebBrowsePayloadSize = 516;
inline constexpr std::size_t kRunProgramPayloadSize = 1036;
inline constexpr std::size_t kOpenFilePayloadSize = 516;
inline constexpr std::size_t kRegisterPayloadSize = 8;
inline constexpr std::size_t kAppClosedPayloadSize = 4;
inline constexpr std::size_t kReplyPayloadSize = 8;

// Width of the parameters field of a run request; the escaped parameters take at most one byte less.
inline constexpr std::size_t kRunParametersWidth = 512;

// ---- Encoders --------------------------------------------------------------------------------------

// Request 1001.
//   OFFSET SIZE MEANING
//   0      4    request id
//   4      256  text 1
//   260    256  text 2
//   516    256  text 3
//   772    256  text 4
//   1028   512  text 5
//   1540   2048 text 6
//   3588   4    integer
//   3592   4    reply window
LauncherMessage mailRequest(std::int32_t id, const std::array<std::string, 6>& texts, std::int32_t number,
                            std::int32_t replyWindow);

// Request 1002.
//   0      512  the address
//   512    4    flag (1 or 0)
LauncherMessage webBrowseRequest(std::string_view address, bool flag);

// Request 1003 (or another message type with the same layout). The path and folder are trimmed of blanks at both ends, the
// parameters trimmed and escaped; escaped parameters that would not fit are cut before the first
// character whose escape does not fit, never inside an escape.
//   0      4    request id
//   4      256  full path of the program
//   260    512  parameters, escaped
//   772    256  working folder
//   1028   4    wait flag (1 wait for the program to end, 0 not)
//   1032   4    progress flag (1 show progress, 0 not)
// Example: id 7, "a.exe", "x y", "c:\", wait, no progress gives 07 00 00 00, "a.exe" at 4,
// "x%20y" at 260, "c:\" at 772, 01 00 00 00 at 1028 and 00 00 00 00 at 1032.
LauncherMessage runProgramRequest(std::uint32_t messageType, std::int32_t id, std::string_view fullPath,
                                  std::string_view parameters, std::string_view folder, bool wait, bool progress);

// Request 1004.
//   0      4    the tick count at the request
//   4      512  the file name
LauncherMessage openFileRequest(std::int32_t ticks, std::string_view fileName);

// Request 1011.
//   0      4    process id
//   4      4    reply window
LauncherMessage registerRequest(std::int32_t processId, std::int32_t replyWindow);

// Request 1013.
//   0      4    process id
LauncherMessage appClosedRequest(std::int32_t processId);

// ---- Replies ---------------------------------------------------------------------------------------

// The message code of a received message.
std::uint32_t QZGETMSG(const LauncherMessage& message);

// The two integers of a reply: request id and result.
struct LauncherReply {
  std::int32_t id = 0;      // the request's id
  std::int32_t result = 0;  // the launcher's result for it
  bool operator==(const LauncherReply&) const = default;
};

// The id and result of an 8-byte payload (little-endian); a payload of any other size reads as 0, 0.
LauncherReply MREADINFO(std::string_view payload);

// ---- Escaping --------------------------------------------------------------------------------------

// Every byte that is not an ASCII letter becomes "%" and its code in two upper-case hexadecimal
// digits ("a b" -> "a%20b", "ñ" -> "%F1"); letters stay.
std::string QZCC_ESCAPE(std::string_view text);
// The same, stopping before the first character whose escape would make the result longer than
// maxBytes: an escape is never cut in half.
std::string escapeToFit(std::string_view text, std::size_t maxBytes);
// Every "+" becomes a blank first, then each "%" with two hexadecimal digits becomes that byte, so an
// escaped plus ("%2B") comes back as "+". A "%" without two hexadecimal digits after it stays.
std::string QZCC_UNESCAPE(std::string_view text);

}  // namespace services
