// The kept rows of a report run (contract in run_rows.h).
#include "reports/run/run_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "base/collate.h"
#include "base/date.h"
#include "base/number.h"
#include "base/text.h"
#include "dbf/fieldcodec.h"
#include "dbf/table.h"
#include "dbf/workarea.h"

namespace reports {

KeptRows::KeptRows(dbf::WorkArea& result, bool lReference) : lReference_(lReference) {
  const dbf::Table& table = result.table();
  fields_ = table.fields();
  length_ = std::max<std::size_t>(table.header().recordLength, 1);
  blank_ = std::string(table.blankRecordBytes());
  blank_.resize(length_, ' ');
  for (const dbf::Field& f : fields_) memoSlot_.push_back(f.isMemo() ? nMemo_++ : -1);
  noteSlot_.assign(fields_.size(), -1);
}

void KeptRows::noteKey(int index) {
  if (lReference_ || nRows_ > 0 || index < 0 || index >= fieldCount() || noteSlot_[static_cast<std::size_t>(index)] >= 0) return;
  const dbf::Field& f = field(index);
  // Numbers in units fit a word with room for the mark; texts of seven bytes or fewer leave its top byte
  // zero.
  const bool number = f.codec == dbf::FieldCodecKind::Numeric && (f.type == 'N' || f.type == 'F');
  const bool shortText = f.type == 'C' && !f.isMemo() && f.length <= 7 && static_cast<std::size_t>(f.offset) + 8 <= length_;
  if (!number && !shortText) return;
  noteSlot_[static_cast<std::size_t>(index)] = static_cast<int>(notes_.size());
  notes_.emplace_back();
}

namespace {

// The word of a short text's bytes (seven or fewer, the first lowest), made from the bytes just
// copied rather than read back from the row, where the copy's stores would hold the read up.
std::uint64_t textWordOf(const char* bytes, std::size_t length) {
  if (length >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + length - 4, 4);
    return std::uint64_t{first} | (std::uint64_t{last} << (8 * (length - 4)));
  }
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < length; ++i) w |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return w;
}

// A field's or a row's bytes copied, or blanks written, a word at a time (the last word overlapping
// the one before) instead of through a library call per field of every row.
void copyShort(char* to, const char* from, std::size_t n) {
  if (n >= 8) {
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&w, from + i, 8);
      std::memcpy(to + i, &w, 8);
    }
    std::memcpy(&w, from + n - 8, 8);
    std::memcpy(to + n - 8, &w, 8);
  } else if (n >= 4) {
    std::uint32_t w;
    std::memcpy(&w, from, 4);
    std::uint32_t last;
    std::memcpy(&last, from + n - 4, 4);
    std::memcpy(to, &w, 4);
    std::memcpy(to + n - 4, &last, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Blanks to copy from: no field is longer than 255 bytes.
constexpr auto kBlankField = [] {
  std::array<char, 256> blanks{};
  blanks.fill(' ');
  return blanks;
}();

}  // namespace

std::size_t KeptRows::add() {
  // A new block is not cleared: each row is set to the blank record as it is added.
  if (nRows_ % kBlockRows == 0) blocks_.emplace_back(new char[kBlockRows * length_]);
  copyShort(image(nRows_), blank_.data(), length_);
  if (nMemo_ > 0) memos_.resize(memos_.size() + static_cast<std::size_t>(nMemo_));
  for (std::vector<std::uint64_t>& noted : notes_) noted.push_back(kUnnoted);
  return nRows_++;
}

std::string* KeptRows::memo(std::size_t row, int index) {
  const int slot = memoSlot_[static_cast<std::size_t>(index)];
  return slot < 0 ? nullptr : &memos_[row * static_cast<std::size_t>(nMemo_) + static_cast<std::size_t>(slot)];
}

const std::string* KeptRows::memo(std::size_t row, int index) const {
  const int slot = memoSlot_[static_cast<std::size_t>(index)];
  return slot < 0 ? nullptr : &memos_[row * static_cast<std::size_t>(nMemo_) + static_cast<std::size_t>(slot)];
}

bool KeptRows::put(std::size_t row, int index, const base::Value& value) {
  if (row >= nRows_ || index < 0 || index >= fieldCount()) return false;
  const dbf::Field& f = field(index);
  if (std::string* text = memo(row, index)) {
    if (!value.isText()) return false;
    *text = value.text();
    return true;
  }
  forgetNote(row, index);
  return dbf::encodeField(f, value, image(row) + f.offset);
}

namespace {

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

// The position of the first byte that is not a blank (length when there is none), read a word at a
// time: numbers stand at the right of wide fields.
std::size_t firstNonBlank(const char* bytes, std::size_t length) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, 8);
    if (w != kBlanks) return i + static_cast<std::size_t>(__builtin_ctzll(w ^ kBlanks) / 8);
  }
  while (i < length && bytes[i] == ' ') ++i;
  return i;
}

}  // namespace

