// Field bytes to values and back (contract in fieldcodec.h).
//
// Binary forms, all little-endian (Visual FoxPro "Table File Structure"):
//   I  4 bytes  signed integer                      2A 00 00 00 = 42
//   B  8 bytes  IEEE double                         00 00 00 00 00 00 F8 3F = 1.5
//   Y  8 bytes  signed integer, 4 implied decimals  98 3A 00 00 00 00 00 00 = 15000 = 1.5
//   T  8 bytes  Julian day, then ms since midnight  46 78 25 00 | 80 EE 36 00 = 2011-03-01 01:00:00
//   M  4 bytes  memo block number (Visual FoxPro)   08 00 00 00 = block 8
//   M 10 bytes  memo block number (FoxPro 2)        "         8" = block 8, ten blanks = none
#include "dbf/fieldcodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/number.h"
#include "dbf/byteorder_p.h"

namespace dbf {

using detail::readLe32;
using detail::readLe64;
using detail::writeLe32;
using detail::writeLe64;

namespace {

// Julian day numbers of 1 January 0001 and 31 December 9999: the days base::Date can name.
constexpr std::int64_t kFirstJulian = 1721426;
constexpr std::int64_t kLastJulian = 5373484;

// Text longer than the field is cut on the right, shorter text is filled with blanks, and no NUL
// is written. The width must not be negative, because it is cast to an unsigned size.
void copyPadded(std::string_view text, char* bytes, int width) {
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::memcpy(bytes, text.data(), n);
  std::memset(bytes + n, ' ', static_cast<std::size_t>(width) - n);
}

// Accepts digits only, so signs and blanks fail. An empty text passes as 0 and overflow is not
// checked, so callers pass slices of fixed length, four digits at most.
bool parseDigits(std::string_view s, int& out) {
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// "yyyymmdd" or "yyyymmddhhmmss" into a date-time; false when it is not one.
bool parseDateTimeText(std::string_view text, DateTime& out) {
  if (text.size() != 8 && text.size() != 14) return false;
  int y, m, d, hh = 0, mi = 0, ss = 0;
  if (!parseDigits(text.substr(0, 4), y) || !parseDigits(text.substr(4, 2), m) ||
      !parseDigits(text.substr(6, 2), d)) {
    return false;
  }
  if (text.size() == 14 && (!parseDigits(text.substr(8, 2), hh) || !parseDigits(text.substr(10, 2), mi) ||
                            !parseDigits(text.substr(12, 2), ss))) {
    return false;
  }
  const base::Date day = base::makeDate(y, m, d);
  if (day.isEmpty() || hh > 23 || mi > 59 || ss > 59) return false;
  // The largest time, 23:59:59, gives 86,399,000 and stays within int. 01:00:00 gives 3,600,000.
  out = {day, static_cast<std::uint32_t>(((hh * 60 + mi) * 60 + ss) * 1000)};
  return true;
}

}  // namespace

// A day number outside the nameable range, such as the 0 of a blanked field, leaves the day empty,
// and the time is then dropped too. A time past the end of the day is held at its last
// millisecond.
DateTime decodeDateTime(const char* bytes) {
  const std::int64_t julian = static_cast<std::int32_t>(readLe32(bytes));
  DateTime dt;
  if (julian >= kFirstJulian && julian <= kLastJulian) dt.day.julian = static_cast<std::int32_t>(julian);
  dt.milliseconds = dt.day.isEmpty() ? 0 : std::min<std::uint32_t>(readLe32(bytes + 4), 86'399'999);
  return dt;
}

void encodeDateTime(DateTime value, char* bytes) {
  writeLe32(bytes, static_cast<std::uint32_t>(value.day.julian));
  // An empty day is stored with time 0, matching what decodeDateTime answers for it.
  writeLe32(bytes + 4, value.day.isEmpty() ? 0 : value.milliseconds);
}

void decodeField(const Field& field, const char* bytes, base::Value& out) {
  const std::size_t width = static_cast<std::size_t>(field.length);
  switch (field.codec) {
    case FieldCodecKind::Text:
    case FieldCodecKind::Raw:
      out.setText(std::string_view(bytes, width));
      return;
    case FieldCodecKind::Numeric:
      out = base::val(std::string_view(bytes, width));
      return;
    case FieldCodecKind::Date:
      out = base::sToD(std::string_view(bytes, width));
      return;
    case FieldCodecKind::Logical: {
      const char c = bytes[0];
      // Any other byte, including '?' and blank, reads as false, so an unset logical can't be told
      // from a false one here.
      out = (c == 'T' || c == 't' || c == 'Y' || c == 'y');
      return;
    }
    case FieldCodecKind::MemoAscii:
    case FieldCodecKind::MemoBinary:
      // Called without the validity flag, so a damaged ASCII pointer reads as 0, the same as no
      // memo. A 32-bit block number fits a double exactly.
      out = static_cast<double>(decodeMemoBlock(field, bytes));
      return;
    case FieldCodecKind::Integer:
      // The cast to a signed type comes before the widening: FF FF FF FF must read as -1, not
      // 4294967295.
      out = static_cast<double>(static_cast<std::int32_t>(readLe32(bytes)));
      return;
    case FieldCodecKind::Double: {
      const double d = std::bit_cast<double>(readLe64(bytes));
      // Infinities and NaN read as 0, so no such value gets into calculations.
      out = std::isfinite(d) ? d : 0.0;
      return;
    }
    case FieldCodecKind::Currency:
      out = static_cast<double>(static_cast<std::int64_t>(readLe64(bytes))) / 10000.0;
      return;
    case FieldCodecKind::DateTime:
      // Only the day goes into the value; the time of day has to be read with decodeDateTime.
      out = decodeDateTime(bytes).day;
      return;
  }
}

// A false answer means the value's type does not suit the field, and the record bytes are then
// untouched. Values of the right type that are out of range are clamped or replaced, not refused.
bool encodeField(const Field& field, const base::Value& value, char* bytes) {
  switch (field.codec) {
    case FieldCodecKind::Text:
    case FieldCodecKind::Raw:
      if (!value.isText()) return false;
      copyPadded(value.text(), bytes, field.length);
      return true;
    case FieldCodecKind::Numeric: {
      // The fast path formats straight into the record. When it declines, the text built below
      // overwrites the whole width, so nothing it may have left behind remains.
      if (!value.isNumber()) return false;
      // A number in its integer form is written digit for digit (no double holds 123456789012345678).
      if (!value.isInteger() && field.length >= 1 &&
          base::fieldTextInto(value.number(), field.length, field.decimals, bytes))
        return true;
      const std::string text = value.isInteger()
                                   ? base::fieldTextOfInteger(value.integer(), field.length, field.decimals)
                                   : base::fieldText(value.number(), field.length, field.decimals);
      copyPadded(text, bytes, field.length);
      return true;
    }
    case FieldCodecKind::Date:
      if (!value.isDate()) return false;
      copyPadded(base::dToS(value.date()), bytes, field.length);
      return true;
    case FieldCodecKind::Logical:
      if (!value.isLogical()) return false;
      bytes[0] = value.logical() ? 'T' : 'F';
      return true;
    case FieldCodecKind::MemoAscii:
    case FieldCodecKind::MemoBinary:
      return false;  // memo text goes through the memo file (Table::setMemo)
    case FieldCodecKind::Integer: {
      if (!value.isNumber()) return false;
      double v = base::roundHalfAway(value.number(), 0);
      // NaN has to go before the clamp, which would pass it through, and the clamp has to precede
      // the cast, which is undefined for a double outside the 32-bit range. 3e9 is stored as
      // 2147483647.
      if (std::isnan(v)) v = 0;
      v = std::clamp(v, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                     static_cast<double>(std::numeric_limits<std::int32_t>::max()));
      writeLe32(bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
      return true;
    }
    case FieldCodecKind::Double: {
      if (!value.isNumber()) return false;
      const double v = std::isfinite(value.number()) ? value.number() : 0.0;
      writeLe64(bytes, std::bit_cast<std::uint64_t>(v));
      return true;
    }
    case FieldCodecKind::Currency: {
      if (!value.isNumber()) return false;
      double scaled = base::roundHalfAway(value.number(), 4) * 10000.0;
      if (std::isnan(scaled)) scaled = 0;
      // The bound lies just under the 64-bit limit of about 9.223e18, which keeps llround in
      // range. Its rounding also removes any fraction the multiplication by 10000 leaves.
      scaled = std::clamp(scaled, -9.2e18, 9.2e18);
      writeLe64(bytes, static_cast<std::uint64_t>(std::llround(scaled)));
      return true;
    }
    case FieldCodecKind::DateTime: {
      DateTime dt;
      // A date is stored without a time of its own, while text must have the 8 or 14 digit form.
      // Empty text is therefore refused.
      if (value.isDate()) {
        dt.day = value.date();
      } else if (!value.isText() || !parseDateTimeText(value.text(), dt)) {
        return false;
      }
      encodeDateTime(dt, bytes);
      return true;
    }
  }
  return false;
}

// Tells whether the bytes have the exact shape of a written number, scanning from the right:
// decimals, point, whole digits, sign, blanks. With 2 decimals "  -12.50" passes with four
// significant digits, while "12.5" fails because a point stands where a digit is due.
bool isEncodedNumberText(std::string_view bytes, int decimals) {
  const std::size_t width = bytes.size();
  const std::size_t places = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  // A field too narrow for its decimals is written in another shape.
  if (width == 0 || (places > 0 && width < places + 2)) return false;
  std::size_t at = width;
  std::size_t significant = 0;
  bool nonZero = false;
  if (places > 0) {
    for (std::size_t i = 0; i < places; ++i) {
      const char c = bytes[--at];
      if (c < '0' || c > '9') return false;
      nonZero = nonZero || c != '0';
    }
    if (bytes[--at] != '.') return false;
    significant = places;
  }
  const std::size_t digitsEnd = at;
  while (at > 0 && bytes[at - 1] >= '0' && bytes[at - 1] <= '9') --at;
  const std::size_t digits = digitsEnd - at;
  if (digits == 0 || (digits > 1 && bytes[at] == '0')) return false;  // "0" alone, else no leading zero
  for (std::size_t i = at; i < digitsEnd; ++i) nonZero = nonZero || bytes[i] != '0';
  // The whole digits join the decimals in the count, even a lone zero: "0.05" counts as three.
  significant += digits;
  if (significant > 15) return false;  // beyond what a double gives back digit for digit
  if (at > 0 && bytes[at - 1] == '-') {
    if (!nonZero) return false;  // a zero is written without its sign
    --at;
  }
  // Only blanks may precede the number, so a second sign or a digit after a gap fails.
  while (at > 0) {
    if (bytes[--at] != ' ') return false;
  }
  return true;
}

// Binary fields are blanked with zero bytes because blanks would read as data: four of them in an
// integer field give 538976288. The other fields take blanks, which for an ASCII memo pointer
// means no memo.
void blankField(const Field& field, char* bytes) {
  switch (field.codec) {
    case FieldCodecKind::Integer:
    case FieldCodecKind::Double:
    case FieldCodecKind::Currency:
    case FieldCodecKind::DateTime:
    case FieldCodecKind::MemoBinary:
      std::memset(bytes, 0, static_cast<std::size_t>(field.length));
      return;
    default:
      std::memset(bytes, ' ', static_cast<std::size_t>(field.length));
      return;
  }
}

// An all-blank pointer is valid and gives block 0; a damaged one also gives 0, so only the flag
// tells them apart. The flag pointer may be null.
std::uint32_t decodeMemoBlock(const Field& field, const char* bytes, bool* valid) {
  if (valid) *valid = true;
  if (field.codec == FieldCodecKind::MemoBinary) return readLe32(bytes);
  if (field.codec != FieldCodecKind::MemoAscii) {
    if (valid) *valid = false;
    return 0;
  }
  // The sum is 64 bits wide so that one more digit can't wrap it before the 32-bit limit is
  // tested.
  std::uint64_t block = 0;
  bool digits = false;
  for (int i = 0; i < field.length; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      block = block * 10 + static_cast<unsigned>(c - '0');
      digits = true;
      if (block > std::numeric_limits<std::uint32_t>::max()) {
        if (valid) *valid = false;
        return 0;
      }
    } else if (c == ' ' || c == '\0') {
      // Leading blanks pass because no digit has been seen, and trailing ones because none
      // follows. In a wider gap of blanks, the last one before the digit triggers the refusal.
      if (digits && c == ' ' && i + 1 < field.length && bytes[i + 1] >= '0' && bytes[i + 1] <= '9') {
        if (valid) *valid = false;  // "12 34": not one number
        return 0;
      }
    } else {
      if (valid) *valid = false;
      return 0;
    }
  }
  return static_cast<std::uint32_t>(block);
}

void encodeMemoBlock(const Field& field, std::uint32_t block, char* bytes) {
  if (field.codec == FieldCodecKind::MemoBinary) {
    writeLe32(bytes, block);
    return;
  }
  // Block 0 stands for no memo and is written as blanks, not as a "0" digit.
  if (block == 0) {
    std::memset(bytes, ' ', static_cast<std::size_t>(field.length));
    return;
  }
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%u", block);
  const int width = field.length;
  std::memset(bytes, ' ', static_cast<std::size_t>(width));
  // Right-aligns the digits: block 8 in width 10 lands at byte 9. A 32-bit number has at most ten
  // digits, so width 10 holds any block.
  if (n <= width) std::memcpy(bytes + width - n, digits, static_cast<std::size_t>(n));
}

}  // namespace dbf
