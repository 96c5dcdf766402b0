// Round, Str, Val, StrZero and the numeric field store, all rounding on the shortest decimal text.
//
// Sections:
//   1. DecimalDigits: the shortest decimal form of a double and its rounding (no heap).
//   2. Round.
//   3. Str and StrZero.
//   4. Reading numbers: Val and the literals of the expression language.
//   5. The numeric field store.
#include "base/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/settings.h"

namespace base {

namespace {

// ---------------------------------------------------------------------------------------------
// 1. DecimalDigits
// ---------------------------------------------------------------------------------------------

// Exact powers of ten as doubles (10^22 is the last one a double holds exactly).
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow10 = 22;
constexpr std::uint64_t kMaxExactInteger = std::uint64_t{1} << 53;

// A decimal number 0.d1d2...dn x 10^pointPos with its sign. The shortest round-trip form of a double
// has at most 17 significant digits; rounding can add one (9.99 -> 10.0).
struct DecimalDigits {
  bool negative = false;
  int count = 0;     // significant digits in `digits`; 0 means the value zero
  int pointPos = 0;  // how many of the digits stand before the decimal point (may be <= 0 or > count)
  char digits[24];   // '0'..'9', no trailing zeros
};

// The shortest decimal text that reads back as x (x finite).
void toDecimal(double x, DecimalDigits& d) {
  d.negative = std::signbit(x);
  d.count = 0;
  d.pointPos = 0;
  if (x == 0) return;
  char buf[40];
  // Scientific form without a precision is the shortest round trip: "d.ddde+XX" or "de-XX".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const char* p = buf;
  const char* end = res.ptr;
  while (p < end && *p != 'e') {
    if (*p != '.') d.digits[d.count++] = *p;
    ++p;
  }
  int exponent = 0;
  if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  d.pointPos = exponent + 1;
}

// Rounds d half away from zero to `decimals` places after the point (negative: before it).
// Answers false when nothing had to be cut.
bool roundDecimal(DecimalDigits& d, int decimals) {
  const int keep = d.pointPos + decimals;
  if (keep >= d.count) return false;
  if (keep < 0) {
    d.count = 0;
    return true;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      // All nines (or nothing kept): 0.999 -> 1.00, one more integer position.
      d.digits[0] = '1';
      d.count = 1;
      d.pointPos += 1;
      return true;
    }
    d.digits[i] += 1;
    d.count = i + 1;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  return true;
}

// The double nearest to the decimal d.
double toDouble(const DecimalDigits& d) {
  if (d.count == 0) return 0.0;
  const int scale = d.pointPos - d.count;
  if (d.count <= 17) {
    std::uint64_t m = 0;
    for (int i = 0; i < d.count; ++i) m = m * 10 + static_cast<unsigned>(d.digits[i] - '0');
    // An exact integer times or divided by an exact power of ten is one correctly rounded operation.
    if (m <= kMaxExactInteger) {
      const double dm = static_cast<double>(m);
      double r;
      if (scale >= 0 && scale <= kMaxExactPow10) {
        r = dm * kPow10[scale];
        return d.negative ? -r : r;
      }
      if (scale < 0 && -scale <= kMaxExactPow10) {
        r = dm / kPow10[-scale];
        return d.negative ? -r : r;
      }
    }
  }
  char buf[48];
  std::memcpy(buf, d.digits, static_cast<std::size_t>(d.count));
  char* p = buf + d.count;
  *p++ = 'e';
  p = std::to_chars(p, buf + sizeof buf, scale).ptr;
  double r = 0;
  std::from_chars(buf, p, r);
  return d.negative ? -r : r;
}

// The fast path of rounding: |x| x 10^decimals rounded half away, when the product alone decides it.
// The shortest decimal text X of x lies within half an ulp of x (2^-53 |x|), and the product adds one
// more rounding, so X x 10^decimals is within 2^-52 of s = |x| x 10^decimals relative to s. Unless s is
// that close to a half, s and X round to the same integer; near a half the digits must decide.
// Answers false when the slow path is needed (negative or many decimals, large values, near a half).
bool roundScaled(double x, int decimals, std::uint64_t& scaled) {
  if (decimals < 0 || decimals > kMaxExactPow10) return false;
  const double s = std::fabs(x) * kPow10[decimals];
  if (!(s < 4e15)) return false;  // floor() and the integer are exact below 2^52
  // s is not negative: the integer conversion is floor() without a call to the maths library.
  const std::uint64_t whole = static_cast<std::uint64_t>(s);
  const double fraction = s - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= s * 1e-14) return false;
  scaled = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Keeps a decimals argument within what any double can need, so pointPos + decimals cannot overflow.
int saneDecimals(int decimals) { return decimals < -400 ? -400 : (decimals > 400 ? 400 : decimals); }

// Where Str and the field store round d shown with `decimals` decimals: at the last decimal, or at the
// last of the kStrDigits significant digits when that comes first.
int shownDecimals(const DecimalDigits& d, int decimals) {
  const int sane = saneDecimals(decimals);
  const int lastSignificant = kStrDigits - d.pointPos;
  return sane < lastSignificant ? sane : lastSignificant;
}

// The digits of m written right to left so that they end just before `end`; answers the first one.
char* writeDigits(std::uint64_t m, char* end) {
  do {
    *--end = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m > 0);
  return end;
}

// The magnitude of an integer, INT64_MIN included.
std::uint64_t magnitude(std::int64_t n) {
  return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// Length of the fixed text of d with `decimals` decimals: [-]digits[.decimals]; "-" only when d is
// not zero, at least one integer digit.
int fixedLength(const DecimalDigits& d, int decimals) {
  const bool minus = d.negative && d.count > 0;
  const int intLen = d.pointPos > 0 ? d.pointPos : 1;
  return (minus ? 1 : 0) + intLen + (decimals > 0 ? decimals + 1 : 0);
}

// Writes the fixed text of d (rounded to `decimals` already) into out[0 .. fixedLength).
void writeFixed(const DecimalDigits& d, int decimals, char* out) {
  auto digitAt = [&d](int i) { return i >= 0 && i < d.count ? d.digits[i] : '0'; };
  if (d.negative && d.count > 0) *out++ = '-';
  if (d.pointPos > 0) {
    for (int i = 0; i < d.pointPos; ++i) *out++ = digitAt(i);
  } else {
    *out++ = '0';
  }
  if (decimals > 0) {
    *out++ = '.';
    for (int i = 0; i < decimals; ++i) *out++ = digitAt(d.pointPos + i);
  }
}

// The text of a rounded decimal right-aligned in `width`, or asterisks when it does not fit.
std::string alignFixed(const DecimalDigits& d, int width, int decimals) {
  const int len = fixedLength(d, decimals);
  if (len > width) return std::string(static_cast<std::size_t>(width), '*');
  std::string s(static_cast<std::size_t>(width), ' ');
  writeFixed(d, decimals, s.data() + (width - len));
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 2. Round
// ---------------------------------------------------------------------------------------------

double roundHalfAway(double x, int decimals) {
  if (!std::isfinite(x)) return x;
  std::uint64_t scaled;
  if (roundScaled(x, decimals, scaled)) {
    // An exact integer over an exact power of ten: the double nearest to the rounded decimal.
    const double r = static_cast<double>(scaled) / kPow10[decimals];
    return r == 0 ? 0.0 : (x < 0 ? -r : r);
  }
  DecimalDigits d;
  toDecimal(x, d);
  if (!roundDecimal(d, saneDecimals(decimals))) return x == 0 ? 0.0 : x;
  return toDouble(d);
}

// ---------------------------------------------------------------------------------------------
// 3. Str and StrZero
// ---------------------------------------------------------------------------------------------

void strInto(double n, int width, int decimals, std::string& out) {
  const bool widthGiven = width >= 1;
  if (!widthGiven) {
    if (decimals > kMaxStrDecimals) decimals = kMaxStrDecimals;
    if (decimals < 0) {
      const Settings& s = settings();
      const bool integral = std::isfinite(n) && n == std::trunc(n);
      decimals = (s.fixed || !integral) ? std::min(s.decimals, kMaxStrDecimals) : 0;
    }
    if (decimals < 0) decimals = 0;
    // The xBase runtime gives a computed number ten integer positions, twenty for large ones.
    width = (n > 9999999999.0 || n < -999999999.0) ? 20 : 10;
    if (decimals > 0) width += decimals + 1;
  } else if (decimals < 0 || width == 1) {
    decimals = 0;
  }
  const std::size_t w = static_cast<std::size_t>(width);
  if (!std::isfinite(n) || (decimals > 0 && width <= decimals + 1)) {
    out.assign(w, '*');
    return;
  }
  std::uint64_t scaled;
  if (roundScaled(n, decimals, scaled)) {
    // Fast path: the rounded integer written right to left, the point inserted on the way.
    char buf[48];
    int pos = sizeof buf;
    const bool minus = std::signbit(n) && scaled != 0;
    int digits = 0;
    // Whole-number part of an integer amount: two digits per division while no point intervenes.
    if (decimals == 0) {
      while (scaled >= 100) {
        const unsigned pair = static_cast<unsigned>(scaled % 100);
        scaled /= 100;
        buf[--pos] = static_cast<char>('0' + pair % 10);
        buf[--pos] = static_cast<char>('0' + pair / 10);
      }
    }
    do {
      buf[--pos] = static_cast<char>('0' + scaled % 10);
      scaled /= 10;
      if (++digits == decimals) buf[--pos] = '.';
    } while (scaled > 0 || digits <= decimals);
    if (minus) buf[--pos] = '-';
    const std::size_t len = sizeof buf - static_cast<std::size_t>(pos);
    if (len > w) {
      out.assign(w, '*');
      return;
    }
    out.assign(w - len, ' ');
    out.append(buf + pos, len);
    return;
  }
  // The fast path above shows at most 16 digits (the scaled value is below 4e15); here the digits past
  // the sixteenth significant one print as zeros.
  DecimalDigits d;
  toDecimal(n, d);
  roundDecimal(d, shownDecimals(d, decimals));
  out = alignFixed(d, width, decimals);
}

std::string str(double n, int width, int decimals) {
  std::string out;
  strInto(n, width, decimals, out);
  return out;
}

void strIntegerInto(std::int64_t n, int width, int decimals, std::string& out) {
  if (width < 1) {
    if (decimals > kMaxStrDecimals) decimals = kMaxStrDecimals;
    if (decimals < 0) {
      const Settings& s = settings();
      decimals = s.fixed ? std::min(s.decimals, kMaxStrDecimals) : 0;
    }
    if (decimals < 0) decimals = 0;
    width = (n > 9999999999 || n < -999999999) ? 20 : 10;
    if (decimals > 0) width += decimals + 1;
  } else if (decimals < 0 || width == 1) {
    decimals = 0;
  }
  const std::size_t w = static_cast<std::size_t>(width);
  char buf[24];
  char* first = writeDigits(magnitude(n), buf + sizeof buf);
  if (n < 0) *--first = '-';
  const std::size_t len = static_cast<std::size_t>(buf + sizeof buf - first);
  const std::size_t fraction = decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0;
  if (len + fraction > w) {
    out.assign(w, '*');
    return;
  }
  out.assign(w - len - fraction, ' ');
  out.append(first, len);
  if (fraction > 0) {
    out += '.';
    out.append(fraction - 1, '0');
  }
}

std::string strZero(double n, int width, int decimals) { return zeroFilled(str(n, width, decimals)); }

std::string zeroFilled(std::string s) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos || s[first] == '*') return s;
  if (s[first] == '-') {
    s[0] = '-';
    for (std::size_t i = 1; i <= first; ++i) s[i] = '0';
  } else {
    for (std::size_t i = 0; i < first; ++i) s[i] = '0';
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// 4. Reading numbers
// ---------------------------------------------------------------------------------------------

// The xBase runtime does not round the decimal text correctly: it gathers every digit into a 64-bit
// mantissa, turns that into a double and divides once. Index keys the products compute that way must
// match ours byte for byte, so we read the same way ("9999999999.999999" is 10000000000, not the
// nearest double 9999999999.999998).
ReadNumber readNumber(std::string_view text, std::size_t* used) {
  constexpr std::uint64_t kMaxMantissa = static_cast<std::uint64_t>(INT64_MAX);
  ReadNumber r;
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t digitsFrom = i;
  int wholeDigits = 0;  // digits before the point, from the first that is not 0
  std::uint64_t mantissa = 0;
  double wide = 0;  // the mantissa once it no longer fits 64 bits
  bool overflowed = false, point = false, anyDigit = false;
  int decimals = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      const unsigned digit = static_cast<unsigned>(c - '0');
      anyDigit = true;
      if (overflowed) {
        wide = wide * 10.0 + digit;
      } else if (mantissa <= (kMaxMantissa - digit) / 10) {
        mantissa = mantissa * 10 + digit;
      } else {
        wide = static_cast<double>(mantissa) * 10.0 + digit;
        overflowed = true;
      }
      if (point && decimals < 100000) ++decimals;
      if (!point && (wholeDigits > 0 || digit != 0) && wholeDigits < 100000) ++wholeDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (used) *used = anyDigit ? i : 0;
  if (!anyDigit) return r;
  if (!point && !overflowed) {
    r.isInteger = true;
    r.integer = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    r.value = static_cast<double>(r.integer);
    return r;
  }
  double v = overflowed ? wide : static_cast<double>(mantissa);
  if (decimals > 0) v /= decimals <= kMaxExactPow10 ? kPow10[decimals] : std::pow(10.0, decimals);
  if (!std::isfinite(v)) {
    // Past 308 digits the gathered digits or the power of ten are no longer finite (infinity over
    // infinity is not a number), though the value itself may well be: "1." and 309 nines is 2. Such
    // a text is read from its digits, correctly rounded. Out of a double's range, it is infinite when
    // its whole part has more digits than the greatest double (309), and 0 when it is too small.
    const std::from_chars_result read = std::from_chars(text.data() + digitsFrom, text.data() + i, v);
    if (read.ec == std::errc::result_out_of_range) v = wholeDigits > 308 ? HUGE_VAL : 0.0;
  }
  r.value = negative && v != 0 ? -v : v;
  return r;
}

ReadNumber valNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return readNumber(text.substr(i));
}

double val(std::string_view text) { return valNumber(text).value; }

// ---------------------------------------------------------------------------------------------
// 5. The numeric field store
// ---------------------------------------------------------------------------------------------

namespace {

struct FieldShape {
  int width;
  int decimals;
  int intDigits;  // positions before the point
};

// dBase keeps at least one integer digit and the point before the decimals.
FieldShape shapeOf(int width, int decimals) {
  if (width < 1) width = 1;
  if (decimals < 0) decimals = 0;
  if (decimals > 0 && width < decimals + 2) decimals = width >= 3 ? width - 2 : 0;
  return {width, decimals, width - (decimals > 0 ? decimals + 1 : 0)};
}

// The largest (negative: the smallest) value the field's text holds: nines in every position, one
// of them given to the '-' for negatives. A single integer position leaves no room for "-0.x".
double fieldLimit(const FieldShape& f, bool negative) {
  const int intDigits = negative ? f.intDigits - 1 : f.intDigits;
  if (intDigits < 1) return 0.0;
  const int nines = intDigits + f.decimals;
  double limit;
  if (nines <= 15) {
    limit = (kPow10[nines] - 1) / kPow10[f.decimals];
  } else {
    DecimalDigits d;
    d.negative = false;
    d.count = nines < 17 ? nines : 17;  // a double holds no more; the nearest double is the limit
    d.pointPos = intDigits;
    std::memset(d.digits, '9', static_cast<std::size_t>(d.count));
    limit = toDouble(d);
  }
  return negative ? -limit : limit;
}

// Out of range: the limit of the field's side, written as its text of nines.
std::string limitText(const FieldShape& f, bool negative) {
  const int intDigits = negative ? f.intDigits - 1 : f.intDigits;
  if (intDigits < 1) {
    // No room for a negative number: the field holds zero.
    const DecimalDigits zero{};
    return alignFixed(zero, f.width, f.decimals);
  }
  std::string s(static_cast<std::size_t>(f.width), ' ');
  std::size_t pos = 0;
  if (negative) s[pos++] = '-';
  for (int i = 0; i < intDigits; ++i) s[pos++] = '9';
  if (f.decimals > 0) {
    s[pos++] = '.';
    for (int i = 0; i < f.decimals; ++i) s[pos++] = '9';
  }
  return s;
}

}  // namespace

double clampToField(double value, int width, int decimals) {
  if (std::isnan(value)) return 0.0;
  const FieldShape f = shapeOf(width, decimals);
  const double maxValue = fieldLimit(f, false);
  const double minValue = fieldLimit(f, true);
  if (value >= maxValue) return maxValue;
  if (value <= minValue) return minValue;
  const double r = roundHalfAway(value, f.decimals);
  if (r > maxValue) return maxValue;
  if (r < minValue) return minValue;
  return r == 0 ? 0.0 : r;
}

bool fieldTextInto(double value, int width, int decimals, char* out) {
  const FieldShape f = shapeOf(width, decimals);
  if (std::isnan(value)) value = 0.0;
  // The fast path of the common value (below 4e15 once scaled, not near a half): the rounded digits
  // come from one integer, as roundHalfAway() takes them, without the shortest decimal text. Below
  // 2^52 the scaled integer has at most 16 digits, so the 16 significant digits of Str never cut it.
  std::uint64_t scaled;
  if (!std::isfinite(value) || !roundScaled(value, f.decimals, scaled)) return false;
  const bool minus = value < 0 && scaled != 0;  // no "-" before a value that rounds to zero
  // Written in place from the field's right end; a text longer than the field is its limit instead.
  char* at = out + f.width;
  bool fits = true;
  for (int i = 0; i < f.decimals && fits; ++i) {
    fits = at > out;
    if (fits) *--at = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  if (fits && f.decimals > 0) {
    fits = at > out;
    if (fits) *--at = '.';
  }
  while (fits) {
    fits = at > out;
    if (!fits) break;
    *--at = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
    if (scaled == 0) break;
  }
  if (fits && minus) {
    fits = at > out;
    if (fits) *--at = '-';
  }
  if (!fits) {
    const std::string limit = limitText(f, std::signbit(value));
    std::memcpy(out, limit.data(), static_cast<std::size_t>(f.width));
    return true;
  }
  while (at > out) *--at = ' ';
  return true;
}

std::string fieldText(double value, int width, int decimals) {
  const FieldShape f = shapeOf(width, decimals);
  if (std::isnan(value)) value = 0.0;
  {
    std::string fast(static_cast<std::size_t>(f.width), ' ');
    if (fieldTextInto(value, width, decimals, fast.data())) return fast;
  }
  DecimalDigits d;
  if (std::isfinite(value)) {
    toDecimal(value, d);
    roundDecimal(d, shownDecimals(d, f.decimals));
    if (fixedLength(d, f.decimals) <= f.width) return alignFixed(d, f.width, f.decimals);
  }
  return limitText(f, std::signbit(value));
}

std::string fieldTextOfInteger(std::int64_t value, int width, int decimals) {
  const FieldShape f = shapeOf(width, decimals);
  char buf[24];
  char* first = writeDigits(magnitude(value), buf + sizeof buf);
  if (value < 0) *--first = '-';
  const std::size_t len = static_cast<std::size_t>(buf + sizeof buf - first);
  const std::size_t fraction = f.decimals > 0 ? static_cast<std::size_t>(f.decimals) + 1 : 0;
  const std::size_t w = static_cast<std::size_t>(f.width);
  if (len + fraction > w) return limitText(f, value < 0);
  std::string s(w - len - fraction, ' ');
  s.append(first, len);
  if (fraction > 0) {
    s += '.';
    s.append(fraction - 1, '0');
  }
  return s;
}

}  // namespace base
