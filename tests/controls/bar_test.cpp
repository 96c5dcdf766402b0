// Button bars: heights and button sizes per screen, the special windows, folding, the overflow arrow
// and its menu, the side style's product colours and the bar module's small bitmaps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls/pictures/button_atlas.h"
#include "controls_test_support.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace {

using namespace controls;

BtnBmpDef tipDef(const std::string& tip) {
  BtnBmpDef def;
  def.cToolTip = tip;
  return def;
}

class ClassicUser : public Appearance {
 public:
  bool classicLook() const override { return true; }
};

// A document window (the bar of an MDI child becomes the side style, and so the 2007 top bar).
struct DocWindow : TWindow {
  explicit DocWindow(const char* title) {
    cCaption(title);
    auto* w = new gui::Window(nullptr);
    w->resize(800, 400);
    attach(w, true);
  }
  std::string className() const override { return "TMDICHILD"; }
};

class BarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    DELBMPBTN();
    setPictureLog([](const std::string&) {});
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    setLayoutScreen(1280, 1024);
  }
  void TearDown() override {
    setLayoutScreen(0, 0);
    setPictureLog(nullptr);
    TBar::setPopupRunner(nullptr);
    controls::test_support::resetKit();
  }
  // A document window of 800 x 400 with that title.
  std::shared_ptr<DocWindow> doc(const char* title) {
    auto w = std::make_shared<DocWindow>(title);
    owner = w;
    return w;
  }
  std::shared_ptr<TBar> docBar(const char* title, int buttons) {
    auto w = doc(title);
    auto bar = TBar::New(*w, 29, 29, false, "TOP");
    for (int i = 0; i < buttons; ++i) TBtnBmp::NewBar(tipDef("Botón " + std::to_string(i + 1)), *bar);
    bar->ResizeLFF2();
    return bar;
  }
  std::shared_ptr<TWindow> owner;
};

TEST(TopBarGeometry, HeightsAndButtonSizesByScreen) {
  const struct {
    int screen;
    bool journal, title;
    TopBarGeometry expected;
  } rows[] = {
      {1024, false, true, {80, 25, 25, false}},  // the small screen keeps the 80-pixel bar
      {1280, false, true, {80, 48, 45, true}},
      {800, false, false, {50, 25, 25, false}},
      {1680, false, false, {50, 48, 45, true}},
      {1024, true, true, {68, 25, 25, false}},   // the journal windows, whatever the screen
      {1920, true, true, {68, 25, 25, false}},
  };
  for (const auto& r : rows) EXPECT_EQ(topBarGeometry(r.screen, r.journal, r.title), r.expected) << r.screen;
}

TEST(TopBarGeometry, SpecialWindowsAndProductColours) {
  EXPECT_EQ(specialWindowKind(" Gestión de asientos 2011"), SpecialWindowKind::Journal);
  EXPECT_EQ(specialWindowKind("Gestión de apuntes periódicos"), SpecialWindowKind::Journal);
  EXPECT_EQ(specialWindowKind("Plan general contable"), SpecialWindowKind::ChartOfAccounts);
  EXPECT_EQ(specialWindowKind("Gráficos de ventas"), SpecialWindowKind::Other);
  EXPECT_EQ(specialWindowKind("Clientes"), SpecialWindowKind::None);
  EXPECT_EQ(productBarLook("OLVARINFAC").pane, 11351040u);
  EXPECT_EQ(productBarLook("NOMINAS").headerBitmap, 24003);
  EXPECT_EQ(productBarLook("VER_PIVEL").headerBitmap, 26005);
  EXPECT_EQ(productBarLook("XYZ").headerBitmap, 25001);
}

