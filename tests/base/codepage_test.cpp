// Tests of the code page conversions: OEM 850 and UTF-8 to and from Windows-1252.
#include "base/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

std::string allBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// ---------------------------------------------------------------------------------------------
// OEM 850
// ---------------------------------------------------------------------------------------------

TEST(CodepageOem, CharactersOf850) {
  struct Row {
    unsigned char oem;
    const char* ansi;  // a narrow literal, so Windows-1252
  };
  const Row rows[] = {
      {0x81, "ü"}, {0x82, "é"}, {0xA0, "á"}, {0xA1, "í"}, {0xA2, "ó"}, {0xA3, "ú"}, {0xA4, "ñ"},
      {0xA5, "Ñ"}, {0xB5, "Á"}, {0x90, "É"}, {0xD6, "Í"}, {0xE0, "Ó"}, {0xE9, "Ú"}, {0x9A, "Ü"},
      {0xA6, "ª"}, {0xA7, "º"}, {0xA8, "¿"}, {0xAD, "¡"}, {0x80, "Ç"}, {0x87, "ç"}, {0x85, "à"},
      {0x8A, "è"}, {0x98, "ÿ"}, {0x9C, "£"}, {0x9D, "Ø"}, {0x9E, "×"}, {0x9F, "ƒ"}, {0xCF, "¤"},
      {0xD5, "i"},  // dotless ı
      {0xE1, "ß"}, {0xE6, "µ"}, {0xF8, "°"}, {0xFD, "²"}, {0xF0, "\xAD"},  // soft hyphen
      {0xFF, "\xA0"},  // no-break space
      {0xF2, "_"},     // ‗
      // Drawing characters: lines, corners and junctions, shades and blocks.
      {0xC4, "-"}, {0xCD, "-"}, {0xB3, "|"}, {0xBA, "|"}, {0xDA, "+"}, {0xC5, "+"}, {0xBC, "+"},
      {0xCE, "+"}, {0xB0, "#"}, {0xB2, "#"}, {0xDB, "#"}, {0xDF, "#"}, {0xFE, "#"},
      {'A', "A"},  {0x00, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.oem));
    const std::string expected = r.oem == 0 ? std::string(1, '\0') : std::string(r.ansi);
    EXPECT_EQ(oemToAnsi(std::string(1, static_cast<char>(r.oem))), expected);
  }
  EXPECT_EQ(oemToAnsi("Espa\xA4" "a, a\xA4o 1\xA7, \xA8qu\x82?"), "España, año 1º, ¿qué?");
}

TEST(CodepageOem, AnsiToOemKeepsWhat850HoldsAndMarksTheRest) {
  EXPECT_EQ(ansiToOem("España, año 1º, ¿qué? ÁÉÍÓÚÜÑ"),
            "Espa\xA4" "a, a\xA4o 1\xA7, \xA8qu\x82? \xB5\x90\xD6\xE0\xE9\x9A\xA5");
  // € ‚ Š Œ Ž “ ” – — ™ and the unassigned bytes are not in 850.
  EXPECT_EQ(ansiToOem("€‚ŠŒŽ“”–—™\x81\x8D\x8F\x90\x9D"), std::string(15, '?'));
  EXPECT_EQ(ansiToOem("ƒ"), "\x9F");
}

// Capitals of text still in 850: letters by the 850 table, everything else (digits, signs, drawing
// characters, letters without a capital in 850 such as ÿ) unchanged.
TEST(CodepageOem, UpperOf850Text) {
  EXPECT_EQ(oemUpper("ca\xA4-2 pi\xA2n \x87" "a"), "CA\xA5-2 PI\xE0N \x80" "A");  // cañ-2 pión ça
  EXPECT_EQ(oemUpper("\xC4\xB3 12 \xA7"), "\xC4\xB3 12 \xA7");                  // ─│ 12 º
  EXPECT_EQ(oemUpper("\x98"), "\x98");                                           // ÿ: 850 has no Ÿ
  const std::string every = allBytes();
  EXPECT_EQ(oemToAnsi(oemUpper(every)).size(), every.size());
  EXPECT_EQ(oemUpper(oemUpper(every)), oemUpper(every));
}

