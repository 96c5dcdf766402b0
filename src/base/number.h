// Numbers as the xBase runtime shows and stores them: Round, Str, Val, StrZero and the numeric field store.
//
// Every rounding here is half away from zero on the decimal value a person reads: a double is first
// turned into its shortest round-trip decimal text (2.675 is "2.675", although its binary value is
// 2.67499999...), and that text is rounded. So 2.675 rounds to 2.68 and 1.005 to 1.01 at two decimals,
// as the amounts typed into the tables expect; floor(x + 0.5) on the binary value would give 2.67.
//
// Numbers are read as the xBase runtime reads them (the digits into a 64-bit integer mantissa, then one
// division by the power of ten), and Str() and the field store show at most kStrDigits significant
// digits. A number the runtime keeps as an integer (value.h) prints exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// Significant digits Str() and the numeric field store show; every digit past them prints as 0.
constexpr int kStrDigits = 16;

// The most decimals Str() and StrZero() lay out in a width of their own choosing; more count as
// this many. A width left to Str is 10 or 20 positions, the point and the decimals, so without a
// bound it grows with decimals taken from outside input: Str(n, 0, 10^9) would lay out a gigabyte of
// zeros. Every digit a double can show lies within the first 340 decimals (the smallest double is
// about 4.9e-324, and at most kStrDigits digits are shown), so the bound changes no text that shows
// a digit, only how many zeros follow. A width given is the caller's to bound (the expression
// language refuses one past its longest text: expression.h), and the decimals it is given beyond its
// room still print asterisks.
constexpr int kMaxStrDecimals = 340;

// A number as the runtime reads it from text: its integer form when the text has no decimal point and
// its digits fit 64 bits, else a double.
struct ReadNumber {
  double value = 0;          // the number as a double, always set
  std::int64_t integer = 0;  // the integer form, when isInteger
  bool isInteger = false;
};

// Reads an optional sign, digits and one decimal point from the start of text and stops at the first
// other character; `used` (when given) receives how many characters were read, 0 when no digit.
// The digits (the point ignored) accumulate into a 64-bit integer mantissa; only when they overflow it
// does reading go on in double arithmetic. A mantissa with decimals is then converted to a double and
// divided by 10 to the number of decimals: "9999999999.999999" is the double nearest to
// 9999999999999999, which is 10000000000000000, over 10^6, exactly 10000000000.
ReadNumber readNumber(std::string_view text, std::size_t* used = nullptr);

// Round(x, decimals): half away from zero on the shortest decimal form of x. Negative decimals round
// to tens, hundreds ... (roundHalfAway(1250, -2) = 1300). NaN and infinities come back unchanged; a
// result of zero is always +0.
double roundHalfAway(double x, int decimals);

// Str(n, width, decimals): n rounded half away to `decimals` and right-aligned in `width` characters.
// The defaults follow the xBase runtime:
//   - width and decimals both omitted (-1): decimals are 0 when n is integral, else SET DECIMALS
//     (settings().decimals); with SET FIXED on they are always SET DECIMALS. The width is 10 positions
//     for the integer part (20 when n > 9999999999 or n < -999999999) plus the point and the decimals:
//     str(3.5) = "         3.50" (13 characters), str(42) = "        42".
//   - width given, decimals omitted: 0 decimals (str(3.7, 5) = "    4").
//   - width includes the sign and the point. Width 1 ignores the decimals; a width that leaves no room
//     for one integer digit and the point (width <= decimals + 1) gives asterisks.
// A number whose text (with its '-') does not fit prints `width` asterisks. "-0" is never printed: a
// negative number that rounds to zero prints as zero (str(-0.4, 5, 0) = "    0").
// At most kStrDigits significant digits are shown, rounded half away at the last one shown; the
// positions past them print as 0 (str(0.1 + 0.2, 20, 18) = "0.300000000000000000"). Decimals past
// kMaxStrDecimals count as kMaxStrDecimals when the width is left to Str (width < 1).
std::string str(double n, int width = -1, int decimals = -1);
// The same into a buffer the caller reuses (index keys: no allocation once the buffer is warm).
void strInto(double n, int width, int decimals, std::string& out);
// Str of a number in its integer form: every digit exact (str of 123456789012345678 in 20 positions
// is "  123456789012345678"); decimals are zeros.
void strIntegerInto(std::int64_t n, int width, int decimals, std::string& out);

// StrZero(n, width, decimals): Str with the leading blanks as zeros and the minus sign in front
// (strZero(-12, 5) = "-0012"). Overflow stays asterisks.
std::string strZero(double n, int width = -1, int decimals = -1);
// The same over a text Str made (the integer form's StrZero).
std::string zeroFilled(std::string strText);

// Val(text): leading blanks and tabs, then readNumber ("12,5" is 12, "1E3" is 1, "" and "abc" are 0).
double val(std::string_view text);
// Val keeping the integer form of an integral text.
ReadNumber valNumber(std::string_view text);

// The clamping store of a numeric field of `width` positions (the '-' and the '.' included) and
// `decimals` decimals: the value rounded half away to the decimals and limited to what the field's
// text can hold. N5,2 holds -9.99 .. 99.99; N3,0 holds -99 .. 999; N4,2 holds 0 .. 9.99 (no room
// for a sign before "0.99"). A field declared with fewer than decimals + 2 positions keeps width - 2
// decimals (none below 3 positions), as dBase allows no more. NaN stores as 0.
double clampToField(double value, int width, int decimals);

// The ASCII text a DBF numeric field stores for `value`: clamped as above, then right-aligned in
// exactly `width` characters with exactly `decimals` decimals ("   -9.99", "  0.50"). Never asterisks.
// Like Str, at most kStrDigits significant digits; the integer form is written exactly.
std::string fieldText(double value, int width, int decimals);
std::string fieldTextOfInteger(std::int64_t value, int width, int decimals);
// fieldText() written into out[0 .. width) without building a text, for the common value whose
// rounded digits one scaled integer decides; false (out untouched) when fieldText() must be asked.
[[nodiscard]] bool fieldTextInto(double value, int width, int decimals, char* out);

}  // namespace base
