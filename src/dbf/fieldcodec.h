// A field's bytes in a record turned into a runtime value and back, one routine per direction.
//
// Reading never fails: bytes a type cannot hold read as that type's blank (a damaged date is the
// empty date, a damaged number 0). Writing checks only the value's type; text is cut or padded to
// the width, numbers are clamped to what the width and decimals hold (base/number.h), so a write
// never overflows into the next field. Character fields are binary-safe: every byte is kept, nothing
// is trimmed or converted.
//
// Memo fields hold a block number here; the memo text itself lives in the .fpt (memo.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/value.h"
#include "dbf/dbfheader.h"

namespace dbf {

// The value of a non-memo field's bytes (`bytes` holds field.length bytes). A memo field reads as
// its block number. C fields are written into out's text buffer (no allocation once warm).
//   C, Raw     text, every byte kept
//   N, F       number (base::val of the text; blanks read 0)
//   D          date (base::sToD; blanks read the empty date)
//   L          .T. for 'T', 't', 'Y', 'y'; else .F. (blank, 'F', '?')
//   I, B, Y    number
//   T          date: the day of the date-time (its time of day is in decodeDateTime)
void decodeField(const Field& field, const char* bytes, base::Value& out);

// Writes a value into a non-memo field's bytes. False (bytes untouched) when the value's type does not
// suit the field: C takes text, N F I B Y take numbers, D and T take dates (T also "yyyymmddhhmmss"
// text), L takes logicals.
[[nodiscard]] bool encodeField(const Field& field, const base::Value& value, char* bytes);

// The blank bytes of a field as a new record holds them: blanks for the ASCII kinds, zeros for the
// binary ones (I, B, Y, T, and memo pointers of Visual FoxPro tables).
void blankField(const Field& field, char* bytes);
// True when a numeric field's stored text is exactly what encodeField writes for the number it reads
// as (digits right-aligned after blanks, an optional '-' for a number that is not zero, "0" before a
// point, exactly the field's decimals, at most 15 significant digits), so that copying it to a field
// of the same width and decimals is that write. Texts other programs write in other forms (leading
// zeros, a '+', no decimals, "-0", overflow stars) answer false: they take the write of their value.
bool isEncodedNumberText(std::string_view bytes, int decimals);

// The memo block number a memo field holds; 0 for none. *valid is set false when the bytes are not a
// block number (garbage in an ASCII pointer).
std::uint32_t decodeMemoBlock(const Field& field, const char* bytes, bool* valid = nullptr);
// Writes a memo block number: ten right-aligned ASCII digits (blanks for none) or 4 bytes binary.
void encodeMemoBlock(const Field& field, std::uint32_t block, char* bytes);

// A Visual FoxPro date-time: Julian day number (the same day numbers as base::Date) and
// milliseconds since midnight.
struct DateTime {
  base::Date day;
  std::uint32_t milliseconds = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};
DateTime decodeDateTime(const char* bytes);
void encodeDateTime(DateTime value, char* bytes);

}  // namespace dbf
