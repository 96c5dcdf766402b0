// The column browse: cell navigation with frozen columns, and editing of a cell and of a line
// written back to the table, answered through the modal seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/browse/tqzbrowse.h"
#include "controls_test_support.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/messages.h"
#include "gui/modal.h"
#include "gui/reset.h"

namespace {

using namespace controls;
using base::Value;

class TQZBrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetForTableTests();
    path = folder.file("clientes.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 3, 0}, {"CNOMBRE", 'C', 20, 0}, {"NSALDO", 'N', 8, 2}},
                                    {{Value("001"), Value("Ana"), Value(10.5)},
                                     {Value("002"), Value("Benito"), Value(0)},
                                     {Value("003"), Value("Carmen"), Value(-3)}}));
    ASSERT_TRUE(dbf::useTable(path, {}));
    area = dbf::currentAreaNumber();
    wnd = TWindow::New(0, 0, 400, 300, "Clientes");
    TCColumn code{"Cód.", "CCODIGO", "", 40};
    TCColumn name{"Nombre", "CNOMBRE", "", 160};
    name.lEdit = true;
    name.nEditMove = 2;
    TCColumn balance{"Saldo", "NSALDO", "99999.99", 80};
    balance.lEdit = true;
    balance.lRight = true;
    brw = TQZBrowse::New(0, 0, 220, 150, area, {code, name, balance}, *wnd);
  }
  void TearDown() override {
    if (wnd) wnd->End();
    dbf::resetWorkAreas();
    dbf::resetEngine();
    controls::test_support::resetKit();
  }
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
  std::shared_ptr<TQZBrowse> brw;
};

TEST_F(TQZBrowseTest, TheCellMovesAcrossColumnsButNotIntoFrozenOnes) {
  EXPECT_TRUE(brw->lTCB);
  EXPECT_EQ(brw->nCell, 1);
  brw->nFreeze = 1;
  brw->GoRight();
  EXPECT_EQ(brw->nCell, 2);
  brw->GoRight();
  EXPECT_EQ(brw->nCell, 3);
  // The third column does not fit beside the first two in 216 pixels: the view scrolled, the
  // frozen code column stays at the left.
  EXPECT_EQ(brw->nColPos, 3);
  brw->GoRight();
  EXPECT_EQ(brw->nCell, 3);
  brw->GoLeft();
  brw->GoLeft();
  EXPECT_EQ(brw->nCell, 2);  // never into the frozen column from the right
  EXPECT_EQ(brw->nColPos, 2);
}

TEST_F(TQZBrowseTest, EditingACellWritesItToTheTableAndMovesDown) {
  brw->GoToRow(2);
  brw->HiliteCell(2);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    // The editor lies over the cell: right of the code column, on the second row.
    const QPoint at = brw->widget()->mapFromGlobal(run.window().mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(at, QPoint(TWBrowse::kEdge + 40, TWBrowse::kEdge + 2 * brw->nHRow()));
    EXPECT_EQ(run.window().size(), QSize(160, brw->nHRow()));
    EXPECT_EQ(run.controlText(TQZBrowse::kCellGet), "Benito              ");
    EXPECT_TRUE(run.typeText(TQZBrowse::kCellGet, "Bernardo"));
    EXPECT_TRUE(run.press(TQZBrowse::kCellAccept));
  });
  EXPECT_TRUE(brw->EditCell());
  EXPECT_EQ(field(2, "CNOMBRE").text(), "Bernardo            ");
  EXPECT_EQ(brw->nAt(), 3);  // the column moves down after an edit
  EXPECT_EQ(brw->oSource->cellText(2), "Carmen              ");
}

TEST_F(TQZBrowseTest, ACancelledEditOrAReadOnlyColumnWritesNothing) {
  brw->GoToRow(1);
  brw->HiliteCell(2);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_TRUE(run.typeText(TQZBrowse::kCellGet, "Otra"));
    run.close();
  });
  EXPECT_FALSE(brw->EditCell());
  EXPECT_EQ(field(1, "CNOMBRE").text(), "Ana                 ");
  brw->HiliteCell(1);  // the code column is not editable: no dialog at all
  EXPECT_FALSE(brw->EditCell());
}

