// Round, Str, Val, StrZero and the numeric field store: tables of the cases that tell decimal rounding
// from binary rounding, and of the edges of widths, signs and defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/number.h"
#include "base/settings.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class NumberTest : public ::testing::Test {
 protected:
  void SetUp() override { base::resetSettings(); }
  void TearDown() override { base::resetSettings(); }
};

TEST_F(NumberTest, RoundIsHalfAwayOnTheDecimalText) {
  struct Row {
    double x;
    int decimals;
    double expected;
  } rows[] = {
      {2.675, 2, 2.68},       // binary 2.67499999...
      {1.005, 2, 1.01},       // binary 1.00499999...
      {0.285, 2, 0.29},       // binary 0.28499999...
      {4.35, 1, 4.4},         // binary 4.34999999...
      {8.995, 2, 9.0},        // carry through the nines
      {9.995, 2, 10.0},       // carry into a new integer digit
      {0.95, 1, 1.0},
      {1.0049999, 2, 1.0},    // below the half stays down
      {-2.5, 0, -3.0},
      {2.5, 0, 3.0},
      {-1.005, 2, -1.01},
      {0.5, 0, 1.0},
      {0.49999999999999994, 0, 0.0},  // floor(x + 0.5) gives 1 here
      {0.1 + 0.2, 2, 0.3},
      {1234567.891, 2, 1234567.89},
      {0.0005, 3, 0.001},
      {123.456, 5, 123.456},  // nothing to cut: unchanged
      {1250, -2, 1300},
      {1249, -2, 1200},
      {-1250, -2, -1300},
      {555, -3, 1000},
      {449, -3, 0},
      {99.5, -1, 100},
      {1e300, 2, 1e300},
      {5e-324, 2, 0},
      {0.0, 2, 0.0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(base::roundHalfAway(r.x, r.decimals), r.expected) << r.x << " at " << r.decimals;
  }
}

// k / 1000 is the double nearest to the decimal k/1000, so every half cent must round away from zero,
// whatever binary value lies under it.
TEST_F(NumberTest, EveryHalfCentRoundsAway) {
  for (std::int64_t k = 5; k < 2000000; k += 10) {
    const double x = static_cast<double>(k) / 1000;
    const double expected = static_cast<double>((k + 5) / 10) / 100;
    ASSERT_EQ(base::roundHalfAway(x, 2), expected) << k << "/1000";
    ASSERT_EQ(base::roundHalfAway(-x, 2), -expected) << "-" << k << "/1000";
  }
}

TEST_F(NumberTest, RoundNeverGivesNegativeZeroAndKeepsNonFinite) {
  EXPECT_FALSE(std::signbit(base::roundHalfAway(-0.004, 2)));
  EXPECT_FALSE(std::signbit(base::roundHalfAway(-0.0, 2)));
  EXPECT_FALSE(std::signbit(base::roundHalfAway(-0.4, 0)));
  EXPECT_TRUE(std::isnan(base::roundHalfAway(kNaN, 2)));
  EXPECT_EQ(base::roundHalfAway(-kInf, 2), -kInf);
}

TEST_F(NumberTest, Str) {
  struct Row {
    double n;
    int width;
    int decimals;
    const char* expected;
  } rows[] = {
      {42, -1, -1, "        42"},              // integral: no decimals, width 10
      {3.5, -1, -1, "         3.50"},          // SET DECIMALS after ten integer positions
      {-3.5, -1, -1, "        -3.50"},
      {12345678901.0, -1, -1, "         12345678901"},  // large numbers get twenty positions
      {-1e9, -1, -1, "         -1000000000"},
      {2.675, -1, 3, "         2.675"},        // decimals given, width omitted
      {3.7, 5, -1, "    4"},                   // width given: no decimals
      {0.5, 5, 0, "    1"},
      {-0.5, 5, 0, "   -1"},
      {-0.4, 5, 0, "    0"},                   // never "-0"
      {-0.004, 6, 2, "  0.00"},
      {2.675, 6, 2, "  2.68"},
      {1.005, 5, 2, " 1.01"},
      {0, 10, 2, "      0.00"},
      {0.001, 4, 2, "0.00"},
      {-123, 4, 0, "-123"},
      {-1234, 4, 0, "****"},                   // the sign does not fit
      {123456, 5, 0, "*****"},
      {99.996, 5, 2, "*****"},                 // rounds up out of the width
      {1.5, 1, 2, "2"},                        // width 1 ignores the decimals
      {0.25, 3, 2, "***"},                     // no room for "0."
      {1e300, 10, 0, "**********"},
      {kNaN, 6, 0, "******"},
      {kInf, 4, 0, "****"},
      {1234567.891, 12, 2, "  1234567.89"},
      {0.1, 8, 5, " 0.10000"},                 // decimals beyond the shortest text are zeros
      {12345678901234567.0, 20, 0, "   12345678901234570"},  // 16 significant digits, then zeros
      {0.1 + 0.2, 20, 18, "0.300000000000000000"},             // 0.30000000000000004 cut at 16 digits
      {1.0 / 3, 25, 20, "   0.33333333333333330000"},
      {1.0000000000000007, 20, 17, " 1.00000000000000100"},      // rounded half away at the 16th digit
      {9999999999999998.0, 20, 0, "    9999999999999998"},  // exactly 16 digits: all shown
      {98765432109876544.0, 20, 0, "   98765432109876540"},     // the 17th digit prints as 0
      {1e10, 17, 6, "*****************"},                      // 10000000000.000000 is 18 long
      {9999999995.0, 17, 6, "9999999995.000000"},
      {1.2345678901234567e-5, 25, 22, " 0.0000123456789012345700"},  // significant digits, not decimals
      {-98765.4321e10, 20, 3, "-987654321000000.000"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(base::str(r.n, r.width, r.decimals), r.expected)
        << r.n << " width " << r.width << " decimals " << r.decimals;
  }
}

// The length first, and the text only when it is as long as expected: a text of a gigabyte is not
// one to print.
void expectSameText(const std::string& shown, const std::string& expected, const char* id) {
  EXPECT_EQ(shown.size(), expected.size()) << id;
  if (shown.size() == expected.size()) {
    EXPECT_EQ(shown, expected) << id;
  }
}

// Where the width is left to Str, decimals past 340 count as 340: every digit a double shows lies
// within them, and that width grows with the decimals (ten positions, the point, then the decimals).
TEST_F(NumberTest, StrDecimalsAreBounded) {
  const std::string zeros338(338, '0');
  struct Row {
    const char* id;
    double n;
    int width;
    int decimals;
    std::string expected;
  } rows[] = {
      {"WidthLeftHugeDecimals", -17.25, -1, 1000000000, std::string(7, ' ') + "-17.25" + zeros338},
      {"WidthLeftDecimalsPastTheBound", 1.5, 0, 341, std::string(9, ' ') + "1.5" + std::string(339, '0')},
      {"WidthLeftDecimalsAtTheBound", 1.5, -1, 340, std::string(9, ' ') + "1.5" + std::string(339, '0')},
      {"WidthLeftDecimalsBelowTheBound", 1.5, -1, 339, std::string(9, ' ') + "1.5" + std::string(338, '0')},
      {"ASubnormalKeepsItsDigit", 1e-320, -1, 100000,
       std::string(9, ' ') + "0." + std::string(319, '0') + "1" + std::string(20, '0')},
      {"LargeNumberTwentyPositions", -12345678901.5, -1, 100000,
       std::string(8, ' ') + "-12345678901.5" + std::string(339, '0')},
      // A width given bounds the text itself: decimals past its room are asterisks, as ever.
      {"WidthGivenHugeDecimals", 1.5, 400, 1000000000, std::string(400, '*')},
      {"WidthGivenRoomForTheDecimals", 1.5, 400, 397, std::string(1, ' ') + "1.5" + std::string(396, '0')},
      {"NaNWidthLeftHugeDecimals", kNaN, -1, 1000000000, std::string(351, '*')},
      {"InfinityWidthLeftHugeDecimals", kInf, -1, 1000000000, std::string(361, '*')},
  };
  for (const auto& r : rows) {
    expectSameText(base::str(r.n, r.width, r.decimals), r.expected, r.id);
  }
  std::string out;
  base::strIntegerInto(-7, -1, 1000000000, out);
  expectSameText(out, std::string(8, ' ') + "-7." + std::string(340, '0'), "IntegerFormHugeDecimals");
  expectSameText(base::strZero(-7, 0, 1000000000), "-" + std::string(8, '0') + "7." + std::string(340, '0'),
                 "StrZeroHugeDecimals");
  // SET DECIMALS is bounded the same way where Str takes it.
  base::settings().decimals = 1000000000;
  expectSameText(base::str(1.5), std::string(9, ' ') + "1.5" + std::string(339, '0'), "SetDecimalsHuge");
  base::settings().fixed = true;
  base::strIntegerInto(7, -1, -1, out);
  expectSameText(out, std::string(9, ' ') + "7." + std::string(340, '0'), "SetDecimalsHugeFixed");
}

TEST_F(NumberTest, StrDefaultsFollowDecimalsAndFixed) {
  base::settings().decimals = 3;
  EXPECT_EQ(base::str(1.23456), "         1.235");
  EXPECT_EQ(base::str(5), "         5");
  base::settings().fixed = true;
  EXPECT_EQ(base::str(5), "         5.000");
}

TEST_F(NumberTest, StrZero) {
  struct Row {
    double n;
    int width;
    int decimals;
    const char* expected;
  } rows[] = {
      {12, 5, 0, "00012"},
      {-12, 5, 0, "-0012"},
      {3.14159, 8, 2, "00003.14"},
      {-0.5, 6, 2, "-00.50"},
      {0, 3, 0, "000"},
      {-5, 2, 0, "-5"},
      {123456, 5, 0, "*****"},
      {7, -1, -1, "0000000007"},
  };
  for (const auto& r : rows) EXPECT_EQ(base::strZero(r.n, r.width, r.decimals), r.expected) << r.n;
  EXPECT_EQ(base::zeroFilled("  -42"), "-0042");
}

// The integer form prints every digit, whatever its size; decimals are zeros.
TEST_F(NumberTest, StrOfTheIntegerForm) {
  struct Row {
    std::int64_t n;
    int width;
    int decimals;
    const char* expected;
  } rows[] = {
      {123456789012345678, 20, -1, "  123456789012345678"},
      {42, -1, -1, "        42"},
      {12345678901, -1, -1, "         12345678901"},  // large numbers get twenty positions
      {-1000000000, -1, -1, "         -1000000000"},
      {INT64_MAX, -1, -1, " 9223372036854775807"},
      {INT64_MIN, 20, 0, "-9223372036854775808"},
      {INT64_MIN, 19, 0, "*******************"},
      {-123, 4, 0, "-123"},
      {-1234, 4, 0, "****"},
      {7, 6, 2, "  7.00"},
      {7, 4, 3, "****"},  // no room for "7."
      {5, 1, 2, "5"},      // width 1 ignores the decimals
      {0, 3, 0, "  0"},
  };
  for (const auto& r : rows) {
    std::string out;
    base::strIntegerInto(r.n, r.width, r.decimals, out);
    EXPECT_EQ(out, r.expected) << r.n << " width " << r.width << " decimals " << r.decimals;
  }
  base::settings().fixed = true;
  base::settings().decimals = 3;
  std::string out;
  base::strIntegerInto(5, -1, -1, out);
  EXPECT_EQ(out, "         5.000");
}

// Numbers are read as the xBase runtime reads them: every digit into a 64-bit integer mantissa, then
// one conversion to double and one division by the power of ten.
TEST_F(NumberTest, ReadNumberFollowsTheRuntime) {
  struct Row {
    const char* text;
    bool isInteger;
    std::int64_t integer;
    double value;
    std::size_t used;
  } rows[] = {
      {"9999999999.999999", false, 0, 10000000000.0, 17},  // 9999999999999999 has no double: 1e16 / 1e6
      {"123456789012345678", true, 123456789012345678, 123456789012345678.0, 18},
      {"9223372036854775807", true, INT64_MAX, 9223372036854775807.0, 19},
      {"9223372036854775808", false, 0, 9223372036854775808.0, 19},  // overflows: read on in doubles
      {"99999999999999999999", false, 0, 1e20, 20},
      {"-42", true, -42, -42, 3},
      {"+7", true, 7, 7, 2},
      {"12.", false, 0, 12, 3},  // a point makes it a double
      {".5", false, 0, 0.5, 2},
      {"0.1", false, 0, 0.1, 3},
      {"2.675", false, 0, 2.675, 5},
      {"12,5", true, 12, 12, 2},
      {"1.2.3", false, 0, 1.2, 3},
      {"abc", false, 0, 0, 0},
      {"-", false, 0, 0, 0},
      {".", false, 0, 0, 0},
  };
  for (const auto& r : rows) {
    std::size_t used = 99;
    const base::ReadNumber n = base::readNumber(r.text, &used);
    EXPECT_EQ(n.isInteger, r.isInteger) << r.text;
    if (r.isInteger) {
      EXPECT_EQ(n.integer, r.integer) << r.text;
    }
    EXPECT_EQ(n.value, r.value) << r.text;
    EXPECT_EQ(used, r.used) << r.text;
  }
  // The mantissa, not the decimal text, is what gets rounded: correct rounding of the text would
  // give 9999999999.999998.
  EXPECT_EQ(base::val("  9999999999.999999"), 10000000000.0);
  EXPECT_EQ(base::str(base::val("9999999999.999999"), 17, 6), "*****************");
  EXPECT_TRUE(base::valNumber("  123456789012345678").isInteger);
  EXPECT_FALSE(base::valNumber("1.0").isInteger);
}

// Past 308 digits the digits gathered, or the power of ten that scales them, are not finite: such a
// text is read from its digits, so "1." and 309 nines is 2, not infinity over infinity.
TEST_F(NumberTest, ReadNumberOfMoreDigitsThanADoubleHolds) {
  const std::string nines307(307, '9'), nines308(308, '9'), nines309(309, '9'), nines400(400, '9');
  struct Row {
    std::string text;
    double value;
  } rows[] = {
      {"1." + nines307, 2},
      {"1." + nines308, 2},
      {"1." + nines309, 2},
      {"-1." + nines309, -2},
      {"." + nines400, 1},
      {"0." + std::string(400, '0') + "1", 0},
      {"0." + std::string(330, '0') + nines400, 0},  // too small for a double
      {nines400, HUGE_VAL},                          // too great for one
      {nines400 + "." + nines309, HUGE_VAL},
      {"-" + nines400 + ".5", -HUGE_VAL},
      {"12." + std::string(400, '0'), 12},
      {"12.5" + std::string(400, '0') + "x", 12.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text.substr(0, 12) + "... (" + std::to_string(r.text.size()) + " bytes)");
    const base::ReadNumber n = base::readNumber(r.text);
    // Within a double's range the runtime's one division may miss the value by an ulp.
    EXPECT_FALSE(std::isnan(n.value));
    EXPECT_DOUBLE_EQ(n.value, r.value);
    EXPECT_DOUBLE_EQ(base::val("  " + r.text), r.value);
  }
}

TEST_F(NumberTest, Val) {
  struct Row {
    const char* text;
    double expected;
  } rows[] = {
      {"", 0},         {"  12.50", 12.5},  {"-3.25", -3.25}, {"+7", 7},      {"12,5", 12},
      {"1E3", 1},      {"abc", 0},         {".5", 0.5},      {"-.25", -0.25}, {"5.", 5},
      {"1.2.3", 1.2},  {"\t42x", 42},      {"- 5", 0},       {"00012", 12},   {"   ", 0},
      {"0.1", 0.1},    {"123456789012.34", 123456789012.34},
  };
  for (const auto& r : rows) EXPECT_EQ(base::val(r.text), r.expected) << '"' << r.text << '"';
  EXPECT_FALSE(std::signbit(base::val("-0")));
}

TEST_F(NumberTest, ClampToField) {
  struct Row {
    double value;
    int width;
    int decimals;
    double expected;
  } rows[] = {
      {12.345, 5, 2, 12.35},
      {2.675, 6, 2, 2.68},
      {123.456, 5, 2, 99.99},   // N5,2 holds -9.99 .. 99.99
      {-123, 5, 2, -9.99},
      {99.996, 5, 2, 99.99},    // would round to 100.00
      {-9.995, 5, 2, -9.99},    // would round to -10.00
      {-9.994, 5, 2, -9.99},
      {1000, 3, 0, 999},        // N3,0 holds -99 .. 999
      {-100, 3, 0, -99},
      {-0.5, 4, 2, 0},          // no room for "-0.50"
      {-5, 1, 0, 0},
      {5, 3, 2, 5},             // N3,2 is kept as N3,1
      {12, 3, 2, 9.9},
      {kNaN, 5, 2, 0},
      {kInf, 5, 2, 99.99},
      {-kInf, 5, 2, -9.99},
      {123456789.125, 12, 2, 123456789.13},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(base::clampToField(r.value, r.width, r.decimals), r.expected)
        << r.value << " in N" << r.width << "," << r.decimals;
  }
}

TEST_F(NumberTest, FieldText) {
  struct Row {
    double value;
    int width;
    int decimals;
    const char* expected;
  } rows[] = {
      {123.456, 5, 2, "99.99"},
      {-123, 5, 2, "-9.99"},
      {2.675, 7, 2, "   2.68"},
      {-0.001, 5, 2, " 0.00"},
      {0, 3, 0, "  0"},
      {-100, 3, 0, "-99"},
      {1234.5, 8, 0, "    1235"},
      {-2.5, 4, 0, "  -3"},
      {1e300, 10, 2, "9999999.99"},
      {-1e300, 10, 2, "-999999.99"},
      {-0.5, 4, 2, "0.00"},
      {kNaN, 4, 0, "   0"},
      {5, 3, 2, "5.0"},
      {99.996, 5, 2, "99.99"},
      {123456789012.345, 20, 4, "   123456789012.3450"},
      {0.1 + 0.2, 20, 18, "0.300000000000000000"},  // 16 significant digits, as Str
      {12345678901234567.0, 20, 0, "   12345678901234570"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(base::fieldText(r.value, r.width, r.decimals), r.expected)
        << r.value << " in N" << r.width << "," << r.decimals;
  }
}

// The in-place writer of the field store: the text, or false with the bytes untouched for a value
// near a half (or too large for one scaled integer), which fieldText() then decides.
TEST_F(NumberTest, FieldTextWrittenInPlace) {
  struct Row {
    double value;
    int width;
    int decimals;
    const char* expected;  // nullptr: not written here
  } rows[] = {
      {0, 5, 2, " 0.00"},
      {0, 1, 0, "0"},
      {7, 1, 0, "7"},
      {1.23, 4, 2, "1.23"},
      {-1.23, 5, 2, "-1.23"},
      {-1.23, 4, 2, "0.00"},     // one integer digit leaves no room for a sign: the field holds zero
      {12.345678, 10, 3, "    12.346"},
      {-12.344, 10, 2, "    -12.34"},
      {-0.004, 5, 2, " 0.00"},   // rounds to zero: no sign
      {-0.006, 5, 2, "-0.01"},
      {2999.98, 20, 2, "             2999.98"},
      {-999.98, 20, 2, "             -999.98"},
      {99.99, 5, 2, "99.99"},
      {100, 5, 2, "99.99"},      // one digit too many: the field's limit, never asterisks
      {-100, 5, 2, "-9.99"},
      {-5, 4, 2, "0.00"},        // no room for a sign at all
      {1234.5678, 7, 0, "   1235"},
      {-1234.4, 7, 0, "  -1234"},
      {123456789.25, 12, 1, nullptr},  // a half exactly once scaled
      {123456789.24, 12, 1, " 123456789.2"},
      {2.5, 3, 0, nullptr},      // a half: fieldText rounds it away from zero
      {-2.5, 3, 0, nullptr},
      {1.005, 6, 2, nullptr},    // stored just below the half, too near it to tell here
      {5e15, 20, 0, nullptr},    // beyond one exact scaled integer
      {std::numeric_limits<double>::infinity(), 6, 0, nullptr},
      {kNaN, 4, 1, " 0.0"},
      {5, 3, 2, "5.0"},          // N3,2 is kept as N3,1
  };
  for (const auto& r : rows) {
    std::string out(static_cast<std::size_t>(r.width), '#');
    const bool written = base::fieldTextInto(r.value, r.width, r.decimals, out.data());
    if (r.expected == nullptr) {
      EXPECT_FALSE(written) << r.value << " in N" << r.width << "," << r.decimals << " -> " << out;
      EXPECT_EQ(out, std::string(static_cast<std::size_t>(r.width), '#'));
      continue;
    }
    EXPECT_TRUE(written) << r.value << " in N" << r.width << "," << r.decimals;
    EXPECT_EQ(out, r.expected) << r.value << " in N" << r.width << "," << r.decimals;
    EXPECT_EQ(base::fieldText(r.value, r.width, r.decimals), r.expected) << r.value;
  }
}

// Whatever it writes in place is the correctly rounded decimal text, right-aligned, as the C
// library prints it (no sign before a zero), or the field's limit when it does not fit.
TEST_F(NumberTest, FieldTextWrittenInPlaceMatchesThePrintedDecimal) {
  const int shapes[][2] = {{1, 0}, {3, 0}, {4, 1}, {6, 2}, {10, 2}, {12, 4}, {20, 2}, {20, 6}};
  unsigned seed = 7;
  for (int k = 0; k < 20000; ++k) {
    seed = seed * 1103515245u + 12345u;
    const double magnitude = std::pow(10.0, static_cast<int>(seed >> 8) % 12 - 3);
    const double value = (static_cast<double>(seed % 2000003) / 1000001.0 - 1.0) * magnitude;
    for (const auto& shape : shapes) {
      std::string out(static_cast<std::size_t>(shape[0]), '#');
      if (!base::fieldTextInto(value, shape[0], shape[1], out.data())) continue;
      char printed[64];
      const int decimals = shape[1] > 0 && shape[0] < shape[1] + 2 ? std::max(shape[0] - 2, 0) : shape[1];
      std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
      std::string expected = printed;
      if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-') expected.erase(0, 1);
      if (expected.size() > static_cast<std::size_t>(shape[0]))
        expected = base::fieldText(value < 0 ? -1e300 : 1e300, shape[0], shape[1]);  // the limit
      else
        expected.insert(0, static_cast<std::size_t>(shape[0]) - expected.size(), ' ');
      ASSERT_EQ(out, expected) << value << " in N" << shape[0] << "," << shape[1];
    }
  }
}

TEST_F(NumberTest, FieldTextOfTheIntegerForm) {
  struct Row {
    std::int64_t value;
    int width;
    int decimals;
    const char* expected;
  } rows[] = {
      {123456789012345678, 20, 0, "  123456789012345678"},
      {123456789012345678, 20, 2, "99999999999999999.99"},  // does not fit: the field's limit
      {-1234, 8, 2, "-1234.00"},
      {-1234, 7, 2, "-999.99"},
      {-5, 4, 2, "0.00"},  // no room for a sign
      {1000, 3, 0, "999"},
      {INT64_MIN, 20, 0, "-9223372036854775808"},
      {5, 3, 2, "5.0"},  // N3,2 is kept as N3,1
  };
  for (const auto& r : rows) {
    EXPECT_EQ(base::fieldTextOfInteger(r.value, r.width, r.decimals), r.expected)
        << r.value << " in N" << r.width << "," << r.decimals;
  }
}

// Whatever the value, the stored text has exactly the field's width and is never asterisks, and it
// reads back as the clamped value.
TEST_F(NumberTest, FieldTextAlwaysFitsAndMatchesTheClamp) {
  const double values[] = {0,     0.004, -0.004, 0.5,    -0.5,     1.005,   -1.005, 9.995, -9.995,
                           99.99, 100,   -10,    123.45, -123.45, 1e6,     -1e6,   1e15,  -1e15};
  const int shapes[][2] = {{1, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 2}, {8, 3}, {10, 2}, {12, 4}};
  for (const auto& shape : shapes) {
    for (double v : values) {
      const std::string text = base::fieldText(v, shape[0], shape[1]);
      ASSERT_EQ(text.size(), static_cast<std::size_t>(shape[0])) << v;
      EXPECT_EQ(text.find('*'), std::string::npos) << v << " -> " << text;
      EXPECT_EQ(base::val(text), base::clampToField(v, shape[0], shape[1]))
          << v << " in N" << shape[0] << "," << shape[1] << " -> '" << text << "'";
    }
  }
}

}  // namespace