TEST_F(BarTest, DocumentTopBarOnAWideAndASmallScreen) {
  auto bar = docBar("Clientes", 3);
  EXPECT_TRUE(bar->lSuperior);
  EXPECT_EQ(bar->nHeight(), 80);
  ASSERT_EQ(bar->aBotones.size(), 3u);
  EXPECT_EQ(bar->aBotones[0]->nTop(), 32);
  EXPECT_EQ(bar->aBotones[0]->nLeft(), 15);
  EXPECT_EQ(bar->aBotones[1]->nLeft(), 15 + 48);
  EXPECT_EQ(bar->aBotones[0]->height(), 45);
  // The screen becomes 1024 pixels wide: small buttons without captions, the bar stays 80 high so
  // its 45-pixel buttons still fit under the title band.
  setLayoutScreen(1024, 768);
  bar->ScreenChanged();
  EXPECT_EQ(bar->nHeight(), 80);
  EXPECT_EQ(bar->aBotones[0]->width(), 25);
  EXPECT_EQ(bar->aBotones[0]->height(), 45);
  EXPECT_FALSE(bar->lCaptionBtns);
  EXPECT_LE(bar->aBotones[0]->nTop() + bar->aBotones[0]->height(), bar->nHeight());
  setLayoutScreen(1280, 1024);
  bar->ScreenChanged();
  EXPECT_EQ(bar->aBotones[0]->width(), 48);
  EXPECT_TRUE(bar->lCaptionBtns);
}

TEST_F(BarTest, BlackLookWidensTheButtonsBy15) {
  setBlackLookFlag(true);
  auto bar = docBar("Clientes", 2);
  EXPECT_EQ(bar->aBotones[0]->width(), 63);
  setLayoutScreen(1024, 768);
  bar->ScreenChanged();
  EXPECT_EQ(bar->aBotones[0]->width(), 40);
}

TEST_F(BarTest, JournalWindowsGetA68PixelBarWithSmallButtons) {
  auto bar = docBar("Gestión de asientos", 2);
  EXPECT_TRUE(bar->lSuperior);
  EXPECT_EQ(bar->nHeight(), 68);
  EXPECT_EQ(bar->aBotones[0]->width(), 25);
  EXPECT_EQ(bar->aBotones[0]->height(), 25);
  EXPECT_LE(bar->aBotones[0]->nTop() + bar->aBotones[0]->height(), 68);
}

TEST_F(BarTest, ClassicLookBarsAreAlways3DTopBars) {
  setAppearance(std::make_unique<ClassicUser>());
  auto w = doc("Clientes");
  auto bar = TBar::New(*w, 29, 29, false, "LEFT");
  EXPECT_EQ(bar->nMode, kBarTop);
  EXPECT_TRUE(bar->l3D);
  EXPECT_FALSE(bar->lSuperior);
  // Painted in the kit's style: the system face.
  EXPECT_EQ(bar->render().pixel(bar->nWidth() / 2, bar->nHeight() / 2), gui::getSysColor(gui::COLOR_BTNFACE));
}

TEST_F(BarTest, OtherSpecialWindowsGetA3DTopBar) {
  auto w = doc("CLIENTES por provincias");
  auto bar = TBar::New(*w);
  EXPECT_TRUE(bar->lSpecial);
  EXPECT_TRUE(bar->l3D);
  EXPECT_FALSE(bar->lSuperior);
}

TEST_F(BarTest, FoldingHidesEveryButtonButTheComboAndUnfoldingRestoresTheHeight) {
  auto bar = docBar("Clientes", 3);
  const int height = bar->nHeight();
  (void)bar->render();  // the first paint remembers the unfolded height
  bar->LButtonDown(height - 2, 5);  // the fold area at the bottom-left corner
  EXPECT_TRUE(bar->lPlegado);
  EXPECT_EQ(bar->nHeight(), 30);
  for (TBtnBmp* b : bar->aBotones) EXPECT_FALSE(b->IsVisible());
  bar->LButtonDown(30 - 2, 5);
  EXPECT_FALSE(bar->lPlegado);
  EXPECT_EQ(bar->nHeight(), height);
  for (TBtnBmp* b : bar->aBotones) EXPECT_TRUE(b->IsVisible());
  // A press elsewhere does not fold.
  bar->LButtonDown(height - 2, 40);
  EXPECT_FALSE(bar->lPlegado);
}

