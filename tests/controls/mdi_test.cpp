// The main frame and its document windows: the layout as a table (screens, full screen, mosaics of
// one to five children), tabs, Esc, full screen, the window chooser and the dashboard's messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/mdi/mdi_layout.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "controls_test_support.h"
#include "gui/device_context.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "os/outside_names.h"

namespace {

using namespace controls;

// ---- The layout as a table -----------------------------------------------------------------------

struct LayoutRow {
  const char* id;
  int width, height;  // the client area
  bool fullScreen;
  bool mosaic, horizontal;
  int children;
  // Each Placement is {top, left, width, height}, one per child in order.
  std::vector<Placement> expected;
};

// A client area right of a 200-pixel left panel whose splitter ends at 205; a 24-pixel tab strip.
MdiLayoutInput shellInput(const LayoutRow& r) {
  MdiLayoutInput in;
  in.clientWidth = r.width;
  in.clientHeight = r.height;
  in.look = LookKind::Look2007;
  in.fullScreen = r.fullScreen;
  in.hasSplitter = true;
  // splitterLeft and splitterRight keep their values in full screen, so the layout has to go by
  // this flag to start at column 0.
  in.splitterVisible = !r.fullScreen;  // full screen hides the splitter
  in.splitterLeft = 200;
  in.splitterRight = 205;
  in.hasLeftPanel = true;
  in.hasTabs = true;
  in.tabHeight = 24;
  in.tabItems = r.children;
  in.children = r.children;
  in.hasActive = r.children > 0;
  in.mosaic = r.mosaic;
  in.mosaicHorizontal = r.horizontal;
  return in;
}

// Children overlap their area by a pixel so that their edges fall outside it. A single child is 2
// pixels larger than its space and starts at -1; tiles are 1 pixel larger. The splitter keeps the
// full height and the strip takes the bottom 24 pixels in all rows.
TEST(MdiLayout, TableOfScreensFullScreenAndMosaics) {
  // "1024 one": left 205 - 1 = 204, width 1024 - 205 + 2 = 821, height 600 - 24 + 2 = 578. "mosaic
  // h5 full": 576 / 5 gives 115 in whole numbers, so the tops are 115 apart from -1, each tile is
  // 116 high and the odd pixel is left over.
  const LayoutRow rows[] = {
      // one over the other: every child fills the area right of the splitter, the strip's height free
      {"1024 one", 1024, 600, false, false, true, 1, {{-1, 204, 821, 578}}},
      {"1280 two", 1280, 850, false, false, true, 2, {{-1, 204, 1077, 828}, {-1, 204, 1077, 828}}},
      {"800 full", 800, 600, true, false, true, 1, {{-1, -1, 802, 578}}},
      // horizontal mosaics of 1 to 5 on a 600-pixel-high area: (600 - 24) / n each
      {"mosaic h1", 1024, 600, false, true, true, 1, {{-1, 204, 820, 577}}},
      {"mosaic h2", 1024, 600, false, true, true, 2, {{-1, 204, 820, 289}, {287, 204, 820, 289}}},
      {"mosaic h3", 1024, 600, false, true, true, 3, {{-1, 204, 820, 193}, {191, 204, 820, 193}, {383, 204, 820, 193}}},
      {"mosaic h4", 1024, 600, false, true, true, 4,
       {{-1, 204, 820, 145}, {143, 204, 820, 145}, {287, 204, 820, 145}, {431, 204, 820, 145}}},
      {"mosaic h5 full", 1024, 600, true, true, true, 5,
       {{-1, -1, 1025, 116}, {114, -1, 1025, 116}, {229, -1, 1025, 116}, {344, -1, 1025, 116}, {459, -1, 1025, 116}}},
      // vertical mosaics: (width - L) / n side by side
      {"mosaic v2", 1024, 600, false, true, false, 2, {{-1, 204, 410, 577}, {-1, 613, 410, 577}}},
      {"mosaic v3 full", 1280, 1000, true, true, false, 3,
       {{-1, -1, 427, 977}, {-1, 425, 427, 977}, {-1, 851, 427, 977}}},
  };
  for (const LayoutRow& r : rows) {
    const MdiLayout out = layoutMdi(shellInput(r));
    EXPECT_EQ(out.children, r.expected) << r.id;
    EXPECT_EQ(out.splitterHeight, r.height) << r.id;
    // Full screen starts at 0 even though the input still names 205 as the splitter's right end.
    const int left = r.fullScreen ? 0 : 205;
    EXPECT_TRUE(out.tabsVisible) << r.id;
    EXPECT_EQ(out.tabs, (Placement{r.height - 24, left, r.width - left, 24})) << r.id;
  }
}

TEST(MdiLayout, ThreeChildrenOf600PixelsWithA24PixelStripAre192High) {
  LayoutRow r{"", 1024, 600, false, true, true, 3, {}};
  const MdiLayout out = layoutMdi(shellInput(r));
  ASSERT_EQ(out.children.size(), 3u);
  // A placement's height includes the one pixel of overlap, so it is taken off before comparing
  // with (600 - 24) / 3 = 192.
  for (const Placement& p : out.children) EXPECT_EQ(p.height - 1, 192);
}

TEST(MdiLayout, StripHiddenWithoutTabsStillLeavesItsHeight) {
  LayoutRow r{"", 1024, 600, false, false, true, 1, {}};
  MdiLayoutInput in = shellInput(r);
  // The number of tabs is set apart from the number of children, which stays 1, so the strip is
  // hidden while a child still has to be placed.
  in.tabItems = 0;
  in.hasDashboard = true;
  const MdiLayout out = layoutMdi(in);
  EXPECT_FALSE(out.tabsVisible);
  // The dashboard has no overlap in width, 1024 - 205 = 819, and takes the full 600 pixels,
  // whereas the child beside it still leaves the strip's 24 free.
  EXPECT_EQ(out.dashboard, (Placement{-1, 205, 819, 600}));  // no strip to leave free
  EXPECT_EQ(out.children.front().height, 578);
}

// The classic look gets no placements for the children at all. In the second half the left panel
// is absent, and the strip then starts at 0 although the splitter's right end is still given as
// 205.
TEST(MdiLayout, ClassicLookMovesNothingAndTheBlackLookStartsAtZero) {
  LayoutRow r{"", 1024, 600, false, false, true, 1, {}};
  MdiLayoutInput in = shellInput(r);
  in.look = LookKind::Classic;
  EXPECT_TRUE(layoutMdi(in).children.empty());
  in.look = LookKind::Look2010;
  in.hasLeftPanel = false;
  EXPECT_EQ(layoutMdi(in).tabs.left, 0);
}

// In the first row 20 + 80 = 100 becomes the top and 738 - 100 = 638 the height. The 22 of the
// second row comes off the height alone: 994 - 100 - 22 = 872. With the last flag true, the same
// numbers are ignored.
TEST(MdiLayout, ClientAreaBetweenTheBars) {
  struct Row {
    FrameBars bars;
    Placement expected;
  } rows[] = {
      {{1024, 738, 20, 80, 0, 0, 0, false}, {100, 0, 1024, 638}},
      {{1280, 994, 20, 80, 22, 0, 0, false}, {100, 0, 1280, 872}},
      {{800, 600, 20, 80, 22, 0, 0, true}, {0, 0, 800, 600}},  // full screen: nothing counts
  };
  for (const Row& r : rows) EXPECT_EQ(mdiClientArea(r.bars), r.expected);
}

TEST(MdiLayout, TabPromptsAndTheNewChildsPlace) {
  EXPECT_EQ(tabPrompt("1 Clientes "), "Clientes");
  EXPECT_EQ(tabPrompt("0 Clientes"), "0 Clientes");
  EXPECT_EQ(tabPrompt("9Facturas"), "Facturas");
  // The same overlap as for a single laid-out child: left 205 - 1 and width 1024 - 205 + 2 = 821.
  EXPECT_EQ(newChildPlacement(205, 1024, 700), (Placement{-1, 204, 821, 655}));
}

TEST(MdiLayout, WindowChooserNeedsTwoChildrenAndNoOpenChooser) {
  EXPECT_FALSE(windowChooserEnabled(1, false));
  EXPECT_TRUE(windowChooserEnabled(2, false));
  // An open chooser outweighs the number of windows: three would be enough otherwise.
  EXPECT_FALSE(windowChooserEnabled(3, true));
}

// ---- The frame ----------------------------------------------------------------------------------

class MdiFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    // Has to be in place before the frame is built; it selects a gradient look, the one with tabs
    // and laid-out children.
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    frame = TMdiFrame::New(1024, 700, "Olvarin");
    frame->Activate();
  }
  void TearDown() override {
    frame.reset();
    controls::test_support::resetKit();
  }
  std::shared_ptr<TMdiChild> child(const char* title) {
    auto c = TMdiChild::New(0, 0, 100, 100, title);
    c->Activate();
    return c;
  }
  std::shared_ptr<TMdiFrame> frame;
};

