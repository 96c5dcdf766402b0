// Windows-1252 ⇄ UTF-8 for host file names and the 1252 case fold of names.
#include "os/ansi_p.h"

#include "base/codepage.h"
#include "base/text.h"

namespace os::detail {
namespace {

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when the bytes are not one.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string ansiToUtf8(std::string_view ansi) { return base::ansiToUtf8(ansi); }

std::string utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (std::size_t length = decodeUtf8(utf8, i, cp)) {
      const int ansi = base::unicodeToAnsiChar(cp);
      out += ansi < 0 ? '?' : static_cast<char>(ansi);
      i += length;
    } else {
      out += static_cast<char>(c);  // not UTF-8: a Latin-1/1252 byte as it stands
      ++i;
    }
  }
  return out;
}

unsigned char foldAnsi(unsigned char c) {
  return static_cast<unsigned char>(base::upperChar(static_cast<char>(c)));
}

std::string foldedAnsi(std::string_view text) { return base::upper(text); }

bool equalsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (base::upperChar(a[i]) != base::upperChar(b[i])) return false;
  }
  return true;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

}  // namespace os::detail
