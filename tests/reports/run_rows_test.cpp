// The kept rows of a report run: texts sort trimmed and upper-cased with ties in row order, numbers by
// value with the overflow marker last, and the rows reach the result table whole, in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/number.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/fieldcodec.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "reports/run/run_rows.h"

namespace {

using base::Value;

class KeptRowsTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    ASSERT_TRUE(fixtures::makeTable(folder.file("Result.dbf"), {{"Colum1", 'C', 6, 0}, {"Colum2", 'N', 6, 2}}));
    dbf::UseOptions options;
    options.exclusive = true;
    ASSERT_TRUE(dbf::useTable(folder.file("Result.dbf"), options));
    area = dbf::currentArea();
  }
  void TearDown() override { dbf::resetEngine(); }

  fixtures::TempFolder folder;
  dbf::WorkArea* area = nullptr;
};

// Keys noted while the rows take their bytes sort as the rows' bytes would, also where a row's
// field was written afterwards another way (a value, the overflow marker) or without its digits.
TEST_F(KeptRowsTest, NotedKeysSortAsTheRowsBytes) {
  for (const bool everyRow : {false, true}) {
    SCOPED_TRACE(everyRow ? "every row noted" : "some rows written otherwise");
    reports::KeptRows noted(*area);
    reports::KeptRows plain(*area);
    noted.noteKey(0);
    noted.noteKey(1);
    dbf::Field text;
    text.type = 'C';
    text.length = 6;
    text.codec = dbf::FieldCodecKind::Text;
    dbf::Field number;
    number.type = 'N';
    number.length = 5;
    number.decimals = 2;
    number.codec = dbf::FieldCodecKind::Numeric;
    const char* const texts[] = {"beta  ", "Ana   ", " ana  ", "ANA   ", "alfa  ", "      ", "nu    ", "Nu  x "};
    unsigned seed = 5;
    for (int i = 0; i < 400; ++i) {
      seed = seed * 1103515245u + 12345u;
      const double amount = static_cast<double>(static_cast<int>((seed >> 8) % 20001) - 10000) / 100.0;
      std::string bytes(5, ' ');
      ASSERT_TRUE(dbf::encodeField(number, Value(amount), bytes.data()));
      double read = 0;
      std::int64_t units = 0;
      ASSERT_TRUE(reports::codecNumber(bytes.data(), bytes.size(), 2, read, &units)) << bytes;
      const char* name = texts[(seed >> 4) % 8];
      for (reports::KeptRows* rows : {&noted, &plain}) {
        const std::size_t row = rows->add();
        ASSERT_TRUE(rows->putCodecBytes(row, 0, text, name));
        const int how = everyRow ? 9 : static_cast<int>((seed >> 12) % 10);
        ASSERT_TRUE(rows->putCodecBytes(row, 1, number, bytes.data(), how == 0 ? nullptr : &units));
        if (how == 1) {
          ASSERT_TRUE(rows->put(row, 1, Value(amount * 3)));
        } else if (how == 2) {
          ASSERT_TRUE(rows->putOverflow(row, 1));
        } else if (how == 3) {
          ASSERT_TRUE(rows->put(row, 0, Value("zeta")));
        }
      }
    }
    for (const std::vector<int>& keys : std::vector<std::vector<int>>{{0}, {1}, {0, 1}, {1, 0}})
      EXPECT_EQ(noted.sortedOrder(keys), plain.sortedOrder(keys)) << keys.size() << " keys from " << keys[0];
  }
}