namespace {

// The rule read byte by byte, for any length.
bool codecDigits(const char* bytes, std::size_t length, int decimals, std::int64_t& units) {
  std::size_t i = firstNonBlank(bytes, length);
  const bool negative = i < length && bytes[i] == '-';
  if (negative) ++i;
  // The integer part: one digit at least, a leading zero only alone.
  const std::size_t first = i;
  std::int64_t mantissa = 0;
  int digits = 0;
  while (i < length && bytes[i] >= '0' && bytes[i] <= '9') {
    mantissa = mantissa * 10 + (bytes[i++] - '0');
    if (++digits > 15) return false;
  }
  if (i == first || (bytes[first] == '0' && i - first > 1)) return false;
  if (decimals > 0) {
    if (i >= length || bytes[i] != '.') return false;
    ++i;
    for (int d = 0; d < decimals; ++d, ++i) {
      if (i >= length || bytes[i] < '0' || bytes[i] > '9') return false;
      mantissa = mantissa * 10 + (bytes[i] - '0');
      if (++digits > 15) return false;
    }
  }
  if (i != length || (negative && mantissa == 0)) return false;
  units = negative ? -mantissa : mantissa;
  return true;
}

constexpr std::uint64_t kBlankWord = 0x2020202020202020ull;

// Per byte, 0x80 where the byte is a digit.
std::uint64_t digitBytes(std::uint64_t w) {
  // Zero in a byte whose high half is 3, and in one whose low half plus 6 stays below 16 (no carry
  // leaves a byte: each sum is at most 0x15).
  const std::uint64_t high = (w & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull;
  const std::uint64_t over = ((w & 0x0F0F0F0F0F0F0F0Full) + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull;
  const std::uint64_t bad = high | over;
  // The top bit of each byte of bad that is not zero (each byte's sum at most 0xFE: no carry).
  const std::uint64_t nonZero = ((bad & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | bad;
  return ~nonZero & 0x8080808080808080ull;
}

// Eight digit bytes (the first at the lowest address, the most significant; bytes of value 0 before
// them as leading zeros) as one integer.
std::uint64_t eightDigits(std::uint64_t v) {
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  return (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFull;
}

}  // namespace

bool codecNumber(const char* bytes, std::size_t length, int decimals, double& out, std::int64_t* units) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr std::int64_t kIntTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  if (decimals < 0 || decimals > 15) return false;
  const std::size_t fraction = decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0;
  std::int64_t mantissa = 0;
  if (length >= 8 && length > fraction && length - fraction <= 8 && decimals <= 8) {
    // The common field, its integer part in one word: read a word at a time, without a branch per
    // byte. The integer part is moved to the word's top, blanks filled in below it.
    const std::size_t intEnd = length - fraction;
    std::uint64_t w;
    std::memcpy(&w, bytes, 8);
    const unsigned shift = static_cast<unsigned>(8 - intEnd) * 8;
    if (shift > 0) w = (w << shift) | (kBlankWord >> (64 - shift));
    // The digits: the bytes at the top up to the first that is not one.
    const std::uint64_t notDigit = ~digitBytes(w) & 0x8080808080808080ull;
    const int digits = notDigit == 0 ? 8 : __builtin_clzll(notDigit) / 8;
    if (digits == 0) return false;
    const unsigned low = static_cast<unsigned>(8 - digits) * 8;  // bits below the digits
    const std::uint64_t lowMask = low == 0 ? 0 : (~std::uint64_t{0} >> (64 - low));
    std::uint64_t rest = w & lowMask;
    bool negative = false;
    if (low > 0 && ((rest >> (low - 8)) & 0xFF) == '-') {
      negative = true;
      rest ^= std::uint64_t{'-' ^ ' '} << (low - 8);
    }
    // Below them only blanks; a leading zero only alone.
    if (rest != (kBlankWord & lowMask)) return false;
    if (digits > 1 && ((w >> low) & 0xFF) == '0') return false;
    const std::uint64_t whole = eightDigits((w & ~lowMask) - (0x3030303030303030ull & ~lowMask));
    if (digits + decimals > 15) return false;
    mantissa = static_cast<std::int64_t>(whole);
    if (decimals > 0) {
      if (bytes[length - fraction] != '.') return false;
      std::int64_t part = 0;
      for (std::size_t i = length - fraction + 1; i < length; ++i) {
        const unsigned d = static_cast<unsigned char>(bytes[i]) - static_cast<unsigned>('0');
        if (d > 9) return false;
        part = part * 10 + d;
      }
      mantissa = mantissa * kIntTens[decimals] + part;
    }
    if (negative && mantissa == 0) return false;
    if (negative) mantissa = -mantissa;
  } else if (!codecDigits(bytes, length, decimals, mantissa)) {
    return false;
  }
  if (units != nullptr) *units = mantissa;
  const double value = static_cast<double>(mantissa < 0 ? -mantissa : mantissa) / kTens[decimals];
  out = mantissa < 0 ? -value : value;
  return true;
}

bool KeptRows::putBytes(std::size_t row, int index, const dbf::Field& source, const char* bytes) {
  if (row >= nRows_ || !canTakeBytes(source, index)) return false;
  const dbf::Field& f = field(index);
  char* out = image(row) + f.offset;
  const std::size_t length = static_cast<std::size_t>(source.length);
  forgetNote(row, index);
  if (f.codec == dbf::FieldCodecKind::Text) {
    std::memcpy(out, bytes, length);
    return true;
  }
  double unused = 0;
  if (!codecNumber(bytes, length, f.decimals, unused)) return false;
  const std::size_t pad = static_cast<std::size_t>(f.length) - length;
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, bytes, length);
  return true;
}

bool KeptRows::putCodecBytes(std::size_t row, int index, const dbf::Field& source, const char* bytes,
                             const std::int64_t* units) {
  if (row >= nRows_ || !canTakeBytes(source, index)) return false;
  const dbf::Field& f = field(index);
  char* out = image(row) + f.offset;
  const std::size_t length = static_cast<std::size_t>(source.length);
  const std::size_t pad = static_cast<std::size_t>(f.length) - length;
  copyShort(out, kBlankField.data(), std::min(pad, kBlankField.size()));
  copyShort(out + pad, bytes, length);
  if (const int slot = noteSlot_[static_cast<std::size_t>(index)]; slot >= 0) {
    std::uint64_t& note = notes_[static_cast<std::size_t>(slot)][row];
    if (f.codec == dbf::FieldCodecKind::Text)
      note = textWordOf(bytes, length);
    else
      note = units != nullptr ? static_cast<std::uint64_t>(*units) : kUnnoted;
  }
  return true;
}

bool KeptRows::putNumber(std::size_t row, int index, double value) {
  if (row < nRows_ && index >= 0 && index < fieldCount() && memoSlot_[static_cast<std::size_t>(index)] < 0) {
    const dbf::Field& f = field(index);
    // As dbf::encodeField writes a number's double form.
    if (f.codec == dbf::FieldCodecKind::Numeric && f.length >= 1 &&
        base::fieldTextInto(value, f.length, f.decimals, image(row) + f.offset)) {
      forgetNote(row, index);
      return true;
    }
  }
  return put(row, index, base::Value(value));
}

bool KeptRows::putOverflow(std::size_t row, int index) {
  if (row >= nRows_ || index < 0 || index >= fieldCount()) return false;
  const dbf::Field& f = field(index);
  if (f.type != 'N' && f.type != 'F') return false;
  forgetNote(row, index);
  std::memset(image(row) + f.offset, '*', static_cast<std::size_t>(f.length));
  return true;
}

bool KeptRows::isOverflow(std::size_t row, int index) const {
  if (row >= nRows_ || index < 0 || index >= fieldCount()) return false;
  const dbf::Field& f = field(index);
  if ((f.type != 'N' && f.type != 'F') || f.length <= 0) return false;
  const char* bytes = image(row) + f.offset;
  return std::all_of(bytes, bytes + f.length, [](char c) { return c == '*'; });
}

namespace {

// The value of a number field's bytes when they are what the table writes (blanks, an optional minus,
// digits, an optional point and decimals, up to the field's end), computed as the field codec reads
// it: the digits as one integer over ten to the decimals. False for anything else.
bool plainNumber(const char* bytes, std::size_t length, double& out) {
  static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  std::size_t i = firstNonBlank(bytes, length);
  const bool negative = i < length && bytes[i] == '-';
  if (negative) ++i;
  std::int64_t mantissa = 0;
  int digits = 0;
  int decimals = -1;  // -1: no point yet
  for (; i < length; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 18) return false;
      mantissa = mantissa * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    } else if (c == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  double value = static_cast<double>(mantissa);
  if (decimals > 0) value /= kTens[decimals];
  out = negative && value != 0 ? -value : value;  // "-0.00" reads as 0
  return true;
}

}  // namespace

void KeptRows::get(std::size_t row, int index, base::Value& out) const {
  if (row >= nRows_ || index < 0 || index >= fieldCount()) {
    out = base::Value();
    return;
  }
  if (const std::string* text = memo(row, index)) {
    out.setText(*text);
    return;
  }
  const dbf::Field& f = field(index);
  double number = 0;
  if (f.codec == dbf::FieldCodecKind::Numeric && plainNumber(image(row) + f.offset, static_cast<std::size_t>(f.length), number)) {
    out = base::Value(number);
    return;
  }
  dbf::decodeField(f, image(row) + f.offset, out);
}

bool KeptRows::storedNumber(std::size_t row, int index, double& out) const {
  if (row >= nRows_ || index < 0 || index >= fieldCount() || memoSlot_[static_cast<std::size_t>(index)] >= 0) return false;
  const dbf::Field& f = field(index);
  return f.codec == dbf::FieldCodecKind::Numeric && plainNumber(image(row) + f.offset, static_cast<std::size_t>(f.length), out);
}

base::Value KeptRows::get(std::size_t row, int index) const {
  base::Value v;
  get(row, index, v);
  return v;
}

std::vector<std::size_t> KeptRows::referenceOrder(const std::vector<int>& keyFields) const {
  std::vector<std::size_t> order(nRows_);
  for (std::size_t r = 0; r < nRows_; ++r) order[r] = r;
  // Each key of each row as the value the table gives back, compared by the rules of the order.
  auto compareKey = [&](std::size_t x, std::size_t y, int index) {
    const dbf::Field& f = field(index);
    const bool numeric = !f.isMemo() && (f.type == 'N' || f.type == 'F' || f.type == 'I' || f.type == 'B' || f.type == 'Y');
    if (numeric && isOverflow(x, index)) return isOverflow(y, index) ? 0 : 1;
    if (numeric && isOverflow(y, index)) return -1;
    const base::Value a = get(x, index);
    const base::Value b = get(y, index);
    if (numeric || f.type == 'L') {
      auto number = [](const base::Value& v) { return v.isNumber() ? v.number() : v.isLogical() ? (v.logical() ? 1 : 0) : 0; };
      const double p = number(a);
      const double q = number(b);
      return p < q ? -1 : (q < p ? 1 : 0);
    }
    if (f.type == 'D' || f.type == 'T') {
      auto day = [](const base::Value& v) { return v.isDate() ? base::dToS(v.date()) : v.isText() ? v.text() : std::string(); };
      return day(a).compare(day(b));
    }
    const std::string p = a.isText() ? base::upper(base::allTrim(a.text())) : std::string();
    const std::string q = b.isText() ? base::upper(base::allTrim(b.text())) : std::string();
    return base::collateCompare(p, q);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    for (const int index : keyFields) {
      if (index < 0 || index >= fieldCount()) continue;
      const int c = compareKey(x, y, index);
      if (c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

namespace {

// A number field's bytes as the table writes them (the same forms plainNumber reads) as an integer in
// units of the field's last decimal; false for other bytes, for more decimals than the field has, or
// for 15 digits or more, beyond which two values could round to one double.
bool scaledNumber(const char* bytes, std::size_t length, int decimals, std::int64_t& out) {
  static constexpr std::int64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                           1000000000, 10000000000, 100000000000, 1000000000000,
                                           10000000000000, 100000000000000, 1000000000000000};
  std::size_t i = firstNonBlank(bytes, length);
  const bool negative = i < length && bytes[i] == '-';
  if (negative) ++i;
  std::int64_t mantissa = 0;
  int digits = 0;
  int places = -1;  // -1: no point yet
  for (; i < length; ++i) {
    const char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return false;
      mantissa = mantissa * 10 + (c - '0');
      if (places >= 0) ++places;
    } else if (c == '.' && places < 0) {
      places = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || decimals < 0 || decimals > 15) return false;
  if (places < 0) places = 0;
  if (places > decimals) return false;
  const std::int64_t scaled = mantissa * kTens[decimals - places];
  if (scaled >= kTens[15]) return false;
  out = negative ? -scaled : scaled;
  return true;
}

// A double as an unsigned integer of the same order (zero of either sign the same).
std::uint64_t orderedBits(double d) {
  if (d == 0) d = 0;
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

int bitWidth(std::uint64_t n) { return n == 0 ? 0 : 64 - __builtin_clzll(n); }

}  // namespace

std::size_t KeptRows::textRanks(int index, std::vector<std::uint32_t>& rankOf) const {
  const dbf::Field& f = field(index);
  rankOf.assign(nRows_, 0);
  // Texts (trimmed, upper case, by the collation) and dates (yyyymmdd, by their bytes). A text
  // field is told apart by its bytes in the row, without decoding it: each distinct value is
  // trimmed and upper-cased once.
  const bool date = f.type == 'D' || f.type == 'T';
  const bool rawText = f.type == 'C' && !f.isMemo();
  std::vector<std::string> distinct;
  std::vector<std::uint32_t>& idOf = rankOf;  // the distinct value's number, then its rank
  if (rawText && f.length <= 8 && static_cast<std::size_t>(f.offset) + 8 <= length_) {
    // A short text is one word of the row (the bytes after it masked off): the distinct words in an
    // open table.
    const std::uint64_t keep = f.length == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * f.length)) - 1;
    std::vector<std::uint64_t> slotWord(1024, 0);
    std::vector<std::uint32_t> slotId(1024, 0);  // the value's number + 1, 0 empty
    std::size_t mask = slotWord.size() - 1;
    auto slotOf = [&mask](std::uint64_t w) { return static_cast<std::size_t>((w * 0x9E3779B97F4A7C15ull) >> 40) & mask; };
    const int slot = noteSlot_[static_cast<std::size_t>(index)];
    const std::uint64_t* noted = slot >= 0 ? notes_[static_cast<std::size_t>(slot)].data() : nullptr;
    for (std::size_t r = 0; r < nRows_; ++r) {
      std::uint64_t w;
      if (noted != nullptr && noted[r] != kUnnoted) {
        w = noted[r];
      } else {
        std::memcpy(&w, image(r) + f.offset, 8);
        w &= keep;
      }
      std::size_t at = slotOf(w);
      while (slotId[at] != 0 && slotWord[at] != w) at = (at + 1) & mask;
      if (slotId[at] == 0) {
        distinct.push_back(base::upper(base::allTrim(std::string_view(image(r) + f.offset, static_cast<std::size_t>(f.length)))));
        slotWord[at] = w;
        slotId[at] = static_cast<std::uint32_t>(distinct.size());
        if (distinct.size() * 2 > slotWord.size()) {
          // Kept at most half full.
          std::vector<std::uint64_t> biggerWord(slotWord.size() * 2, 0);
          std::vector<std::uint32_t> biggerId(slotWord.size() * 2, 0);
          mask = biggerWord.size() - 1;
          for (std::size_t i = 0; i < slotWord.size(); ++i) {
            if (slotId[i] == 0) continue;
            std::size_t to = slotOf(slotWord[i]);
            while (biggerId[to] != 0) to = (to + 1) & mask;
            biggerWord[to] = slotWord[i];
            biggerId[to] = slotId[i];
          }
          slotWord.swap(biggerWord);
          slotId.swap(biggerId);
          idOf[r] = static_cast<std::uint32_t>(distinct.size() - 1);
          continue;
        }
      }
      idOf[r] = slotId[at] - 1;
    }
  } else if (rawText) {
    // The distinct byte strings in an open table of their first rows, hashed a word at a time.
    const std::size_t length = static_cast<std::size_t>(f.length);
    std::vector<std::uint32_t> slots(1024, 0);  // first row + 1 of a value, 0 empty
    std::vector<std::uint32_t> slotId(1024, 0);
    std::size_t mask = slots.size() - 1;
    auto hashOf = [length](const char* bytes) {
      std::uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
      std::size_t i = 0;
      for (; i + 8 <= length; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
      }
      if (i < length) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes + i, length - i);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
      }
      return h * 0xC4CEB9FE1A85EC53ull;
    };
    for (std::size_t r = 0; r < nRows_; ++r) {
      const char* bytes = image(r) + f.offset;
      std::size_t at = static_cast<std::size_t>(hashOf(bytes) >> 40) & mask;
      while (slots[at] != 0 && std::memcmp(image(slots[at] - 1) + f.offset, bytes, length) != 0) at = (at + 1) & mask;
      if (slots[at] != 0) {
        idOf[r] = slotId[at];
        continue;
      }
      slots[at] = static_cast<std::uint32_t>(r + 1);
      slotId[at] = static_cast<std::uint32_t>(distinct.size());
      idOf[r] = slotId[at];
      distinct.push_back(base::upper(base::allTrim(std::string_view(bytes, length))));
      if (distinct.size() * 2 > slots.size()) {
        // Kept at most half full: grown and filled again from the first rows.
        std::vector<std::uint32_t> bigger(slots.size() * 2, 0);
        std::vector<std::uint32_t> biggerId(slots.size() * 2, 0);
        mask = bigger.size() - 1;
        for (std::size_t i = 0; i < slots.size(); ++i) {
          if (slots[i] == 0) continue;
          std::size_t to = static_cast<std::size_t>(hashOf(image(slots[i] - 1) + f.offset) >> 40) & mask;
          while (bigger[to] != 0) to = (to + 1) & mask;
          bigger[to] = slots[i];
          biggerId[to] = slotId[i];
        }
        slots.swap(bigger);
        slotId.swap(biggerId);
      }
    }
  } else {
    std::unordered_map<std::string, std::uint32_t> ids;
    base::Value v;
    std::string text;
    for (std::size_t r = 0; r < nRows_; ++r) {
      get(r, index, v);
      text = v.isDate() ? base::dToS(v.date()) : v.isText() ? v.text() : std::string();
      auto found = ids.find(text);
      if (found == ids.end()) {
        const bool asText = !date && v.isText();
        distinct.push_back(asText ? base::upper(base::allTrim(text)) : text);
        found = ids.emplace(text, static_cast<std::uint32_t>(distinct.size() - 1)).first;
      }
      idOf[r] = found->second;
    }
  }
  std::vector<std::uint32_t> byRank(distinct.size());
  for (std::uint32_t i = 0; i < byRank.size(); ++i) byRank[i] = i;
  auto compare = [&](std::uint32_t a, std::uint32_t b) {
    return date ? distinct[a].compare(distinct[b]) : base::collateCompare(distinct[a], distinct[b]);
  };
  std::sort(byRank.begin(), byRank.end(), [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
  // Values that differ in their bytes but not once trimmed and upper-cased share a rank.
  std::vector<std::uint32_t> rank(distinct.size());
  std::uint32_t current = 0;
  for (std::size_t i = 0; i < byRank.size(); ++i) {
    if (i > 0 && compare(byRank[i - 1], byRank[i]) != 0) ++current;
    rank[byRank[i]] = current;
  }
  for (std::size_t r = 0; r < nRows_; ++r) rankOf[r] = rank[idOf[r]];
  return distinct.empty() ? 0 : static_cast<std::size_t>(current) + 1;
}

bool KeptRows::packedOrder(const std::vector<int>& keyFields, std::vector<std::size_t>& order) const {
  // Each key becomes an unsigned integer per row in the key's order, as narrow as its values allow;
  // when all of them and the row number fit one 64-bit word side by side (the first key highest,
  // the row number lowest), the words order the rows.
  std::vector<std::uint64_t> words(nRows_, 0);
  const int rowBits = std::max(bitWidth(nRows_ - 1), 1);
  int used = 0;
  // The ordinals of one key, made only for keys read from the rows: every fresh megabyte costs.
  std::vector<std::uint64_t> ord;
  std::vector<std::uint32_t> ranks;
  // Puts a key of the given width beside the keys before it, its ordinal per row from ordinal(r).
  auto append = [&](std::uint64_t top, auto ordinal) {
    const int width = bitWidth(top);
    if (used + width + rowBits > 64) return false;
    used += width;
    if (width > 0)
      for (std::size_t r = 0; r < nRows_; ++r) words[r] = (words[r] << width) | ordinal(r);
    return true;
  };
  base::Value v;
  for (const int index : keyFields) {
    if (index < 0 || index >= fieldCount()) continue;
    const dbf::Field& f = field(index);
    const bool numeric = !f.isMemo() && (f.type == 'N' || f.type == 'F' || f.type == 'I' || f.type == 'B' || f.type == 'Y');
    std::uint64_t top = 0;  // the largest ordinal of the key
    if (numeric || f.type == 'L') {
      const bool decimalText = numeric && (f.type == 'N' || f.type == 'F');
      // Numbers in units of their last decimal while every row is in the table's own digits (or
      // the overflow marker, after every number); otherwise the doubles the codec reads, by their bits.
      bool scaled = decimalText;
      std::int64_t low = std::numeric_limits<std::int64_t>::max();
      std::int64_t high = std::numeric_limits<std::int64_t>::min();
      bool overflow = false;
      constexpr std::int64_t kOverflow = std::numeric_limits<std::int64_t>::max();
      const int slot = noteSlot_[static_cast<std::size_t>(index)];
      const std::uint64_t* noted = slot >= 0 ? notes_[static_cast<std::size_t>(slot)].data() : nullptr;
      if (decimalText && noted != nullptr) {
        // Every row noted its digits: the ordinals go into the words straight from the notes.
        bool all = true;
        for (std::size_t r = 0; r < nRows_; ++r) {
          const std::int64_t units = static_cast<std::int64_t>(noted[r]);
          all = all && noted[r] != kUnnoted;
          low = std::min(low, units);
          high = std::max(high, units);
        }
        if (all) {
          if (!append(static_cast<std::uint64_t>(high - low), [&](std::size_t r) {
                return static_cast<std::uint64_t>(static_cast<std::int64_t>(noted[r]) - low);
              }))
            return false;
          continue;
        }
        low = std::numeric_limits<std::int64_t>::max();
        high = std::numeric_limits<std::int64_t>::min();
      }
      ord.resize(nRows_);
      for (std::size_t r = 0; r < nRows_ && scaled; ++r) {
        std::int64_t units = 0;
        if (noted != nullptr && noted[r] != kUnnoted) {
          // The digits the row took, in units of the field's last decimal already.
          units = static_cast<std::int64_t>(noted[r]);
          low = std::min(low, units);
          high = std::max(high, units);
        } else if (scaledNumber(image(r) + f.offset, static_cast<std::size_t>(f.length), f.decimals, units)) {
          low = std::min(low, units);
          high = std::max(high, units);
        } else if (isOverflow(r, index)) {
          units = kOverflow;
          overflow = true;
        } else {
          scaled = false;
        }
        ord[r] = static_cast<std::uint64_t>(units);
      }
      if (scaled) {
        if (low > high) low = high = 0;  // every row overflowed
        const std::uint64_t span = static_cast<std::uint64_t>(high - low);
        for (std::size_t r = 0; r < nRows_; ++r) {
          const std::int64_t units = static_cast<std::int64_t>(ord[r]);
          ord[r] = units == kOverflow ? span + 1 : static_cast<std::uint64_t>(units - low);
        }
        top = span + (overflow ? 1 : 0);
      } else if (numeric) {
        std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
        for (std::size_t r = 0; r < nRows_; ++r) {
          double d = 0;
          if (decimalText && plainNumber(image(r) + f.offset, static_cast<std::size_t>(f.length), d)) {
          } else if (isOverflow(r, index)) {
            d = std::numeric_limits<double>::infinity();
          } else {
            get(r, index, v);
            d = v.isNumber() ? v.number() : v.isLogical() ? (v.logical() ? 1 : 0) : 0;
          }
          if (d != d) return false;  // no order for a value that is not a number
          ord[r] = orderedBits(d);
          least = std::min(least, ord[r]);
        }
        for (std::size_t r = 0; r < nRows_; ++r) {
          ord[r] -= least;
          top = std::max(top, ord[r]);
        }
      } else {
        for (std::size_t r = 0; r < nRows_; ++r) {
          get(r, index, v);
          const double d = v.isNumber() ? v.number() : v.isLogical() ? (v.logical() ? 1 : 0) : 0;
          if (d != 0 && d != 1) return false;
          ord[r] = d == 1 ? 1 : 0;
        }
        top = 1;
      }
    } else {
      const std::size_t n = textRanks(index, ranks);
      if (!append(n > 0 ? n - 1 : 0, [&](std::size_t r) { return std::uint64_t{ranks[r]}; })) return false;
      continue;
    }
    if (!append(top, [&](std::size_t r) { return ord[r]; })) return false;
  }
  ord.clear();
  ord.shrink_to_fit();
  for (std::size_t r = 0; r < nRows_; ++r) words[r] = (words[r] << rowBits) | r;
  // The words are in row order: a radix sort of their key bits alone, from the lowest digit up and
  // stable at every pass, leaves equal keys in row order. Digits of up to 11 bits, counted for every
  // pass in one reading.
  if (used > 0) {
    const int passes = (used + 10) / 11;
    const int digitBits = (used + passes - 1) / passes;
    const std::size_t buckets = std::size_t{1} << digitBits;
    const std::uint64_t digitMask = buckets - 1;
    std::vector<std::size_t> counts(static_cast<std::size_t>(passes) * buckets, 0);
    for (const std::uint64_t w : words)
      for (int p = 0; p < passes; ++p) ++counts[static_cast<std::size_t>(p) * buckets + ((w >> (rowBits + p * digitBits)) & digitMask)];
    std::vector<std::uint64_t> other(nRows_);
    for (int p = 0; p < passes; ++p) {
      std::size_t* count = counts.data() + static_cast<std::size_t>(p) * buckets;
      const int shift = rowBits + p * digitBits;
      // A pass whose digit is the same in every row would move nothing.
      if (count[(words[0] >> shift) & digitMask] == nRows_) continue;
      std::size_t sum = 0;
      for (std::size_t d = 0; d < buckets; ++d) {
        const std::size_t here = count[d];
        count[d] = sum;
        sum += here;
      }
      for (const std::uint64_t w : words) other[count[(w >> shift) & digitMask]++] = w;
      words.swap(other);
    }
  }
  const std::uint64_t rowMask = (std::uint64_t{1} << rowBits) - 1;
  for (std::size_t r = 0; r < nRows_; ++r) order[r] = static_cast<std::size_t>(words[r] & rowMask);
  return true;
}

std::vector<std::size_t> KeptRows::sortedOrder(const std::vector<int>& keyFields) const {
  if (lReference_) return referenceOrder(keyFields);
  std::vector<std::size_t> order(nRows_);
  for (std::size_t r = 0; r < nRows_; ++r) order[r] = r;
  const std::size_t nKeys = keyFields.size();
  if (nKeys == 0 || nRows_ < 2) return order;
  if (packedOrder(keyFields, order)) return order;
  // One number per row and key: the value itself for numbers and logicals (+infinity for the
  // overflow marker, after every number), the rank among the distinct texts for texts and dates.
  // Up to three keys (every sort a report defines: a group key and a few columns) the keys are kept
  // beside the row number from the start, and travel with it through the sort: it reads neighbours
  // in memory instead of jumping from row to row through a key table.
  struct Entry {
    double k[3];
    std::uint32_t row;
  };
  const bool beside = nKeys <= 3 && nRows_ <= std::numeric_limits<std::uint32_t>::max();
  std::vector<Entry> entries(beside ? nRows_ : 0);
  std::vector<double> keys(beside ? 0 : nRows_ * nKeys);
  auto key = [&](std::size_t r, std::size_t k) -> double& { return beside ? entries[r].k[k] : keys[r * nKeys + k]; };
  if (beside) {
    for (std::size_t r = 0; r < nRows_; ++r) entries[r] = Entry{{0.0, 0.0, 0.0}, static_cast<std::uint32_t>(r)};
  }
  std::size_t firstRanks = 0;  // a first key of texts or dates: how many ranks it has (0: another key)
  base::Value v;
  std::vector<std::uint32_t> ranks;
  for (std::size_t k = 0; k < nKeys; ++k) {
    const int index = keyFields[k];
    if (index < 0 || index >= fieldCount()) continue;
    const dbf::Field& f = field(index);
    const bool numeric = !f.isMemo() && (f.type == 'N' || f.type == 'F' || f.type == 'I' || f.type == 'B' || f.type == 'Y');
    if (numeric || f.type == 'L') {
      const bool decimalText = numeric && (f.type == 'N' || f.type == 'F');
      for (std::size_t r = 0; r < nRows_; ++r) {
        double& out = key(r, k);
        // The digits of a number field as the table writes them are read here directly, to the
        // same double the field codec gives; anything else goes through the codec.
        if (decimalText && plainNumber(image(r) + f.offset, static_cast<std::size_t>(f.length), out)) continue;
        if (numeric && isOverflow(r, index)) {
          out = std::numeric_limits<double>::infinity();
        } else {
          get(r, index, v);
          out = v.isNumber() ? v.number() : v.isLogical() ? (v.logical() ? 1 : 0) : 0;
        }
      }
      continue;
    }
    // Texts and dates by their ranks.
    const std::size_t n = textRanks(index, ranks);
    for (std::size_t r = 0; r < nRows_; ++r) key(r, k) = ranks[r];
    if (k == 0) firstRanks = n;
  }
  if (beside) {
    if (firstRanks > 0 && firstRanks <= nRows_ / 2) {
      // A group key of texts: the rows go to one bucket per rank (counting sort, row order kept),
      // and only each bucket is sorted, small enough to stay in the processor's cache.
      std::vector<std::size_t> start(firstRanks + 1, 0);
      for (const Entry& e : entries) ++start[static_cast<std::size_t>(e.k[0]) + 1];
      for (std::size_t i = 1; i <= firstRanks; ++i) start[i] += start[i - 1];
      std::vector<Entry> bucketed(nRows_);
      std::vector<std::size_t> next(start.begin(), start.end() - 1);
      for (const Entry& e : entries) bucketed[next[static_cast<std::size_t>(e.k[0])]++] = e;
      entries.swap(bucketed);
      // Within a bucket the rows are in row order already: a stable sort on the other keys keeps it.
      auto within = [](const Entry& a, const Entry& b) { return a.k[1] < b.k[1] || (a.k[1] == b.k[1] && a.k[2] < b.k[2]); };
      for (std::size_t i = 0; i < firstRanks; ++i)
        std::stable_sort(entries.begin() + static_cast<std::ptrdiff_t>(start[i]),
                         entries.begin() + static_cast<std::ptrdiff_t>(start[i + 1]), within);
    } else {
      // The entries are in row order: a stable sort on the keys leaves ties in it.
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.k[0] != b.k[0]) return a.k[0] < b.k[0];
        if (a.k[1] != b.k[1]) return a.k[1] < b.k[1];
        return a.k[2] < b.k[2];
      });
    }
    for (std::size_t r = 0; r < nRows_; ++r) order[r] = entries[r].row;
    return order;
  }
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const double* a = keys.data() + x * nKeys;
    const double* b = keys.data() + y * nKeys;
    for (std::size_t k = 0; k < nKeys; ++k) {
      if (a[k] < b[k]) return true;
      if (b[k] < a[k]) return false;
    }
    return x < y;
  });
  return order;
}