TEST_F(MdiFrameTest, ChildrenGetTabsWithoutTheirLeadingDigitAndLoseThemOnClosing) {
  auto a = child("1Clientes");
  auto b = child("0 Artículos");
  // Only the digits 1 to 9 are taken off, so "1Clientes" loses its digit and "0 Artículos" keeps
  // it, as tabPrompt does in the table above.
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Clientes", "0 Artículos"}));
  EXPECT_EQ(frame->oWndActive, b.get());
  EXPECT_TRUE(a->End());
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"0 Artículos"}));
  EXPECT_EQ(frame->children().size(), 1u);
}

TEST_F(MdiFrameTest, ChildrenFillTheClientAreaAndTileAsAMosaic) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  auto c = child("Artículos");
  const Placement area = frame->clientArea();
  EXPECT_EQ(a->nWidth(), area.width + 2);
  EXPECT_EQ(a->nHeight(), area.height - MdiTabs::kHeight + 2);
  frame->lMosaico = true;
  // Setting lMosaico does not move anything by itself; ReSize applies it.
  frame->ReSize(true);
  // Whole-number division, as in the layout. With 576 pixels to share, a tile is 192, the second
  // window's top is 191 and a height is 193. After one closes, the other two are 576 / 2 + 1 = 289
  // high, with no call to ReSize here.
  const int tile = (area.height - MdiTabs::kHeight) / 3;
  EXPECT_EQ(b->nTop(), tile - 1);
  EXPECT_EQ(c->nHeight(), tile + 1);
  // Closing one re-tiles the rest.
  EXPECT_TRUE(c->End());
  EXPECT_EQ(b->nHeight(), (area.height - MdiTabs::kHeight) / 2 + 1);
}