// A number's double written straight as the field's text is what writing its value gives: halves,
// negatives, values rounding to zero, too wide for the field, not a number.
TEST_F(KeptRowsTest, ANumberWrittenStraightIsItsValueWritten) {
  reports::KeptRows straight(*area);
  reports::KeptRows valued(*area);
  std::vector<double> numbers = {0, -0.0, 0.005, -0.005, 1.005, 2.675, -2.675, 99.99, 99.995, 999.99, -99.99, 1e300,
                                 -1e300, std::nan(""), 0.1 + 0.2, 12.344999, -0.004};
  unsigned seed = 9;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    numbers.push_back(static_cast<double>(static_cast<int>((seed >> 8) % 2000001) - 1000000) / 997.0);
  }
  for (const double n : numbers) {
    ASSERT_TRUE(straight.putNumber(straight.add(), 1, n)) << n;
    ASSERT_TRUE(valued.put(valued.add(), 1, Value(n))) << n;
  }
  // A text field takes no number either way.
  EXPECT_FALSE(straight.putNumber(0, 0, 1.5));
  ASSERT_TRUE(straight.writeTo(*area, {}));
  std::vector<std::string> written;
  for (std::uint32_t r = 1; r <= area->lastRec(); ++r) {
    ASSERT_TRUE(area->goTo(r));
    written.emplace_back(area->table().fieldBytes(1));
  }
  ASSERT_TRUE(area->zap());
  ASSERT_TRUE(valued.writeTo(*area, {}));
  for (std::uint32_t r = 1; r <= area->lastRec(); ++r) {
    ASSERT_TRUE(area->goTo(r));
    EXPECT_EQ(written[r - 1], area->table().fieldBytes(1)) << numbers[r - 1];
  }
}

TEST_F(KeptRowsTest, RowsSortByTheirValuesAndReachTheTableWhole) {
  reports::KeptRows rows(*area);
  struct In {
    const char* text;
    double number;
    bool overflow;
  };
  const std::vector<In> input = {{"beta", 1, false}, {"Ana", -10, false}, {" ana", -5, false},
                                 {"ANA ", 0, true},  {"alfa", 2.5, false}, {"", 3, false}};
  for (const In& in : input) {
    const std::size_t row = rows.add();
    ASSERT_TRUE(rows.put(row, 0, Value(in.text)));
    ASSERT_TRUE(in.overflow ? rows.putOverflow(row, 1) : rows.put(row, 1, Value(in.number)));
  }
  // Texts: the empty one first, the three spellings of "ana" tied and kept in row order.
  EXPECT_EQ(rows.sortedOrder({0}), (std::vector<std::size_t>{5, 4, 1, 2, 3, 0}));
  // Numbers: negatives first, the overflow marker after every number.
  EXPECT_EQ(rows.sortedOrder({1}), (std::vector<std::size_t>{1, 2, 0, 4, 5, 3}));
  // Both keys: the text, then the number within equal texts.
  EXPECT_EQ(rows.sortedOrder({0, 1}), (std::vector<std::size_t>{5, 4, 1, 2, 3, 0}));

  const std::vector<std::size_t> order = rows.sortedOrder({1});
  ASSERT_TRUE(rows.writeTo(*area, order));
  ASSERT_EQ(area->lastRec(), input.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(area->goTo(static_cast<std::uint32_t>(i + 1)));
    const In& in = input[order[i]];
    std::string text(in.text);
    text.resize(6, ' ');
    EXPECT_EQ(area->fieldGet(1).text(), text);
    EXPECT_EQ(area->table().isFieldOverflow(1), in.overflow);
    if (!in.overflow) {
      EXPECT_EQ(area->fieldGet(2).number(), in.number);
    }
  }
}

