// The menu bar in the looks (its background brush, its items measured again) and the main frame's
// switch between the 2007 and the 2010 look: menu, bars, panels, the chooser, full screen.
#include <gtest/gtest.h>

#include <QImage>
#include <stdlib.h>

#include <filesystem>
#include <QMenuBar>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/appearance.h"
#include "controls/kit/looks.h"
#include "controls/kit/window_print.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "controls_test_support.h"
#include "gui/bitmap.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace {

using namespace controls;

// Just the prompt is filled in; the other fields keep the defaults of MenuItemDef.
MenuItemDef barPromptItem(const char* prompt) {
  MenuItemDef def;
  def.cPrompt = prompt;
  return def;
}

// Colours hold red in the low byte and blue in the high one, so 0x0000FF in these tests is red and
// 0xFF0000 would be blue. White reads the same either way.
constexpr gui::Color kWhite = 0xFFFFFF;

// Every test starts from a frame that already has a two-item menu bar and is active, with LLOOK07
// answering true.
class MenuBarLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    setBlackLookStore(nullptr);
    setFavouritesUpdate(nullptr);
    setWindowPrinter(nullptr);
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    frame = TMdiFrame::New(1024, 700, "Olvarin");
    // The calls nest: a MENUBEGIN after an item opens that item's drop-down, so "&Clientes" goes
    // under "&Ficheros". The inner MENUEND closes the drop-down, which puts "&Ayuda" back on the
    // bar, and the last MENUEND returns the bar itself.
    MENUBEGIN();
    MENUADDITEM(barPromptItem("&Ficheros"));
    MENUBEGIN();
    MENUADDITEM(barPromptItem("&Clientes"));
    MENUEND();
    MENUADDITEM(barPromptItem("&Ayuda"));
    frame->SetMenu(MENUEND());
    frame->Activate();
  }
  // The hooks go first because tests install lambdas that capture their own locals by reference.
  // Those locals are gone by now, so nothing that happens while the frame is destroyed may reach
  // them.
  void TearDown() override {
    setFavouritesUpdate(nullptr);
    setWindowPrinter(nullptr);
    frame.reset();
    controls::test_support::resetKit();
  }
  // The cast is not checked at run time: it relies on the frame's top menu being shown by a
  // QMenuBar, which would not hold for a drop-down.
  QMenuBar* bar() const { return static_cast<QMenuBar*>(frame->oMenu->menu().widget()); }
  // The colour of the bar right of its last item.
  gui::Color emptyAreaColour() const {
    // Grabbing makes the widget paint itself into a picture, so the colour comes from real
    // painting and not from the brush that was set. Two short items in a frame 1024 wide leave the
    // third pixel from the right edge empty.
    const QImage img = bar()->grab().toImage();
    return gui::fromQColor(img.pixelColor(img.width() - 3, img.height() / 2));
  }
  std::shared_ptr<TMdiFrame> frame;
};

// ---- SETCOLORMENUBAR and RESETMENUMETRICS ----

TEST_F(MenuBarLookTest, TheBarTakesTheColourAndTheSubmenusOnlyWhenAsked) {
  // The false keeps the colour off the drop-downs: the bar's brush turns red while the submenu's
  // stays hollow, which means it has no colour of its own.
  ASSERT_TRUE(SETCOLORMENUBAR(frame.get(), *frame->oMenu, 0x0000FF, false));
  EXPECT_EQ(emptyAreaColour(), gui::Color{0x0000FF});
  EXPECT_EQ(frame->oMenu->menu().background().color(), gui::Color{0x0000FF});
  TMenu& drop = *frame->oMenu->aItems[0]->oSubMenu;
  EXPECT_TRUE(drop.menu().background().isHollow());
  // With true the same call reaches the drop-down too, and the bar's earlier red is replaced by
  // green.
  SETCOLORMENUBAR(frame.get(), *frame->oMenu, 0x00FF00, true);
  EXPECT_EQ(drop.menu().background().color(), gui::Color{0x00FF00});
  EXPECT_EQ(emptyAreaColour(), gui::Color{0x00FF00});
}

TEST_F(MenuBarLookTest, SetMenuBarInfoPaintsTheBarAtOnceAndSetsItsHeight) {
  frame->SetMenuBarInfo();
  // 3487029 is 53 * 65536 + 53 * 256 + 53, a dark grey with 53 in all three channels.
  EXPECT_EQ(emptyAreaColour(), gui::Color{3487029});  // the default colour
  EXPECT_EQ(frame->oMenu->nHMenuBar, -1);  // no height given: the bar keeps its own
  frame->SetMenuBarInfo(0x0000FF, 40);
  EXPECT_EQ(emptyAreaColour(), gui::Color{0x0000FF});
  // The height has to arrive in two places, the frame's stored look and the menu that applies it.
  EXPECT_EQ(frame->menuBarLook().height, 40);
  EXPECT_EQ(frame->oMenu->nHMenuBar, 40);
}

