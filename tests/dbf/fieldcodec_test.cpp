// Field bytes to values and back: one row per type and edge (encoding, then decoding what was stored).
#include <gtest/gtest.h>

#include <string>

#include "base/date.h"
#include "dbf/dbfheader.h"
#include "dbf/fieldcodec.h"

namespace {

dbf::Field makeField(char type, int length, int decimals = 0) {
  dbf::Field f;
  f.name = "F";
  f.type = type;
  f.length = length;
  f.decimals = decimals;
  f.offset = 1;
  f.codec = dbf::codecFor(type, length);
  return f;
}

std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

struct CodecRow {
  const char* what;
  char type;
  int length;
  int decimals;
  base::Value written;
  std::string stored;   // bytes after the write
  base::Value readBack; // value read from those bytes
};

TEST(FieldCodecTest, WritesAndReadsEveryType) {
  const base::Date day = base::makeDate(2011, 3, 1);
  const CodecRow rows[] = {
      {"text padded", 'C', 6, 0, base::Value("Ana"), "Ana   ", base::Value("Ana   ")},
      {"text cut", 'C', 3, 0, base::Value("Bernardo"), "Ber", base::Value("Ber")},
      {"text keeps every byte", 'C', 4, 0, base::Value(std::string("\0\x1A\xFF ", 4)), std::string("\0\x1A\xFF ", 4),
       base::Value(std::string("\0\x1A\xFF ", 4))},
      {"numeric", 'N', 8, 2, base::Value(12.5), "   12.50", base::Value(12.5)},
      {"numeric negative", 'N', 8, 2, base::Value(-3.0), "   -3.00", base::Value(-3.0)},
      {"numeric rounds half away", 'N', 6, 2, base::Value(2.675), "  2.68", base::Value(2.68)},
      {"numeric clamped", 'N', 5, 2, base::Value(1234.0), "99.99", base::Value(99.99)},
      {"float", 'F', 10, 3, base::Value(1.5), "     1.500", base::Value(1.5)},
      {"date", 'D', 8, 0, base::Value(day), "20110301", base::Value(day)},
      {"empty date", 'D', 8, 0, base::Value(base::Date{}), "        ", base::Value(base::Date{})},
      {"logical true", 'L', 1, 0, base::Value(true), "T", base::Value(true)},
      {"logical false", 'L', 1, 0, base::Value(false), "F", base::Value(false)},
      {"integer", 'I', 4, 0, base::Value(42), bytesOf({0x2A, 0, 0, 0}), base::Value(42)},
      {"integer negative", 'I', 4, 0, base::Value(-2), bytesOf({0xFE, 0xFF, 0xFF, 0xFF}), base::Value(-2)},
      {"integer rounded", 'I', 4, 0, base::Value(2.5), bytesOf({3, 0, 0, 0}), base::Value(3)},
      {"double", 'B', 8, 2, base::Value(1.5), bytesOf({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), base::Value(1.5)},
      {"currency", 'Y', 8, 0, base::Value(1.5), bytesOf({0x98, 0x3A, 0, 0, 0, 0, 0, 0}), base::Value(1.5)},
      {"currency four decimals", 'Y', 8, 0, base::Value(-0.00005), bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
       base::Value(-0.0001)},
      {"date-time from a date", 'T', 8, 0, base::Value(day), bytesOf({0x46, 0x78, 0x25, 0, 0, 0, 0, 0}), base::Value(day)},
      {"date-time from text", 'T', 8, 0, base::Value("20110301010000"),
       bytesOf({0x46, 0x78, 0x25, 0, 0x80, 0xEE, 0x36, 0}), base::Value(day)},
  };
  for (const CodecRow& row : rows) {
    SCOPED_TRACE(row.what);
    const dbf::Field f = makeField(row.type, row.length, row.decimals);
    std::string bytes(static_cast<std::size_t>(row.length), '?');
    ASSERT_TRUE(dbf::encodeField(f, row.written, bytes.data()));
    EXPECT_EQ(bytes, row.stored);
    base::Value back;
    dbf::decodeField(f, bytes.data(), back);
    EXPECT_TRUE(base::exactlyEquals(back, row.readBack)) << back.typeLetter();
  }
}

struct WrongTypeRow {
  char type;
  int length;
  base::Value value;
};

TEST(FieldCodecTest, WrongTypesLeaveTheBytesAlone) {
  const WrongTypeRow rows[] = {
      {'C', 3, base::Value(1.0)}, {'N', 5, base::Value("12")},  {'D', 8, base::Value("20110301")},
      {'L', 1, base::Value(1.0)}, {'I', 4, base::Value("1")},   {'T', 8, base::Value("2011-03-01")},
      {'M', 10, base::Value("memo text goes through the memo file")},
  };
  for (const WrongTypeRow& row : rows) {
    const dbf::Field f = makeField(row.type, row.length);
    std::string bytes(static_cast<std::size_t>(row.length), '?');
    EXPECT_FALSE(dbf::encodeField(f, row.value, bytes.data())) << row.type;
    EXPECT_EQ(bytes, std::string(static_cast<std::size_t>(row.length), '?'));
  }
}

struct ReadRow {
  const char* what;
  char type;
  int length;
  std::string bytes;
  base::Value expected;
};

TEST(FieldCodecTest, ReadsWhatOtherWritersLeave) {
  const ReadRow rows[] = {
      {"blank number", 'N', 5, "     ", base::Value(0.0)},
      {"overflow asterisks", 'N', 3, "***", base::Value(0.0)},
      {"NUL-filled number", 'N', 3, std::string(3, '\0'), base::Value(0.0)},
      {"damaged date", 'D', 8, "2011AB01", base::Value(base::Date{})},
      {"unset logical", 'L', 1, "?", base::Value(false)},
      {"blank logical", 'L', 1, " ", base::Value(false)},
      {"lower-case yes", 'L', 1, "y", base::Value(true)},
      {"zero date-time", 'T', 8, std::string(8, '\0'), base::Value(base::Date{})},
      {"date-time out of range", 'T', 8, bytesOf({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}), base::Value(base::Date{})},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(row.what);
    base::Value v;
    dbf::decodeField(makeField(row.type, row.length), row.bytes.data(), v);
    EXPECT_TRUE(base::exactlyEquals(v, row.expected));
  }
}

struct MemoPointerRow {
  int length;
  std::string bytes;
  std::uint32_t block;
  bool valid;
};

TEST(FieldCodecTest, MemoPointersInBothForms) {
  const MemoPointerRow rows[] = {
      {10, "         8", 8, true},
      {10, "          ", 0, true},
      {10, std::string(10, '\0'), 0, true},
      {10, "0000000123", 123, true},
      {10, "    12 345", 0, false},
      {10, "     abcde", 0, false},
      {10, "9999999999", 0, false},  // beyond 32 bits
      {4, bytesOf({8, 0, 0, 0}), 8, true},
      {4, bytesOf({0, 1, 0, 0}), 256, true},
  };
  for (const MemoPointerRow& row : rows) {
    const dbf::Field f = makeField('M', row.length);
    bool valid = false;
    EXPECT_EQ(dbf::decodeMemoBlock(f, row.bytes.data(), &valid), row.block) << row.bytes;
    EXPECT_EQ(valid, row.valid) << row.bytes;
    if (row.valid && row.block != 0) {
      std::string out(static_cast<std::size_t>(row.length), '?');
      dbf::encodeMemoBlock(f, row.block, out.data());
      EXPECT_EQ(dbf::decodeMemoBlock(f, out.data()), row.block);
    }
  }
  std::string none(10, '?');
  dbf::encodeMemoBlock(makeField('M', 10), 0, none.data());
  EXPECT_EQ(none, std::string(10, ' '));
}

TEST(FieldCodecTest, BlankFieldsByKind) {
  std::string c(3, '?'), i(4, '?'), m4(4, '?'), m10(10, '?');
  dbf::blankField(makeField('C', 3), c.data());
  dbf::blankField(makeField('I', 4), i.data());
  dbf::blankField(makeField('M', 4), m4.data());
  dbf::blankField(makeField('M', 10), m10.data());
  EXPECT_EQ(c, "   ");
  EXPECT_EQ(i, std::string(4, '\0'));
  EXPECT_EQ(m4, std::string(4, '\0'));
  EXPECT_EQ(m10, std::string(10, ' '));
}

// A numeric text counts as written by the field exactly when writing the number it reads as gives the
// same bytes back: checked over every text of a small alphabet for narrow fields, then on the forms
// other programs leave, and by name on the cases that decide it.
std::string rewritten(const dbf::Field& f, const std::string& stored) {
  base::Value v;
  dbf::decodeField(f, stored.data(), v);
  std::string out(static_cast<std::size_t>(f.length), '?');
  EXPECT_TRUE(dbf::encodeField(f, v, out.data()));
  return out;
}

TEST(FieldCodecTest, ANumberTextCountsAsWrittenExactlyWhenItsValueWritesIt) {
  const char alphabet[] = {' ', '-', '.', '0', '1', '5', '9', '+', '*'};
  int accepted = 0;
  for (int width = 1; width <= 5; ++width) {
    for (int decimals = 0; decimals <= 3; ++decimals) {
      const dbf::Field f = makeField('N', width, decimals);
      std::string text(static_cast<std::size_t>(width), ' ');
      std::size_t combos = 1;
      for (int i = 0; i < width; ++i) combos *= sizeof alphabet;
      for (std::size_t n = 0; n < combos; ++n) {
        std::size_t k = n;
        for (int i = 0; i < width; ++i, k /= sizeof alphabet) text[static_cast<std::size_t>(i)] = alphabet[k % sizeof alphabet];
        if (dbf::isEncodedNumberText(text, decimals)) {
          ++accepted;
          EXPECT_EQ(rewritten(f, text), text) << "\"" << text << "\" N(" << width << "," << decimals << ")";
        } else if (rewritten(f, text) == text && text.find_first_not_of(' ') != std::string::npos &&
                   (decimals == 0 || width >= decimals + 2)) {
          // Texts the check leaves to the value's write must be rare forms, never the common ones
          // (a field too narrow for its decimals is written in a shape of its own, always by value).
          EXPECT_TRUE(text.find('*') != std::string::npos || text.find('-') != std::string::npos ||
                      text.find('.') == std::string::npos)
              << "\"" << text << "\" N(" << width << "," << decimals << ") is written as it stands";
        }
      }
    }
  }
  EXPECT_GT(accepted, 1000);

  const struct {
    const char* text;
    int decimals;
    bool written;
  } rows[] = {
      {"  12.50", 2, true},  {" -12.50", 2, true},   {"   0.00", 2, true},  {"  -0.50", 2, true},
      {"  -0.00", 2, false}, {"0012.50", 2, false},  {"  12.5 ", 2, false}, {"   12.5", 2, false},
      {"   .50", 2, false},  {"  +1.50", 2, false},  {"*******", 2, false}, {"       ", 2, false},
      {"   1250", 0, true},  {"      0", 0, true},   {"     -0", 0, false}, {"  1250.", 0, false},
      {" 123456789012345", 0, true},                 {"1234567890123456", 0, false},
      {"1234567890123.45", 2, true},                 {"12345678901234.56", 2, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(dbf::isEncodedNumberText(row.text, row.decimals), row.written) << row.text;
    if (row.written) {
      const dbf::Field f = makeField('N', static_cast<int>(std::string(row.text).size()), row.decimals);
      EXPECT_EQ(rewritten(f, row.text), row.text);
    }
  }
}

}  // namespace
