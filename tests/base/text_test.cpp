// Tests of the xBase text routines: case, blanks, padding, substrings, search, tokens.
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

// ---------------------------------------------------------------------------------------------
// Case
// ---------------------------------------------------------------------------------------------

TEST(TextCase, UpperAndLowerOfEveryWesternLetter) {
  struct Row {
    const char* lowerForm;
    const char* upperForm;
  };
  const Row rows[] = {
      {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"áéíóúñü", "ÁÉÍÓÚÑÜ"},
      {"çàèìòùâêîôûäëïöÿ", "ÇÀÈÌÒÙÂÊÎÔÛÄËÏÖŸ"},
      {"šœžãõåæøýþð", "ŠŒŽÃÕÅÆØÝÞÐ"},
      {"información", "INFORMACIÓN"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(upper(r.lowerForm), r.upperForm) << r.lowerForm;
    EXPECT_EQ(lower(r.upperForm), r.lowerForm) << r.upperForm;
  }
}

TEST(TextCase, NonLettersAndCaselessLettersStay) {
  // ß and µ have no upper case; × ÷ are not letters; digits, punctuation, € and ª º stay.
  const std::string same = "ßµ×÷0123456789 .,-_¿¡€ªº\x81\x8D\x8F\x90\x9D";
  EXPECT_EQ(upper(same), same);
  EXPECT_EQ(lower(same), same);
}

TEST(TextCase, CharacterClasses) {
  struct Row {
    char c;
    bool isUpper, isLower, isAlpha, isDigit;
  };
  const Row rows[] = {
      {'A', true, false, true, false},     {'z', false, true, true, false},
      {'\xD1', true, false, true, false},  // Ñ
      {'\xF1', false, true, true, false},  // ñ
      {'\x9F', true, false, true, false},  // Ÿ
      {'\xDF', false, true, true, false},  // ß
      {'\xB5', false, false, false, false},  // µ is a symbol here
      {'\xAA', false, false, false, false},  // ª
      {'\xD7', false, false, false, false},  // ×
      {'\xF7', false, false, false, false},  // ÷
      {'5', false, false, false, true},    {'\xB2', false, false, false, false},  // ²
      {' ', false, false, false, false},   {'\0', false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(r.c)));
    EXPECT_EQ(isUpperChar(r.c), r.isUpper);
    EXPECT_EQ(isLowerChar(r.c), r.isLower);
    EXPECT_EQ(isAlphaChar(r.c), r.isAlpha);
    EXPECT_EQ(isDigitChar(r.c), r.isDigit);
  }
}

TEST(TextCase, UpperAndLowerAreInverseOnEveryCasedByte) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    if (isUpperChar(c)) {
      EXPECT_TRUE(isLowerChar(lowerChar(c))) << i;
      EXPECT_EQ(upperChar(lowerChar(c)), c) << i;
    }
    if (isLowerChar(c) && upperChar(c) != c) {
      EXPECT_EQ(lowerChar(upperChar(c)), c) << i;
    }
    if (!isAlphaChar(c)) {
      EXPECT_EQ(upperChar(c), c) << i;
      EXPECT_EQ(lowerChar(c), c) << i;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Blanks
// ---------------------------------------------------------------------------------------------

TEST(TextBlanks, TrimRules) {
  struct Row {
    std::string in, rTrimmed, lTrimmed, allTrimmed;
  };
  const Row rows[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  ab c  ", "  ab c", "ab c  ", "ab c"},
      // RTrim drops spaces only; LTrim also tabs, CR and LF.
      {"\t\r\n ab\t ", "\t\r\n ab\t", "ab\t ", "ab\t"},
      {"ab\r\n", "ab\r\n", "ab\r\n", "ab\r\n"},
      {"\xA0" "ab", "\xA0" "ab", "\xA0" "ab", "\xA0" "ab"},  // a no-break space is not a blank
  };
  for (const Row& r : rows) {
    EXPECT_EQ(trim(r.in), r.rTrimmed) << r.in;
    EXPECT_EQ(rTrim(r.in), r.rTrimmed) << r.in;
    EXPECT_EQ(lTrim(r.in), r.lTrimmed) << r.in;
    EXPECT_EQ(allTrim(r.in), r.allTrimmed) << r.in;
  }
}

TEST(TextBlanks, IsBlank) {
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \t\r\n "));
  EXPECT_FALSE(isBlank("  x "));
  EXPECT_FALSE(isBlank(std::string(1, '\0')));
  EXPECT_FALSE(isBlank("\xA0"));
}

// ---------------------------------------------------------------------------------------------
// Building and cutting
// ---------------------------------------------------------------------------------------------

TEST(TextPad, PadOrCut) {
  struct Row {
    std::string in;
    std::ptrdiff_t width;
    char fill;
    std::string r, l, c;
  };
  const Row rows[] = {
      {"abc", 6, ' ', "abc   ", "   abc", " abc  "},  // the odd fill of PadC goes right
      {"abc", 7, '*', "abc****", "****abc", "**abc**"},
      {"abcdef", 3, ' ', "abc", "abc", "abc"},  // cutting keeps the left part for all three
      {"abc", 3, ' ', "abc", "abc", "abc"},
      {"abc", 0, ' ', "", "", ""},
      {"abc", -2, ' ', "", "", ""},
      {"", 2, '.', "..", "..", ".."},
      {"ñ", 2, ' ', "ñ ", " ñ", "ñ "},  // one byte per character
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in + "/" + std::to_string(row.width));
    EXPECT_EQ(padR(row.in, row.width, row.fill), row.r);
    EXPECT_EQ(padL(row.in, row.width, row.fill), row.l);
    EXPECT_EQ(padC(row.in, row.width, row.fill), row.c);
  }
}