TEST_F(BarTest, OverflowArrowAndItsMenuListExactlyTheHiddenButtons) {
  // 800 - 40 leaves room for (760 - 15) / 48 = 15 buttons.
  auto bar = docBar("Clientes", 18);
  EXPECT_TRUE(bar->lHideBtns);
  EXPECT_EQ(bar->nHideBtns, 3);
  const std::vector<TBtnBmp*> hidden = bar->hiddenButtons();
  ASSERT_EQ(hidden.size(), 3u);
  EXPECT_EQ(hidden[0]->cToolTip(), "Botón 16");
  // The arrow is painted at its rectangle; a press and release there opens the menu.
  const gui::Bitmap img = bar->render();
  EXPECT_EQ(bar->rcArrow, (gui::Rect{34, bar->nWidth() - 20, bar->nHeight() - 4, bar->nWidth() - 6}));
  std::vector<std::string> prompts;
  TBar::setPopupRunner([&](TMenu& menu, TWindow&, int, int) {
    for (auto& item : menu.aItems) prompts.push_back(item->cPrompt);
  });
  bar->LButtonDown(40, bar->nWidth() - 15);
  bar->LButtonUp(40, bar->nWidth() - 15);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Botón 16", "Botón 17", "Botón 18"}));
}

TEST_F(BarTest, TitleBandAndFoldArrowArePainted) {
  auto bar = docBar("1Clientes", 1);
  const ShellColours c = shellColours();
  const gui::Bitmap img = bar->render();
  EXPECT_EQ(img.pixel(300, 1), c.tPane1);         // the band's gradient starts at row 1
  EXPECT_EQ(img.pixel(300, 60), c.group);         // below the band, the group colour
  EXPECT_EQ(img.pixel(6, 40), gui::Color{12632256});  // the first of the dots
  EXPECT_EQ(img.pixel(6, bar->nHeight() - 4), c.sep);  // the fold arrow, pointing up
  EXPECT_EQ(img.pixel(14, 50), gui::Color{0xFFFFFF});  // the etched line's white half
}

TEST_F(BarTest, HidingTheTitleMakesA50PixelBar) {
  auto bar = docBar("Clientes", 2);
  bar->HideTitle();
  EXPECT_EQ(bar->nHeight(), 50);
  EXPECT_EQ(bar->aBotones[0]->nTop(), 2);
  bar->ShowTitle();
  EXPECT_EQ(bar->nHeight(), 80);
}

// The bar's buttons are owned by its controls: a button erased from them leaves the bar's list of
// buttons at once, and the bar is painted, pointed at and clicked without it.
TEST_F(BarTest, AButtonErasedFromTheBarLeavesItsButtons) {
  struct Case {
    const char* id;
    std::size_t erased;
    bool keptInAddedOrder;  // still in aOrgControls, so alive: it is gone from the bar all the same
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {"the middle button", 1, false, {"Botón 1", "Botón 3"}},
      {"the last button", 2, false, {"Botón 1", "Botón 2"}},
      {"the first button, still alive", 0, true, {"Botón 2", "Botón 3"}},
  };
  for (const Case& c : cases) {
    auto bar = docBar("Clientes", 3);
    ASSERT_EQ(bar->aBotones.size(), 3u) << c.id;
    TBtnBmp* const target = bar->aBotones[c.erased];
    const int row = target->nTop() + 5, col = target->nLeft() + 5;
    std::shared_ptr<TControl> gone;
    for (const auto& control : bar->aControls())
      if (control.get() == target) gone = control;
    ASSERT_NE(gone, nullptr) << c.id;
    bar->removeControl(gone.get());
    if (!c.keptInAddedOrder) std::erase(bar->aOrgControls, gone);
    const std::weak_ptr<TControl> watch = gone;
    gone.reset();
    EXPECT_EQ(watch.expired(), !c.keptInAddedOrder) << c.id;

    std::vector<std::string> tips;
    for (TBtnBmp* b : bar->aBotones) tips.push_back(b->cToolTip());
    EXPECT_EQ(tips, c.left) << c.id;
    EXPECT_EQ(bar->aBotones.size(), 2u) << c.id;
    EXPECT_EQ(bar->aBotones.back()->cToolTip(), c.left.back()) << c.id;
    (void)bar->render();
    bar->MouseMove(row, col);
    bar->LButtonDown(row, col);
    bar->LButtonUp(row, col);
    bar->ResizeLFF2();
    EXPECT_TRUE(bar->hiddenButtons().empty()) << c.id;
    // A button made afterwards follows the ones the bar still has.
    (void)TBtnBmp::NewBar(tipDef("Nuevo"), *bar);
    ASSERT_EQ(bar->aBotones.size(), 3u) << c.id;
    EXPECT_EQ(bar->aBotones[2]->cToolTip(), "Nuevo") << c.id;
    EXPECT_GT(bar->aBotones[2]->nLeft(), bar->aBotones[1]->nLeft()) << c.id;
  }
}

