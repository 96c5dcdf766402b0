// Index keys: their types, their byte encodings and their order.
//
// A key is a fixed-length byte string whose order is the order of the values it stands for:
//
//   type  length  bytes                                            order
//   C     1..240  the text, padded with blanks to the length       base::collateCompare ("ESWIN");
//                                                                  bytes when the key calls Descend()
//   N     8       IEEE double, big-endian, sign bit flipped for     bytes (memcmp)
//                 positives (and zero), every bit inverted for
//                 negatives
//   D     8       the date's Julian day number as an N key          bytes (memcmp)
//                 (the empty date is day 0)
//   L     1       "T" or "F"                                        bytes ("F" < "T")
//
// The numeric encoding is the compact index format's own: flipping the sign bit of a positive double
// puts it above every negative, and inverting a negative one reverses the order of magnitudes, so
// plain byte comparison orders numbers. Worked examples (they are test rows):
//
//   value    IEEE bits             key bytes
//   0        00 00 00 00 00 00 00 00   80 00 00 00 00 00 00 00
//   1        3F F0 00 00 00 00 00 00   BF F0 00 00 00 00 00 00
//   1.5      3F F8 00 00 00 00 00 00   BF F8 00 00 00 00 00 00
//   -1       BF F0 00 00 00 00 00 00   40 0F FF FF FF FF FF FF
//   1e10     42 02 A0 5F 20 00 00 00   C2 02 A0 5F 20 00 00 00
//   date 2000-01-01 (day 2451545)     C1 42 B4 2C 80 00 00 00
//
// Negative zero is stored as zero, so that 0 and -0 are one key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/value.h"

namespace dbf {

enum class KeyType : char {
  Character = 'C',
  Numeric = 'N',
  Date = 'D',
  Logical = 'L',
  Unknown = '?',  // a tag of an index written by another engine: its type is not recorded
};

inline constexpr int kMaxKeyLength = 240;    // the longest key the compact index format holds
inline constexpr int kNumberKeyLength = 8;   // N and D keys
inline constexpr int kLogicalKeyLength = 1;  // L keys

// The length every key of a type has, or 0 for character keys (their length is the tag's).
int fixedKeyLength(KeyType type);

// The byte that pads a key and that a compact leaf does not store at the end of a key: the blank
// for character keys, 0 for the others.
char keyPadByte(KeyType type);

// Number and date keys (8 bytes, table above).
std::string encodeNumberKey(double value);
void encodeNumberKey(double value, char out[8]);
double decodeNumberKey(std::string_view key);  // key has 8 bytes
std::string encodeDateKey(base::Date date);
base::Date decodeDateKey(std::string_view key);
std::string encodeLogicalKey(bool value);

// The key type of a value: C for text, N for numbers, D for dates, L for logicals; Unknown for the
// rest (nil, arrays, blocks, objects), which cannot be keys.
KeyType keyTypeOf(const base::Value& value);

// The key length a value asks for when a tag is created from it: the text's length (at most
// kMaxKeyLength), 8 for numbers and dates, 1 for logicals; 0 when it cannot be a key.
int naturalKeyLength(const base::Value& value);

// Turns the value of a key expression into the key bytes of a tag of this type and length: a text
// is padded with blanks or cut to the length; a number, date or logical is encoded. False, with the
// reason in *why, when the value's type is not the tag's ("key type mismatch: N tag, C value").
[[nodiscard]] bool makeKey(const base::Value& value, KeyType type, int length, std::string& out,
                           std::string* why = nullptr);

// Key order: base::collateCompare for character keys, bytes for the others. -1, 0 or 1.
int compareKeys(KeyType type, std::string_view a, std::string_view b);

// The order of a tag's keys. Character keys follow the collation, with one exception: the keys of an
// expression that calls Descend() are ordered by their bytes. Descend() turns each byte b of a text
// into 256 - b, which reverses the byte order of the text but not its collation order (a date's
// digits become 0xD0..0xC7, Ð Ï Î Í Ì Ë Ê É È Ç, letters the collation weighs as D, I, E and C), so
// only the byte order walks a "cRef + Descend(DToS(dFecha))" tag newest first, as the engines that
// write such keys walk it. The prefix of such a key (a code) keeps its place: codes of digits, capital
// letters and blanks sort alike in both orders. Keys of the other types are always ordered by bytes.
enum class KeyOrder { Collation, Bytes };
KeyOrder keyOrderOf(KeyType type, std::string_view keyExpr);
// Whether a key expression calls Descend() (outside its quoted texts), in any case of letters.
bool callsDescend(std::string_view keyExpr);
// compareKeys in a given order. -1, 0 or 1.
int compareKeys(KeyOrder order, std::string_view a, std::string_view b);
// Compares the beginning of key, as long as prefix, with prefix, as a seek or a scope compares a
// shorter text: by collation weights (any accent matches) in the collation, by bytes otherwise.
// -1, 0 or 1.
int comparePrefix(KeyOrder order, std::string_view key, std::string_view prefix);

}  // namespace dbf