TEST(TextBuild, ReplicateAndSpace) {
  EXPECT_EQ(replicate("ab", 3), "ababab");
  EXPECT_EQ(replicate("ab", 0), "");
  EXPECT_EQ(replicate("ab", -1), "");
  EXPECT_EQ(replicate("", 5), "");
  EXPECT_EQ(space(3), "   ");
  EXPECT_EQ(space(0), "");
  EXPECT_EQ(space(-4), "");
}

TEST(TextCut, SubStr) {
  struct Row {
    std::ptrdiff_t start;
    std::ptrdiff_t count;  // -99: no count given
    std::string expected;
  };
  const std::string s = "ABCDEF";
  const Row rows[] = {
      {1, -99, "ABCDEF"}, {3, -99, "CDEF"},  {6, -99, "F"},   {7, -99, ""},      {100, -99, ""},
      {0, -99, "ABCDEF"}, {-1, -99, "F"},    {-3, -99, "DEF"}, {-6, -99, "ABCDEF"},
      {-7, -99, "ABCDEF"},  // before the beginning: taken as the beginning
      {2, 3, "BCD"},      {2, 0, ""},        {2, -1, ""},     {5, 10, "EF"},     {0, 2, "AB"},
      {-2, 1, "E"},       {-10, 2, "AB"},    {7, 1, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.start) + "," + std::to_string(r.count));
    EXPECT_EQ(r.count == -99 ? subStr(s, r.start) : subStr(s, r.start, r.count), r.expected);
  }
  EXPECT_EQ(subStr("", 1), "");
  EXPECT_EQ(subStr("", -1, 3), "");
}

