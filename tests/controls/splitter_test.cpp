// The splitter with its grip: the fold on a double-click in the grip zone and back, the ratio menu,
// the neighbours moving with it, the pointer shapes and the grip's painting.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/tsay.h"
#include "controls/mdi/tsplitterex.h"
#include "controls_test_support.h"
#include "gui/device_context.h"
#include "gui/menu.h"
#include "gui/reset.h"
#include "gui/window.h"

namespace {

using namespace controls;

// Drives a splitter through window messages and checks where it and its two neighbours end up. The
// fixture fills an 800-wide window: the panel takes columns 0 to 214, the splitter the 5 from 215
// and the area the 580 from 220. Each move must therefore keep the panel's width equal to the
// splitter's position and the area's left edge 5 further on. The menu runner is static and so
// shared by all splitters, which is why TearDown clears it.
class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    owner = TWindow::New(0, 0, 600, 800, "Principal");
    owner->widget()->resize(800, 600);
    panel = TSay::New(0, 0, TextSource(std::string("Panel")), *owner, {}, {}, false, false, false, true,
                      gui::kNoColor, gui::kNoColor, 215, 600);
    area = TSay::New(0, 220, TextSource(std::string("Ventanas")), *owner, {}, {}, false, false, false, true,
                     gui::kNoColor, gui::kNoColor, 580, 600);
    split = TSplitterEx::New(0, 215, true, {panel.get()}, true, {area.get()}, true, {}, {}, *owner, {}, 5, 600);
    split->lPaintGrip = true;
  }
  void TearDown() override {
    // The runner set by a test captures that test's locals by reference, so it must not outlive
    // the test.
    TSplitterEx::setMenuRunner(nullptr);
    split.reset();
    owner.reset();
    controls::test_support::resetKit();
  }
  gui::LResult send(unsigned msg, int x, int y) {
    // The coordinates are the splitter's own, x before y, which is why gripRow takes nTop off the
    // zone's top.
    return static_cast<gui::Window*>(split->widget())->send(msg, 0, gui::makeLParam(x, y));
  }
  // A row of the splitter inside its grip zone.
  int gripRow() const { return split->gripZone().top + 20 - split->nTop(); }
  // The bitmap has the splitter's exact size, so pixel (0, 0) is the splitter's top left corner.
  gui::Bitmap render() {
    gui::Bitmap bmp(split->nWidth(), split->nHeight(), 0);
    gui::DeviceContext dc(bmp);
    split->Paint(dc);
    return bmp;
  }

  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TSay> panel, area;
  std::shared_ptr<TSplitterEx> split;
};

TEST_F(SplitterTest, ADoubleClickOnTheGripFoldsThePanelAndASecondBringsItBack) {
  send(gui::WM_LBUTTONDBLCLK, 2, gripRow());
  // Folded means position 1, not 0. The area then starts at 1 + 5 = 6 and takes the remaining 800
  // - 6 = 794 columns, while nOldLeft keeps 215 for the way back.
  EXPECT_EQ(split->position(), 1);
  EXPECT_EQ(split->nOldLeft, 215);
  EXPECT_EQ(panel->nWidth(), 1);   // the panel shrinks with it
  EXPECT_EQ(area->nLeft(), 6);     // the windows' area moves and grows
  EXPECT_EQ(area->nWidth(), 794);
  send(gui::WM_LBUTTONDBLCLK, 2, gripRow());
  EXPECT_EQ(split->position(), 215);
  EXPECT_EQ(panel->nWidth(), 215);
  EXPECT_EQ(area->nLeft(), 220);
  EXPECT_EQ(area->nWidth(), 580);
}

TEST_F(SplitterTest, ADoubleClickOutsideTheGripOrWithTheGripOffDoesNothing) {
  send(gui::WM_LBUTTONDBLCLK, 2, 5);
  EXPECT_EQ(split->position(), 215);
  split->lPaintGrip = false;
  send(gui::WM_LBUTTONDBLCLK, 2, gripRow());
  EXPECT_EQ(split->position(), 215);
}

TEST_F(SplitterTest, TheRatioMenuMovesTheSplitterToAFractionOfTheWidth) {
  split->SetContextual();
  gui::Menu* shown = nullptr;
  // The runner only keeps the menu's address, and the items are triggered after the message has
  // returned, so the menu has to stay alive until then.
  TSplitterEx::setMenuRunner([&](gui::Menu& menu, TSplitterEx&, int, int) { shown = &menu; });
  send(gui::WM_RBUTTONUP, 2, 100);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->itemCount(), 7);
  const char* prompts[] = {"20/80", "30/70", "40/60", "50/50", "60/40", "70/30", "80/20"};
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(shown->itemPrompt(i), prompts[i - 1]);
  struct Case {
    int item;
    int position;
  } cases[] = {{4, 400}, {1, 160}, {7, 640}};
  // Each share is taken from the window's 800 columns, not from the current position: item 4 gives
  // 400, then item 1 gives 160 and item 7 gives 640.
  for (const Case& c : cases) {
    ASSERT_TRUE(shown->trigger(c.item));
    EXPECT_EQ(split->position(), c.position) << c.item;
    EXPECT_EQ(panel->nWidth(), c.position) << c.item;
    EXPECT_EQ(area->nLeft(), c.position + 5) << c.item;
  }
}

TEST_F(SplitterTest, WithoutTheContextualFlagARightClickShowsNoMenu) {
  bool shown = false;
  TSplitterEx::setMenuRunner([&](gui::Menu&, TSplitterEx&, int, int) { shown = true; });
  send(gui::WM_RBUTTONUP, 2, 100);
  EXPECT_FALSE(shown);
}

TEST_F(SplitterTest, PointerShapesAndTheRememberedPosition) {
  // MMoved takes the row first and the column second, the reverse of send.
  EXPECT_EQ(split->MMoved(gripRow(), 2), "hand");
  EXPECT_EQ(split->MMoved(5, 2), "we");
  split->lPaintGrip = false;
  EXPECT_EQ(split->MMoved(gripRow(), 2), "we");
  // Moving the splitter does not record the position; releasing the button does.
  split->SetPosition(300);
  send(gui::WM_LBUTTONUP, 2, 5);
  EXPECT_EQ(split->nOldLeft, 300);
  split->SetPosition(10);
  send(gui::WM_LBUTTONUP, 2, 5);
  EXPECT_EQ(split->nOldLeft, 300);  // a folded position is not remembered
}

TEST_F(SplitterTest, PaintsItsEdgesAndTheGripOnlyInTheGripZone) {
  const gui::Bitmap withGrip = render();
  for (int y : {0, 100, 599}) {
    EXPECT_EQ(withGrip.pixel(0, y), TSplitterEx::kLineColour) << y;
    EXPECT_EQ(withGrip.pixel(4, y), TSplitterEx::kLineColour) << y;
  }
  split->lPaintGrip = false;
  const gui::Bitmap without = render();
  // The zone's rows compare directly with bitmap rows because the splitter's top is 0.
  const gui::Rect zone = split->gripZone();
  int differing = 0;
  for (int y = 0; y < split->nHeight(); ++y)
    for (int x = 1; x < 4; ++x)
      if (withGrip.pixel(x, y) != without.pixel(x, y)) {
        ++differing;
        EXPECT_GE(y, zone.top - 1) << x << "," << y;
        EXPECT_LE(y, zone.bottom + 1) << x << "," << y;
      }
  // Without this a grip that painted nothing would pass, since the loop's checks run only on
  // pixels that differ.
  EXPECT_GT(differing, 10);
}

}  // namespace