TEST(CodepageOem, EveryCharacterOf1252ThatExistsIn850RoundTrips) {
  // All of ASCII and Latin-1 (0xA0..0xFF) and ƒ exist in both code pages.
  for (int i = 0; i < 256; ++i) {
    if (i >= 0x80 && i < 0xA0 && i != 0x83) continue;
    const std::string c(1, static_cast<char>(i));
    EXPECT_EQ(oemToAnsi(ansiToOem(c)), c) << i;
  }
}

// ---------------------------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------------------------

TEST(CodepageUtf8, SpanishLettersAndSymbols) {
  struct Row {
    const char* ansi;  // Windows-1252 (narrow literal)
    const char* utf8;  // written as bytes
  };
  const Row rows[] = {
      {"á", "\xC3\xA1"}, {"é", "\xC3\xA9"}, {"í", "\xC3\xAD"}, {"ó", "\xC3\xB3"}, {"ú", "\xC3\xBA"},
      {"Á", "\xC3\x81"}, {"É", "\xC3\x89"}, {"Í", "\xC3\x8D"}, {"Ó", "\xC3\x93"}, {"Ú", "\xC3\x9A"},
      {"ñ", "\xC3\xB1"}, {"Ñ", "\xC3\x91"}, {"ü", "\xC3\xBC"}, {"Ü", "\xC3\x9C"}, {"ç", "\xC3\xA7"},
      {"Ç", "\xC3\x87"}, {"ª", "\xC2\xAA"}, {"º", "\xC2\xBA"}, {"¿", "\xC2\xBF"}, {"¡", "\xC2\xA1"},
      {"€", "\xE2\x82\xAC"}, {"Š", "\xC5\xA0"}, {"Ÿ", "\xC5\xB8"}, {"™", "\xE2\x84\xA2"},
      {"“", "\xE2\x80\x9C"}, {"…", "\xE2\x80\xA6"}, {"\xA0", "\xC2\xA0"}, {"ÿ", "\xC3\xBF"},
      {"\x81", "\xC2\x81"}, {"\x9D", "\xC2\x9D"},  // unassigned bytes keep their number
      {"Año 2011: 5 €", "A\xC3\xB1o 2011: 5 \xE2\x82\xAC"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ansiToUtf8(r.ansi), r.utf8) << r.utf8;
    EXPECT_EQ(utf8ToAnsi(r.utf8), r.ansi) << r.utf8;
  }
}

TEST(CodepageUtf8, AllBytesRoundTrip) {
  const std::string bytes = allBytes();
  const std::string utf8 = ansiToUtf8(bytes);
  EXPECT_EQ(utf8ToAnsi(utf8), bytes);
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    EXPECT_EQ(unicodeToAnsiChar(ansiCharToUnicode(c)), i) << i;
  }
}

TEST(CodepageUtf8, CharactersOutside1252AndMalformedInput) {
  struct Row {
    std::string utf8;
    std::string ansi;
  };
  const Row rows[] = {
      {"\xC5\x82", "?"},              // ł is not in Windows-1252
      {"\xE2\x80\x8B", "?"},          // zero-width space
      {"\xF0\x9F\x98\x80x", "?x"},    // a character beyond the BMP is one '?'
      {"\xC2\x80", "?"},              // U+0080: its byte 0x80 is the euro sign in 1252
      {"a\x80z", "a?z"},              // stray continuation byte
      {"a\xBF\xBFz", "a??z"},         // one '?' per stray continuation byte
      {"\xC3", "?"},                  // truncated at the end
      {"\xC3z", "?z"},                // truncated: the next byte starts anew
      {"\xE2\x82z", "?z"},            // truncated three-byte sequence is one '?'
      {"\xE2\x82\xC3\xB1", "?ñ"},
      {"\xF0\x9F\x98", "?"},          // truncated four-byte sequence
      {"\xC0\xAF", "??"},             // overlong '/'
      {"\xC1\xBF", "??"},
      {"\xE0\x80\xAF", "???"},        // overlong three-byte form
      {"\xED\xA0\x80", "???"},        // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", "????"},   // above U+10FFFF
      {"\xF5\x80", "??"},
      {"\xFE\xFF", "??"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(utf8ToAnsi(r.utf8), r.ansi) << testing::PrintToString(r.utf8);
}

}  // namespace
}  // namespace base