TEST_F(MenuBarLookTest, ABitmapFileGivesAPatternAndOneThatDoesNotLoadTheColour) {
  // A 4 x 4 picture: a key colour at the top left, the 3-D face grey, and a red pixel.
  gui::Bitmap picture(4, 4, 0xC0C0C0);
  // Three cases in one picture: the colour of the top left pixel is to become the window colour,
  // 0xC0C0C0 the button face colour, and any other colour is to stay as it is.
  picture.image().setPixelColor(0, 0, QColor(255, 0, 255));
  picture.image().setPixelColor(2, 2, QColor(255, 0, 0));
  // mkdtemp writes the generated name over the six X characters, so this must be a writable array
  // and not a pointer to a literal.
  char pattern[] = "/tmp/menubarXXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const std::string file = dir + "/fondo.bmp";
  ASSERT_TRUE(gui::saveBitmapFile(picture, file));
  const std::optional<gui::Bitmap> loaded = loadMenuPattern(file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->pixel(0, 0), gui::getSysColor(gui::COLOR_WINDOW));
  EXPECT_EQ(loaded->pixel(1, 1), gui::getSysColor(gui::COLOR_BTNFACE));
  // Qt's (255, 0, 0) comes back as 0x0000FF because of the byte order of gui::Color, not because
  // the loader changed it.
  EXPECT_EQ(loaded->pixel(2, 2), gui::Color{0x0000FF});
  SETCOLORMENUBAR(frame.get(), *frame->oMenu, 0x00FF00, false, file);
  // A pattern has no single colour, so the brush reports kNoColor. The hollow check after it rules
  // out a brush that paints nothing.
  EXPECT_EQ(frame->oMenu->menu().background().color(), gui::kNoColor);  // a pattern
  EXPECT_FALSE(frame->oMenu->menu().background().isHollow());
  // A file that cannot be loaded falls back to the colour passed along with it. The brush was a
  // pattern just before, so finding green here proves that it was replaced.
  SETCOLORMENUBAR(frame.get(), *frame->oMenu, 0x00FF00, false, dir + "/no_esta.bmp");
  EXPECT_EQ(frame->oMenu->menu().background().color(), gui::Color{0x00FF00});
  std::filesystem::remove_all(dir);
}

TEST_F(MenuBarLookTest, ItemsAreMeasuredAgainAfterReset) {
  QAction* first = bar()->actions().at(0);
  const int before = bar()->actionGeometry(first).width();
  // A measurer whose answer grows by 40 pixels; the bar keeps the sizes it has until told.
  int extra = 0;
  // The menu's own drawing callbacks are copied and just the measurer is wrapped, so the items are
  // still painted as usual.
  gui::MenuOwnerDraw draw = frame->oMenu->menu().ownerDraw();
  auto measure = draw.measure;
  // The old measurer is captured by value, since the wrapper must call it and not itself. The
  // extra width is captured by reference so that it can change after the callbacks are installed.
  draw.measure = [measure, &extra](int n, gui::Size proposed) {
    gui::Size s = measure(n, proposed);
    // The measurer counts items from 1 while the Qt actions count from 0, so n == 1 is the action
    // at index 0.
    if (n == 1) s.width += extra;
    return s;
  };
  frame->oMenu->menu().setOwnerDraw(draw);
  // With no extra width the wrapper must change nothing; otherwise the growth checked below could
  // come from installing it.
  ASSERT_EQ(bar()->actionGeometry(first).width(), before);
  extra = 40;
  EXPECT_EQ(bar()->actionGeometry(first).width(), before);
  // This drops the sizes the bar has kept, so the next geometry request asks the measurer again
  // and gets the old width plus 40.
  RESETMENUMETRICS(*frame->oMenu);
  EXPECT_EQ(bar()->actionGeometry(first).width(), before + 40);
}

// ---- The frame's switch of look ----

class FakeFavourites : public TWindow {
 public:
  // The favourites get a real widget under the given parent, so Show and Hide have a visible state
  // the tests can check.
  explicit FakeFavourites(QWidget* parent) { attach(new gui::Window(parent), true); }
  std::string className() const override { return "TRBFAV"; }
};

