// The column browse's memo editor and the magnifier of a column with a picker, answered through
// the modal seam and written back to the table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QWidget>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/browse/tqzbrowse.h"
#include "controls_test_support.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/reset.h"

namespace {

using namespace controls;
using base::Value;

// Edits cells of a two-record table through the browse's modal editors and reads the records back
// to see what was written. The dialog runs inside the edit call, so a handler is installed first;
// it types, presses and looks at controls while the dialog is open. The edit call then returns
// whether the edit was accepted, and field() fetches the stored value. Each handler sits in its
// own block, so it is gone before the next one is set.
class TQZBrowseMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetForTableTests();
    path = folder.file("notas.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 3, 0}, {"MNOTAS", 'M', 10, 0}},
                                    {{Value("001"), Value("Primera")}, {Value("002"), Value("")}}));
    ASSERT_TRUE(dbf::useTable(path, {}));
    area = dbf::currentAreaNumber();
    wnd = TWindow::New(0, 0, 400, 300, "Notas");
  }
  void TearDown() override {
    // The window is missing if an assertion ended SetUp early, since TearDown runs even then. It
    // ends before the work areas are reset because its browse reads from one of them.
    if (wnd) wnd->End();
    dbf::resetWorkAreas();
    dbf::resetEngine();
    controls::test_support::resetKit();
  }
  // Moves the area to the record asked for and leaves it there.
  Value field(std::uint32_t recno, std::string_view name) {
    dbf::WorkArea* a = dbf::areaAt(area);
    EXPECT_TRUE(a->goTo(recno));
    Value v;
    EXPECT_TRUE(a->fieldGet(name, v));
    return v;
  }

  fixtures::TempFolder folder;
  std::string path;
  int area = 0;
  std::shared_ptr<TWindow> wnd;
};

TEST_F(TQZBrowseMemoTest, AMemoCellIsEditedInTheMemoEditorAndWrittenBack) {
  TCColumn code{"Cód.", "CCODIGO", "", 40};
  TCColumn notes{"Observaciones", "MNOTAS", "", 160};
  notes.lEdit = true;
  auto brw = TQZBrowse::New(0, 0, 220, 150, area, {code, notes}, *wnd);
  // Columns count from 1, so 2 is the memo column, the only one here that can be edited.
  brw->HiliteCell(2);
  std::string title, shown;
  {
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      title = run.title();
      shown = run.controlText(TQZBrowse::kMemoEdit);
      EXPECT_TRUE(run.typeText(TQZBrowse::kMemoEdit, "Primera\r\nSegunda línea"));
      EXPECT_TRUE(run.press(gui::IDOK));
    });
    EXPECT_TRUE(brw->EditCell());
  }
  EXPECT_EQ(title, "Editar: Observaciones");
  EXPECT_EQ(shown, "Primera");
  EXPECT_EQ(field(1, "MNOTAS").text(), "Primera\r\nSegunda línea");
  {
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      EXPECT_TRUE(run.typeText(TQZBrowse::kMemoEdit, "Descartado"));
      EXPECT_TRUE(run.press(gui::IDCANCEL));
    });
    // Cancelling returns false, and the text typed before it must not reach the table.
    EXPECT_FALSE(brw->EditCell());
  }
  EXPECT_EQ(field(1, "MNOTAS").text(), "Primera\r\nSegunda línea");
}

TEST_F(TQZBrowseMemoTest, TheMagnifierRunsTheColumnsPickerWithThePlusKey) {
  TCColumn code{"Cód.", "CCODIGO", "", 60};
  code.lEdit = true;
  std::vector<int> keys;
  // The picker sets the value of the edit control only; the table receives it when the dialog is
  // accepted.
  code.bChange = [&](int nKey, TGet& get) {
    keys.push_back(nKey);
    get.SetValue(Value("007"));
  };
  auto brw = TQZBrowse::New(0, 0, 220, 150, area, {code}, *wnd);
  bool sawLupa = false;
  {
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      sawLupa = run.control(TQZBrowse::kCellLupa) != nullptr;
      EXPECT_TRUE(run.press(TQZBrowse::kCellLupa));
      // The picker has already run when press() returns, so its value can be read at once.
      EXPECT_EQ(run.controlText(TQZBrowse::kCellGet), "007");
      EXPECT_TRUE(run.press(TQZBrowse::kCellAccept));
    });
    EXPECT_TRUE(brw->EditCell());
  }
  EXPECT_TRUE(sawLupa);
  // One entry means that the picker ran once, for the magnifier, and that neither opening nor
  // accepting the dialog called it.
  EXPECT_EQ(keys, (std::vector<int>{'+'}));
  EXPECT_EQ(field(1, "CCODIGO").text(), "007");
}

TEST_F(TQZBrowseMemoTest, TheLineEditorShowsAFieldsMagnifierWhileItHasTheFocus) {
  TCColumn notes{"Notas", "MNOTAS", "", 100};
  TCColumn code{"Cód.", "CCODIGO", "", 80};
  code.lEdit = true;
  std::vector<int> keys;
  code.bChange = [&](int nKey, TGet& get) {
    keys.push_back(nKey);
    get.SetValue(Value("009"));
  };
  auto brw = TQZBrowse::New(0, 0, 220, 150, area, {notes, code}, *wnd);
  // Control ids are a base plus the column's number from 1; the code is the second column, hence +
  // 2.
  const int lupaId = TQZBrowse::kLineLupaBase + 2, getId = TQZBrowse::kLineGetBase + 2;
  bool hiddenElsewhere = false, shownOnFocus = false, hiddenAgain = false;
  int narrowed = 0;
  {
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      gui::ControlWidget* lupa = run.control(lupaId);
      // A failure here leaves only the handler; the checks after the edit call still run.
      ASSERT_NE(lupa, nullptr);
      // The focus event is sent directly, so the test does not depend on the dialog being the
      // active window.
      auto focusIn = [](QWidget* w) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &in);
      };
      focusIn(run.control(TQZBrowse::kLineGetBase + 1)->widget());
      hiddenElsewhere = lupa->widget()->isHidden();
      focusIn(run.control(getId)->widget());
      shownOnFocus = !lupa->widget()->isHidden();
      // The column is 80 wide; what the field lacks of that is the room given to the magnifier. It
      // is measured now, while the magnifier shows.
      narrowed = 80 - run.control(getId)->widget()->width();
      EXPECT_TRUE(run.press(lupaId));
      EXPECT_EQ(run.controlText(getId), "009");
      focusIn(run.control(TQZBrowse::kLineGetBase + 1)->widget());
      hiddenAgain = lupa->widget()->isHidden();
      EXPECT_TRUE(run.press(TQZBrowse::kLineAccept));
    });
    EXPECT_TRUE(brw->lEditLine());
  }
  EXPECT_TRUE(hiddenElsewhere);
  EXPECT_TRUE(shownOnFocus);
  EXPECT_TRUE(hiddenAgain);
  // The magnifier takes the row height but at least 18: a row of 16 would give 18, a row of 24
  // gives 24.
  EXPECT_EQ(narrowed, std::max(brw->nHRow(), 18));
  EXPECT_EQ(keys, (std::vector<int>{'+'}));
  EXPECT_EQ(field(1, "CCODIGO").text(), "009");
}

}  // namespace
