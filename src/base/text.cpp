// xBase text routines over Windows-1252 bytes (see text.h for the rules of each routine).
#include "base/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace base {

// ---------------------------------------------------------------------------------------------
// Case tables, built at compile time
// ---------------------------------------------------------------------------------------------

namespace {

enum CharFlag : std::uint8_t { kUpper = 1, kLower = 2, kDigit = 4 };

struct CaseTables {
  std::array<unsigned char, 256> toUpper{};
  std::array<unsigned char, 256> toLower{};
  std::array<std::uint8_t, 256> flags{};
};

constexpr CaseTables buildCaseTables() {
  CaseTables t;
  for (int c = 0; c < 256; ++c) {
    t.toUpper[c] = t.toLower[c] = static_cast<unsigned char>(c);
  }
  auto pair = [&t](int up, int low) {
    t.toLower[up] = static_cast<unsigned char>(low);
    t.toUpper[low] = static_cast<unsigned char>(up);
    t.flags[up] |= kUpper;
    t.flags[low] |= kLower;
  };
  for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 0x20);
  // À..Þ pair with à..þ at +0x20, except the multiplication and division signs at 0xD7/0xF7.
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) pair(c, c + 0x20);
  }
  pair(0x8A, 0x9A);  // Š š
  pair(0x8C, 0x9C);  // Œ œ
  pair(0x8E, 0x9E);  // Ž ž
  pair(0x9F, 0xFF);  // Ÿ ÿ
  t.flags[0xDF] |= kLower;  // ß has no upper case in Windows-1252
  for (int c = '0'; c <= '9'; ++c) t.flags[c] |= kDigit;
  return t;
}

constexpr CaseTables kCase = buildCaseTables();

constexpr unsigned char byteOf(char c) { return static_cast<unsigned char>(c); }

constexpr bool isTrimmedByLTrim(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A signed width or count as a size: negative ones mean 0.
std::size_t nonNegative(std::ptrdiff_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Clamps a signed count to [0, limit].
std::size_t clampCount(std::ptrdiff_t n, std::size_t limit) {
  return std::min(nonNegative(n), limit);
}

}  // namespace

char upperChar(char c) { return static_cast<char>(kCase.toUpper[byteOf(c)]); }
char lowerChar(char c) { return static_cast<char>(kCase.toLower[byteOf(c)]); }
bool isUpperChar(char c) { return kCase.flags[byteOf(c)] & kUpper; }
bool isLowerChar(char c) { return kCase.flags[byteOf(c)] & kLower; }
bool isAlphaChar(char c) { return kCase.flags[byteOf(c)] & (kUpper | kLower); }
bool isDigitChar(char c) { return kCase.flags[byteOf(c)] & kDigit; }

void upperInto(std::string_view s, std::string& out) {
  out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(kCase.toUpper[byteOf(s[i])]);
}

void upperInto(std::string_view s, char* out) {
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(kCase.toUpper[byteOf(s[i])]);
}

void lowerInto(std::string_view s, std::string& out) {
  out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(kCase.toLower[byteOf(s[i])]);
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperChar(c);
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerChar(c);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Blanks
// ---------------------------------------------------------------------------------------------

namespace {

std::string_view rTrimView(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view lTrimView(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isTrimmedByLTrim(s[i])) ++i;
  return s.substr(i);
}

}  // namespace

std::string trim(std::string_view s) { return std::string(rTrimView(s)); }
std::string rTrim(std::string_view s) { return std::string(rTrimView(s)); }
std::string lTrim(std::string_view s) { return std::string(lTrimView(s)); }
std::string allTrim(std::string_view s) { return std::string(lTrimView(rTrimView(s))); }
std::string_view rTrimmed(std::string_view s) { return rTrimView(s); }
std::string_view allTrimmed(std::string_view s) { return lTrimView(rTrimView(s)); }

bool isBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), isTrimmedByLTrim); }

// ---------------------------------------------------------------------------------------------
// Building and cutting
// ---------------------------------------------------------------------------------------------

std::string padR(std::string_view s, std::ptrdiff_t width, char fill) {
  std::size_t w = nonNegative(width);
  if (s.size() >= w) return std::string(s.substr(0, w));
  std::string out(s);
  out.append(w - s.size(), fill);
  return out;
}

std::string padL(std::string_view s, std::ptrdiff_t width, char fill) {
  std::size_t w = nonNegative(width);
  if (s.size() >= w) return std::string(s.substr(0, w));
  std::string out(w - s.size(), fill);
  out.append(s);
  return out;
}

std::string padC(std::string_view s, std::ptrdiff_t width, char fill) {
  std::size_t w = nonNegative(width);
  if (s.size() >= w) return std::string(s.substr(0, w));
  std::size_t leftFill = (w - s.size()) / 2;
  std::string out(leftFill, fill);
  out.append(s);
  out.append(w - out.size(), fill);
  return out;
}