// These are the owners of what dressFrame makes. The frame gets plain pointers to the panel and
// the splitter, so the struct must be kept for as long as the frame may use them.
struct FrameParts {
  std::shared_ptr<TBar> bar;
  std::shared_ptr<TWindow> favourites;
  std::shared_ptr<TWindow> panel;
  std::shared_ptr<TWindow> splitter;
};

FrameParts dressFrame(TMdiFrame& frame) {
  FrameParts p;
  p.bar = TBar::New(frame, 25, 27, true, "TOP");
  BtnBmpDef def;
  def.cToolTip = "Salir";
  def.cMsg = "Salir del programa (Alt+S)";
  auto exit = TBtnBmp::NewBar(def, *p.bar);
  // The id and the cMsg text identify the button later: they must come out as nId 7 and as cFoot
  // in the mirror passed to the favourites.
  exit->nId = 7;
  p.favourites = std::make_shared<FakeFavourites>(frame.widget());
  p.panel = TWindow::New(0, 0, 100, 100, "Panel", &frame);
  p.splitter = TWindow::New(0, 0, 100, 10, "Separador", &frame);
  frame.oFavorBar = p.favourites;
  frame.oPanelLeft = p.panel.get();
  frame.oSplit = p.splitter.get();
  // The starting state is the opposite of what the black look gives, with panel and splitter shown
  // and favourites hidden, so each switch is seen as a change.
  p.panel->Show();
  p.splitter->Show();
  p.favourites->Hide();
  return p;
}

TEST_F(MenuBarLookTest, SwitchingOnPaintsTheBarBlackAndSwapsTheButtonBarForTheFavourites) {
  FrameParts p = dressFrame(*frame);
  std::vector<std::pair<int, std::string>> updated;
  // The hook runs once for each button of the bar handed over, so one button gives one entry per
  // update.
  setFavouritesUpdate([&](TWindow& fav, const FavouriteMirror& m) {
    EXPECT_EQ(&fav, p.favourites.get());
    updated.emplace_back(m.nId, m.cFoot);
  });
  // The result is the look now in force and not success or failure, which is why switching off
  // below is expected to return false.
  ASSERT_TRUE(frame->SetBlackLook(true));
  EXPECT_EQ(frame->oMenu->nHMenuBar, 32);
  EXPECT_EQ(frame->oMenu->nClrPane, kBlackLookColour);
  EXPECT_EQ(frame->oMenu->nClrText, kWhite);
  EXPECT_EQ(frame->oMenu->menu().background().color(), kBlackLookColour);
  EXPECT_EQ(emptyAreaColour(), kBlackLookColour);
  // The two bars change places: the favourites become the frame's bar, and the button bar waits in
  // oBarSec so that it can be put back later.
  EXPECT_EQ(frame->oBar, p.favourites);
  EXPECT_EQ(frame->oBarSec, p.bar);
  EXPECT_FALSE(p.bar->IsVisible());
  EXPECT_TRUE(p.favourites->IsVisible());
  EXPECT_FALSE(p.panel->IsVisible());
  EXPECT_FALSE(p.splitter->IsVisible());
  EXPECT_EQ(updated, (std::vector<std::pair<int, std::string>>{{7, "Salir del programa (Alt+S)"}}));
  // The frame's next activation, in the user's black look, hands the buttons over again.
  setBlackLookReader([] { return std::optional<bool>(true); });
  frame->Activate();
  // Activation repeats the update but not the swap. Were the bars exchanged again, oBar would be
  // the button bar here.
  EXPECT_EQ(updated.size(), 2u);
  EXPECT_EQ(frame->oBar, p.favourites);

  ASSERT_FALSE(frame->SetBlackLook(false));
  // Back to -1, no height set, so the bar returns to its natural height in place of the 32 pixels.
  EXPECT_EQ(frame->oMenu->nHMenuBar, -1);
  EXPECT_EQ(frame->oMenu->nClrPane, kWhite);
  EXPECT_EQ(frame->oMenu->nClrText, 0u);
  EXPECT_EQ(emptyAreaColour(), kWhite);
  EXPECT_EQ(appearance().colorBase(), kProductColourBase);
  EXPECT_TRUE(appearance().byProduct());
  EXPECT_EQ(frame->oBar, p.bar);
  // An empty oBarSec marks that no bar is waiting to be restored.
  EXPECT_EQ(frame->oBarSec, nullptr);
  EXPECT_TRUE(p.bar->IsVisible());
  EXPECT_FALSE(p.favourites->IsVisible());
  EXPECT_TRUE(p.panel->IsVisible());
  EXPECT_TRUE(p.splitter->IsVisible());
}

