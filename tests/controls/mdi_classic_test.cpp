// The classic look's window commands of the main frame: tiling and cascading as tables, the
// minimised windows' bars along the foot, the next window, and the frame's commands on real windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/mdi/mdi_classic.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls_test_support.h"
#include "gui/messages.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// ---- The arithmetic ------------------------------------------------------------------------------

struct TileRow {
  const char* id;
  int width, height, n;
  // True builds rows and numbers the windows along them; false builds columns and numbers them
  // downwards.
  bool horizontal;
  // A Placement reads top, left, width, height, so {0, 500, 500, 600} starts at the top edge, 500
  // pixels from the left. The list order is the window order.
  std::vector<Placement> expected;
};

TEST(MdiClassicArithmetic, TileTable) {
  // Division leftovers go to the last cell. In "five in rows" the lower row splits 1000 by three:
  // 333, 333, and the third starts at 666 and takes 334, so no strip stays empty at the right.
  const TileRow rows[] = {
      {"one", 1000, 600, 1, false, {{0, 0, 1000, 600}}},
      {"two side by side", 1000, 600, 2, false, {{0, 0, 500, 600}, {0, 500, 500, 600}}},
      {"three one under the other", 1000, 600, 3, true, {{0, 0, 1000, 200}, {200, 0, 1000, 200}, {400, 0, 1000, 200}}},
      {"four as a grid", 1000, 600, 4, false,
       {{0, 0, 500, 300}, {300, 0, 500, 300}, {0, 500, 500, 300}, {300, 500, 500, 300}}},
      // Five side by side: two columns, the last one holds three.
      {"five, last column longer", 1000, 600, 5, false,
       {{0, 0, 500, 300}, {300, 0, 500, 300}, {0, 500, 500, 200}, {200, 500, 500, 200}, {400, 500, 500, 200}}},
      {"five in rows", 1000, 600, 5, true,
       {{0, 0, 500, 300}, {0, 500, 500, 300}, {300, 0, 333, 300}, {300, 333, 333, 300}, {300, 666, 334, 300}}},
      {"none", 1000, 600, 0, false, {}},
  };
  for (const TileRow& r : rows) EXPECT_EQ(tileClassic(r.width, r.height, r.n, r.horizontal), r.expected) << r.id;
}

// Neither 997 nor 611 divides evenly by any number from 2 to 12, so each split leaves a remainder
// that the tiling has to hand to some cell.
TEST(MdiClassicArithmetic, TilesCoverTheAreaWithoutOverlapForOneToTwelveWindows) {
  for (bool horizontal : {false, true})
    for (int n = 1; n <= 12; ++n) {
      const std::vector<Placement> cells = tileClassic(997, 611, n, horizontal);
      ASSERT_EQ(static_cast<int>(cells.size()), n);
      long area = 0;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        // Widened to long before the multiplication, so the product is not computed in int.
        area += static_cast<long>(cells[i].width) * cells[i].height;
        EXPECT_GT(cells[i].width, 0);
        EXPECT_GT(cells[i].height, 0);
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
          const Placement& a = cells[i];
          const Placement& b = cells[j];
          // Touching edges count as apart: a cell ending at 498 and one starting at 498 do not
          // overlap.
          const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
                             b.top + b.height <= a.top;
          EXPECT_TRUE(apart) << n << " windows, cells " << i << " and " << j;
        }
      }
      // Together with the overlap check this shows that rounding loses nothing: cells that do not
      // overlap must add up to 997 × 611 = 609167.
      EXPECT_EQ(area, 997L * 611L) << n << (horizontal ? " in rows" : " in columns");
    }
}

TEST(MdiClassicArithmetic, CascadeStepsDownAndStartsAgain) {
  // 600 high: 600 / 78 = 7 steps; every window 7 steps smaller than the area.
  const std::vector<Placement> cells = cascadeClassic(1000, 600, 9);
  ASSERT_EQ(cells.size(), 9u);
  // Seven steps of 26 are 182, which leaves 818 by 418.
  EXPECT_EQ(cells[0], (Placement{0, 0, 1000 - 7 * 26, 600 - 7 * 26}));
  EXPECT_EQ(cells[1], (Placement{26, 26, 818, 418}));
  // The eighth window starts at 182, and 182 + 818 = 1000 brings it exactly to the right edge.
  // That makes eight places, 0 to 7, before the sequence returns to the corner.
  EXPECT_EQ(cells[7], (Placement{182, 182, 818, 418}));
  EXPECT_EQ(cells[8], (Placement{0, 0, 818, 418}));  // back at the corner
  // A tiny area still gives windows of at least a bar's size.
  EXPECT_EQ(cascadeClassic(100, 50, 1)[0], (Placement{0, 0, kMdiIconWidth, kMdiIconHeight}));
}