TEST_F(MdiFrameTest, FullScreenRestoresRectangleMenuAndBars) {
  MENUBEGIN();
  MenuItemDef files;
  files.cPrompt = "&Ficheros";
  MENUADDITEM(files);
  auto menu = MENUEND();
  frame->SetMenu(menu);
  auto bar = TWindow::New(0, 0, 80, 100, "bar", frame.get());
  // A position other than the default one, so that coming back to it shows that the rectangle was
  // remembered.
  frame->widget()->move(30, 40);
  const QRect before = frame->widget()->geometry();
  EXPECT_EQ(frame->FullScreen(), 1);
  EXPECT_TRUE(frame->lFullScreen());
  // While full screen lasts, oXMenu holds the menu that was taken off the frame. It is empty again
  // once the menu is back, so it also tells which of the two states the frame is in.
  EXPECT_EQ(frame->oXMenu, menu);
  EXPECT_EQ(frame->clientArea().top, 0);
  EXPECT_EQ(frame->FullScreen(), 1);
  EXPECT_FALSE(frame->lFullScreen());
  EXPECT_EQ(frame->widget()->geometry(), before);
  EXPECT_EQ(frame->oXMenu, nullptr);
  EXPECT_TRUE(menu->menu().widget()->isVisible());
}

// The key is tried before and after CANFULLSCREEN; 122 is the virtual key code of F11. The direct
// call to FullScreen() then switches back, so that the dialog part starts from a normal window.
TEST_F(MdiFrameTest, F11NeedsThePermissionAndIsIgnoredUnderADialog) {
  (void)frame->HandleEvent(gui::WM_KEYDOWN, 122, 0);
  EXPECT_FALSE(frame->lFullScreen());
  CANFULLSCREEN(true);
  (void)frame->HandleEvent(gui::WM_KEYDOWN, 122, 0);
  EXPECT_TRUE(frame->lFullScreen());
  frame->FullScreen();
  // While a message box runs, F11 does nothing.
  bool toggled = true;
  // The handler runs while the message box counts as open, which is the moment to try the switch.
  // toggled starts as true, so a handler that did not run would fail the test, and run.close()
  // lets runModal return.
  gui::ScopedModalHandler h([&](gui::ModalRun& run) {
    toggled = frame->FullScreen() != 0;
    run.close();
  });
  gui::DialogWindow box(nullptr);
  gui::ModalInfo info;
  info.kind = gui::ModalKind::MessageBox;
  (void)gui::runModal(box, info);
  EXPECT_FALSE(toggled);
  EXPECT_FALSE(frame->lFullScreen());
}

TEST_F(MdiFrameTest, EscInFullScreenLeavesItAndClosesTheChild) {
  auto a = child("Clientes");
  frame->FullScreen();
  // One key press does both things, leaving full screen and ending the window. The 0 says that the
  // key was dealt with.
  EXPECT_EQ(a->KeyChar(gui::VK_ESCAPE), 0);
  EXPECT_FALSE(frame->lFullScreen());
  EXPECT_TRUE(a->isEnded());
}