// Many rows over few texts: the rows are bucketed by the text and each bucket sorted; the order is the
// one of a plain stable sort by (text, number), ties in row order.
TEST_F(KeptRowsTest, ManyRowsOverFewTextsSortAsAPlainStableSortWould) {
  reports::KeptRows rows(*area);
  const std::vector<std::string> texts = {"b", "A", "a ", "c", ""};
  const std::vector<int> rankOf = {2, 1, 1, 3, 0};  // "", then "A" and "a " tied, "B", "C"
  std::vector<std::pair<int, double>> keys;
  unsigned seed = 7;
  for (int i = 0; i < 300; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t t = (seed >> 8) % texts.size();
    const double number = static_cast<double>(static_cast<int>((seed >> 12) % 41) - 20) / 4;
    const std::size_t row = rows.add();
    ASSERT_TRUE(rows.put(row, 0, Value(texts[t])));
    ASSERT_TRUE(rows.put(row, 1, Value(number)));
    keys.emplace_back(rankOf[t], number);
  }
  std::vector<std::size_t> expected(keys.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(), [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
  EXPECT_EQ(rows.sortedOrder({0, 1}), expected);
  // The same rows by the number alone, then by the text (no buckets: the first key is a number).
  std::stable_sort(expected.begin(), expected.end(), [&](std::size_t x, std::size_t y) {
    return std::make_pair(keys[x].second, keys[x].first) < std::make_pair(keys[y].second, keys[y].first);
  });
  EXPECT_EQ(rows.sortedOrder({1, 0}), expected);
}

// The quick sorts (keys packed into one word, or compared as doubles when they do not fit) give the
// order of the reference mode, which compares the rows' values one by one: texts of one word and
// longer, numbers blank, overflowing, minus zero and too many for one word, logicals.
TEST_F(KeptRowsTest, QuickSortsGiveTheReferenceOrder) {
  ASSERT_TRUE(dbf::closeArea(area->number()));
  ASSERT_TRUE(fixtures::makeTable(folder.file("Wide.dbf"), {{"Corto", 'C', 3, 0}, {"Largo", 'C', 11, 0}, {"Numero", 'N', 7, 2},
                                                             {"Grande", 'N', 20, 4}, {"Hecho", 'L', 1, 0}}));
  dbf::UseOptions options;
  options.exclusive = true;
  ASSERT_TRUE(dbf::useTable(folder.file("Wide.dbf"), options));
  dbf::WorkArea* wide = dbf::currentArea();
  reports::KeptRows quick(*wide);
  reports::KeptRows reference(*wide, true);
  const std::vector<std::string> shorts = {"b", "A", "a ", " a", "", "zz", "ZZ"};
  const std::vector<std::string> longs = {"alfa beta", "ALFA BETA", "  alfa", "omega", "", "alfa betas", "z"};
  unsigned seed = 11;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 2000; ++i) {
    for (reports::KeptRows* rows : {&quick, &reference}) (void)rows->add();
    const std::size_t row = quick.size() - 1;
    const unsigned kind = next(12);
    const double number = static_cast<double>(static_cast<int>(next(20001)) - 10000) / 100;
    const double big = static_cast<double>(static_cast<int>(next(2000001)) - 1000000) * 1234.5678;
    const bool hecho = next(2) == 0;
    const std::string corto = shorts[next(7)];
    const std::string largo = longs[next(7)];
    for (reports::KeptRows* rows : {&quick, &reference}) {
      ASSERT_TRUE(rows->put(row, 0, Value(corto)));
      ASSERT_TRUE(rows->put(row, 1, Value(largo)));
      if (kind == 0) {
        ASSERT_TRUE(rows->putOverflow(row, 2));
      } else if (kind != 1) {
        ASSERT_TRUE(rows->put(row, 2, Value(kind == 2 ? -0.0 : number)));
      }
      ASSERT_TRUE(kind == 3 ? rows->putOverflow(row, 3) : rows->put(row, 3, Value(big)));
      ASSERT_TRUE(rows->put(row, 4, Value(hecho)));
    }
  }
  const std::vector<std::vector<int>> sorts = {{0},       {1},       {2},          {3},          {4},       {0, 2},
                                               {2, 0},    {1, 3},    {4, 0, 2},    {3, 2, 1},    {0, 1, 4}, {4, 3, 2, 1, 0},
                                               {2, 3, 3}, {1, 1, 0}, {0, 1, 2, 3, 4}};
  for (const std::vector<int>& keys : sorts) {
    SCOPED_TRACE(::testing::PrintToString(keys));
    EXPECT_EQ(quick.sortedOrder(keys), reference.sortedOrder(keys));
  }
}

// A filter compares numbers rounded to six decimals; a number read from the codec's own digits with
// six decimals or fewer is compared as read, which is only sound when the rounding never changes it.
TEST(CodecNumbers, WithSixDecimalsOrFewerStayAsTheyAreRoundedToSix) {
  unsigned seed = 3;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 4;
  };
  for (int i = 0; i < 200000; ++i) {
    const int decimals = static_cast<int>(next() % 7);
    const int digits = 1 + static_cast<int>(next() % 15);
    std::string text;
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + (d == 0 && digits > decimals + 1 ? 1 + next() % 9 : next() % 10));
    while (static_cast<int>(text.size()) < decimals + 1) text.insert(text.begin(), '0');
    if (decimals > 0) text.insert(text.end() - decimals, '.');
    if (next() % 2 == 0 && text.find_first_not_of("0.") != std::string::npos) text.insert(text.begin(), '-');
    text.insert(0, std::string(next() % 4, ' '));
    double value = 0;
    ASSERT_TRUE(reports::codecNumber(text.data(), text.size(), decimals, value)) << text;
    ASSERT_EQ(base::roundHalfAway(value, 6), value) << text;
  }
}