TEST(MdiClassicArithmetic, IconsFillTheFootLeftToRightThenUpwards) {
  // The arguments are the area's width and height and the bar's index from 0. A width of 500 holds
  // three bars of 160, so index 2 is at left 320, and index 3 opens a second row at 600 - 2 × 24 =
  // 552.
  EXPECT_EQ(iconSlot(500, 600, 0), (Placement{576, 0, 160, 24}));
  EXPECT_EQ(iconSlot(500, 600, 2), (Placement{576, 320, 160, 24}));
  EXPECT_EQ(iconSlot(500, 600, 3), (Placement{552, 0, 160, 24}));
  EXPECT_EQ(iconSlot(100, 600, 1), (Placement{552, 0, 160, 24}));  // narrower than one bar: one per row
  // Partly filled rows count as whole ones: three bars fit in one row, the fourth needs another,
  // and no bars take no room.
  EXPECT_EQ(iconRows(500, 0), 0);
  EXPECT_EQ(iconRows(500, 3), 1);
  EXPECT_EQ(iconRows(500, 4), 2);
}

// ---- The frame's commands ------------------------------------------------------------------------

class MdiClassicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    // No LLOOK07: the classic look.
    frame = TMdiFrame::New(1024, 700, "Olvarin");
    frame->Activate();
    // Stops the test if an answer to LLOOK07 is still registered, as the checks below hold for the
    // classic look only.
    ASSERT_EQ(currentLook(), LookKind::Classic);
  }
  // The frame is released before the kit is reset, so it is not left to go down after the state it
  // was built on.
  void TearDown() override {
    frame.reset();
    controls::test_support::resetKit();
  }
  // New takes top, left, bottom and right, so these numbers give a window 300 wide and 200 high at
  // (10, 10). The frame is not passed in; the child joins the active frame's children by itself.
  std::shared_ptr<TMdiChild> child(const char* title) {
    auto c = TMdiChild::New(10, 10, 210, 310, title);
    c->Activate();
    return c;
  }
  // Placements are measured against the client window that holds the children, not against the
  // frame's outer size.
  int clientWidth() const { return frame->oWndClient->nWidth(); }
  int clientHeight() const { return frame->oWndClient->nHeight(); }
  static Placement placeOf(const TWindow& w) { return {w.nTop(), w.nLeft(), w.nWidth(), w.nHeight()}; }
  std::shared_ptr<TMdiFrame> frame;
};

TEST_F(MdiClassicTest, ChildrenStayWhereTheyWerePutUntilTiled) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  EXPECT_EQ(placeOf(*a), (Placement{10, 10, 300, 200}));
  // Answers how many windows were placed.
  EXPECT_EQ(frame->Tile(false), 2);
  const std::vector<Placement> cells = tileClassic(clientWidth(), clientHeight(), 2, false);
  EXPECT_EQ(placeOf(*a), cells[0]);
  EXPECT_EQ(placeOf(*b), cells[1]);
  EXPECT_EQ(frame->Tile(true), 2);
  EXPECT_EQ(a->nWidth(), clientWidth());
  EXPECT_EQ(b->nTop(), clientHeight() / 2);
}

TEST_F(MdiClassicTest, CascadeLeavesTheActiveWindowOnTop) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  auto c = child("Artículos");
  // Focus makes the first window the active one. Cascade gives the active window the last place,
  // so the order becomes b, c, a.
  a->SetFocus();
  ASSERT_EQ(frame->oWndActive, a.get());
  EXPECT_EQ(frame->Cascade(), 3);
  // b and c keep their order, a comes last: furthest down and on top.
  EXPECT_EQ(b->nTop(), 0);
  EXPECT_EQ(c->nTop(), kMdiCascadeStep);
  EXPECT_EQ(a->nTop(), 2 * kMdiCascadeStep);
  EXPECT_EQ(frame->oWndClient->activeChild(), a.get());
  // The point lies 40 pixels inside a, where all three windows overlap, so childAt finds whichever
  // is on top. It may return a nested widget, and the loop climbs to the direct child of the
  // client area.
  const QWidget* top = frame->oWndClient->widget()->childAt(a->nLeft() + 40, a->nTop() + 40);
  while (top && top->parentWidget() != frame->oWndClient->widget()) top = top->parentWidget();
  EXPECT_EQ(top, a->placedWidget());
}

