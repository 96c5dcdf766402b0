// The browse with an estimated count: a large table opens reading only its first screen, the
// estimate is shown as one, and scrolling to the end finds the real last record.
#include <gtest/gtest.h>

#include <cstring>

#include "base/date.h"
#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/browse/twbrowseex.h"
#include "controls/kit/looks.h"
#include "controls_test_support.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "gui/device_context.h"
#include "gui/modal.h"
#include "gui/reset.h"

namespace {

using namespace controls;
using base::Value;

// A table of `count` records whose one field CCODIGO holds the record number: the engine creates
// the table and its header, and the records are written after it as the format lays them out, so
// that a million of them take a moment instead of a million appends. Records listed in `deleted`
// carry the deletion mark.
void makeNumberedTable(const std::string& path, std::uint32_t count, const std::vector<std::uint32_t>& deleted = {}) {
  ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 7, 0}}));
  std::string bytes = fixtures::readBytes(path);
  const std::size_t headerLength = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
  const std::size_t recordLength = static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8);
  ASSERT_EQ(recordLength, 8u);
  bytes.resize(headerLength);
  for (int i = 0; i < 4; ++i) bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
  bytes.reserve(headerLength + count * recordLength + 1);
  char record[9];
  std::size_t next = 0;
  for (std::uint32_t r = 1; r <= count; ++r) {
    const bool mark = next < deleted.size() && deleted[next] == r;
    if (mark) ++next;
    std::snprintf(record, sizeof record, "%c%-7u", mark ? '*' : ' ', r);
    bytes.append(record, 8);
  }
  bytes.push_back('\x1A');
  fixtures::writeBytes(path, bytes);
}

class BrowseEstimateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    expr::registerExprFunctions();
    dbf::resetWorkAreas();
    dbf::startEngine();
    wnd = TWindow::New(0, 0, 260, 200, "Lista");
  }
  void TearDown() override {
    wnd.reset();
    dbf::resetWorkAreas();
    dbf::resetEngine();
    controls::test_support::resetKit();
  }
  std::shared_ptr<TWBrowseEx> open(std::uint32_t count, const std::vector<std::uint32_t>& deleted = {}) {
    const std::string path = folder.file("grande.dbf");
    makeNumberedTable(path, count, deleted);
    EXPECT_TRUE(dbf::useTable(path, {}));
    return TWBrowseEx::NewTable(0, 0, 200, 150, dbf::currentAreaNumber(), {"CCODIGO"}, {"Código"}, {80}, *wnd, true);
  }
  static void paint(TWBrowse& b) {
    QImage image(b.nWidth(), b.nHeight(), QImage::Format_RGB32);
    gui::DeviceContext dc(&image);
    b.Paint(dc);
  }
  static std::string code(TWBrowse& b) { return base::trim(b.oSource->cellText(1)); }

  fixtures::TempFolder folder;
  std::shared_ptr<TWindow> wnd;
};

TEST_F(BrowseEstimateTest, AMillionRecordsOpenReadingOnlyTheFirstScreen) {
  auto b = open(1000000);
  paint(*b);
  auto* source = dynamic_cast<EstimatedTableSource*>(b->oSource.get());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(b->nCuenta(), kEstimatedCount);
  EXPECT_TRUE(b->lEstimated());
  // Only the rows painted were reached: nothing was counted.
  EXPECT_LE(source->knownRows(), b->nRowCount() + 1);
  EXPECT_EQ(b->nAt(), 1);
  EXPECT_EQ(code(*b), "1");
  // The estimate is never shown as a number of records.
  EXPECT_EQ(b->cCountText(), "más de " + std::to_string(source->knownRows()));
}

TEST_F(BrowseEstimateTest, EstimatesByTheLastRecordNumber) {
  struct Case {
    std::uint32_t records;
    long estimate;
  } cases[] = {{0, 0}, {3, 3}, {6, 6}, {40, kEstimatedCount}, {999, kEstimatedCount}, {5000, kEstimatedCount}};
  for (const Case& c : cases) {
    dbf::resetWorkAreas();
    const std::string path = folder.file("t" + std::to_string(c.records) + ".dbf");
    makeNumberedTable(path, c.records);
    ASSERT_TRUE(dbf::useTable(path, {}));
    dbf::WorkArea* area = dbf::currentArea();
    if (c.records > 2) {
      ASSERT_TRUE(area->goTo(2));
    }
    EXPECT_EQ(estimateRecordCount(*area, 8), c.estimate) << c.records;
    if (c.records > 2) {
      EXPECT_EQ(area->recNo(), 2u) << c.records;  // the pointer stays
    }
  }
}

TEST_F(BrowseEstimateTest, ASmallTableWhoseRowsFitReportsItsExactCount) {
  auto b = open(4);
  EXPECT_EQ(b->nCuenta(), 4);
  EXPECT_FALSE(b->lEstimated());
  EXPECT_EQ(b->cCountText(), "4");
}

TEST_F(BrowseEstimateTest, GoingToTheBottomFindsTheRealLastRecord) {
  auto b = open(5000);
  ASSERT_TRUE(b->lEstimated());
  b->GoBottom();
  EXPECT_EQ(b->nAt(), 5000);
  EXPECT_EQ(code(*b), "5000");
  EXPECT_FALSE(b->lEstimated());
  EXPECT_EQ(b->nLen(), 5000);
  EXPECT_EQ(b->cCountText(), "5000");
  // The last screen shows the last records, and a step further stays on the last one.
  EXPECT_EQ(b->nTopRow(), 5000 - b->nRowsVisible() + 1);
  b->GoDown();
  EXPECT_EQ(b->nAt(), 5000);
  b->GoTop();
  EXPECT_EQ(code(*b), "1");
}

