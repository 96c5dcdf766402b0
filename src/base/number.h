// Numbers as the xBase runtime shows and stores them: Round, Str, Val, StrZero and the numeric field store.
//
// Every rounding here is half away from zero on the decimal value a person reads: a double is first
// turned into its shortest round-trip decimal text (2.675 is "2.675", although its binary value is
// 2.67499999...), and that text is rounded. So 2.675 rounds to 2.68 and 1.005 to 1.01 at two decimals,
// as the amounts typed into the tables expect; floor(x + 0.5) on the binary value would give 2.67.
#pragma once

#include <string>
#include <string_view>

namespace base {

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
std::string str(double n, int width = -1, int decimals = -1);
// The same into a buffer the caller reuses (index keys: no allocation once the buffer is warm).
void strInto(double n, int width, int decimals, std::string& out);

// StrZero(n, width, decimals): Str with the leading blanks as zeros and the minus sign in front
// (strZero(-12, 5) = "-0012"). Overflow stays asterisks.
std::string strZero(double n, int width = -1, int decimals = -1);

// Val(text): leading blanks and tabs, an optional sign, digits and one decimal point; it stops at the
// first other character ("12,5" is 12, "1E3" is 1, "" and "abc" are 0).
double val(std::string_view text);

// The clamping store of a numeric field of `width` positions (the '-' and the '.' included) and
// `decimals` decimals: the value rounded half away to the decimals and limited to what the field's
// text can hold. N5,2 holds -9.99 .. 99.99; N3,0 holds -99 .. 999; N4,2 holds 0 .. 9.99 (no room
// for a sign before "0.99"). A field declared with fewer than decimals + 2 positions keeps width - 2
// decimals (none below 3 positions), as dBase allows no more. NaN stores as 0.
double clampToField(double value, int width, int decimals);

// The ASCII text a DBF numeric field stores for `value`: clamped as above, then right-aligned in
// exactly `width` characters with exactly `decimals` decimals ("   -9.99", "  0.50"). Never asterisks.
std::string fieldText(double value, int width, int decimals);

}  // namespace base