// An ended button is still the bar's (its controls hold it): the bar keeps it and paints without harm.
TEST_F(BarTest, AnEndedButtonStaysInTheBar) {
  auto bar = docBar("Clientes", 3);
  TBtnBmp* const ended = bar->aBotones[1];
  const int row = ended->nTop() + 5, col = ended->nLeft() + 5;
  EXPECT_TRUE(ended->End());
  ASSERT_EQ(bar->aBotones.size(), 3u);
  EXPECT_EQ(bar->aBotones[1], ended);
  (void)bar->render();
  bar->MouseMove(row, col);
  bar->LButtonDown(row, col);
  bar->LButtonUp(row, col);
  EXPECT_FALSE(bar->lPlegado);
}

TEST(BarBitmaps, GripSeparatorAndVerticalGradient) {
  const gui::Bitmap grip = CREATEGRIP(7689300);
  EXPECT_EQ(grip.width(), 5);
  EXPECT_EQ(grip.height(), 17);
  EXPECT_EQ(grip.pixel(1, 1), gui::Color{7689300});
  EXPECT_EQ(grip.pixel(3, 3), gui::Color{0xFFFFFF});
  EXPECT_EQ(grip.pixel(1, 5), gui::Color{7689300});
  EXPECT_EQ(grip.pixel(0, 0), gui::Color{255});
  const gui::Bitmap sep = CREATESEPARATOR(7689300);
  EXPECT_EQ(sep.pixel(1, 1), gui::Color{7689300});
  EXPECT_EQ(sep.pixel(2, 16), gui::Color{0xFFFFFF});
  EXPECT_EQ(sep.pixel(0, 0), gui::Color{255});
  gui::Bitmap bmp(4, 12, 0x808080);
  {
    gui::DeviceContext dc(bmp);
    VERTICALGRADIENT(dc, {0, 0, 12, 4}, gui::rgb(200, 100, 0), gui::rgb(0, 100, 200));
  }
  EXPECT_EQ(bmp.pixel(0, 1), gui::rgb(200, 100, 0));  // row top + 1: the top colour
  EXPECT_EQ(bmp.pixel(0, 6), gui::rgb(100, 100, 100));
  EXPECT_EQ(bmp.pixel(0, 0), gui::Color{0x808080});   // row top untouched
}

}  // namespace

TEST_F(BarTest, ASideBarStacksItsButtonsInOneColumn) {
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(false); });
  auto w = doc("Clientes");
  auto bar = TBar::New(*w, 29, 29, false, "LEFT");
  ASSERT_EQ(bar->nMode, kBarLeft);
  for (int i = 0; i < 3; ++i) TBtnBmp::NewBar(tipDef("Botón " + std::to_string(i + 1)), *bar);
  ASSERT_EQ(bar->aBotones.size(), 3u);
  for (std::size_t i = 1; i < bar->aBotones.size(); ++i) {
    EXPECT_EQ(bar->aBotones[i]->nLeft(), bar->aBotones[0]->nLeft());
    EXPECT_GT(bar->aBotones[i]->nTop(), bar->aBotones[i - 1]->nTop());
  }
}
