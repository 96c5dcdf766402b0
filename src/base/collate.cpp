// The "ESWIN" collation of Windows-1252 text: one weight per byte, compared byte by byte.
//
// The order, and why:
//  (1) Control bytes 0..31 come first, in byte order, then the space. Index keys are padded with
//      spaces, so a padded key must sort before any longer text it is a prefix of: "AB " < "ABC".
//  (2) Every other byte that is not a letter follows in byte order: punctuation, the digits (which
//      keep their order, so numeric codes sort as written), symbols, and the non-letters of
//      0x80..0xFF (€, ¡, ¿, ª, º, µ, ×, ÷, ...). All of them sort before the letters, as they do in
//      the Windows Spanish order the data was sorted by: "1" < "A", "¿" < "A".
//  (3) The letters follow in the order of the Spanish alphabet, A B C D E F G H I J K L M N Ñ O P Q
//      R S T U V W X Y Z. Inside a letter the upper case comes first and the lower case right after
//      it, before the next letter: A < a < B < b. So a list sorts like a dictionary, and the case
//      of a character only decides between two texts that have the same letter at that place.
//  (4) An accented letter weighs the same as its base letter of the same case: Á À Â Ä Ã Å like A,
//      é è ê ë like e, Ç like C, Ü like U, Ý and Ÿ like Y, Š like S, Ž like Z, Ø like O. Names are
//      typed with and without accents ("ÁLVAREZ", "ALVAREZ") and must sort, and match a seek,
//      together: "ALONSO" < "ÁLVAREZ" < "AZUL".
//  (5) Ñ is a letter of its own between N and O: "NUNEZ" < "NUÑEZ" < "NUOZ".
//  (6) The letters a byte-wise order cannot expand go where a Spanish reader looks for them: Æ
//      right after A, Œ right after O, Ð right after D, ß right after S (it has no upper case, so
//      it takes only the lower-case weight of its place), and Þ after Z, as the Unicode collation
//      and the Nordic alphabets place it.
//  (7) Texts compare byte by byte by weight; a text that is a prefix of another sorts first
//      ("AB" < "AB "). collateCompareWeights stops there: characters of equal weight compare
//      equal, so the keys that match a seek prefix in any accent are contiguous. collateCompare
//      then breaks a tie by the first differing byte value, which makes it a total order that
//      answers 0 only for identical texts (an index needs a strict order to place its keys).
//
// The letters are those of text.h (isAlphaChar); a test checks that both agree.
#include "base/collate.h"

#include <array>
#include <cstring>

namespace base {

namespace {

static_assert(sizeof("Ñ") == 2, "sources must be compiled with -fexec-charset=CP1252");

// One letter of the alphabet: its upper-case and its lower-case members, in the order of (3)-(6).
struct LetterPlace {
  const char* upperMembers;
  const char* lowerMembers;
};

constexpr LetterPlace kAlphabet[] = {
    {"AÁÀÂÄÃÅ", "aáàâäãå"}, {"Æ", "æ"},       {"B", "b"},         {"CÇ", "cç"},
    {"D", "d"},             {"Ð", "ð"},       {"EÉÈÊË", "eéèêë"}, {"F", "f"},
    {"G", "g"},             {"H", "h"},       {"IÍÌÎÏ", "iíìîï"}, {"J", "j"},
    {"K", "k"},             {"L", "l"},       {"M", "m"},         {"N", "n"},
    {"Ñ", "ñ"},             {"OÓÒÔÖÕØ", "oóòôöõø"},               {"Œ", "œ"},
    {"P", "p"},             {"Q", "q"},       {"R", "r"},         {"SŠ", "sš"},
    {"", "ß"},              {"T", "t"},       {"UÚÙÛÜ", "uúùûü"}, {"V", "v"},
    {"W", "w"},             {"X", "x"},       {"YÝŸ", "yýÿ"},     {"ZŽ", "zž"},
    {"Þ", "þ"},
};

constexpr unsigned char byteOf(char c) { return static_cast<unsigned char>(c); }

constexpr std::array<unsigned char, 256> buildWeights() {
  std::array<bool, 256> isLetter{};
  for (const LetterPlace& place : kAlphabet) {
    for (const char* p = place.upperMembers; *p; ++p) isLetter[byteOf(*p)] = true;
    for (const char* p = place.lowerMembers; *p; ++p) isLetter[byteOf(*p)] = true;
  }
  std::array<unsigned char, 256> weight{};
  // (1) and (2): the non-letters in byte order; controls and space are simply the lowest bytes.
  int next = 0;
  for (int c = 0; c < 256; ++c) {
    if (!isLetter[c]) weight[c] = static_cast<unsigned char>(next++);
  }
  // (3)-(6): two weights per letter, upper case then lower case.
  for (const LetterPlace& place : kAlphabet) {
    const auto upperWeight = static_cast<unsigned char>(next);
    const auto lowerWeight = static_cast<unsigned char>(next + 1);
    for (const char* p = place.upperMembers; *p; ++p) weight[byteOf(*p)] = upperWeight;
    for (const char* p = place.lowerMembers; *p; ++p) weight[byteOf(*p)] = lowerWeight;
    next += 2;
  }
  return weight;
}

constexpr std::array<unsigned char, 256> kWeight = buildWeights();

static_assert(kWeight[' '] == 32 && kWeight['!'] == 33, "controls, then space, then the rest");
static_assert(kWeight['9'] < kWeight['A'] && kWeight[0xBF] < kWeight['A'], "non-letters first");
static_assert(kWeight['B'] + 1 == kWeight['b'] && kWeight['b'] + 1 == kWeight['C'], "B < b < C");
static_assert(kWeight[0xC1] == kWeight['A'] && kWeight[0xE1] == kWeight['a'], "Á with A, á with a");
static_assert(kWeight['n'] < kWeight[0xD1] && kWeight[0xF1] < kWeight['O'], "N < Ñ < O");

// Eight bytes at p as one word, for skipping the common prefix of two keys quickly.
inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Index of the first byte from `i` on where a and b differ, or n when none does.
inline std::size_t skipEqualBytes(const char* a, const char* b, std::size_t i, std::size_t n) {
  while (i + 8 <= n && load8(a + i) == load8(b + i)) i += 8;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

inline int compareLengths(std::size_t a, std::size_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::uint16_t collateWeight(unsigned char c) { return kWeight[c]; }

int collateCompareWeights(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  const char* pa = a.data();
  const char* pb = b.data();
  for (std::size_t i = skipEqualBytes(pa, pb, 0, n); i < n; i = skipEqualBytes(pa, pb, i + 1, n)) {
    const unsigned char x = byteOf(pa[i]);
    const unsigned char y = byteOf(pb[i]);
    if (kWeight[x] != kWeight[y]) return kWeight[x] < kWeight[y] ? -1 : 1;
  }
  return compareLengths(a.size(), b.size());
}

int collateCompare(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  const char* pa = a.data();
  const char* pb = b.data();
  int firstByteDifference = 0;
  for (std::size_t i = skipEqualBytes(pa, pb, 0, n); i < n; i = skipEqualBytes(pa, pb, i + 1, n)) {
    const unsigned char x = byteOf(pa[i]);
    const unsigned char y = byteOf(pb[i]);
    if (kWeight[x] != kWeight[y]) return kWeight[x] < kWeight[y] ? -1 : 1;
    if (firstByteDifference == 0) firstByteDifference = x < y ? -1 : 1;
  }
  int byLength = compareLengths(a.size(), b.size());
  return byLength != 0 ? byLength : firstByteDifference;
}

}  // namespace base