TEST_F(TQZBrowseTest, EditingALineWritesEveryEditableCell) {
  brw->GoToRow(3);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    EXPECT_FALSE(run.control(TQZBrowse::kLineGetBase + 1)->isControlEnabled());  // the code
    EXPECT_TRUE(run.typeText(TQZBrowse::kLineGetBase + 2, "Carolina"));
    EXPECT_TRUE(run.typeText(TQZBrowse::kLineGetBase + 3, "25.75"));
    EXPECT_TRUE(run.press(TQZBrowse::kLineAccept));
  });
  EXPECT_TRUE(brw->lEditLine());
  EXPECT_EQ(field(3, "CCODIGO").text(), "003");
  EXPECT_EQ(field(3, "CNOMBRE").text(), "Carolina            ");
  EXPECT_DOUBLE_EQ(field(3, "NSALDO").number(), 25.75);
}

TEST_F(TQZBrowseTest, TheArrowsAndTabEndTheCellEditAsEnterDoes) {
  EXPECT_TRUE(TGet2::endsEdit(gui::VK_UP));
  EXPECT_TRUE(TGet2::endsEdit(gui::VK_DOWN));
  EXPECT_TRUE(TGet2::endsEdit(gui::VK_TAB));
  EXPECT_TRUE(TGet2::endsEdit(gui::VK_RETURN));
  EXPECT_FALSE(TGet2::endsEdit(gui::VK_TAB, true));  // Shift+Tab
  EXPECT_FALSE(TGet2::endsEdit(gui::VK_LEFT));
  EXPECT_FALSE(TGet2::endsEdit('A'));
  brw->GoToRow(1);
  brw->HiliteCell(2);
  brw->aColumns[1].nEditMove = 0;
  const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab};
  const char* names[] = {"Arriba", "Abajo", "Tabulador"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
      EXPECT_TRUE(run.typeText(TQZBrowse::kCellGet, names[i]));
      QKeyEvent key(QEvent::KeyPress, keys[i], Qt::NoModifier);
      QCoreApplication::sendEvent(run.control(TQZBrowse::kCellGet)->widget(), &key);
      EXPECT_FALSE(run.isOpen());
    });
    EXPECT_TRUE(brw->EditCell());
    EXPECT_EQ(base::trim(field(1, "CNOMBRE").text()), names[i]);
  }
}

// Right, Enter, a name typed key by key, Tab: the edit is written, the cell moves down and the
// browse has the keyboard again, so Down goes on to the next row without a click.
TEST_F(TQZBrowseTest, TheBrowseKeepsTheKeyboardAfterACellEditReachedByKeys) {
  const auto press = [](QWidget* w, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    (void)QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    (void)QCoreApplication::sendEvent(w, &up);
  };
  QWidget* browse = brw->widget();
  wnd->widget()->show();
  wnd->widget()->activateWindow();
  browse->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), browse);
  brw->GoToRow(1);
  press(browse, Qt::Key_Right);
  ASSERT_EQ(brw->nCell, 2);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    QWidget* field = run.control(TQZBrowse::kCellGet)->widget();
    for (QChar c : QString("Berta")) press(field, Qt::Key_A, QString(c));
    press(field, Qt::Key_Tab);
    EXPECT_FALSE(run.isOpen());
  });
  press(browse, Qt::Key_Return);
  EXPECT_EQ(base::trim(field(1, "CNOMBRE").text()), "Berta");
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), browse);
  EXPECT_EQ(brw->nAt(), 2);
  press(QApplication::focusWidget() ? QApplication::focusWidget() : browse->window(), Qt::Key_Down);
  EXPECT_EQ(brw->nAt(), 3);
}