class FakeCoverFlow : public TWindow {
 public:
  // The chooser in the next test differs from the ordinary child by its title and by a client with
  // this class name.
  std::string className() const override { return "TCOVERFLOW"; }
};

TEST_F(MenuBarLookTest, SwitchingOffClosesTheChooserAndLeavesFullScreenFirst) {
  ASSERT_TRUE(frame->SetBlackLook(true));
  // This ordinary child is the control: it must survive the switch that ends the chooser.
  auto other = TMdiChild::New(0, 0, 100, 100, "Clientes");
  other->Activate();
  auto chooser = TMdiChild::New(0, 0, 100, 100, "Seleccione una ventana");
  chooser->oClient = std::make_shared<FakeCoverFlow>();
  chooser->Activate();
  // Full screen is permitted first, and the two asserts make sure the frame really is in it;
  // otherwise leaving it would prove nothing.
  CANFULLSCREEN(true);
  ASSERT_EQ(frame->FullScreen(), 1);
  ASSERT_TRUE(frame->lFullScreen());
  frame->SetBlackLook(false);
  EXPECT_FALSE(frame->lFullScreen());
  EXPECT_TRUE(chooser->isEnded());
  EXPECT_FALSE(other->isEnded());
  // isHidden tells whether the bar itself was hidden, whereas isVisible would also depend on its
  // parents being on screen.
  EXPECT_FALSE(bar()->isHidden());  // the menu is back
}

TEST_F(MenuBarLookTest, WithoutAButtonBarTheFavouritesStayAsTheyAre) {
  auto favourites = std::make_shared<FakeFavourites>(frame->widget());
  favourites->Hide();
  frame->oFavorBar = favourites;
  // With no button bar to put aside there is no exchange, so the favourites do not become the
  // frame's bar and stay hidden.
  frame->SetBlackLook(true);
  EXPECT_EQ(frame->oBar, nullptr);
  EXPECT_EQ(frame->oBarSec, nullptr);
  EXPECT_FALSE(favourites->IsVisible());
}

// ---- The dialogs' shared background ----

TEST_F(MenuBarLookTest, TheHollowBrushIsMadeOnceOutsideTheClassicLookAndNoBitmapEver) {
  EXPECT_EQ(HFONDO(), nullptr);
  EXPECT_FALSE(LFONDO());
  EXPECT_EQ(GETTRANSP(), nullptr);
  // GETFONDO makes the shared hollow brush, GETTRANSP hands it out and RELEASEFONDO drops it,
  // after which GETTRANSP gives null again.
  GETFONDO(*frame);
  ASSERT_NE(GETTRANSP(), nullptr);
  EXPECT_TRUE(GETTRANSP()->isHollow());
  RELEASEFONDO();
  EXPECT_EQ(GETTRANSP(), nullptr);
  class ClassicUser : public Appearance {
   public:
    bool classicLook() const override { return true; }
  };
  // The brush was released above, so a null after this GETFONDO means that the classic look made
  // none.
  setAppearance(std::make_unique<ClassicUser>());
  GETFONDO(*frame);
  EXPECT_EQ(GETTRANSP(), nullptr);
}

// ---- Hard copy ----

TEST_F(MenuBarLookTest, HardCopyHandsTheWindowsPictureToThePrinter) {
  auto child = TMdiChild::New(0, 0, 100, 100, "Clientes");
  // Black text on a red pane: the child has no controls, so the middle of its picture must be red.
  child->SetColor(0, 0x0000FF);
  child->Activate();
  EXPECT_FALSE(child->Print());  // no printer installed: nothing printed
  std::vector<std::string> jobs;
  gui::Color seen = gui::kNoColor;
  // The printer gets the window's picture, its title as the document name and the scale passed to
  // HardCopy. Its true becomes the result of HardCopy.
  setWindowPrinter([&](const gui::Bitmap& picture, std::string_view document, int scale) {
    jobs.emplace_back(document);
    EXPECT_EQ(scale, 2);
    seen = picture.pixel(picture.width() / 2, picture.height() / 2);
    return true;
  });
  EXPECT_TRUE(child->HardCopy(2));
  EXPECT_EQ(jobs, (std::vector<std::string>{"Clientes"}));
  EXPECT_EQ(seen, gui::Color{0x0000FF});
  int own = 0;
  // A bPrint block takes over Print completely: it runs once, Print reports success, and the
  // installed printer still has its single job.
  child->bPrint = [&] { ++own; };
  EXPECT_TRUE(child->Print());  // the window's own printing wins
  EXPECT_EQ(own, 1);
  EXPECT_EQ(jobs.size(), 1u);
}

}  // namespace
