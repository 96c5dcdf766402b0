// Private to os/: Windows-1252 text to and from UTF-8 host names, and the case fold that names are
// compared with. Not for use outside this folder.
//
// Host file names are UTF-8; the system's texts are Windows-1252. The fold and the 1252 → UTF-8
// direction are base's (base/text.h, base/codepage.h). The UTF-8 → 1252 direction of host names is
// our own: bytes of a host name that are not valid UTF-8 (names written by old Latin-1 programs) are
// taken as Windows-1252 bytes unchanged instead of becoming '?' as base::utf8ToAnsi makes them, so
// every name on disk keeps a 1252 spelling that matches the system's texts case-insensitively.
#pragma once

#include <string>
#include <string_view>

namespace os::detail {

std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(std::string_view utf8);

// Upper case of one Windows-1252 byte (base::upperChar).
unsigned char foldAnsi(unsigned char c);
std::string foldedAnsi(std::string_view text);
bool equalsFolded(std::string_view a, std::string_view b);

// ASCII lower case only (library file names).
std::string asciiLower(std::string_view text);

}  // namespace os::detail