bool KeptRows::writeTo(dbf::WorkArea& result, const std::vector<std::size_t>& order) const {
  dbf::Table& table = result.table();
  if (table.header().recordLength != length_) return false;
  base::Value text;
  const std::size_t n = order.empty() ? nRows_ : order.size();
  // In sorted order the rows are read far apart from one another: each one is asked for from memory
  // a few rows ahead, so that it is at hand when its turn comes.
  constexpr std::size_t kAhead = 32;
  if (nMemo_ == 0) {
    // Each row is already the record the table stores (overflow markers included): the rows go in
    // together, in large runs.
    return result.appendRecords(n, [&](std::size_t i) -> const char* {
      if (!order.empty() && i + kAhead < n && order[i + kAhead] < nRows_) {
        // A row may cross into the next line of memory: both are asked for.
        const char* ahead = image(order[i + kAhead]);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + length_ - 1);
      }
      const std::size_t row = order.empty() ? i : order[i];
      return row < nRows_ ? image(row) : nullptr;
    });
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!order.empty() && i + kAhead < n && order[i + kAhead] < nRows_) __builtin_prefetch(image(order[i + kAhead]));
    const std::size_t row = order.empty() ? i : order[i];
    // Each row is already the record the table stores (overflow markers included): it goes in whole.
    if (row >= nRows_ || !result.appendRecord(std::string_view(image(row), length_))) return false;
    if (nMemo_ == 0) continue;
    for (int index = 0; index < fieldCount(); ++index) {
      const std::string* memoText = memo(row, index);
      if (memoText == nullptr || memoText->empty()) continue;
      text.setText(*memoText);
      if (!table.setFieldValue(index, text)) return false;
    }
  }
  return true;
}

