// The side bar outside the 2007 look: buttons that do not fit are hidden, the scroll arrows at its
// foot show which way more buttons lie, and a press on the foot scrolls; the light rounded button.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/button_atlas.h"
#include "controls/pictures/glossy.h"
#include "controls_test_support.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/reset.h"
#include "gui/window.h"

namespace {

using namespace controls;

struct SideOwner : TWindow {
  SideOwner() {
    cCaption("Clientes");
    auto* w = new gui::Window(nullptr);
    w->resize(800, 400);
    attach(w, true);
  }
};

class SideBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    DELBMPBTN();
    setPictureLog([](const std::string&) {});
    owner = std::make_shared<SideOwner>();
    bar = TBar::New(*owner, 29, 29, false, "LEFT");
    for (int i = 0; i < 20; ++i) {
      BtnBmpDef def;
      def.cToolTip = "Botón " + std::to_string(i + 1);
      TBtnBmp::NewBar(def, *bar);
    }
    bar->Adjust();
  }
  void TearDown() override {
    bar.reset();
    owner.reset();
    setPictureLog(nullptr);
    controls::test_support::resetKit();
  }
  TBtnBmp* first() const { return bar->aBotones.front(); }
  TBtnBmp* last() const { return bar->aBotones.back(); }
  int step() const { return bar->aBotones[1]->nTop() - bar->aBotones[0]->nTop(); }
  // The foot of the bar: left half scrolls forward, right half back.
  void pressFoot(bool left) { bar->LButtonDown(bar->nHeight() - 5, left ? 5 : bar->nWidth() - 8); }
  bool arrowUpDrawn() {
    const gui::Bitmap b = bar->render();
    return b.pixel(bar->nWidth() * 2 / 6, bar->nHeight() - 8) == gui::Color{0};
  }
  bool arrowDownDrawn() {
    const gui::Bitmap b = bar->render();
    return b.pixel(bar->nWidth() * 4 / 6, bar->nHeight() - 9) == gui::Color{0};
  }
  std::shared_ptr<SideOwner> owner;
  std::shared_ptr<TBar> bar;
};

TEST_F(SideBarTest, ButtonsThatDoNotFitAreHiddenAndTheArrowSaysSo) {
  ASSERT_EQ(bar->nMode, kBarLeft);
  ASSERT_EQ(bar->nLineStyle, 0);
  EXPECT_EQ(bar->nHeight(), owner->nHeight());
  EXPECT_TRUE(bar->lTop);
  EXPECT_FALSE(bar->lBottom);
  EXPECT_TRUE(first()->IsVisible());
  EXPECT_FALSE(last()->IsVisible());
  // Every visible button ends at least 15 pixels above the foot.
  for (TBtnBmp* b : bar->aBotones) {
    if (b->IsVisible()) {
      EXPECT_LE(b->nTop() + b->height(), bar->nHeight() - 15);
    }
  }
  EXPECT_TRUE(arrowUpDrawn());
  EXPECT_FALSE(arrowDownDrawn());
  // The pane of the product table's last row, and the yellow strip on the right.
  const gui::Bitmap b = bar->render();
  EXPECT_EQ(b.pixel(bar->nWidth() / 2, bar->nHeight() - 2), gui::Color{3292412});
  EXPECT_EQ(b.pixel(bar->nWidth() - 2, 5), gui::Color{65535});
}

TEST_F(SideBarTest, PressingTheFootScrollsOneButtonAtATimeBothWays) {
  const int top0 = first()->nTop();
  const int s = step();
  pressFoot(true);
  EXPECT_EQ(first()->nTop(), top0 - s);
  EXPECT_FALSE(bar->lTop);
  EXPECT_FALSE(first()->IsVisible());
  EXPECT_TRUE(arrowDownDrawn());
  pressFoot(false);
  EXPECT_EQ(first()->nTop(), top0);
  EXPECT_TRUE(bar->lTop);
  EXPECT_TRUE(first()->IsVisible());
  // At the start, scrolling back moves nothing.
  pressFoot(false);
  EXPECT_EQ(first()->nTop(), top0);
}

TEST_F(SideBarTest, ScrollingForwardStopsWhenTheLastButtonFits) {
  int moves = 0;
  for (int i = 0; i < 40; ++i) {
    const int before = first()->nTop();
    bar->Down();
    if (first()->nTop() == before) break;
    ++moves;
  }
  EXPECT_GT(moves, 0);
  EXPECT_LT(moves, 20);
  EXPECT_TRUE(bar->lBottom);
  EXPECT_FALSE(bar->lTop);
  EXPECT_TRUE(last()->IsVisible());
  EXPECT_FALSE(arrowUpDrawn());
  EXPECT_TRUE(arrowDownDrawn());
  // And all the way back.
  for (int i = 0; i < moves; ++i) bar->Up();
  EXPECT_TRUE(bar->lTop);
  EXPECT_TRUE(first()->IsVisible());
  EXPECT_FALSE(last()->IsVisible());
}

TEST_F(SideBarTest, AFoldedBarKeepsItsButtonsHiddenWhileScrolling) {
  bar->lPlegado = true;
  for (TBtnBmp* b : bar->aBotones) b->Hide();
  bar->Down();
  for (TBtnBmp* b : bar->aBotones) EXPECT_FALSE(b->IsVisible());
}

// ---- The light rounded button ------------------------------------------------------------------

