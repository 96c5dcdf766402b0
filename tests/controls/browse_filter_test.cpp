// The record browse's range filter over a table: the rows of a key range in the current order,
// the whole table again without a field, and values of another type than the key told to the user.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/browse/table_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "gui/modal.h"
#include "gui/reset.h"

namespace {

using namespace controls;
using base::Value;

// Each test starts from a fresh table of five records with the codes A1, B1, B2, B3 and C1,
// ordered by a tag on CCODIGO and shown in a browse. The tests narrow the browse with SetFilter
// and read the outcome back through nLen and the source's cells, while a modal handler catches the
// message boxes SetFilter may open.
class BrowseFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetForTableTests();
    path = folder.file("articulos.dbf");
    std::vector<std::vector<Value>> rows;
    for (const char* code : {"A1", "B1", "B2", "B3", "C1"}) rows.push_back({Value(code), Value(std::string("art. ") + code)});
    ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 2, 0}, {"CNOMBRE", 'C', 20, 0}}, rows));
    dbf::UseOptions alone;
    alone.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path, alone));
    dbf::WorkArea* a = dbf::currentArea();
    ASSERT_TRUE(a->createTag("CODIGO", "CCODIGO"));
    // SetFilter compares its bounds with the keys of the current order, so the tag is made current
    // before the browse is built on the area.
    ASSERT_TRUE(a->setOrderNumber(a->orderNumberOf("CODIGO")));
    wnd = TWindow::New(0, 0, 300, 260, "Artículos");
    browse = TWBrowse::New(0, 0, 250, 200, std::make_shared<TableSource>(a->number(), std::vector<std::string>{"CCODIGO", "CNOMBRE"}),
                           {"Código", "Nombre"}, {50, 150}, *wnd, true);
  }
  // TearDown also runs when an ASSERT in SetUp fails, and then wnd may still be empty. The window
  // ends before the work areas are reset, because the browse's source reads from one of them.
  void TearDown() override {
    if (wnd) wnd->End();
    dbf::resetWorkAreas();
    dbf::resetEngine();
    controls::test_support::resetKit();
  }

  fixtures::TempFolder folder;
  std::string path;
  std::shared_ptr<TWindow> wnd;
  std::shared_ptr<TWBrowse> browse;
};

TEST_F(BrowseFilterTest, TheBrowseShowsTheKeyRangeAndTheWholeTableAgainWithoutAField) {
  int told = 0;
  gui::ScopedModalHandler handler([&told](gui::ModalRun&) { ++told; });
  // With an empty last value the first one closes the range as well, so B2 gives one row. B5 to B9
  // falls between B3 and C1 and holds no key.
  struct Case {
    const char* id;
    Value first, last;
    long rows;
    const char* firstCode;
  } cases[] = {
      {"from B1 to B3", Value("B1"), Value("B3"), 3, "B1"},
      {"B2 alone", Value("B2"), Value(), 1, "B2"},
      {"nothing between", Value("B5"), Value("B9"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Leaving the first row beforehand makes the nAt check below meaningful: SetFilter itself has
    // to bring the browse to row 1 of the range.
    browse->GoToRow(2);
    browse->SetFilter("CCODIGO", c.first, c.last);
    EXPECT_EQ(browse->nLen(), c.rows);
    if (c.rows > 0) {
      EXPECT_EQ(browse->nAt(), 1);
      EXPECT_EQ(browse->oSource->cellText(1), c.firstCode);
    }
  }
  browse->SetFilter();
  EXPECT_EQ(browse->nLen(), 5);
  EXPECT_EQ(told, 0);
}

TEST_F(BrowseFilterTest, ValuesOfAnotherTypeThanTheKeyAreToldAndTheBrowseCarriesOn) {
  std::vector<std::string> told;
  gui::ScopedModalHandler handler([&told](gui::ModalRun& run) {
    told.push_back(run.text());
    run.close();
  });
  // Both bounds are numbers against a character key, yet one call tells the user only once.
  browse->SetFilter("CCODIGO", Value(1), Value(3));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "TWBrowse SetFilter() types don't match with current Index Key type!");
  browse->SetFilter();
  EXPECT_EQ(browse->nLen(), 5);
}

}  // namespace
