// Tests of the index key encodings (worked examples of key.h) and of keys made from values.
#include "dbf/key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/date.h"

namespace dbf {
namespace {

// Makes a string of raw key bytes. The values are ints because one such as 0xBF would be a
// narrowing conversion to a signed char. They are appended one by one so that zero bytes stay in
// the key, where a literal read as C text would end at the first of them.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

struct NumberRow {
  const char* id;
  double value;
  std::string key;
};

TEST(KeyTest, NumberEncodingsFollowTheWorkedExamples) {
  // The key is the IEEE 754 double, highest byte first. From zero up the sign bit is set, so 1.0
  // (3F F0, then zeros) gives BF F0; below zero every bit is inverted, so -1.0 (BF F0, then zeros)
  // gives 40 0F and then FF. Minus zero carries a sign bit and would become 7F FF by the second
  // rule, so it has to be taken as zero.
  const NumberRow rows[] = {
      {"zero", 0.0, bytes({0x80, 0, 0, 0, 0, 0, 0, 0})},
      {"negative zero is zero", -0.0, bytes({0x80, 0, 0, 0, 0, 0, 0, 0})},
      {"one", 1.0, bytes({0xBF, 0xF0, 0, 0, 0, 0, 0, 0})},
      {"one and a half", 1.5, bytes({0xBF, 0xF8, 0, 0, 0, 0, 0, 0})},
      {"minus one", -1.0, bytes({0x40, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"ten thousand million", 1e10, bytes({0xC2, 0x02, 0xA0, 0x5F, 0x20, 0, 0, 0})},
  };
  for (const NumberRow& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(encodeNumberKey(row.value), row.key);
    EXPECT_EQ(decodeNumberKey(row.key), row.value == 0 ? 0.0 : row.value);
  }
}

TEST(KeyTest, DateKeysAreTheirDayNumbers) {
  const base::Date newYear = base::makeDate(2000, 1, 1);
  ASSERT_EQ(newYear.julian, 2451545);
  // As a double, 2451545 is 41 42 B4 2C 80 and zeros; setting the top bit turns the first byte
  // into C1.
  EXPECT_EQ(encodeDateKey(newYear), bytes({0xC1, 0x42, 0xB4, 0x2C, 0x80, 0, 0, 0}));
  EXPECT_EQ(decodeDateKey(encodeDateKey(newYear)), newYear);
  // An empty date shares the key of zero, which lies below that of the first day of year 1, so
  // records without a date sort first.
  EXPECT_EQ(encodeDateKey(base::Date{}), encodeNumberKey(0));
  EXPECT_LT(encodeDateKey(base::Date{}), encodeDateKey(base::makeDate(1, 1, 1)));
  EXPECT_LT(encodeDateKey(base::makeDate(2010, 6, 30)), encodeDateKey(base::makeDate(2010, 7, 1)));
}

TEST(KeyTest, ByteOrderOfNumberKeysIsNumericOrderAcrossSigns) {
  // Comparing neighbours is enough for the whole list, as the order is transitive. std::string
  // compares chars as unsigned bytes, which the encoding relies on: an inverted negative starts
  // below 0x80, and zero starts at 0x80.
  const std::vector<double> ascending = {-1e300, -1e10, -2.5, -1,  -0.5, -1e-300, 0,
                                         1e-300, 0.5,   1,    1.5, 3000, 1e10,    1e300};
  for (std::size_t i = 1; i < ascending.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(encodeNumberKey(ascending[i - 1]), encodeNumberKey(ascending[i]));
    EXPECT_EQ(compareKeys(KeyType::Numeric, encodeNumberKey(ascending[i - 1]), encodeNumberKey(ascending[i])),
              -1);
  }
}

// The key counts only when ok is true; refused rows leave it empty.
struct MakeKeyRow {
  const char* id;
  base::Value value;
  KeyType type;
  int length;
  bool ok;
  std::string key;
};

TEST(KeyTest, MakeKeyFitsValuesToTheTag) {
  // Only text is padded or cut to the length. Nothing is converted to suit the tag: 1.0 is refused
  // by a text tag instead of becoming digits, and nil is refused instead of becoming blanks.
  const MakeKeyRow rows[] = {
      {"text padded", base::Value("ABC"), KeyType::Character, 6, true, "ABC   "},
      {"text cut", base::Value("ABCDEFGH"), KeyType::Character, 4, true, "ABCD"},
      {"accents kept", base::Value("Núñez"), KeyType::Character, 5, true, "Núñez"},
      {"number", base::Value(1.5), KeyType::Numeric, 8, true, encodeNumberKey(1.5)},
      {"date", base::Value(base::makeDate(2000, 1, 1)), KeyType::Date, 8, true,
       bytes({0xC1, 0x42, 0xB4, 0x2C, 0x80, 0, 0, 0})},
      {"true", base::Value(true), KeyType::Logical, 1, true, "T"},
      {"false", base::Value(false), KeyType::Logical, 1, true, "F"},
      {"number for a text tag", base::Value(1.0), KeyType::Character, 4, false, ""},
      {"text for a number tag", base::Value("1"), KeyType::Numeric, 8, false, ""},
      {"nil", base::Value(), KeyType::Character, 4, false, ""},
  };
  for (const MakeKeyRow& row : rows) {
    SCOPED_TRACE(row.id);
    std::string key;
    std::string why;
    EXPECT_EQ(makeKey(row.value, row.type, row.length, key, &why), row.ok);
    if (row.ok)
      EXPECT_EQ(key, row.key);
    else
      EXPECT_NE(why.find("key type mismatch"), std::string::npos) << why;
  }
}

TEST(KeyTest, NaturalLengthsAndTypesOfValues) {
  EXPECT_EQ(naturalKeyLength(base::Value("ABCDE")), 5);
  // A long text is capped at the longest key allowed, here from 300 characters.
  EXPECT_EQ(naturalKeyLength(base::Value(std::string(300, 'x'))), kMaxKeyLength);
  EXPECT_EQ(naturalKeyLength(base::Value(3.0)), 8);
  // An empty date is still a date and takes 8 bytes, while nil has length 0 and an unknown type.
  EXPECT_EQ(naturalKeyLength(base::Value(base::Date{})), 8);
  EXPECT_EQ(naturalKeyLength(base::Value(true)), 1);
  EXPECT_EQ(naturalKeyLength(base::Value()), 0);
  EXPECT_EQ(keyTypeOf(base::Value("x")), KeyType::Character);
  EXPECT_EQ(keyTypeOf(base::Value()), KeyType::Unknown);
  EXPECT_EQ(keyPadByte(KeyType::Character), ' ');
  EXPECT_EQ(keyPadByte(KeyType::Numeric), '\0');
}

TEST(KeyTest, CharacterKeysCompareByTheCollation) {
  // Sorted as the collation sorts them: accents weigh as their letter, Ñ between N and O.
  const std::vector<std::string> sorted = {"ALONSO ", "ALVAREZ", "ÁLVAREZ", "AZUL   ",
                                           "NUNEZ  ", "NUÑEZ  ", "NUOZ   ", "nuñez  "};
  // Case counts at its own letter, an accent only when the letters tie: nuñez comes after NUOZ
  // although Ñ sorts before O, yet ÁLVAREZ stays before AZUL.
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    SCOPED_TRACE(sorted[i]);
    EXPECT_EQ(compareKeys(KeyType::Character, sorted[i - 1], sorted[i]), -1);
  }
  EXPECT_EQ(compareKeys(KeyType::Character, "AB ", "AB "), 0);
  // Bytes would put the lower-case letter after every capital; the collation does not.
  EXPECT_EQ(compareKeys(KeyType::Character, "a", "B"), -1);
  EXPECT_EQ(compareKeys(KeyType::Logical, "F", "T"), -1);
}

// A character key that calls Descend() is ordered by its bytes: the descended digits of a date
// (0xC7..0xD0) are letters of the collation (Ç È..Ë Ì..Ï Ð) whose weights do not follow the bytes.
TEST(KeyTest, KeysThatCallDescendAreOrderedByTheirBytes) {
  struct Row {
    const char* keyExpr;
    KeyType type;
    KeyOrder order;
  } rows[] = {
      {"cRef + Descend(DToS( dFecStock ) )", KeyType::Character, KeyOrder::Bytes},
      {"cRef +descend ( DToS( dFecStock ) ) ", KeyType::Character, KeyOrder::Bytes},
      {"cRef + IIf( lCerrada, \"T\", \"F\" ) + DESCEND(DToS( dFecCierre ) )", KeyType::Character, KeyOrder::Bytes},
      {"cRef + DToS( dFecStock )", KeyType::Character, KeyOrder::Collation},
      {"Upper(cNombre)", KeyType::Character, KeyOrder::Collation},
      {"cDescend + cRef", KeyType::Character, KeyOrder::Collation},           // a field's name
      {"MiDescend(cRef)", KeyType::Character, KeyOrder::Collation},           // another routine
      {"cRef + \"Descend(\"", KeyType::Character, KeyOrder::Collation},      // a quoted text
      {"cRef + 'x' + Descend(cRef)", KeyType::Character, KeyOrder::Bytes},
      {"Descend(nSaldo)", KeyType::Numeric, KeyOrder::Bytes},
      {"dFecha", KeyType::Date, KeyOrder::Bytes},
  };
  // Only the text of the expression is examined, so the fields it names need not exist. Descend is
  // found in capitals or not and with blanks before its parenthesis. Numeric and Date tags go by
  // bytes whether or not it is called.
  for (const Row& r : rows) EXPECT_EQ(keyOrderOf(r.type, r.keyExpr), r.order) << r.keyExpr;

  // Descend("20050211") < Descend("20050210") < Descend("20050209"): newest first, by bytes only.
  const std::string newestFirst[] = {"\xCE\xD0\xD0\xCB\xD0\xCE\xCF\xCF", "\xCE\xD0\xD0\xCB\xD0\xCE\xCF\xD0",
                                     "\xCE\xD0\xD0\xCB\xD0\xCE\xD0\xC7"};
  // Each descended byte is 256 minus the digit's code: '0' (0x30) becomes D0, '1' CF and '9' C7.
  // These two keys differ only in the last byte, CF against D0.
  EXPECT_EQ(compareKeys(KeyOrder::Bytes, newestFirst[0], newestFirst[1]), -1);
  EXPECT_EQ(compareKeys(KeyOrder::Bytes, newestFirst[1], newestFirst[2]), -1);
  // The first difference is the seventh byte, CF against D0. By bytes the key of the 10th is the
  // lower one; the collation makes it the higher, which would put the older date first.
  EXPECT_EQ(compareKeys(KeyOrder::Collation, newestFirst[1], newestFirst[2]), 1);  // why not the collation
  // Only as many bytes as the prefix has are compared, two of the eight here.
  EXPECT_EQ(comparePrefix(KeyOrder::Bytes, newestFirst[1], "\xCE\xD0"), 0);
  EXPECT_EQ(comparePrefix(KeyOrder::Bytes, "A\xC9", "A\xC8"), 1);   // É and È: other bytes
  // A prefix ignores the accent altogether, whereas whole keys still tell ALVAREZ from ÁLVAREZ.
  EXPECT_EQ(comparePrefix(KeyOrder::Collation, "A\xC9", "A\xC8"), 0);  // the same letter
}

}  // namespace
}  // namespace dbf
