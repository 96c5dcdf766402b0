// The favourites bar on the main frame: made with the frame's button bar, its two fixed items, the
// frame's bar buttons mirrored into the group, and the window chooser's item following the open
// windows and the chooser (a click on it opens the chooser).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/mdi/tmdi.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "shell/favourites/favourites_frame.h"
#include "shell/favourites/rbfav.h"
#include "shell/navigation/wndphoto.h"

namespace {

class FavouritesFrameTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    controls::resetLooks();
    controls::resetMdi();
    frame::CPATHSTART(dir());
    frame::CCODUSER("07");
    shell::registerWindowChooserFunctions();
    shell::installFavouritesBar();
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
    frame->Activate();
    bar = controls::TBar::New(*frame);
  }
  void TearDown() override {
    if (shell::chooserWindow()) shell::closeChooser(0);
    kids.clear();
    bar.reset();
    frame.reset();
    shell::installFavouritesBar(false);
    controls::resetMdi();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  shell::TRbFav* favourites() const { return dynamic_cast<shell::TRbFav*>(frame->oFavorBar.get()); }
  void open(const char* title) {
    auto child = controls::TMdiChild::New(0, 0, 300, 400, title, frame.get());
    child->Activate();
    kids.push_back(child);
  }
  std::shared_ptr<controls::TMdiFrame> frame;
  std::shared_ptr<controls::TBar> bar;
  std::vector<std::shared_ptr<controls::TMdiChild>> kids;
};

TEST_F(FavouritesFrameTest, TheFrameBarMakesTheFavouritesBarWithItsFixedItems) {
  shell::TRbFav* fav = favourites();
  ASSERT_NE(fav, nullptr);
  ASSERT_GE(fav->aItems.size(), 2u);
  EXPECT_EQ(fav->aItems[0]->cText, "Carrusel pantallas");
  EXPECT_EQ(fav->aItems[0]->cAction, "WndPhoto()");
  EXPECT_EQ(fav->aItems[0]->cToolTip, "Carrusel de pantallas");
  EXPECT_EQ(fav->aItems[0]->nItem, 1);
  EXPECT_EQ(fav->aItems[1]->cText, "Favoritos Zarn QZ");
  EXPECT_TRUE(fav->aItems[1]->lGroup);
  EXPECT_FALSE(fav->IsVisible());  // shown only in the 2010 look
  // A button of the frame's bar is mirrored into the group.
  int clicks = 0;
  controls::BtnBmpDef def;
  def.cToolTip = "Clientes";
  def.bAction = [&] { ++clicks; };
  controls::TBtnBmp::NewBar(def, *bar);
  ASSERT_EQ(fav->aItems[1]->aItems.size(), 1u);
  EXPECT_EQ(fav->aItems[1]->aItems[0]->cText, "Clientes");
  fav->aItems[1]->aItems[0]->bAction(*fav->aItems[1]->aItems[0]);
  EXPECT_EQ(clicks, 1);
}

TEST_F(FavouritesFrameTest, StandingInForTheButtonBarItAnswersThatBarsControls) {
  shell::TRbFav* fav = favourites();
  ASSERT_NE(fav, nullptr);
  controls::BtnBmpDef def;
  def.cToolTip = "Clientes";
  controls::TBtnBmp::NewBar(def, *bar);
  def.cToolTip = "Facturas";
  controls::TBtnBmp::NewBar(def, *bar);
  ASSERT_EQ(bar->aControls().size(), 2u);
  EXPECT_TRUE(fav->aControls().empty());  // nothing put aside yet
  ASSERT_TRUE(frame->SetBlackLook(true));
  ASSERT_EQ(frame->oBar.get(), fav);
  ASSERT_EQ(frame->oBarSec, bar);
  EXPECT_EQ(fav->aControls(), bar->aControls());
  // What is done to the answer does not reach either bar; the bar adds no controls of its own.
  fav->aControls().clear();
  fav->AddControl(bar->aControls().front());
  EXPECT_EQ(fav->aControls().size(), 2u);
  EXPECT_EQ(bar->aControls().size(), 2u);
  (void)frame->SetBlackLook(false);
  EXPECT_EQ(frame->oBar, bar);
  EXPECT_TRUE(fav->aControls().empty());
}

TEST_F(FavouritesFrameTest, TheChooserItemFollowsTheWindowsAndTheChooser) {
  shell::TRbFav* fav = favourites();
  ASSERT_NE(fav, nullptr);
  shell::TRbFavItem& item = *fav->aItems[0];
  EXPECT_FALSE(item.lEnable);
  open("Clientes");
  EXPECT_FALSE(item.lEnable);  // one window: nothing to choose between
  open("Facturas");
  EXPECT_TRUE(item.lEnable);
  ASSERT_TRUE(shell::WNDPHOTO(frame.get()));
  EXPECT_FALSE(item.lEnable);
  shell::closeChooser(1);
  EXPECT_TRUE(item.lEnable);
  EXPECT_EQ(frame->oWndActive, kids[0].get());
  // A click on the item runs its action: the chooser opens.
  fav->GetCoors();
  const gui::Rect r = item.barRect();
  fav->LButtonDown(r.top + 5, r.left + 5);
  fav->LButtonUp(r.top + 5, r.left + 5);
  EXPECT_NE(shell::chooserWindow(), nullptr);
}

}  // namespace

namespace {

TEST_F(FavouritesFrameTest, EndingTheBarLetsTheFrameForgetIt) {
  shell::TRbFav* fav = favourites();
  ASSERT_NE(fav, nullptr);
  // The foot stands right of the group.
  fav->cPie = "Pie";
  fav->GetCoors();
  const int groupRight = fav->aItems[1]->nRight();
  const gui::Bitmap bmp = fav->render();
  bool inkRightOfGroup = false;
  for (int y = 103 - 17; y < 103 - 3; ++y)
    for (int x = groupRight + 9; x < groupRight + 40; ++x)
      if (bmp.pixel(x, y) == fav->nClrText()) inkRightOfGroup = true;
  EXPECT_TRUE(inkRightOfGroup);
  (void)fav->End();
  EXPECT_FALSE(frame->oFavorBar);
}

}  // namespace
