// The kept rows of a report run: texts sort trimmed and upper-cased with ties in row order, numbers by
// value with the overflow marker last, and the rows reach the result table whole, in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "reports/run_rows.h"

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
