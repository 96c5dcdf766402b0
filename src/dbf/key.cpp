// Index keys: encodings of numbers, dates and logicals, keys from values, key order.
#include "dbf/key.h"

#include <bit>
#include <cstring>

#include "base/collate.h"

namespace dbf {

// Turns values into fixed-length index keys and compares those keys. Numbers and dates share one
// eight-byte encoding whose byte order is numeric order, logicals become one letter, and texts are
// padded or cut to the tag's length. makeKey picks the encoding, but only once the value's own
// type matches the tag's. Comparison runs either on bytes or on the collation, and keyOrderOf
// chooses between them by looking for a Descend call in the key expression.
int fixedKeyLength(KeyType type) {
  switch (type) {
    case KeyType::Numeric:
    case KeyType::Date:
      return kNumberKeyLength;
    case KeyType::Logical:
      return kLogicalKeyLength;
    default:
      return 0;
  }
}

char keyPadByte(KeyType type) { return type == KeyType::Character ? ' ' : '\0'; }

// The sign bit is tested on the raw bits, so -0 has to become 0 first or it would be inverted as a
// negative. For 2, 40 00 followed by zeros becomes C0 00 and zeros; for -2, C0 00 and zeros
// becomes 3F FF and then FF bytes, which sorts below it.
void encodeNumberKey(double value, char out[8]) {
  if (value == 0) value = 0;  // -0 is 0
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  bits = (bits & 0x8000'0000'0000'0000ULL) ? ~bits : bits | 0x8000'0000'0000'0000ULL;
  // Filling from the last byte down puts the most significant byte first on any machine, as memcmp
  // needs.
  for (int i = 7; i >= 0; --i, bits >>= 8) out[i] = static_cast<char>(bits & 0xFF);
}

std::string encodeNumberKey(double value) {
  std::string key(kNumberKeyLength, '\0');
  encodeNumberKey(value, key.data());
  return key;
}

double decodeNumberKey(std::string_view key) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kNumberKeyLength && i < key.size(); ++i)
    bits = (bits << 8) | static_cast<unsigned char>(key[i]);
  // A set top bit marks a key made from zero or a positive number, so only that bit is cleared;
  // otherwise every bit is inverted back.
  bits = (bits & 0x8000'0000'0000'0000ULL) ? bits & 0x7FFF'FFFF'FFFF'FFFFULL : ~bits;
  return std::bit_cast<double>(bits);
}

std::string encodeDateKey(base::Date date) { return encodeNumberKey(static_cast<double>(date.julian)); }

base::Date decodeDateKey(std::string_view key) {
  return base::Date{static_cast<std::int32_t>(decodeNumberKey(key))};
}

std::string encodeLogicalKey(bool value) { return value ? "T" : "F"; }

KeyType keyTypeOf(const base::Value& value) {
  switch (value.kind()) {
    case base::ValueKind::Text:
      return KeyType::Character;
    case base::ValueKind::Number:
      return KeyType::Numeric;
    case base::ValueKind::Date:
      return KeyType::Date;
    case base::ValueKind::Logical:
      return KeyType::Logical;
    default:
      return KeyType::Unknown;
  }
}

// An empty text asks for length 0, a length that makeKey refuses.
int naturalKeyLength(const base::Value& value) {
  switch (keyTypeOf(value)) {
    case KeyType::Character: {
      const std::size_t n = value.text().size();
      return n > kMaxKeyLength ? kMaxKeyLength : static_cast<int>(n);
    }
    case KeyType::Unknown:
      return 0;
    default:
      return fixedKeyLength(keyTypeOf(value));
  }
}

bool makeKey(const base::Value& value, KeyType type, int length, std::string& out, std::string* why) {
  const KeyType valueType = keyTypeOf(value);
  // On this early return out keeps its previous contents.
  if (valueType != type || length <= 0) {
    if (why) {
      *why = std::string("key type mismatch: ") + static_cast<char>(type) + " tag, " + value.typeLetter() +
             " value";
    }
    return false;
  }
  switch (type) {
    case KeyType::Character: {
      const std::string& text = value.text();
      const std::size_t n = static_cast<std::size_t>(length);
      // With length 4, "AB" becomes "AB" and two blanks, while "ABCDE" becomes "ABCD".
      out.assign(text.data(), text.size() < n ? text.size() : n);
      out.resize(n, ' ');
      return true;
    }
    case KeyType::Numeric:
      out.resize(kNumberKeyLength);
      encodeNumberKey(value.number(), out.data());
      return true;
    case KeyType::Date:
      out.resize(kNumberKeyLength);
      encodeNumberKey(static_cast<double>(value.date().julian), out.data());
      return true;
    case KeyType::Logical:
      out = encodeLogicalKey(value.logical());
      return true;
    case KeyType::Unknown:
      break;
  }
  return false;
}

// The type alone cannot show a Descend call, so character keys get the collation here; callers
// that know the expression pass the order from keyOrderOf instead.
int compareKeys(KeyType type, std::string_view a, std::string_view b) {
  return compareKeys(type == KeyType::Character ? KeyOrder::Collation : KeyOrder::Bytes, a, b);
}

int compareKeys(KeyOrder order, std::string_view a, std::string_view b) {
  if (order == KeyOrder::Collation) return base::collateCompare(a, b);
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // memcmp compares unsigned bytes, so bytes from 0x80 up sort after ASCII. The call is skipped
  // for length 0, where a view's pointer may be null.
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int comparePrefix(KeyOrder order, std::string_view key, std::string_view prefix) {
  // Cutting the key first makes "0012ABC" equal to the prefix "0012". A key shorter than the
  // prefix stays whole.
  key = key.substr(0, prefix.size());
  return order == KeyOrder::Collation ? base::collateCompareWeights(key, prefix) : compareKeys(order, key, prefix);
}

bool callsDescend(std::string_view keyExpr) {
  constexpr std::string_view kName = "DESCEND";
  auto isNameChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::size_t i = 0;
  while (i < keyExpr.size()) {
    const char c = keyExpr[i];
    if (c == '"' || c == '\'') {  // a quoted text: skipped whole
      const std::size_t close = keyExpr.find(c, i + 1);
      if (close == std::string_view::npos) return false;
      i = close + 1;
      continue;
    }
    if (!isNameChar(c)) {
      ++i;
      continue;
    }
    // The whole name is taken before comparing, so MYDESCEND or DESCEND2 does not count as the
    // call.
    const std::size_t start = i;
    while (i < keyExpr.size() && isNameChar(keyExpr[i])) ++i;
    const std::string_view name = keyExpr.substr(start, i - start);
    bool same = name.size() == kName.size();
    for (std::size_t k = 0; same && k < name.size(); ++k)
      same = (name[k] >= 'a' && name[k] <= 'z' ? static_cast<char>(name[k] - 'a' + 'A') : name[k]) == kName[k];
    if (!same) continue;
    // Blanks may stand between the name and its parenthesis. Without a parenthesis the name is
    // just a field, and the scan goes on from i.
    std::size_t j = i;
    while (j < keyExpr.size() && (keyExpr[j] == ' ' || keyExpr[j] == '\t')) ++j;
    if (j < keyExpr.size() && keyExpr[j] == '(') return true;
  }
  return false;
}

KeyOrder keyOrderOf(KeyType type, std::string_view keyExpr) {
  return type == KeyType::Character && !callsDescend(keyExpr) ? KeyOrder::Collation : KeyOrder::Bytes;
}

}  // namespace dbf