TEST_F(MdiClassicTest, MinimisedWindowsStandAlongTheFootAndComeBackWhereTheyWere) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  // Move takes top, left, width and height, unlike New with its bottom and right. The odd position
  // makes a wrong restore visible.
  a->Move(40, 50, 300, 200);
  // Counts only the windows minimised by this call, which is why the repeat below answers 0.
  EXPECT_EQ(frame->IconizeAll(), 2);
  EXPECT_TRUE(a->IsIconic());
  EXPECT_FALSE(a->IsVisible());
  ASSERT_TRUE(a->oIcon && b->oIcon);
  EXPECT_EQ(placeOf(*a->oIcon), iconSlot(clientWidth(), clientHeight(), 0));
  EXPECT_EQ(placeOf(*b->oIcon), iconSlot(clientWidth(), clientHeight(), 1));
  EXPECT_EQ(frame->IconizeAll(), 0);  // nothing left to minimise
  // A double click on the bar restores the window.
  (void)a->oIcon->HandleEvent(gui::WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_FALSE(a->IsIconic());
  // Restoring drops the bar; oIcon is set only while the window is minimised.
  EXPECT_EQ(a->oIcon, nullptr);
  EXPECT_EQ(placeOf(*a), (Placement{40, 50, 300, 200}));
  EXPECT_EQ(frame->oWndActive, a.get());
  // The remaining bar moves to the first place.
  EXPECT_EQ(placeOf(*b->oIcon), iconSlot(clientWidth(), clientHeight(), 0));
}

TEST_F(MdiClassicTest, TilingLeavesTheMinimisedWindowsRowFree) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  auto c = child("Artículos");
  c->Iconize();
  // The minimised window is neither counted nor placed, and one row of bars is taken off the
  // height before it is divided. The heights are compared as a sum, so an odd pixel may fall to
  // either window.
  EXPECT_EQ(frame->Tile(true), 2);
  EXPECT_EQ(a->nHeight() + b->nHeight(), clientHeight() - kMdiIconHeight);
  EXPECT_FALSE(c->IsVisible());
}

TEST_F(MdiClassicTest, NextWindowPassesMinimisedOnesAndWraps) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  auto c = child("Artículos");
  b->Iconize();
  a->SetFocus();
  // The order is a, b, c. From a, the minimised b is passed over and c is next; from c the search
  // wraps round to a.
  EXPECT_EQ(frame->NextWindow(), c.get());
  EXPECT_EQ(frame->oWndActive, c.get());
  EXPECT_EQ(frame->NextWindow(), a.get());
  // Ctrl+F6 in a window is the same command.
  EXPECT_EQ(a->KeyDown(117, true), 0);
  EXPECT_EQ(frame->oWndActive, c.get());
  // Choosing a minimised window restores it.
  b->SetFocus();
  EXPECT_FALSE(b->IsIconic());
  EXPECT_TRUE(b->IsVisible());
}

TEST_F(MdiClassicTest, ClosingAMinimisedWindowTakesItsBarAway) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  a->Iconize();
  b->Iconize();
  // A weak pointer watches the bar without keeping it alive, so expired() proves that closing the
  // window released the last reference.
  std::weak_ptr<TWindow> bar = a->oIcon;
  EXPECT_TRUE(a->End());
  EXPECT_TRUE(bar.expired());
  EXPECT_EQ(placeOf(*b->oIcon), iconSlot(clientWidth(), clientHeight(), 0));
  EXPECT_TRUE(frame->CloseAll());
  EXPECT_TRUE(frame->children().empty());
}

TEST_F(MdiClassicTest, CloseAllStopsAtAWindowThatRefuses) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  // Makes the first window refuse to close. The second has no such condition, so its staying open
  // shows that CloseAll gives up at the first refusal.
  a->bValid = [] { return false; };
  EXPECT_FALSE(frame->CloseAll());
  EXPECT_FALSE(a->isEnded());
  EXPECT_FALSE(b->isEnded());
}

// ---- The shell's left side at activation ----------------------------------------------------------

TEST(MdiActivation, TheShellsLeftSideIsBuiltInTheGradientLooksOnly) {
  // Runs without the fixture, so each turn resets the kit itself and drops the frame before the
  // second reset.
  for (bool gradient : {true, false}) {
    controls::test_support::resetKit();
    int built = 0;
    base::registerFunction("CREALEFT", base::Effects::None, [&built](base::Args) {
      ++built;
      return base::Value();
    });
    // The look must be registered before Activate, which is when CREALEFT is called or left out.
    if (gradient) base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    auto frame = TMdiFrame::New(1024, 700, "Olvarin");
    frame->Activate();
    EXPECT_EQ(built, gradient ? 1 : 0);
    frame.reset();
    controls::test_support::resetKit();
  }
  // The registered function refers to a counter local to a finished turn of the loop, so the
  // registry is emptied before another test can call it.
  base::resetRegistry();
}

}  // namespace