namespace {

// The codec's own form of a number read plainly, as the rule says it: blanks, an optional minus,
// one digit or more without a leading zero (a zero alone), the point and exactly `decimals` digits,
// at most 15 digits in all, no minus before zero.
bool plainCodecNumber(const std::string& s, int decimals, std::int64_t& units) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const bool minus = s[i] == '-';
  if (minus) ++i;
  const std::size_t point = decimals > 0 ? s.size() - static_cast<std::size_t>(decimals) - 1 : s.size();
  if (decimals > 0 && (s.size() < static_cast<std::size_t>(decimals) + 2 || s[point] != '.')) return false;
  std::string digits = s.substr(i, point - std::min(point, i)) + (decimals > 0 ? s.substr(point + 1) : "");
  if (i >= point || digits.empty() || digits.size() > 15) return false;
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  if (point - i > 1 && s[i] == '0') return false;
  units = std::stoll(digits);
  if (minus && units == 0) return false;
  if (minus) units = -units;
  return true;
}

}  // namespace

// Number bytes of fields of every usual width, mutated one byte at a time into forms the codec does
// and does not write: codecNumber reads exactly the codec's forms, to the same units and value.
TEST(CodecNumbers, ReadExactlyTheCodecsOwnForms) {
  const char alphabet[] = {' ', '-', '.', '0', '1', '9', 'a', '*', '\0', '/', ':', ','};
  unsigned seed = 11;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  int read = 0;
  for (int k = 0; k < 300000; ++k) {
    const int length = 1 + static_cast<int>(next(20));
    const int decimals = static_cast<int>(next(std::min(length, 9)));
    std::string text(static_cast<std::size_t>(length), ' ');
    {
      // A value as the codec writes it, then perhaps a byte changed.
      const double value = static_cast<double>(static_cast<long long>(next(2000001)) - 1000000) /
                           std::pow(10.0, static_cast<double>(next(8)));
      dbf::Field f;
      f.type = 'N';
      f.length = length;
      f.decimals = decimals;
      f.codec = dbf::FieldCodecKind::Numeric;
      if (!dbf::encodeField(f, Value(value), text.data())) continue;
      if (next(3) == 0) text[next(static_cast<unsigned>(length))] = alphabet[next(sizeof alphabet)];
    }
    std::int64_t expectedUnits = 0;
    const bool expected = plainCodecNumber(text, decimals, expectedUnits);
    double value = 0;
    std::int64_t units = 0;
    ASSERT_EQ(reports::codecNumber(text.data(), text.size(), decimals, value, &units), expected)
        << "'" << text << "' with " << decimals << " decimals";
    if (!expected) continue;
    ++read;
    ASSERT_EQ(units, expectedUnits) << text;
    Value decoded;
    dbf::Field f;
    f.type = 'N';
    f.length = length;
    f.decimals = decimals;
    f.codec = dbf::FieldCodecKind::Numeric;
    dbf::decodeField(f, text.data(), decoded);
    ASSERT_EQ(value, decoded.number()) << text;
  }
  EXPECT_GT(read, 100000);
}

// A number field never written is blank: it sorts as the 0 the table reads from it, among numbers
// written with and without decimals.
TEST_F(KeptRowsTest, ABlankNumberSortsAsZero) {
  reports::KeptRows rows(*area);
  const std::vector<std::optional<double>> numbers = {0.25, std::nullopt, -0.5, 0, -0.01, 100};
  for (const std::optional<double>& n : numbers) {
    const std::size_t row = rows.add();
    if (n) {
      ASSERT_TRUE(rows.put(row, 1, Value(*n)));
    }
  }
  EXPECT_EQ(rows.sortedOrder({1}), (std::vector<std::size_t>{2, 4, 1, 3, 0, 5}));
}

}  // namespace