// Enter held down on an editable cell, as the window system sends it: one press, then repeats, each
// either flagged as one or, as X sends them, a release and a press of the same server time. The press
// opens the editor; the repeats, whether they reach the editor's field or the browse (before the
// editor has the keyboard), neither accept it nor open another. A click on another row ends the
// editor unaccepted and makes that row the current one; nothing was written.
TEST_F(TQZBrowseTest, HoldingEnterOpensOneEditorAndAClickOnAnotherRowEndsIt) {
  unsigned long serverTime = 5000;
  const auto enter = [](QWidget* w, QEvent::Type type, bool flagged, unsigned long time) {
    QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), flagged);
    e.setTimestamp(time);
    (void)QCoreApplication::sendEvent(w, &e);
  };
  // One repeat of the held key: Qt's flag, or X's release and press at one time.
  const auto repeat = [&](QWidget* w, bool flagged) {
    serverTime += 40;
    if (!flagged) enter(w, QEvent::KeyRelease, false, serverTime);
    enter(w, QEvent::KeyPress, flagged, serverTime);
  };
  const auto click = [](QWidget* w, QPoint at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      (void)QCoreApplication::sendEvent(w, &e);
    }
  };
  QWidget* browse = brw->widget();
  wnd->widget()->show();
  QCoreApplication::processEvents();
  brw->GoToRow(1);
  brw->HiliteCell(2);
  int written = 0;
  brw->aColumns[1].bPostEdit = [&](const Value&) { ++written; };
  int editors = 0;
  bool openAfterRepeats = false;
  bool openAfterClick = true;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    if (++editors > 1) return;  // a second editor: counted, and closed by the seam
    QWidget* field = run.control(TQZBrowse::kCellGet)->widget();
    for (const bool flagged : {true, false, true, false}) {
      repeat(field, flagged);
      repeat(browse, flagged);
    }
    enter(field, QEvent::KeyRelease, false, serverTime += 30);
    EXPECT_FALSE(brw->EditCell());  // asked for again while open: none
    openAfterRepeats = run.isOpen();
    click(browse, QPoint(TWBrowse::kEdge + 60, TWBrowse::kEdge + 3 * brw->nHRow() + 3));
    openAfterClick = run.isOpen();
  });
  enter(browse, QEvent::KeyPress, false, serverTime);
  EXPECT_EQ(editors, 1);
  EXPECT_TRUE(openAfterRepeats);
  EXPECT_FALSE(openAfterClick);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(field(1, "CNOMBRE").text(), "Ana                 ");
  EXPECT_EQ(brw->nAt(), 3);
  // Repeats of a key held down since then open no editor either; a fresh press does.
  repeat(browse, true);
  repeat(browse, false);
  EXPECT_EQ(editors, 1);
  enter(browse, QEvent::KeyPress, false, serverTime += 300);
  EXPECT_EQ(editors, 2);
}

TEST(CellEditorFontTest, AtLeastFourteenPixelsBoldKeptOtherwiseWeight500) {
  struct Row {
    const char* id;
    gui::LogFont browse;
    int height;
    bool bold;
    int weight;
  };
  const Row rows[] = {
      {"small plain", {"Tahoma", -11, 0, false}, -14, false, 500},
      {"default size", {"Arial", 0, 0, false}, -14, false, 500},
      {"large plain", {"Arial", -18, 0, false}, -18, false, 500},
      {"cell height given", {"Arial", 16, 0, false}, -16, false, 500},
      {"small bold", {"Arial", -12, 0, true}, -14, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const gui::LogFont lf = cellEditorFont(row.browse);
    EXPECT_EQ(lf.face, row.browse.face);
    EXPECT_EQ(lf.height, row.height);
    EXPECT_EQ(lf.bold, row.bold);
    EXPECT_EQ(lf.weight, row.weight);
  }
}

TEST_F(TQZBrowseTest, AValueTheColumnRefusesKeepsTheEditorOpen) {
  brw->GoToRow(1);
  brw->HiliteCell(2);
  brw->aColumns[1].nEditMove = 0;
  brw->aColumns[1].bValid = [](const Value& v) { return !base::trim(v.textOr("")).empty(); };
  brw->aColumns[1].cError = "El nombre no puede quedar vacío";
  std::vector<std::string> told;
  int editors = 0;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    if (run.kind() != gui::ModalKind::Dialog || run.control(TQZBrowse::kCellGet) == nullptr) {
      told.push_back(run.text());
      run.close();
      return;
    }
    ++editors;
    EXPECT_TRUE(run.typeText(TQZBrowse::kCellGet, ""));
    EXPECT_TRUE(run.press(TQZBrowse::kCellAccept));
    EXPECT_TRUE(run.isOpen());  // refused: the editor stays
    EXPECT_TRUE(run.typeText(TQZBrowse::kCellGet, "Beatriz"));
    EXPECT_TRUE(run.press(TQZBrowse::kCellAccept));
    EXPECT_FALSE(run.isOpen());
  });
  EXPECT_TRUE(brw->EditCell());
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(told, (std::vector<std::string>{"El nombre no puede quedar vacío"}));
  EXPECT_EQ(field(1, "CNOMBRE").text(), "Beatriz             ");
}

TEST_F(TQZBrowseTest, ACellShowsItsValueThroughItsColumnsPicture) {
  EXPECT_EQ(brw->shownValue(3, Value(251.0)).textOr("?"), "  251.00");
  EXPECT_EQ(brw->shownValue(3, Value(10.5)).textOr("?"), "   10.50");
  EXPECT_EQ(brw->shownValue(2, Value("Ana")).textOr("?"), "Ana");  // no picture: as it is
  const Value picture = Value::makeArray({Value(1), Value(0), Value(0), Value("BMPSIACT"), Value(12)});
  EXPECT_TRUE(brw->shownValue(3, picture).isArray());
}