// A document window's bar outside the 2007 look stands down its side; opening the window leaves its
// buttons stacked where the bar put them (the 2007 look's re-lay in a row is for its top bar).
TEST(DocumentWindowSideBar, OpeningTheWindowKeepsTheButtonsStacked) {
  controls::test_support::resetKit();
  DELBMPBTN();
  setPictureLog([](const std::string&) {});
  auto child = TMdiChild::New(0, 0, 400, 600, "Clientes");
  auto bar = TBar::New(*child, 25, 25);
  child->oBar = bar;
  for (const char* tip : {"Añadir", "Modificar", "Salir"}) {
    BtnBmpDef def;
    def.cToolTip = tip;
    def.lGroup = std::string_view(tip) == "Salir";
    TBtnBmp::NewBar(def, *bar);
  }
  ASSERT_EQ(bar->nMode, kBarLeft);
  child->Activate();
  const auto& b = bar->aBotones;
  ASSERT_EQ(b.size(), 3u);
  for (std::size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(b[i]->nLeft(), 1) << i;
    EXPECT_TRUE(b[i]->IsVisible()) << i;
  }
  const int gap = b[1]->nTop() - (b[0]->nTop() + b[0]->height());
  EXPECT_GE(gap, 0);                                                 // one under the other
  EXPECT_EQ(b[2]->nTop(), b[1]->nTop() + b[1]->height() + gap + 8);  // a group starts
  child->End();
  bar.reset();
  child.reset();
  setPictureLog(nullptr);
  controls::test_support::resetKit();
}

TEST(ClearButton, GradientInsideARoundedOutline) {
  gui::Bitmap bmp(60, 30, 0x123456);
  {
    gui::DeviceContext dc(bmp);
    CLRBOTON(dc, {0, 0, 30, 60});
  }
  // Two pixels are left on each side.
  EXPECT_EQ(bmp.pixel(0, 15), gui::Color{0x123456});
  EXPECT_EQ(bmp.pixel(59, 15), gui::Color{0x123456});
  // The outline on the left edge of the rounded rectangle, half way down.
  EXPECT_EQ(bmp.pixel(2, 15), gui::Color{15724260});
  // White at the top, (235, 246, 252) at the foot, inside the outline.
  EXPECT_EQ(bmp.pixel(30, 1), gui::Color{16777215});
  const gui::Color foot = bmp.pixel(30, 28);
  EXPECT_NEAR(gui::redOf(foot), 235, 2);
  EXPECT_NEAR(gui::greenOf(foot), 246, 2);
  EXPECT_NEAR(gui::blueOf(foot), 252, 2);
}

// ---- Docking and floating -------------------------------------------------------------------------

class DockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    DELBMPBTN();
    setPictureLog([](const std::string&) {});
    owner = std::make_shared<SideOwner>();
    owner->cCaption("Utilidades");  // a plain window: its bars keep the position asked
  }
  void TearDown() override {
    owner.reset();
    setPictureLog(nullptr);
    controls::test_support::resetKit();
  }
  std::shared_ptr<TBar> barAt(const char* position, int buttons) {
    auto bar = TBar::New(*owner, 29, 29, false, position);
    for (int i = 0; i < buttons; ++i) {
      BtnBmpDef def;
      def.cToolTip = "Botón " + std::to_string(i + 1);
      TBtnBmp::NewBar(def, *bar);
    }
    return bar;
  }
  std::shared_ptr<SideOwner> owner;
};

TEST_F(DockTest, BottomAndRightBarsFollowTheOwnersEdges) {
  auto bottom = barAt("BOTTOM", 2);
  auto right = barAt("RIGHT", 2);
  ASSERT_EQ(bottom->nMode, kBarBottom);
  ASSERT_EQ(right->nMode, kBarRight);
  EXPECT_EQ(bottom->nTop() + bottom->nHeight(), 400);
  EXPECT_EQ(right->nLeft() + right->nWidth(), 800);
  owner->widget()->resize(600, 300);
  bottom->Adjust();
  right->Adjust();
  EXPECT_EQ(bottom->nTop() + bottom->nHeight(), 300);
  EXPECT_EQ(bottom->nWidth(), 600);
  EXPECT_EQ(right->nLeft() + right->nWidth(), 600);
  EXPECT_EQ(right->nHeight(), 300);
}

TEST(FloatingBar, TwoColumnsTable) {
  const struct {
    int buttons;
    gui::Size size;
  } rows[] = {{0, {33, 33}}, {1, {33, 33}}, {2, {64, 33}}, {3, {64, 64}}, {5, {64, 95}}};
  for (const auto& r : rows) EXPECT_EQ(floatingBarSize(29, 29, r.buttons), r.size) << r.buttons;
  EXPECT_EQ(floatingButtonPlace(29, 29, 0), (gui::Point{2, 2}));
  EXPECT_EQ(floatingButtonPlace(29, 29, 1), (gui::Point{33, 2}));
  EXPECT_EQ(floatingButtonPlace(29, 29, 4), (gui::Point{2, 64}));
}

TEST_F(DockTest, AFloatingBarIsAToolWindowWithItsButtonsInTwoColumns) {
  auto bar = barAt("FLOAT", 5);
  ASSERT_EQ(bar->nMode, kBarFloat);
  EXPECT_TRUE(bar->widget()->isWindow());
  EXPECT_EQ(bar->widget()->size(), QSize(64, 95));
  for (std::size_t i = 0; i < bar->aBotones.size(); ++i) {
    const gui::Point at = floatingButtonPlace(29, 29, static_cast<int>(i));
    EXPECT_EQ(bar->aBotones[i]->nLeft(), at.x) << i;
    EXPECT_EQ(bar->aBotones[i]->nTop(), at.y) << i;
  }
  // Moved by hand, the buttons go back to their cells.
  bar->aBotones[3]->Move(0, 0);
  bar->BtnAdjust();
  EXPECT_EQ(bar->aBotones[3]->nLeft(), 33);
  EXPECT_EQ(bar->aBotones[3]->nTop(), 33);
}

}  // namespace