TEST_F(MdiFrameTest, EscOnAListingViewerClicksItsCloseButton) {
  auto a = child("Listado");
  int closed = 0;
  // Having a closeViewer is what marks the window as a listing viewer: Esc then calls it once and
  // leaves the ending of the window to it.
  a->closeViewer = [&] { ++closed; };
  a->KeyChar(gui::VK_ESCAPE);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(a->isEnded());
}

TEST_F(MdiFrameTest, CtrlF4ClosesAndCtrlF6GoesToTheNext) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  // 117 is F6 and 115 is F4. The key goes to the first window, so the next one is the second. F4
  // without Ctrl gives no value, which means that the key was not handled, and the window stays.
  EXPECT_EQ(a->KeyDown(117, true), 0);
  EXPECT_EQ(frame->oWndActive, b.get());
  EXPECT_FALSE(a->KeyDown(115, false).has_value());
  EXPECT_EQ(b->KeyDown(115, true), 0);
  EXPECT_TRUE(b->isEnded());
}

TEST_F(MdiFrameTest, WindowChooserIsJudgedWhenAWindowOpensAndLeftAsItIsWhenOneCloses) {
  frame->oFavorBar = TWindow::New(0, 0, 10, 10, "fav");
  std::vector<bool> states;
  frame->enableWindowChooser = [&](bool on) { states.push_back(on); };
  auto a = child("Clientes");
  auto b = child("Proveedores");
  b->End();
  a->End();
  // One entry per opening: false with one window, true with two. The two closings add nothing, and
  // the third opening is judged afresh with one window, hence the final false.
  EXPECT_EQ(states, (std::vector<bool>{false, true}));
  auto c = child("Asientos");
  EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
}

TEST_F(MdiFrameTest, DashboardEventsReachTheShellAndDeleteTheirAtom) {
  TWindow dashboard;
  frame->oDashBoard = &dashboard;
  std::string seen;
  frame->onDashboardEvent = [&](std::string_view text) { seen = std::string(text); };
  // The text travels as a global atom whose number is the message's first parameter. Whoever
  // receives it has to delete it, so its name is read back empty after the event.
  const int atom = GLOBALADDATOM("1#@#ABRECLIENTES#@#");
  auto& client = *frame->oWndClient;
  (void)client.HandleEvent(client.EventNotificationMessage, static_cast<gui::WParam>(atom), 255);
  EXPECT_EQ(seen, "1#@#ABRECLIENTES#@#");
  EXPECT_EQ(GETGLOBALATOMNAME(atom), "");
  (void)client.HandleEvent(client.F11PressedNotificationMessage, 0, 0);
  // This message switches to full screen with no CANFULLSCREEN call in the test, unlike the F11
  // key on the frame.
  EXPECT_TRUE(frame->lFullScreen());
  frame->oDashBoard = nullptr;
}

TEST_F(MdiFrameTest, InactiveChildrenAreReported) {
  auto a = child("Clientes");
  EXPECT_FALSE(LHAYVENTANASINACTIVAS());
  // Ending the window is not needed: clearing lActive on one child is enough for the answer to
  // change.
  a->lActive = false;
  EXPECT_TRUE(LHAYVENTANASINACTIVAS());
}

// The reader is asked at each activation. An empty optional turns the black look off instead of
// keeping the earlier true, so one user's choice does not carry over.
TEST_F(MdiFrameTest, ActivationTakesTheUsersBlackLook) {
  setBlackLookReader([] { return std::optional<bool>(true); });
  frame->Activate();
  EXPECT_TRUE(LBLACKLOOK());
  setBlackLookReader([] { return std::optional<bool>(); });  // no table or no user
  frame->Activate();
  EXPECT_FALSE(LBLACKLOOK());
}

}  // namespace