TEST_F(TQZBrowseTest, TheLineEditorsFieldsLieOverTheirColumns) {
  brw->GoToRow(1);
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    const QWidget* code = run.control(TQZBrowse::kLineGetBase + 1)->widget();
    const QWidget* name = run.control(TQZBrowse::kLineGetBase + 2)->widget();
    const QWidget* balance = run.control(TQZBrowse::kLineGetBase + 3)->widget();
    EXPECT_EQ(code->geometry().left(), 0);
    EXPECT_EQ(code->width(), 40);
    EXPECT_EQ(name->geometry().left(), 40);
    EXPECT_EQ(name->width(), 160);
    EXPECT_EQ(balance->geometry().left(), 200);
    EXPECT_EQ(balance->width(), 80);
    run.close();
  });
  EXPECT_FALSE(brw->lEditLine());
}

TEST_F(TQZBrowseTest, TheColumnBrowsePaintsItsOwnSelectedCell) {
  brw->GoToRow(2);
  brw->HiliteCell(2);
  QImage image(brw->nClientWidth(), brw->nClientHeight(), QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    gui::DeviceContext dc(&image);
    brw->DrawSelect(dc);
  }
  const int y = brw->nHeaderHeight() + brw->nHRow() + brw->nHRow() / 2;
  // Only the active cell (the name) is on the selection's background; the code cell is not filled.
  EXPECT_EQ(gui::fromQColor(image.pixelColor(40 + 150, y)), gui::Color{8421504});
  EXPECT_EQ(gui::fromQColor(image.pixelColor(20, y)), gui::rgb(0, 0, 0));
}

TEST_F(TQZBrowseTest, ARecordLockedByAnotherUserIsNotWritten) {
  dbf::UseOptions other;
  other.alias = "OTRO";
  ASSERT_TRUE(dbf::useTable(path, other));
  dbf::WorkArea* holder = dbf::currentArea();
  ASSERT_TRUE(holder->rLock(1));
  brw->GoToRow(1);
  brw->HiliteCell(2);
  std::vector<std::string> boxes;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::MessageBox) {
      boxes.push_back(run.title() + ": " + run.text());
      run.pressButton(1);
      return;
    }
    EXPECT_TRUE(run.typeText(TQZBrowse::kCellGet, "Nadie"));
    EXPECT_TRUE(run.press(TQZBrowse::kCellAccept));
  });
  EXPECT_FALSE(brw->EditCell());
  EXPECT_EQ(boxes, (std::vector<std::string>{"Reintente: Registro en uso"}));
  ASSERT_TRUE(holder->unlock());
  EXPECT_EQ(field(1, "CNOMBRE").text(), "Ana                 ");
}

TEST_F(TQZBrowseTest, ADoubleClickOnAHeadingTakesThatColumnsOrder) {
  // The table again in the same area, for this process alone, to index it.
  ASSERT_TRUE(dbf::selectArea(area));
  dbf::UseOptions alone;
  alone.exclusive = true;
  alone.newArea = false;
  ASSERT_TRUE(dbf::useTable(path, alone));
  dbf::WorkArea* a = dbf::areaAt(area);
  ASSERT_TRUE(a->createTag("SALDO", "NSALDO"));
  ASSERT_TRUE(a->setOrderNumber(0));
  brw->Refresh();
  const auto dblClick = [&](int x, int y) { brw->HandleEvent(gui::WM_LBUTTONDBLCLK, 0, gui::makeLParam(x, y)); };
  // The code column has no tag of its own: nothing changes.
  dblClick(TWBrowse::kEdge + 10, TWBrowse::kEdge + 3);
  EXPECT_EQ(a->orderNumber(), 0);
  // The balance column's heading: the rows follow the balance.
  dblClick(TWBrowse::kEdge + 210, TWBrowse::kEdge + 3);
  EXPECT_EQ(a->orderNumber(), a->orderNumberOf("SALDO"));
  EXPECT_EQ(brw->nAt(), 1);
  EXPECT_EQ(brw->oSource->cellText(2), "Carmen              ");
  // On a row, a double-click action of the caller's runs instead of the editor.
  int runs = 0;
  brw->bLDblClick = [&](int, int, unsigned) { ++runs; };
  brw->HiliteCell(2);
  gui::ScopedModalHandler handler([&](gui::ModalRun&) { ADD_FAILURE() << "no editor expected"; });
  dblClick(TWBrowse::kEdge + 60, TWBrowse::kEdge + brw->nHRow() + 3);
  EXPECT_EQ(runs, 1);
}

}  // namespace
