// The tooltips of the shell's hover-painting controls: the vertical menu's entries, the outlook
// bar's icons of the last row and the favourites bar's items, each shown where its control places
// it and gone when the mouse moves to something without one.
#include <gtest/gtest.h>

#include <QPoint>
#include <QWidget>

#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/kit/twindow.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "shell/favourites/rbfav.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tvmenu.h"

namespace {

class ShellTooltipsTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    shell::resetShellState();
    controls::resetToolTipTiming();
    shell::TVItem::resetIds();
    shell::TRbFavItem::resetIds();
    // The favourites bar keeps the user's items in the start folder: the test's own.
    frame::CPATHSTART(dir());
    frame::CCODUSER("07");
    host = controls::TWindow::New(0, 0, 600, 1000, "Pruebas");
  }
  void TearDown() override {
    controls::HideToolTip();
    controls::resetToolTipTiming();
    host.reset();
    shell::resetShellState();
    FrameTest::TearDown();
  }
  // The tooltip the control shows once the delay runs out; nullptr when none shows.
  static std::shared_ptr<controls::TC5Tooltip> shownFor(controls::TWindow& control) {
    if (controls::pendingToolTip() == &control) controls::toolTipDelayElapsed();
    return controls::currentToolTip();
  }
  // A point of the control in screen coordinates.
  static QPoint onScreen(controls::TWindow& control, int row, int col) {
    return control.widget()->mapToGlobal(QPoint(col, row));
  }
  std::shared_ptr<controls::TWindow> host;
};

TEST_F(ShellTooltipsTest, AVerticalMenuEntryShowsItsTooltipBesideTheMenu) {
  shell::TVMenuDef def;
  def.nWidth = 180;
  def.nHeight = 300;
  auto menu = shell::TVMenu::New(def, *host);
  shell::TVItemDef with;
  with.cCaption = "Facturas";
  with.cToolTip = "Abre las facturas";
  shell::TVItemDef without;
  without.cCaption = "Albaranes";
  auto first = shell::TVItem::New(with, menu.get());
  auto second = shell::TVItem::New(without, menu.get());
  menu->ResizeItems();

  menu->MouseMove(first->nTop() + 2, 40);
  auto tip = shownFor(*menu);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->cBody, "Abre las facturas");
  const QPoint at = onScreen(*menu, first->nTop(), menu->nWidth() + 3);
  EXPECT_EQ(tip->nTop(), at.y());
  EXPECT_EQ(tip->nLeft(), at.x());

  // An entry without tooltip: the one shown goes and none comes.
  menu->MouseMove(second->nTop() + 2, 40);
  EXPECT_FALSE(shownFor(*menu));
}

TEST_F(ShellTooltipsTest, AnOutlookIconOfTheLastRowShowsItsCaptionAboveIt) {
  auto bar = shell::TOutlookBar::New(0, 0, 163, 6 + 32 * 3, *host);  // two large buttons, two icons
  for (const char* name : {"Ventas", "Compras", "Almacén", "Tesorería "})
    bar->AddItem(name, "", "", [] {}, [](int) {});
  bar->layoutItems();
  const gui::Rect icon = bar->aItems[3].rect;
  bar->MouseMove(icon.top + 5, icon.left + 5);
  auto tip = shownFor(*bar);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->cBody, "Tesorería");
  const QPoint at = onScreen(*bar, icon.top - 15, icon.right + 3);
  EXPECT_EQ(tip->nTop(), at.y());
  EXPECT_EQ(tip->nLeft(), at.x());

  // A large button shows its caption already: no tooltip.
  const gui::Rect button = bar->aItems[0].rect;
  bar->MouseMove(button.top + 5, button.left + 60);
  EXPECT_FALSE(shownFor(*bar));
}

TEST_F(ShellTooltipsTest, AFavouriteShowsItsTooltipBodyAndFootBelowIt) {
  auto bar = shell::TRbFav::New(0, 0, 1000, 103, *host);
  auto item = bar->AddItem("Clientes");
  item->cToolTipEx = "Fichero de clientes";
  item->cFoot = "Pulse para abrir";
  bar->GetCoors();
  const gui::Rect r = item->barRect();
  bar->MouseMove(r.top + 5, r.left + 5);
  auto tip = shownFor(*bar);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->cHeader, "Clientes");
  EXPECT_EQ(tip->cBody, "Fichero de clientes");
  EXPECT_EQ(tip->cFoot, "Pulse para abrir");
  const QPoint at = onScreen(*bar, r.bottom + 10, r.right - 8);
  EXPECT_EQ(tip->nTop(), at.y());
  EXPECT_EQ(tip->nLeft(), at.x());

  bar->MouseMove(r.top + 5, 990);  // over nothing
  EXPECT_FALSE(controls::currentToolTip());
}

}  // namespace