namespace {

using namespace controls;

TEST(MdiFavourites, TextIconsAndPictures) {
  // The three parts are joined with "|", the title loses its outer blanks and double quotes in the
  // action become single ones.
  EXPECT_EQ(favouriteText(" Clientes ", "C:\\Q\\Dashboard\\Iconos\\cli.bmp", "ABRE(\"CLI\")"),
            "Clientes|C:\\Q\\Dashboard\\Iconos\\cli.bmp|ABRE('CLI')");
  const gui::Bitmap star = SYSFAVOUR();
  EXPECT_EQ(star.width(), 32);
  EXPECT_EQ(star.height(), 32);
  EXPECT_EQ(star.pixel(16, 16), gui::rgb(250, 200, 40));
  gui::Bitmap square(8, 8, 0xFFFFFF);  // white is the key of this picture (its top-left)
  {
    gui::DeviceContext dc(square);
    dc.fillSolidRect({2, 2, 6, 6}, 0x0000FF);
  }
  const gui::Bitmap copy = GETBITMAPSIZE(square);
  // The picture's key colour, taken from its top-left pixel, is replaced by 16711935 (0xFF00FF) in
  // the copy, while pixel (3, 3), inside the square from 2 to 6, keeps its colour.
  EXPECT_EQ(copy.pixel(0, 0), gui::Color{16711935});
  EXPECT_EQ(copy.pixel(3, 3), gui::Color{0x0000FF});
  // Without sizes the result is 16 wide; with them, the width comes first and the height second.
  EXPECT_EQ(GETBITMAP16(square).width(), 16);
  EXPECT_EQ(GETBITMAP16(square, 24, 12).height(), 12);
}

// Replaces the menu functions that a new child consults with fixed answers. option and sent are
// members, so a test can change the current option and see what was sent as a favourite.
class MdiFavouriteButton : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    // The process number keeps test processes running at the same time out of each other's folder,
    // which TearDown deletes.
    folder = std::filesystem::temp_directory_path() / ("mdi_fav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Dashboard" / "Iconos");
    os::setProgramFolder(folder.string());
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    base::registerFunction("LEXISTEFAVORITOS", base::Effects::None, [](base::Args) { return base::Value(true); });
    base::registerFunction("NGETCURRENTMNUOPTION", base::Effects::None, [this](base::Args) { return base::Value(option); });
    base::registerFunction("NRESETCURRENTMNUOPTION", base::Effects::None, [this](base::Args) {
      option = 0;
      return base::Value();
    });
    base::registerFunction("CGETMNUIMAGE", base::Effects::None, [](base::Args) { return base::Value(std::string("")); });
    base::registerFunction("CGETMNUACTION", base::Effects::None, [](base::Args) { return base::Value(std::string("CLIENTES(\"1\")")); });
    frame = TMdiFrame::New(1024, 700, "Olvarin");
    frame->onAddFavourite = [this](std::string_view text) { sent.emplace_back(text); };
  }
  void TearDown() override {
    frame.reset();
    os::setProgramFolder("");
    std::filesystem::remove_all(folder);
    controls::test_support::resetKit();
  }
  std::filesystem::path folder;
  int option = 7;
  std::vector<std::string> sent;
  std::shared_ptr<TMdiFrame> frame;
};

TEST_F(MdiFavouriteButton, ChildWithABarGetsTheFavouriteButtonThatSendsItsText) {
  auto child = TMdiChild::New(0, 0, 400, 600, "1Clientes");
  // The bar has to be there before Activate(), since the button is added to it during activation.
  child->oBar = TBar::New(*child);
  child->Activate();
  auto* bar = dynamic_cast<TBar*>(child->oBar.get());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->aBotones.size(), 1u);
  TBtnBmp* button = bar->aBotones[0];
  EXPECT_EQ(button->cToolTip(), "Favoritos");
  EXPECT_EQ(option, 0);  // the current option is forgotten
  // Without a picture of the option, the built-in one was written as sysfavor.bmp.
  EXPECT_TRUE(std::filesystem::exists(folder / "Dashboard" / "Iconos" / "sysfavor.bmp"));
  button->Click();
  ASSERT_EQ(sent.size(), 1u);
  // The favourite keeps the title as given, digit included, where a tab would show "Clientes". Ten
  // characters are the nine of the title and the separator.
  EXPECT_EQ(sent[0].substr(0, 10), "1Clientes|");
  EXPECT_NE(sent[0].find("sysfavor.bmp|CLIENTES('1')"), std::string::npos);
}

TEST_F(MdiFavouriteButton, NoOptionOrAListingViewerAddsNoButton) {
  option = 0;
  auto a = TMdiChild::New(0, 0, 400, 600, "Clientes");
  a->oBar = TBar::New(*a);
  a->Activate();
  EXPECT_TRUE(dynamic_cast<TBar*>(a->oBar.get())->aBotones.empty());
  // Put back so that the second window lacks no option, which leaves closeViewer as the sole
  // reason for having no button. It is set before Activate(), when the choice is made.
  option = 7;
  auto b = TMdiChild::New(0, 0, 400, 600, "Listado");
  b->oBar = TBar::New(*b);
  b->closeViewer = [] {};
  b->Activate();
  EXPECT_TRUE(dynamic_cast<TBar*>(b->oBar.get())->aBotones.empty());
}

}  // namespace