TEST(TextCut, LeftAndRight) {
  struct Row {
    std::ptrdiff_t count;
    std::string left, right;
  };
  const Row rows[] = {
      {0, "", ""}, {-1, "", ""}, {2, "AB", "EF"}, {6, "ABCDEF", "ABCDEF"}, {9, "ABCDEF", "ABCDEF"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(left("ABCDEF", r.count), r.left) << r.count;
    EXPECT_EQ(right("ABCDEF", r.count), r.right) << r.count;
  }
}

TEST(TextCut, Stuff) {
  struct Row {
    std::ptrdiff_t start, deleteCount;
    std::string insert, expected;
  };
  const Row rows[] = {
      {2, 3, "xy", "AxyEF"},    {2, 0, "xy", "AxyBCDEF"},  {1, 6, "", ""},
      {0, 0, "xy", "xyABCDEF"},  // start 0 inserts at the front
      {7, 0, "xy", "ABCDEFxy"},  {99, 5, "xy", "ABCDEFxy"}, {-1, 2, "xy", "ABCDEFxy"},
      {5, 99, "xy", "ABCDxy"},   {5, -1, "xy", "ABCDxy"},   {3, 1, "", "ABDEF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.start) + "," + std::to_string(r.deleteCount));
    EXPECT_EQ(stuff("ABCDEF", r.start, r.deleteCount, r.insert), r.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Search and replace
// ---------------------------------------------------------------------------------------------

TEST(TextSearch, AtAndRAt) {
  struct Row {
    std::string needle, haystack;
    std::ptrdiff_t at, rAt;
  };
  const Row rows[] = {
      {"B", "ABCABC", 2, 5},   {"ABC", "ABCABC", 1, 4}, {"X", "ABCABC", 0, 0},
      {"", "ABC", 0, 0},        // an empty needle is never found
      {"ABCD", "ABC", 0, 0},    {"A", "", 0, 0},        {"aa", "aaa", 1, 2},
      {"ñ", "Nuñez", 3, 3},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(at(r.needle, r.haystack), r.at) << r.needle << " in " << r.haystack;
    EXPECT_EQ(rAt(r.needle, r.haystack), r.rAt) << r.needle << " in " << r.haystack;
  }
}

TEST(TextSearch, StrTran) {
  struct Row {
    std::string s, search, replace;
    std::ptrdiff_t start, count;
    std::string expected;
  };
  const Row rows[] = {
      {"a.b.c.d", ".", "-", 1, -1, "a-b-c-d"},
      {"a.b.c.d", ".", "", 1, -1, "abcd"},
      {"a.b.c.d", ".", "-", 2, -1, "a.b-c-d"},  // start is the first occurrence replaced
      {"a.b.c.d", ".", "-", 2, 1, "a.b-c.d"},
      {"a.b.c.d", ".", "-", 1, 2, "a-b-c.d"},
      {"a.b.c.d", ".", "-", 4, -1, "a.b.c.d"},  // fewer occurrences than the start
      {"a.b.c.d", ".", "-", 0, -1, "a.b.c.d"},
      {"a.b.c.d", ".", "-", 1, 0, "a.b.c.d"},
      {"a.b", "", "-", 1, -1, "a.b"},
      {"aaaa", "aa", "x", 1, -1, "xx"},  // occurrences do not overlap
      {"aaaa", "aa", "x", 2, -1, "aax"},
      {"aaa", "a", "aa", 1, -1, "aaaaaa"},  // the replacement is not searched again
      {"", "a", "b", 1, -1, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s + " " + r.search + "->" + r.replace + " " + std::to_string(r.start) + "," +
                 std::to_string(r.count));
    EXPECT_EQ(strTran(r.s, r.search, r.replace, r.start, r.count), r.expected);
  }
  EXPECT_EQ(strTran("a b c", " "), "abc");
}

// ---------------------------------------------------------------------------------------------
// Tokens and fields
// ---------------------------------------------------------------------------------------------

TEST(TextTokens, DefaultDelimiters) {
  struct Row {
    std::string s;
    std::vector<std::string> tokens;
  };
  const Row rows[] = {
      {"", {}},
      {"   ", {}},
      {"uno", {"uno"}},
      {"  uno,, dos  ", {"uno", "dos"}},  // runs of delimiters count as one; ends delimit nothing
      {"a;b:c.d!e?f/g\\h<i>j(k)l#m&n%o+p-q*r", {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                "j", "k", "l", "m", "n", "o", "p", "q", "r"}},
      {"línea1\r\nlínea2\tX\fY\x1AZ", {"línea1", "línea2", "X", "Y", "Z"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {"ŠKODA Œuvre", {"ŠKODA", "Œuvre"}},  // Š and Œ are letters, not the OEM soft line breaks
      {"C/ Mayor, 5", {"C", "Mayor", "5"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.s);
    ASSERT_EQ(numToken(r.s), static_cast<std::ptrdiff_t>(r.tokens.size()));
    for (std::size_t i = 0; i < r.tokens.size(); ++i) {
      EXPECT_EQ(token(r.s, static_cast<std::ptrdiff_t>(i) + 1), r.tokens[i]) << i + 1;
    }
    EXPECT_EQ(token(r.s, static_cast<std::ptrdiff_t>(r.tokens.size()) + 1), "");
    EXPECT_EQ(token(r.s, 0), "");
    EXPECT_EQ(token(r.s, -1), "");
  }
}

TEST(TextTokens, OwnDelimiters) {
  EXPECT_EQ(numToken("a b|c||d", "|"), 3);
  EXPECT_EQ(token("a b|c||d", 1, "|"), "a b");
  EXPECT_EQ(token("a b|c||d", 3, "|"), "d");
  EXPECT_EQ(numToken("12-05-2011", "-"), 3);
  EXPECT_EQ(token("12-05-2011", 2, "-"), "05");
}

TEST(TextFields, SplitText) {
  struct Row {
    std::string s, separator;
    std::vector<std::string> fields;
  };
  const Row rows[] = {
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,,b", ",", {"a", "", "b"}},
      {",a,", ",", {"", "a", ""}},
      {"", ",", {""}},
      {"abc", ",", {"abc"}},
      {"a\r\nb\r\n", "\r\n", {"a", "b", ""}},
      {"a,b", "", {"a,b"}},
  };
  for (const Row& r : rows) EXPECT_EQ(splitText(r.s, r.separator), r.fields) << r.s;
}

}  // namespace
}  // namespace base
