// The launcher link's payloads: encoders, reply decoding and parameter escaping.
#include "services/launcher_payloads.h"

#include <algorithm>

#include "base/byte_order.h"
#include "base/text.h"

namespace services {

namespace {

// Copies text into a zeroed field of `width` bytes, keeping at least one zero at the end. Text is
// one byte per character, so any cut is at a character boundary.
void putText(std::string& payload, std::size_t offset, std::size_t width, std::string_view text) {
  // The width must be at least 1, or the subtraction would wrap. A field of 256 bytes takes at
  // most 255 bytes of text.
  const std::size_t n = std::min(text.size(), width - 1);
  // Replaces n bytes with n bytes, so the payload keeps its size and the later offsets stay right.
  payload.replace(offset, n, text.substr(0, n));
}

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Takes both letter cases, although the escaping here writes upper case only; -1 marks a character
// that is no hexadecimal digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

LauncherMessage mailRequest(std::int32_t id, const std::array<std::string, 6>& texts, std::int32_t number,
                            std::int32_t replyWindow) {
  // Each offset is the previous one plus its width: 4 + 4 * 256 = 1028, then 1028 + 512 = 1540 and
  // 1540 + 2048 = 3588, where the integer follows. A changed width moves everything after it.
  static constexpr std::size_t kOffsets[6] = {4, 260, 516, 772, 1028, 1540};
  static constexpr std::size_t kWidths[6] = {256, 256, 256, 256, 512, 2048};
  std::string payload(kMailPayloadSize, '\0');
  base::writeInt32(payload, 0, id);
  for (std::size_t i = 0; i < texts.size(); ++i) putText(payload, kOffsets[i], kWidths[i], texts[i]);
  base::writeInt32(payload, 3588, number);
  base::writeInt32(payload, 3592, replyWindow);
  return {static_cast<std::uint32_t>(LauncherRequestKind::SendMail), std::move(payload)};
}

LauncherMessage webBrowseRequest(std::string_view address, bool flag) {
  std::string payload(kWebBrowsePayloadSize, '\0');
  putText(payload, 0, 512, address);
  base::writeInt32(payload, 512, flag ? 1 : 0);
  return {static_cast<std::uint32_t>(LauncherRequestKind::WebBrowse), std::move(payload)};
}

LauncherMessage runProgramRequest(std::uint32_t messageType, std::int32_t id, std::string_view fullPath,
                                  std::string_view parameters, std::string_view folder, bool wait, bool progress) {
  std::string payload(kRunProgramPayloadSize, '\0');
  base::writeInt32(payload, 0, id);
  putText(payload, 4, 256, base::allTrim(fullPath));
  // The limit of 511 leaves room for the terminating zero, so putText has nothing left to cut; a
  // cut there could split an escape. Digits, dots and backslashes take three bytes each, so at
  // most 170 of them fit (170 * 3 = 510).
  putText(payload, 260, kRunParametersWidth, escapeToFit(base::allTrim(parameters), kRunParametersWidth - 1));
  putText(payload, 772, 256, base::allTrim(folder));
  base::writeInt32(payload, 1028, wait ? 1 : 0);
  base::writeInt32(payload, 1032, progress ? 1 : 0);
  return {messageType, std::move(payload)};
}

LauncherMessage openFileRequest(std::int32_t ticks, std::string_view fileName) {
  std::string payload(kOpenFilePayloadSize, '\0');
  base::writeInt32(payload, 0, ticks);
  putText(payload, 4, 512, fileName);
  return {static_cast<std::uint32_t>(LauncherRequestKind::OpenFile), std::move(payload)};
}

LauncherMessage registerRequest(std::int32_t processId, std::int32_t replyWindow) {
  std::string payload(kRegisterPayloadSize, '\0');
  base::writeInt32(payload, 0, processId);
  base::writeInt32(payload, 4, replyWindow);
  return {static_cast<std::uint32_t>(LauncherRequestKind::Register), std::move(payload)};
}

LauncherMessage appClosedRequest(std::int32_t processId) {
  std::string payload(kAppClosedPayloadSize, '\0');
  base::writeInt32(payload, 0, processId);
  return {static_cast<std::uint32_t>(LauncherRequestKind::AppClosed), std::move(payload)};
}

std::uint32_t QZGETMSG(const LauncherMessage& message) { return message.code; }

LauncherReply MREADINFO(std::string_view payload) {
  // The size is tested before the reads, so neither integer is read past the end of a short
  // payload.
  if (payload.size() != kReplyPayloadSize) return {};
  return {base::readInt32(payload, 0), base::readInt32(payload, 4)};
}

std::string escapeToFit(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(text.size() * 3, maxBytes));
  for (const char ch : text) {
    // The byte must be unsigned: a signed "ñ" would be negative and index kHex out of range. As
    // 0xF1 it gives 15 and 1, thus "%F1".
    const auto c = static_cast<unsigned char>(ch);
    const std::size_t need = isAsciiLetter(c) ? 1 : 3;
    // Stops here instead of skipping the character, so the result stands for an unbroken start of
    // the text: "ab c" with a limit of 4 gives "ab", not "abc".
    if (out.size() + need > maxBytes) break;
    if (need == 1) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

// Three bytes per character is the longest possible escape, so this limit cuts nothing.
std::string QZCC_ESCAPE(std::string_view text) { return escapeToFit(text, text.size() * 3); }

std::string QZCC_UNESCAPE(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i] == '+' ? ' ' : text[i];
    // Both digits must lie inside the text: in "%4" the test fails and the "%" is copied as it is.
    if (ch == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // The decoded byte goes straight to the output and is not looked at again, so "%252B"
        // gives "%2B" and not "+".
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own step skips the "%".
        i += 2;
        continue;
      }
    }
    out += ch;
  }
  return out;
}

}  // namespace services