namespace {

// A number field's stored bytes, as the field codec writes the value.
std::string encoded(const dbf::Field& f, double value) {
  std::string bytes(static_cast<std::size_t>(f.length), ' ');
  if (!dbf::encodeField(f, Value(value), bytes.data())) return {};
  return bytes;
}

}  // namespace

TEST_F(KeptRowsTest, AFieldTakenByItsBytesIsWhatItsValueWouldHaveWritten) {
  // The source: the table's own N(8,2) and C(6); the result field of the number is wider.
  ASSERT_TRUE(fixtures::makeTable(folder.file("Wide.dbf"), {{"Colum1", 'C', 6, 0}, {"Colum2", 'N', 12, 2}}));
  dbf::UseOptions options;
  options.exclusive = true;
  ASSERT_TRUE(dbf::useTable(folder.file("Wide.dbf"), options));
  reports::KeptRows wide(*dbf::currentArea());
  dbf::Field number;
  number.type = 'N';
  number.length = 8;
  number.decimals = 2;
  number.codec = dbf::FieldCodecKind::Numeric;
  dbf::Field text;
  text.length = 6;
  text.codec = dbf::FieldCodecKind::Text;
  ASSERT_TRUE(wide.canTakeBytes(number, 1));
  ASSERT_TRUE(wide.canTakeBytes(text, 0));
  dbf::Field otherDecimals = number;
  otherDecimals.decimals = 3;
  dbf::Field tooWide = number;
  tooWide.length = 13;
  dbf::Field shorterText = text;
  shorterText.length = 5;
  EXPECT_FALSE(wide.canTakeBytes(otherDecimals, 1));
  EXPECT_FALSE(wide.canTakeBytes(tooWide, 1));
  EXPECT_FALSE(wide.canTakeBytes(shorterText, 0));
  EXPECT_FALSE(wide.canTakeBytes(number, 0));

  // Every value the codec writes goes across as the bytes its value would have given.
  std::vector<double> values = {0, 0.01, -0.01, 0.5, -0.5, 1, -1, 10, 99999.99, -9999.99, 123.45, 0.1, 0.2, 0.3};
  unsigned seed = 7;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    values.push_back(static_cast<double>(static_cast<int>((seed >> 4) % 2000000) - 1000000) / 100.0);
  }
  for (double value : values) {
    const std::string bytes = encoded(number, value);
    ASSERT_FALSE(bytes.empty()) << value;
    double read = -1;
    ASSERT_TRUE(reports::codecNumber(bytes.data(), bytes.size(), 2, read)) << bytes;
    Value decoded;
    dbf::decodeField(number, bytes.data(), decoded);
    ASSERT_EQ(read, decoded.number()) << bytes;
    const std::size_t row = wide.add();
    ASSERT_TRUE(wide.putBytes(row, 1, number, bytes.data())) << bytes;
    const std::size_t other = wide.add();
    ASSERT_TRUE(wide.put(other, 1, decoded));
    ASSERT_EQ(wide.get(row, 1).number(), wide.get(other, 1).number()) << bytes;
    std::string mine(12, ' ');
    ASSERT_TRUE(dbf::encodeField(wide.field(1), wide.get(row, 1), mine.data()));
    ASSERT_EQ(mine, encoded(wide.field(1), decoded.number())) << bytes;
  }
  // Texts go across as they are.
  const std::size_t row = wide.add();
  ASSERT_TRUE(wide.putBytes(row, 0, text, "Nu  x "));
  EXPECT_EQ(wide.get(row, 0).text(), "Nu  x ");

  // Bytes the codec would not have written are refused, the field left as it was.
  const std::vector<std::string> odd = {"   -0.00", "   012.5", "  012.50", "    1.5 ", "   1,50 ", "        ",
                                        "   1e2.0", "    .50 ", "   -.50 ", "********", "  - 1.00", "1.000000"};
  for (const std::string& bytes : odd) {
    double read = 0;
    EXPECT_FALSE(reports::codecNumber(bytes.data(), bytes.size(), 2, read)) << bytes;
    const std::size_t r = wide.add();
    EXPECT_FALSE(wide.putBytes(r, 1, number, bytes.data())) << bytes;
    EXPECT_EQ(wide.get(r, 1).number(), 0) << bytes;
  }
}