// ---- RowHost ----------------------------------------------------------------------------------

KeptRows::RowHost::RowHost(const KeptRows& rows, int nResultArea) : rows_(rows), area_(nResultArea) {}

bool KeptRows::RowHost::onResult() const { return dbf::currentAreaNumber() == area_; }

std::uint64_t KeptRows::RowHost::generation() const { return expr::defaultHost().generation(); }

expr::FieldRef KeptRows::RowHost::findField(std::string_view alias, std::string_view name) {
  return expr::defaultHost().findField(alias, name);
}

void KeptRows::RowHost::readField(expr::FieldRef ref, base::Value& out) {
  if (ref.area == area_) {
    rows_.get(row_, ref.index, out);
    return;
  }
  expr::defaultHost().readField(ref, out);
}

bool KeptRows::RowHost::writeField(expr::FieldRef ref, const base::Value& value) {
  // The kept rows change only through the run itself.
  if (ref.area == area_) return false;
  return expr::defaultHost().writeField(ref, value);
}

char KeptRows::RowHost::fieldType(expr::FieldRef ref) { return expr::defaultHost().fieldType(ref); }

base::Value* KeptRows::RowHost::findVariable(std::string_view name) { return expr::defaultHost().findVariable(name); }

bool KeptRows::RowHost::selectAlias(std::string_view alias, int& previousArea) {
  return expr::defaultHost().selectAlias(alias, previousArea);
}

void KeptRows::RowHost::restoreArea(int previousArea) { expr::defaultHost().restoreArea(previousArea); }

bool KeptRows::RowHost::deleted() { return onResult() ? false : expr::defaultHost().deleted(); }

double KeptRows::RowHost::recNo() { return onResult() ? static_cast<double>(row_ + 1) : expr::defaultHost().recNo(); }

double KeptRows::RowHost::recCount() {
  return onResult() ? static_cast<double>(rows_.size()) : expr::defaultHost().recCount();
}

bool KeptRows::RowHost::eof() { return onResult() ? false : expr::defaultHost().eof(); }

bool KeptRows::RowHost::bof() { return onResult() ? false : expr::defaultHost().bof(); }

bool KeptRows::RowHost::found() { return expr::defaultHost().found(); }

}  // namespace reports
