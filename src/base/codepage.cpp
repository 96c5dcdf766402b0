// Code page conversions: OEM 850 and UTF-8 to and from Windows-1252, through 256-entry tables.
//
// Sections: the two published tables (upper halves to Unicode) - the conversion tables built from
// them at compile time - OEM conversions - UTF-8 conversions.
#include "base/codepage.h"

#include "base/text.h"

#include <array>
#include <cstdint>

namespace base {

namespace {

// ---------------------------------------------------------------------------------------------
// Published tables. Both code pages are ASCII below 0x80.
// ---------------------------------------------------------------------------------------------

// Code page 850 (DOS Latin-1), bytes 0x80..0xFF, as Unicode (IBM/Microsoft's CP850 mapping).
constexpr char16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98 ÿ Ö Ü ø £ Ø × ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 á í ó ú ñ Ñ ª º
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿ ® ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0 ░ ▒ ▓ │ ┤ Á Â À
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8 © ╣ ║ ╗ ╝ ¢ ¥ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0 └ ┴ ┬ ├ ─ ┼ ã Ã
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ¤
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0 ð Ð Ê Ë È ı Í Î
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8 Ï ┘ ┌ █ ▄ ¦ Ì ▀
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0 Ó ß Ô Ò õ Õ µ þ
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8 Þ Ú Û Ù ý Ý ¯ ´
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0 SHY ± ‗ ¾ ¶ § ÷ ¸
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8 ° ¨ · ¹ ³ ² ■ NBSP
};

// Windows-1252, bytes 0x80..0x9F, as Unicode (Microsoft's cp1252 table; 0xA0..0xFF are Latin-1).
// The five unassigned bytes keep their own number as C1 control characters, so no byte is lost.
constexpr char16_t kCp1252Ctrl[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80 € -- ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88 ˆ ‰ Š ‹ Œ -- Ž --
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90 -- ' ' " " • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98 ˜ ™ š › œ -- ž Ÿ
};

constexpr char32_t toUnicode1252(unsigned c) {
  return (c >= 0x80 && c < 0xA0) ? kCp1252Ctrl[c - 0x80] : c;
}

constexpr char32_t toUnicode850(unsigned c) { return c < 0x80 ? c : kCp850High[c - 0x80]; }

constexpr int fromUnicode1252(char32_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
  for (unsigned i = 0; i < 32; ++i) {
    if (kCp1252Ctrl[i] == u) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// The stand-in for a character of code page 850 that Windows-1252 lacks (see codepage.h).
constexpr char bestFitFor850(char32_t u) {
  switch (u) {
    case 0x2500: case 0x2550: return '-';  // ─ ═
    case 0x2502: case 0x2551: return '|';  // │ ║
    case 0x0131: return 'i';               // ı
    case 0x2017: return '_';               // ‗
    default: break;
  }
  if (u >= 0x2500 && u <= 0x257F) return '+';  // corners and junctions
  if (u >= 0x2580 && u <= 0x25A0) return '#';  // blocks, shades, black square
  return '?';
}

// ---------------------------------------------------------------------------------------------
// Conversion tables
// ---------------------------------------------------------------------------------------------

using ByteTable = std::array<unsigned char, 256>;

constexpr ByteTable buildOemToAnsi() {
  ByteTable t{};
  for (unsigned c = 0; c < 256; ++c) {
    int ansi = fromUnicode1252(toUnicode850(c));
    t[c] = static_cast<unsigned char>(ansi >= 0 ? ansi : bestFitFor850(toUnicode850(c)));
  }
  return t;
}

constexpr ByteTable buildAnsiToOem() {
  ByteTable t{};
  for (unsigned c = 0; c < 256; ++c) {
    t[c] = '?';
    for (unsigned oem = 0; oem < 256; ++oem) {
      if (toUnicode850(oem) == toUnicode1252(c)) {
        t[c] = static_cast<unsigned char>(oem);
        break;
      }
    }
  }
  return t;
}

constexpr ByteTable kOemToAnsi = buildOemToAnsi();
constexpr ByteTable kAnsiToOem = buildAnsiToOem();

static_assert(kOemToAnsi[0xA4] == 0xF1 && kOemToAnsi[0xA5] == 0xD1, "ñ Ñ");
static_assert(kAnsiToOem[0xF1] == 0xA4 && kAnsiToOem[0x80] == '?', "ñ, and no euro in 850");

std::string mapBytes(std::string_view in, const ByteTable& table) {
  std::string out(in.size(), '\0');
  for (std::size_t i = 0; i < in.size(); ++i) {
    out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
  }
  return out;
}

void appendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    // Windows-1252 holds nothing beyond the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// The well-formed UTF-8 byte sequences (Unicode Standard, table 3-7): the number of continuation
// bytes a lead byte takes and the range its first continuation byte must lie in, which is what
// rules out overlong forms, surrogates and code points above U+10FFFF.
struct LeadRule {
  int continuations;               // -1: the byte cannot start a sequence
  unsigned char secondLow, secondHigh;
};

constexpr LeadRule leadRule(unsigned char b) {
  if (b < 0x80) return {0, 0, 0};
  if (b < 0xC2) return {-1, 0, 0};
  if (b < 0xE0) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b < 0xF0) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b < 0xF4) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Single characters and OEM conversions
// ---------------------------------------------------------------------------------------------

char32_t ansiCharToUnicode(unsigned char c) { return toUnicode1252(c); }

int unicodeToAnsiChar(char32_t codePoint) { return fromUnicode1252(codePoint); }

std::string oemToAnsi(std::string_view oem) { return mapBytes(oem, kOemToAnsi); }

std::string ansiToOem(std::string_view ansi) { return mapBytes(ansi, kAnsiToOem); }

std::string oemUpper(std::string_view oem) {
  std::string out(oem);
  const std::string ansi = oemToAnsi(oem);
  const std::string capitals = upper(ansi);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto capital = static_cast<unsigned char>(capitals[i]);
    if (capitals[i] == ansi[i]) continue;
    // Only a capital that 850 holds (and that comes back as itself) replaces the letter.
    const unsigned char back = kAnsiToOem[capital];
    if (kOemToAnsi[back] == capital) out[i] = static_cast<char>(back);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// UTF-8 conversions
// ---------------------------------------------------------------------------------------------

std::string ansiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 4);
  for (char c : ansi) appendUtf8(out, toUnicode1252(static_cast<unsigned char>(c)));
  return out;
}

std::string utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    const LeadRule rule = leadRule(lead);
    if (rule.continuations == 0) {
      out += static_cast<char>(lead);
      continue;
    }
    if (rule.continuations < 0) {
      out += '?';
      continue;
    }
    char32_t u = lead & (0x3F >> rule.continuations);
    int taken = 0;
    while (taken < rule.continuations && i < n) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      const bool fits = taken == 0 ? (b >= rule.secondLow && b <= rule.secondHigh)
                                   : (b >= 0x80 && b <= 0xBF);
      if (!fits) break;
      u = (u << 6) | (b & 0x3F);
      ++taken;
      ++i;
    }
    if (taken < rule.continuations) {
      out += '?';  // the maximal subpart read so far; the byte that broke it starts anew
      continue;
    }
    const int ansi = fromUnicode1252(u);
    out += ansi >= 0 ? static_cast<char>(ansi) : '?';
  }
  return out;
}

}  // namespace base
