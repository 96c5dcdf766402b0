// Where a button bar stands: the right button's menu of places and the moves it makes, and the
// main frame's bar made again by the program (in the 2007 and the 2010 look).
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls_test_support.h"
#include "gui/messages.h"
#include "gui/reset.h"
#include "gui/window.h"

namespace {

using namespace controls;

struct Owner : TWindow {
  Owner() {
    auto* w = new gui::Window(nullptr);
    w->resize(600, 400);
    attach(w, true);
  }
};

class BarPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    setLayoutScreen(1280, 1024);
    TBar::setPopupRunner([this](TMenu& menu, TWindow&, int, int) { shown.push_back(&menu); });
  }
  void TearDown() override {
    TBar::setPopupRunner(nullptr);
    TBar::setFavouritesFactory(nullptr);
    setFavouritesUpdate(nullptr);
    setFavouritesMirror(nullptr);
    setLayoutScreen(0, 0);
    controls::test_support::resetKit();
  }
  std::vector<TMenu*> shown;
};

std::shared_ptr<TBtnBmp> button(TBar& bar, const char* tip, int id = 0) {
  BtnBmpDef def;
  def.cToolTip = tip;
  auto b = TBtnBmp::NewBar(def, bar);
  if (id) b->nId = id;
  return b;
}