TEST_F(BrowseEstimateTest, PagingDownMeetsTheEndOfATableOfFewRecordsThatLookedLarge) {
  // 30 records do not fit the browse: the estimate is the large number until the end is met.
  auto b = open(30);
  ASSERT_TRUE(b->lEstimated());
  for (int i = 0; i < 10; ++i) b->PageDown();
  EXPECT_EQ(b->nAt(), 30);
  EXPECT_EQ(code(*b), "30");
  EXPECT_EQ(b->nLen(), 30);
  paint(*b);  // painting the last screen asks for no row past the end
  EXPECT_EQ(b->nLen(), 30);
}

TEST_F(BrowseEstimateTest, DeletedRecordsAtTheEndAreNotPromised) {
  base::settings().deleted = true;
  auto b = open(1500, {1498, 1499, 1500});
  b->GoBottom();
  EXPECT_EQ(code(*b), "1497");
  EXPECT_EQ(b->nLen(), 1497);
}

}  // namespace

namespace {

TEST(BrowseRangeTest, TheRangeTestIsWrittenInTheTableLanguageOrNotAtAll) {
  struct Case {
    const char* name;
    BrowseRange range;
    const char* want;
  } cases[] = {
      {"texts", {"CCODIGO", Value("A"), Value("B")}, "CCODIGO >= \"A\" .AND. CCODIGO <= \"B\""},
      {"one value", {"CCODIGO", Value("A"), Value()}, "CCODIGO >= \"A\" .AND. CCODIGO <= \"A\""},
      {"a quote inside", {"CNOMBRE", Value("O\"Neil"), Value("P")}, "CNOMBRE >= 'O\"Neil' .AND. CNOMBRE <= \"P\""},
      {"both quotes", {"CNOMBRE", Value("a\"b'c"), Value("z")}, "CNOMBRE >= [a\"b'c] .AND. CNOMBRE <= \"z\""},
      {"every quote", {"CNOMBRE", Value("a\"b'c]"), Value("z")}, ""},
      {"dates", {"DFECHA", Value(base::sToD("20240228")), Value(base::sToD("20240301"))},
       "DTOS(DFECHA) >= \"20240228\" .AND. DTOS(DFECHA) <= \"20240301\""},
      {"numbers", {"NIMPORTE", Value(5), Value(12.5)}, "NIMPORTE >= 5 .AND. NIMPORTE <= 12.50"},
      {"one logical", {"LBAJA", Value(true), Value()}, "LBAJA == .T."},
      {"both logicals", {"LBAJA", Value(false), Value(true)}, ".T."},
      {"kinds differ", {"CCODIGO", Value("A"), Value(3)}, ""},
      {"not a field name", {"X)+QUIT(", Value("A"), Value("B")}, ""},
      {"no field", {"", Value("A"), Value("B")}, ""},
      {"no first value", {"CCODIGO", Value(), Value("B")}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(rangeTestText(c.range), c.want) << c.name;
}

TEST_F(BrowseEstimateTest, ARangeIsCountedWithinItsKeysAndAnEmptyOneHoldsNothing) {
  const std::string path = folder.file("rango.dbf");
  makeNumberedTable(path, 30);
  dbf::UseOptions exclusive;
  exclusive.exclusive = true;
  ASSERT_TRUE(dbf::useTable(path, exclusive));
  ASSERT_TRUE(dbf::currentArea()->createTag("CODIGO", "CCODIGO"));
  auto b = TWBrowseEx::NewTable(0, 0, 200, 150, dbf::currentAreaNumber(), {"CCODIGO"}, {"Código"}, {80}, *wnd, true);
  ASSERT_LT(b->nRowCount(), 11);
  ASSERT_GT(b->nRowCount(), 4);
  int told = 0;
  gui::ScopedModalHandler handler([&told](gui::ModalRun& run) {
    ++told;
    EXPECT_EQ(run.text(), "TWBrowse SetFilter() types don't match with current Index Key type!");
  });
  struct Case {
    Value first, last;
    long count;
    const char* firstCode;
  } cases[] = {
      {Value("3"), Value(), 2, "3"},                 // "3" and "30"
      {Value("9"), Value("9"), 1, "9"},
      {Value("25"), Value("28"), 4, "25"},
      {Value("X"), Value(), 0, ""},                  // nothing in the range
      {Value("2"), Value(), kEstimatedCount, "2"},   // "2", "20" ... "29": more than the rows
  };
  for (const Case& c : cases) {
    b->SetFilter("CCODIGO", c.first, c.last);
    EXPECT_EQ(b->nCuenta(), c.count) << c.first.text();
    if (c.count > 0) {
      EXPECT_EQ(code(*b), c.firstCode);
    }
  }
  EXPECT_EQ(told, 0);
  // Going to the bottom of the estimated range finds its real last record.
  b->SetFilter("CCODIGO", Value("2"));
  b->GoBottom();
  EXPECT_EQ(code(*b), "29");
  EXPECT_EQ(b->nCuenta(), 11);
  // A value of another type than the key is told, and the browse carries on.
  b->SetFilter("CCODIGO", Value(5));
  EXPECT_EQ(told, 1);
  // Without a field the whole table shows again.
  b->SetFilter();
  EXPECT_EQ(b->nCuenta(), kEstimatedCount);
  EXPECT_EQ(code(*b), "1");
}

}  // namespace