std::string replicate(std::string_view s, std::ptrdiff_t times) {
  std::string out;
  if (times <= 0 || s.empty()) return out;
  out.reserve(s.size() * static_cast<std::size_t>(times));
  for (std::ptrdiff_t i = 0; i < times; ++i) out.append(s);
  return out;
}

std::string space(std::ptrdiff_t count) {
  return std::string(nonNegative(count), ' ');
}

std::string subStr(std::string_view s, std::ptrdiff_t start) {
  const auto len = static_cast<std::ptrdiff_t>(s.size());
  std::ptrdiff_t from;  // 0-based
  if (start > 0) {
    from = start - 1;
    if (from >= len) return {};
  } else if (start < 0) {
    from = -start > len ? 0 : len + start;
  } else {
    from = 0;
  }
  return std::string(s.substr(static_cast<std::size_t>(from)));
}

std::string subStr(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t count) {
  if (count <= 0) return {};
  std::string tail = subStr(s, start);
  if (static_cast<std::size_t>(count) < tail.size()) tail.resize(static_cast<std::size_t>(count));
  return tail;
}

std::string left(std::string_view s, std::ptrdiff_t count) {
  return std::string(s.substr(0, clampCount(count, s.size())));
}

std::string right(std::string_view s, std::ptrdiff_t count) {
  return std::string(s.substr(s.size() - clampCount(count, s.size())));
}

std::string stuff(std::string_view s, std::ptrdiff_t start, std::ptrdiff_t deleteCount,
                  std::string_view insert) {
  const std::size_t len = s.size();
  std::size_t pos;  // 0-based
  if (start == 0) {
    pos = 0;
  } else if (start < 0 || static_cast<std::size_t>(start) > len) {
    pos = len;
  } else {
    pos = static_cast<std::size_t>(start) - 1;
  }
  const std::size_t del = deleteCount < 0 ? len - pos : clampCount(deleteCount, len - pos);
  std::string out;
  out.reserve(len - del + insert.size());
  out.append(s.substr(0, pos));
  out.append(insert);
  out.append(s.substr(pos + del));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Search and replace
// ---------------------------------------------------------------------------------------------

std::ptrdiff_t at(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  std::size_t p = haystack.find(needle);
  return p == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(p) + 1;
}

std::ptrdiff_t rAt(std::string_view needle, std::string_view haystack) {
  if (needle.empty()) return 0;
  std::size_t p = haystack.rfind(needle);
  return p == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(p) + 1;
}

std::string strTran(std::string_view s, std::string_view search, std::string_view replace,
                    std::ptrdiff_t start, std::ptrdiff_t count) {
  if (search.empty() || start < 1 || count == 0) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::ptrdiff_t found = 0;
  std::ptrdiff_t replaced = 0;
  std::size_t from = 0;
  while (count < 0 || replaced < count) {
    std::size_t p = s.find(search, from);
    if (p == std::string_view::npos) break;
    ++found;
    out.append(s.substr(from, p - from));
    if (found >= start) {
      out.append(replace);
      ++replaced;
    } else {
      out.append(search);
    }
    from = p + search.size();
  }
  out.append(s.substr(from));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Tokens and fields
// ---------------------------------------------------------------------------------------------

namespace {

// Calls visit(tokenView) for each token until it returns false.
template <typename Visit>
void forEachToken(std::string_view s, std::string_view delimiters, Visit visit) {
  std::array<bool, 256> isDelimiter{};
  for (char d : delimiters) isDelimiter[byteOf(d)] = true;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    while (i < n && isDelimiter[byteOf(s[i])]) ++i;
    if (i == n) break;
    std::size_t begin = i;
    while (i < n && !isDelimiter[byteOf(s[i])]) ++i;
    if (!visit(s.substr(begin, i - begin))) return;
  }
}

}  // namespace

std::ptrdiff_t numToken(std::string_view s, std::string_view delimiters) {
  std::ptrdiff_t count = 0;
  forEachToken(s, delimiters, [&count](std::string_view) {
    ++count;
    return true;
  });
  return count;
}

std::string token(std::string_view s, std::ptrdiff_t n, std::string_view delimiters) {
  std::string result;
  if (n < 1) return result;
  std::ptrdiff_t index = 0;
  forEachToken(s, delimiters, [&](std::string_view t) {
    if (++index < n) return true;
    result.assign(t);
    return false;
  });
  return result;
}

std::vector<std::string> splitText(std::string_view s, std::string_view separator) {
  std::vector<std::string> fields;
  if (separator.empty()) {
    fields.emplace_back(s);
    return fields;
  }
  std::size_t from = 0;
  for (;;) {
    std::size_t p = s.find(separator, from);
    if (p == std::string_view::npos) break;
    fields.emplace_back(s.substr(from, p - from));
    from = p + separator.size();
  }
  fields.emplace_back(s.substr(from));
  return fields;
}

}  // namespace base