TEST_F(BarPlacesTest, TheRightButtonOffersThePlacesAndMovesTheBar) {
  Owner owner;
  auto bar = TBar::NewAt(0, 0, 600, 35, 29, 29, owner, true, "TOP", 1);
  auto a = button(*bar, "Nuevo"), b = button(*bar, "Borrar");
  bar->widget()->show();
  ASSERT_TRUE(bar->HandleEvent(gui::WM_RBUTTONDOWN, 0, gui::makeLParam(10, 5)));
  ASSERT_EQ(shown.size(), 1u);
  TMenu& menu = *shown[0];
  ASSERT_EQ(menu.aItems.size(), 5u);
  std::vector<std::string> prompts;
  for (auto& item : menu.aItems) prompts.push_back(item->cPrompt);
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Top", "&Left", "&Right", "&Bottom", "&Float"}));
  EXPECT_FALSE(menu.aItems[0]->lActive);  // it is at the top already
  EXPECT_TRUE(menu.aItems[1]->lActive);

  struct Case {
    int item;  // from 0
    int mode;
    int top, left, width, height;
    bool inColumn;
  };
  const Case cases[] = {
      {1, kBarLeft, 0, 0, 35, 400, true},
      {2, kBarRight, 0, 565, 35, 400, true},
      {3, kBarBottom, 365, 0, 600, 35, false},
      {0, kBarTop, 0, 0, 600, 35, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The menu of each right click: the place the bar stands at is the one disabled.
    std::shared_ptr<TMenu> places = bar->RButtonDown(5, 10);
    ASSERT_NE(places, nullptr);
    ASSERT_TRUE(places->aItems[static_cast<std::size_t>(c.item)]->Click());
    EXPECT_FALSE(bar->RButtonDown(5, 10)->aItems[static_cast<std::size_t>(c.item)]->lActive);
    EXPECT_EQ(bar->nMode, c.mode);
    EXPECT_EQ(bar->nTop(), c.top);
    EXPECT_EQ(bar->nLeft(), c.left);
    EXPECT_EQ(bar->nWidth(), c.width);
    EXPECT_EQ(bar->nHeight(), c.height);
    // The buttons follow: one under the other in a column, side by side in a row, 2 pixels apart.
    EXPECT_EQ(a->nTop(), 3);
    EXPECT_EQ(a->nLeft(), 3);
    if (c.inColumn) {
      EXPECT_EQ(b->nLeft(), 3);
      EXPECT_EQ(b->nTop(), 3 + a->height() + 2);
    } else {
      EXPECT_EQ(b->nTop(), 3);
      EXPECT_EQ(b->nLeft(), 3 + a->width() + 2);
    }
  }
  ASSERT_TRUE(bar->RButtonDown(5, 10)->aItems[4]->Click());
  EXPECT_EQ(bar->nMode, kBarFloat);
  EXPECT_TRUE(bar->widget()->isWindow());  // a tool window of its own
  EXPECT_EQ(bar->nWidth(), floatingBarSize(29, 29, 2).width);
  bar->GoTop();
  EXPECT_FALSE(bar->widget()->isWindow());
  EXPECT_EQ(bar->nMode, kBarTop);
}

TEST_F(BarPlacesTest, BarsOfTheSystemSwallowTheRightButton) {
  Owner owner;
  auto side = TBar::NewAt(0, 0, 130, 400, 29, 29, owner, false, "TOP", 0);
  EXPECT_EQ(side->nMode, kBarLeft);
  EXPECT_EQ(side->nBtnWidth, 80);
  EXPECT_EQ(side->nClrPane(), gui::Color{8421504});
  EXPECT_EQ(side->RButtonDown(5, 5), nullptr);
  auto made = TBar::New(owner);
  (void)made->HandleEvent(gui::WM_RBUTTONDOWN, 0, gui::makeLParam(10, 5));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(made->nMode, kBarTop);
}

TEST_F(BarPlacesTest, TheBarRepaintsItsEnabledSiblingsOnly) {
  struct Counting : TControl {
    explicit Counting(TWindow& owner) {
      oWnd(&owner);
      attach(new gui::Window(owner.widget()), true);
    }
    void Refresh(bool) override { ++refreshes; }
    int refreshes = 0;
  };
  Owner owner;
  auto bar = TBar::NewAt(0, 0, 600, 35, 29, 29, owner, true, "TOP", 1);
  auto on = std::make_shared<Counting>(owner), off = std::make_shared<Counting>(owner);
  off->Disable();
  owner.AddControl(bar);
  owner.AddControl(on);
  owner.AddControl(off);
  bar->RefreshHermanos();
  EXPECT_EQ(on->refreshes, 1);
  EXPECT_EQ(off->refreshes, 0);
}

// ---- The main frame's bar made again ----

struct FakeFavourites : TWindow {
  explicit FakeFavourites(QWidget* parent) { attach(new gui::Window(parent), true); }
  std::string className() const override { return "TRBFAV"; }
};

class ReloadTest : public BarPlacesTest {
 protected:
  void SetUp() override {
    BarPlacesTest::SetUp();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    base::registerFunction("CARGARBOTONERA", base::Effects::None, [this](base::Args a) {
      ++fills;
      auto* bar = a.empty() ? nullptr : dynamic_cast<TBar*>(a[0].object().get());
      if (bar) {
        button(*bar, "Clientes", 31);
        button(*bar, "Salir", 32);
      }
      return base::Value();
    });
    TBar::setFavouritesFactory([this](TWindow& frame) -> std::shared_ptr<TWindow> {
      ++favouriteBars;
      auto fav = std::make_shared<FakeFavourites>(frame.widget());
      fav->Hide();
      return fav;
    });
    setFavouritesUpdate([this](TWindow&, const FavouriteMirror& m) { updated.push_back(m.nId); });
    frame = TMdiFrame::New(1024, 700, "Olvarin");
    frame->Activate();
  }
  void TearDown() override {
    frame.reset();
    BarPlacesTest::TearDown();
  }
  std::shared_ptr<TMdiFrame> frame;
  int fills = 0, favouriteBars = 0;
  std::vector<int> updated;
};

TEST_F(ReloadTest, WithoutAMainFrameNothingIsMade) {
  setMainWindow(nullptr);
  EXPECT_FALSE(RELOADMAINBUTTONBAR());
  EXPECT_EQ(fills, 0);
}

TEST_F(ReloadTest, TheProgramFillsANew3DTopBarThatShows) {
  auto old = TBar::New(*frame);
  ASSERT_EQ(favouriteBars, 1);
  ASSERT_TRUE(RELOADMAINBUTTONBAR());
  auto* bar = dynamic_cast<TBar*>(frame->oBar.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar, old.get());
  EXPECT_TRUE(old->isEnded());
  EXPECT_TRUE(bar->l3D);
  EXPECT_EQ(bar->nMode, kBarTop);
  EXPECT_EQ(bar->nBtnWidth, 25);
  EXPECT_EQ(bar->nBtnHeight, 27);
  EXPECT_EQ(bar->aBotones.size(), 2u);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->aBotones[0]->widget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(favouriteBars, 2);  // the favourites bar ended with the old bar and was made again
  EXPECT_TRUE(updated.empty());
}

TEST_F(ReloadTest, InThe2010LookTheFavouritesBarStandsInAndTakesTheActions) {
  auto old = TBar::New(*frame);
  ASSERT_TRUE(frame->SetBlackLook(true));
  ASSERT_EQ(frame->oBar, frame->oFavorBar);
  auto previousFavourites = frame->oFavorBar;
  updated.clear();
  ASSERT_TRUE(RELOADMAINBUTTONBAR());
  EXPECT_TRUE(old->isEnded());
  EXPECT_TRUE(previousFavourites->isEnded());
  ASSERT_NE(frame->oFavorBar, nullptr);
  EXPECT_NE(frame->oFavorBar, previousFavourites);
  EXPECT_EQ(frame->oBar, frame->oFavorBar);
  EXPECT_TRUE(frame->oFavorBar->IsVisible());
  auto* bar = dynamic_cast<TBar*>(frame->oBarSec.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(updated, (std::vector<int>{31, 32}));
}

}  // namespace
