// Code page conversions at the edges of the system: OEM 850 (DOS data) and UTF-8 (screen, host file
// names, console) to and from Windows-1252, the text of the system.
//
// All conversions go through 256-entry tables; none fails. What the target cannot hold becomes a
// stand-in character, documented on each routine.
#pragma once

#include <string>
#include <string_view>

namespace base {

// OEM code page 850 to Windows-1252. Every character that exists in both maps exactly (all of
// Latin-1 and ƒ). The rest are drawing characters: single and double horizontal lines become '-',
// vertical lines '|', corners and junctions '+', shades and blocks (░ ▒ ▓ █ ▄ ▀ ■) '#'; the dotless
// ı becomes 'i' and the double low line ‗ becomes '_'. Bytes below 0x80 are the same in both.
std::string oemToAnsi(std::string_view oem);

// Windows-1252 to OEM code page 850; what 850 lacks (€ ‚ „ … † ‡ ˆ ‰ Š ‹ Œ Ž ' ' " " • – — ˜ ™ š
// › œ ž Ÿ and the five unassigned bytes) becomes '?'.
std::string ansiToOem(std::string_view ansi);

// Upper(), for text still held in OEM code page 850 (DOS data not yet turned into Windows-1252):
// each letter becomes its capital in 850 ("ñ" 0xA4 gives "Ñ" 0xA5); every other byte stays.
std::string oemUpper(std::string_view oem);

// Windows-1252 to UTF-8, by the Windows-1252 table (0x80 €, 0x8A Š, ...). The five bytes that
// Windows-1252 leaves unassigned (0x81 0x8D 0x8F 0x90 0x9D) become the control characters
// U+0081 ... of the same number, so every byte survives a round trip through UTF-8.
std::string ansiToUtf8(std::string_view ansi);

// UTF-8 to Windows-1252. A character that Windows-1252 cannot hold becomes '?'. Malformed UTF-8
// becomes '?' too, one for each maximal ill-formed subsequence as the Unicode Standard recommends
// for replacement characters (chapter 3, "U+FFFD Substitution of Maximal Subparts"): a truncated
// sequence is one '?', a stray continuation byte or a byte that can never start a sequence
// (0xC0, 0xC1, 0xF5..0xFF) is one '?' each, and overlong forms and surrogates are rejected.
std::string utf8ToAnsi(std::string_view utf8);

// The Unicode code point of one Windows-1252 byte (the table ansiToUtf8 uses).
char32_t ansiCharToUnicode(unsigned char c);

// The Windows-1252 byte of a code point, or -1 when Windows-1252 has no such character.
[[nodiscard]] int unicodeToAnsiChar(char32_t codePoint);

}  // namespace base
