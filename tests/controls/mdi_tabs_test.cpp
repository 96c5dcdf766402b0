// The tab strip of open windows: closing them all (a refusing window, an inactive one, none
// refusing), the context menu's items and what they do, close boxes, scrolling arrows, the names
// the logout calls, greyed tabs, hidden close boxes, choosing by prompt and the zoom of listed
// windows.
#include <gtest/gtest.h>


#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/browse/browse_source.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/looks.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "controls/mdi/ttabex.h"
#include "controls/menus/tmenu.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "gui/menu.h"
#include "gui/reset.h"
#include "gui/window_classes.h"

namespace {

using namespace controls;

// Works on a real frame in a gradient look, where open windows have tabs. open() adds one entry to
// kids and one to asked for each window, so the same index reaches a window and the number of
// times it was asked to end. A test that empties one of the two must empty the other.
class MdiTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    // Registered before the frame is built, because the look decides whether there is a strip at
    // all: without this function the look is the classic one.
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    frame = TMdiFrame::New(1024, 700, "Olvarin");
    frame->Activate();
  }
  // The menu and the windows are let go before the frame they belong to, and the kit is reset
  // last, once no window of the test is held here.
  void TearDown() override {
    menu.reset();
    kids.clear();
    frame.reset();
    controls::test_support::resetKit();
  }
  // A document window that counts the times it is asked to end and answers `agrees`.
  TMdiChild* open(const char* title, bool agrees = true) {
    auto c = TMdiChild::New(0, 0, 100, 100, title);
    c->Activate();
    // The index is taken before the two push_backs and captured by value. The block reaches its
    // counter through asked[n] at each call, so a reallocation of the vector by a later open()
    // does no harm.
    const std::size_t n = kids.size();
    asked.push_back(0);
    c->bValid = [this, n, agrees] {
      ++asked[n];
      return agrees;
    };
    kids.push_back(c);
    return c.get();
  }
  // Menu positions count from 1 and a separator takes a position of its own, which is why it is
  // kept in the list as "-".
  std::vector<std::string> itemsOf(TMenu& m) {
    std::vector<std::string> out;
    for (int i = 1; i <= m.menu().itemCount(); ++i)
      out.push_back(m.menu().itemKind(i) == gui::MenuItemKind::Separator ? "-" : m.menu().itemPrompt(i));
    return out;
  }
  std::shared_ptr<TMdiFrame> frame;
  std::vector<std::shared_ptr<TMdiChild>> kids;
  std::vector<int> asked;
  std::shared_ptr<TMenu> menu;
};

// ---- Closing them all ----------------------------------------------------------------------------

struct CloseAllRow {
  const char* id;
  std::vector<bool> agrees;     // each window's answer, in opening order
  std::vector<bool> active;     // lActive of each
  // What CERRARTODASWND returns: true when no window is left open.
  bool answer;
  std::vector<int> asked;       // times each window was asked
  std::vector<std::string> tabsLeft;
};

// A refusal and an inactive window are treated differently. A refusal ends the round, so later
// windows are not asked; an inactive window is passed over unasked and the round goes on, yet the
// answer is still false because that window stays open.
TEST_F(MdiTabsTest, CloseAllAsksEachWindowOnceAndStopsAtTheFirstRefusal) {
  // Two rows to compare: when B refuses, the counts are {1, 1, 0}, C is not reached and the tabs B
  // and C stay. When B is inactive, they are {1, 0, 1}: C is asked and closes, and B alone stays.
  const std::vector<CloseAllRow> rows = {
      {"none refuses", {true, true, true}, {true, true, true}, true, {1, 1, 1}, {}},
      {"the second refuses", {true, false, true}, {true, true, true}, false, {1, 1, 0}, {"B", "C"}},
      {"the first refuses", {false, true, true}, {true, true, true}, false, {1, 0, 0}, {"A", "B", "C"}},
      {"the last refuses", {true, true, false}, {true, true, true}, false, {1, 1, 1}, {"C"}},
      {"an inactive one is left, the rest asked", {true, true, true}, {true, false, true}, false, {1, 0, 1}, {"B"}},
  };
  for (const CloseAllRow& r : rows) {
    SCOPED_TRACE(r.id);
    kids.clear();
    asked.clear();
    for (TMdiChild* left : frame->children()) {
      // Windows left from the previous row still hold blocks that index asked, which has just been
      // emptied, so the block must go before End() is called. With the block gone and lActive true
      // again, nothing is left to hold the window open.
      left->bValid = nullptr;
      left->lActive = true;
      (void)left->End();
    }
    const char* titles[] = {"A", "B", "C"};
    // lActive is set after open() has activated the window, so the row's value is the one that
    // CERRARTODASWND finds.
    for (std::size_t i = 0; i < r.agrees.size(); ++i) open(titles[i], r.agrees[i])->lActive = r.active[i];
    EXPECT_EQ(CERRARTODASWND(*frame), r.answer);
    EXPECT_EQ(asked, r.asked);
    EXPECT_EQ(frame->oTabs->prompts(), r.tabsLeft);
    EXPECT_EQ(frame->children().size(), r.tabsLeft.size());
  }
}

// Uses the strip's own SetOption, with positions counted from 1, to show that a choice on the
// strip reaches the frame: the window is shown again and the dashboard goes away.
TEST_F(MdiTabsTest, ChoosingATabOnTheStripShowsItsWindowAndHidesTheDashboard) {
  TMdiChild* a = open("Clientes");
  open("Proveedores");
  auto dashboard = TWindow::New(0, 0, 100, 100, "Zarn TorviqueForm", nullptr, true);
  dashboard->Show();
  // The frame gets a plain pointer to a local object, so it is set back to nullptr at the end of
  // the test, before the dashboard is destroyed.
  frame->oDashBoard = dashboard.get();
  a->Hide();
  frame->oTabs->strip()->SetOption(1);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(dashboard->IsVisible());
  // In a mosaic every document window shows.
  frame->lMosaico = true;
  // All are hidden first, so that finding them visible afterwards can be put down to choosing tab
  // 2. Outside a mosaic the same choice is about one window.
  for (TMdiChild* c : frame->children()) c->Hide();
  frame->oTabs->strip()->SetOption(2);
  for (TMdiChild* c : frame->children()) EXPECT_TRUE(c->IsVisible()) << c->cCaption();
  frame->lMosaico = false;
  frame->oDashBoard = nullptr;
}

// Tool windows in aTools are closed along with the documents if their style gives them a close
// box. One without it is left open and stays in the list, and it does not turn the answer into
// false.
TEST_F(MdiTabsTest, CloseAllClosesTheFloatingToolsWithACloseBoxFirst) {
  open("Clientes");
  auto floating = TWindow::New(0, 0, 200, 300, "Listado flotante", frame.get(), true);
  auto boxless = TWindow::New(0, 0, 200, 300, "Herramienta", frame.get(), true);
  ASSERT_TRUE(gui::setWindowStyle(boxless->hWnd(), gui::WS_POPUP));  // no close box
  // Order matters to the size check below: two tools go in, the floating one ends and is taken
  // out, and one entry remains.
  frame->aTools = {floating, boxless};
  EXPECT_TRUE(CERRARTODASWND(*frame));
  EXPECT_TRUE(floating->isEnded());
  EXPECT_FALSE(boxless->isEnded());
  EXPECT_EQ(frame->aTools.size(), 1u);
  EXPECT_TRUE(frame->children().empty());
  frame->aTools.clear();
}

TEST_F(MdiTabsTest, CloseAllByNameForTheLogout) {
  registerControlsFunctions();
  // The argument of logicalOr is the opposite of the wanted answer here and below, so a result
  // that merely falls back to it fails the expectation.
  EXPECT_TRUE(base::callFunction("OTABSWNDS", {}).logicalOr(false));
  open("Clientes");
  open("Proveedores");
  EXPECT_TRUE(base::callFunction("CERRARTODASWND", {}).logicalOr(false));
  EXPECT_TRUE(frame->children().empty());
  EXPECT_TRUE(frame->oTabs->prompts().empty());
  open("Bancos", false);
  EXPECT_FALSE(base::callFunction("CERRARTODASWND", {}).logicalOr(true));
  EXPECT_EQ(frame->children().size(), 1u);
  // The refusing block is dropped so that the window no longer holds out when the fixture is torn
  // down.
  kids.back()->bValid = nullptr;
}

// The two reasons for having no strip are tried in turn: first the frame exists but the look is
// classic, then the frame is gone. Closing all without a frame still answers true, since no window
// can refuse.
TEST_F(MdiTabsTest, NoStripByNameWithoutAFrameOrInTheClassicLook) {
  registerControlsFunctions();
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(false); });
  // The look was settled when the frame was set up, so it is reset for the newly registered answer
  // to count.
  resetLooks();
  EXPECT_TRUE(base::callFunction("OTABSWNDS", {}).isNil());
  frame.reset();
  EXPECT_TRUE(base::callFunction("OTABSWNDS", {}).isNil());
  EXPECT_TRUE(base::callFunction("CERRARTODASWND", {}).logicalOr(false));
}

// Show() counts the calls and does not pass them on to TWindow, so the number reflects what the
// frame asked for and nothing appears on screen.
class CountingDashboard : public TWindow {
 public:
  void Show() override { ++shown; }
  int shown = 0;
};

// The same dashboard goes through a refused round and then a successful one. The count stays at 0
// after the first and is exactly 1 after the second, which also rules out a double call.
TEST_F(MdiTabsTest, CloseAllShowsTheDashboardOnlyWhenEveryWindowEnded) {
  auto dash = std::make_shared<CountingDashboard>();
  frame->oDashBoard = dash.get();
  open("Clientes", false);
  EXPECT_FALSE(CERRARTODASWND(*frame));
  EXPECT_EQ(dash->shown, 0);
  kids.back()->bValid = nullptr;
  EXPECT_TRUE(CERRARTODASWND(*frame));
  EXPECT_EQ(dash->shown, 1);
  frame->oDashBoard = nullptr;
}

// ---- The context menu ----------------------------------------------------------------------------

TEST_F(MdiTabsTest, ContextMenuOnlyWhileWindowsAreOpen) {
  EXPECT_EQ(tabsContextMenu(*frame), nullptr);
  open("Clientes");
  menu = tabsContextMenu(*frame);
  ASSERT_NE(menu, nullptr);
  // The positions in this list are the numbers other tests pass to trigger(): 1, 2 and 3 for the
  // layouts, 4 for the separator, and therefore 5 for "Cerrar todas".
  EXPECT_EQ(itemsOf(*menu),
            (std::vector<std::string>{"Mosaico horizontal", "Mosaico vertical", "Maximizar", "-", "Cerrar todas"}));
}

struct MenuActionRow {
  int item;
  // horizontal is compared only when mosaic is true; the value in the row for "Maximizar" has no
  // effect.
  bool mosaic, horizontal;
};

TEST_F(MdiTabsTest, ContextMenuTilesAndMaximises) {
  open("Clientes");
  open("Proveedores");
  const std::vector<MenuActionRow> rows = {{1, true, true}, {2, true, false}, {3, false, true}};
  for (const MenuActionRow& r : rows) {
    SCOPED_TRACE(r.item);
    // Set again in each round, so that each of the three items has to turn the board off by
    // itself.
    frame->lTablero = true;
    menu = tabsContextMenu(*frame);
    ASSERT_TRUE(menu->menu().trigger(r.item));
    EXPECT_EQ(frame->lMosaico, r.mosaic);
    if (r.mosaic) {
      EXPECT_EQ(frame->lMosaicoHorizontal, r.horizontal);
    }
    EXPECT_FALSE(frame->lTablero);
  }
  // Stacked top to bottom: the second window starts below the first, at the same column.
  menu = tabsContextMenu(*frame);
  ASSERT_TRUE(menu->menu().trigger(1));
  EXPECT_GT(kids[1]->nTop(), kids[0]->nTop());
  EXPECT_EQ(kids[1]->nLeft(), kids[0]->nLeft());
}

// The two obstacles are tried one at a time, with the other removed, and each must leave lMosaico
// untouched as well as answer false. An unset chooserOpen counts as a closed chooser, as the last
// call shows.
TEST_F(MdiTabsTest, NoMosaicWhileAWindowIsInactiveOrTheChooserIsOpen) {
  TMdiChild* a = open("Clientes");
  a->lActive = false;
  EXPECT_FALSE(MOSAICO07(*frame));
  EXPECT_FALSE(frame->lMosaico);
  a->lActive = true;
  frame->chooserOpen = [] { return true; };
  EXPECT_FALSE(MOSAICO07(*frame));
  EXPECT_FALSE(frame->lMosaico);
  frame->chooserOpen = nullptr;
  EXPECT_TRUE(MOSAICO07(*frame));
  EXPECT_TRUE(frame->lMosaico);
}

TEST_F(MdiTabsTest, TheBoardTurnsTheMosaicOff) {
  open("Clientes");
  ASSERT_TRUE(MOSAICO07(*frame));
  EXPECT_TRUE(TABLERO07(*frame));
  EXPECT_FALSE(frame->lMosaico);
  EXPECT_FALSE(frame->lMosaicoHorizontal);
  EXPECT_TRUE(frame->lTablero);
  frame->chooserOpen = [] { return true; };
  // Cleared by hand, because the successful call above left it true; a refused call that still
  // switched the board on would otherwise go unnoticed.
  frame->lTablero = false;
  EXPECT_FALSE(TABLERO07(*frame));
  EXPECT_FALSE(frame->lTablero);
  frame->chooserOpen = nullptr;
}

TEST_F(MdiTabsTest, ContextMenuClosesAllAndHidesTheStrip) {
  open("Clientes");
  open("Proveedores");
  menu = tabsContextMenu(*frame);
  ASSERT_TRUE(menu->menu().trigger(5));
  EXPECT_TRUE(frame->children().empty());
  // isHidden() tells whether the strip itself was hidden. isVisible() would also be false whenever
  // a parent is not on screen, and so would prove less.
  EXPECT_TRUE(static_cast<QWidget*>(frame->oTabs->widget())->isHidden());
}

// The first window agrees and closes, the second refuses. As one tab remains, the strip must stay,
// in contrast to the test above.
TEST_F(MdiTabsTest, ContextMenuCloseAllWithARefusalKeepsTheStrip) {
  open("Clientes");
  open("Proveedores", false);
  menu = tabsContextMenu(*frame);
  ASSERT_TRUE(menu->menu().trigger(5));
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Proveedores"}));
  EXPECT_FALSE(static_cast<QWidget*>(frame->oTabs->widget())->isHidden());
  kids.back()->bValid = nullptr;
}

// ---- Close boxes and scrolling arrows ------------------------------------------------------------

// The mouse on the painted strip: over tab n (1-based), a click on it, a click on its close box
// (where it is drawn on hover, or where it would be).
void hover(TTabEx& strip, int n) {
  (void)strip.render();
  // Read after a render, so that the rectangle belongs to the tabs as they now stand. The mouse
  // methods take the row first and the column second, and the second render paints the effect of
  // the hover.
  const gui::Rect r = strip.aItems[static_cast<std::size_t>(n - 1)]->aRect;
  strip.MouseMove(r.top + 5, r.left + 5);
  (void)strip.render();
}
void clickTab(TTabEx& strip, int n) {
  (void)strip.render();
  // Twelve pixels down is below the place of the close box, which reaches from 2 to 10 below the
  // tab's top, so the click chooses the tab and cannot close it.
  const gui::Rect r = strip.aItems[static_cast<std::size_t>(n - 1)]->aRect;
  strip.LButtonDown(r.top + 12, r.left + 5);
}
// Not a pure question: it leaves the mouse over tab n, and aBotonClose then holds a value if a box
// was painted for that tab.
bool closeBoxDrawn(TTabEx& strip, int n) {
  hover(strip, n);
  return strip.aBotonClose.has_value();
}
void clickCloseBox(TTabEx& strip, int n) {
  hover(strip, n);
  const gui::Rect r = strip.aItems[static_cast<std::size_t>(n - 1)]->aRect;
  // If no box is drawn, the click goes where it would have been. For a tab at {0, 0, 24, 100} that
  // is {2, 87, 10, 95}, and the click lands on row 3, column 88.
  const gui::Rect box = strip.aBotonClose.value_or(gui::Rect{r.top + 2, r.right - 13, r.top + 10, r.right - 5});
  strip.LButtonDown(box.top + 1, box.left + 1);
}

// The refusing second tab is clicked first, while both tabs are still in place. Closing tab 1
// first would move Proveedores to position 1. One click asks one window once, hence {1, 1}.
TEST_F(MdiTabsTest, CloseBoxEndsItsWindowUnlessItRefuses) {
  open("Clientes");
  open("Proveedores", false);
  TTabEx& strip = *frame->oTabs->strip();
  clickCloseBox(strip, 2);  // Proveedores refuses: its tab stays
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Clientes", "Proveedores"}));
  clickCloseBox(strip, 1);
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Proveedores"}));
  EXPECT_EQ(asked, (std::vector<int>{1, 1}));
  kids.back()->bValid = nullptr;
}

TEST_F(MdiTabsTest, ArrowsOnlyWhenTheTabsDoNotFit) {
  open("Clientes");
  open("Proveedores");
  TTabEx& strip = *frame->oTabs->strip();
  (void)strip.render();
  EXPECT_TRUE(strip.aBtnRight.isEmpty());
  EXPECT_TRUE(strip.aBtnLeft.isEmpty());
  for (const char* t : {"Facturas emitidas", "Facturas recibidas", "Albaranes de venta", "Pedidos de clientes",
                        "Asientos contables", "Plan de cuentas", "Balance de sumas y saldos", "Libro mayor",
                        "Cuentas bancarias", "Remesas de recibos"})
    open(t);
  EXPECT_EQ(frame->oTabs->itemCount(), 12);
  (void)strip.render();
  const int w = strip.nWidth();
  // The two arrows are 17 pixels wide and touch: with w = 800 the right one spans columns 777 to
  // 794 and the left one 760 to 777.
  EXPECT_EQ(strip.aBtnRight, (gui::Rect{4, w - 23, 21, w - 6}));
  EXPECT_TRUE(strip.aBtnLeft.isEmpty());
  // Every prompt kept whole: a tab is its text and 20 pixels each side, or it is not drawn at all.
  for (const auto& item : strip.aItems) {
    if (item->aRect.isEmpty()) continue;
    // Drawn tabs end at least 10 pixels before the left arrow's place at w - 40, so the room for
    // both arrows is kept even while the left one is not shown.
    EXPECT_LE(item->aRect.right, w - 50);
  }
  // The last window opened is the active one, yet its tab is out of view: opening windows does not
  // scroll the strip, which still starts at the first tab.
  EXPECT_TRUE(strip.aItems.back()->aRect.isEmpty());
  // One click on the right arrow: the first tab is no longer drawn and the left arrow shows.
  strip.LButtonDown(strip.aBtnRight.top + 2, strip.aBtnRight.left + 2);
  (void)strip.render();
  // nFirst is the position, counted from 1, of the first tab drawn, so one click on the arrow
  // moves it by one tab and not by a page.
  EXPECT_EQ(strip.nFirst, 2);
  EXPECT_TRUE(strip.aItems.front()->aRect.isEmpty());
  EXPECT_FALSE(strip.aItems[1]->aRect.isEmpty());
  EXPECT_EQ(strip.aBtnLeft, (gui::Rect{4, w - 40, 21, w - 23}));
  strip.LButtonDown(strip.aBtnLeft.top + 2, strip.aBtnLeft.left + 2);
  (void)strip.render();
  EXPECT_EQ(strip.nFirst, 1);
  EXPECT_TRUE(strip.aBtnLeft.isEmpty());
}

// ---- Greyed tabs, hidden close boxes, choosing by prompt -------------------------------------------

TEST_F(MdiTabsTest, AGreyedTabIsNotChosenAndHasNoCloseBox) {
  open("Clientes");
  open("Proveedores");
  MdiTabs& tabs = *frame->oTabs;
  TTabEx& strip = *tabs.strip();
  // The blanks around the prompt are ignored in the search; the item found is "Clientes".
  tabs.DisableItem("  Clientes ");
  EXPECT_TRUE(tabs.isDisabled("Clientes"));
  EXPECT_TRUE(strip.aItems[0]->lDisable);
  EXPECT_FALSE(tabs.hasCloseBox("Clientes"));
  EXPECT_FALSE(closeBoxDrawn(strip, 1));
  clickCloseBox(strip, 1);  // a greyed tab's close box does nothing
  // Neither window was asked to end, so the click was dropped before it reached bValid.
  EXPECT_EQ(asked, (std::vector<int>{0, 0}));
  clickTab(strip, 1);  // nor does a click
  EXPECT_EQ(tabs.current(), "Proveedores");
  // The state stays when another window opens.
  open("Bancos");
  // Opening a window adds a tab to the strip, and the greyed state of the others has to survive
  // that.
  EXPECT_TRUE(strip.aItems[0]->lDisable);
  tabs.EnableItem("Clientes");
  EXPECT_FALSE(strip.aItems[0]->lDisable);
  EXPECT_TRUE(tabs.hasCloseBox("Clientes"));
  EXPECT_TRUE(closeBoxDrawn(strip, 1));
  clickTab(strip, 1);
  EXPECT_EQ(tabs.current(), "Clientes");
}

TEST_F(MdiTabsTest, HideBtnTakesTheCloseBoxAwayForGood) {
  open("Clientes");
  open("Proveedores");
  MdiTabs& tabs = *frame->oTabs;
  // Matched without regard to case. Unlike greying, this leaves the tab itself usable, and the box
  // stays away after a third window opens.
  tabs.HideBtn("clientes");
  EXPECT_FALSE(tabs.hasCloseBox("Clientes"));
  EXPECT_FALSE(closeBoxDrawn(*tabs.strip(), 1));
  EXPECT_TRUE(closeBoxDrawn(*tabs.strip(), 2));
  open("Bancos");
  EXPECT_FALSE(closeBoxDrawn(*tabs.strip(), 1));
  EXPECT_TRUE(tabs.hasCloseBox("Bancos"));
}

TEST_F(MdiTabsTest, GreyingTheCurrentTabKeepsItsWindowCurrent) {
  open("Clientes");
  TMdiChild* b = open("Proveedores");
  MdiTabs& tabs = *frame->oTabs;
  tabs.DisableItem("Proveedores");  // its browse shows the disabled snapshot
  EXPECT_EQ(tabs.current(), "Proveedores");
  // Greying must not hand the focus to a neighbour: both the strip's current tab and the frame's
  // active window are checked, since they could drift apart.
  EXPECT_EQ(frame->oWndActive, b);
  tabs.EnableItem("Proveedores");
  EXPECT_EQ(tabs.current(), "Proveedores");
}

TEST_F(MdiTabsTest, ChoosingByPrompt) {
  open("Clientes");
  open("Proveedores");
  MdiTabs& tabs = *frame->oTabs;
  struct Row {
    const char* asked;
    bool found;
    const char* current;
  };
  // The rows run on one strip and build on each other. The second leaves Proveedores current, so
  // each later row, which finds nothing, must leave it there.
  const Row rows[] = {{"CLIENTES", true, "Clientes"},  // any case
                      {" Proveedores  ", true, "Proveedores"},
                      {"Client", false, "Proveedores"},  // the same length only
                      {"Clientes y más", false, "Proveedores"},
                      {"", false, "Proveedores"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.asked);
    EXPECT_EQ(tabs.lSetOption(r.asked), r.found);
    EXPECT_EQ(tabs.current(), r.current);
    EXPECT_EQ(frame->oWndActive->cCaption(), r.current);
  }
  tabs.cSetOption("clientes");
  EXPECT_EQ(tabs.GetText(), "Clientes");
  EXPECT_EQ(tabs.GetText(2), "Proveedores");
  // Two tabs are open, so 3 is past the end and -1 is before the start; both give an empty text
  // instead of an error.
  EXPECT_EQ(tabs.GetText(3), "");
  EXPECT_EQ(tabs.GetText(-1), "");
}

TEST_F(MdiTabsTest, ABrowseShowingItsSnapshotGreysItsWindowsTab) {
  open("Clientes");
  // The title has a leading digit but the tab does not, so the browse's owner has to be matched to
  // its tab by the stripped prompt "Proveedores".
  TMdiChild* owner = open("1 Proveedores");
  auto browse = TWBrowse::New(0, 0, 200, 150, std::make_shared<ArraySource>(std::vector<std::vector<std::string>>{{"1"}}),
                              {"N"}, {40}, *owner, true);
  browse->Desactivar();
  EXPECT_TRUE(frame->oTabs->isDisabled("Proveedores"));
  EXPECT_FALSE(frame->oTabs->isDisabled("Clientes"));
  browse->Activar();
  EXPECT_FALSE(frame->oTabs->isDisabled("Proveedores"));
}

// ---- Zoomed windows ------------------------------------------------------------------------------

TEST_F(MdiTabsTest, ZoomTitlesLoseALeadingDigitAndAreListedOnce) {
  MdiTabs& tabs = *frame->oTabs;
  struct Row {
    const char* title;
    const char* listed;
  };
  // Outer blanks go, and so does a leading digit with any blank after it, except a 0. The last row
  // yields the same text as the second, so five calls leave four entries.
  const Row rows[] = {{"  Gestión de asientos ", "Gestión de asientos"}, {"1 Plan contable", "Plan contable"},
                      {"9Libro mayor", "Libro mayor"},  {"0 Cero", "0 Cero"},
                      {"Plan contable", "Plan contable"}};
  std::vector<std::string> expected;
  for (const Row& r : rows) {
    tabs.AddToZoom(r.title);
    if (std::find(expected.begin(), expected.end(), r.listed) == expected.end()) expected.push_back(r.listed);
  }
  EXPECT_EQ(tabs.aZooms(), expected);
}

// A variable stands in for the splitter and moves records each shift. Choosing a listed window
// stores the position (216) and moves to 15; choosing an unlisted one moves back to 216 and
// forgets it, after which nAlmacen() is -1.
TEST_F(MdiTabsTest, AZoomedWindowCollapsesThePanelUntilAnotherIsChosen) {
  MdiTabs& tabs = *frame->oTabs;
  int splitter = 216;
  std::vector<int> moves;
  tabs.splitterPosition = [&] { return splitter; };
  tabs.moveSplitter = [&](int n) {
    moves.push_back(n);
    splitter = n;
  };
  tabs.AddToZoom("1 Gestión de asientos");
  open("Clientes");
  // "Clientes" is not in the zoom list, so opening it leaves the splitter alone.
  EXPECT_TRUE(moves.empty());
  open("Gestión de asientos");
  EXPECT_EQ(splitter, MdiTabs::kZoomColumn);
  EXPECT_EQ(tabs.nAlmacen(), 216);
  tabs.cSetOption("Gestión de asientos");  // already zoomed: the splitter stays
  EXPECT_EQ(moves, (std::vector<int>{15}));
  tabs.cSetOption("Clientes");
  EXPECT_EQ(splitter, 216);
  EXPECT_EQ(tabs.nAlmacen(), -1);
  tabs.Restore();  // nothing remembered: nothing moves
  EXPECT_EQ(moves, (std::vector<int>{15, 216}));
}

TEST_F(MdiTabsTest, WithoutASplitterTheZoomMovesNothing) {
  MdiTabs& tabs = *frame->oTabs;
  tabs.AddToZoom("Clientes");
  open("Clientes");
  EXPECT_EQ(tabs.nAlmacen(), -1);
  // A position of -1 means that there is no splitter. Zoom() must then neither remember it nor
  // call moveSplitter, although the current window is listed.
  tabs.splitterPosition = [] { return -1; };
  tabs.moveSplitter = [](int) { ADD_FAILURE() << "moved without a splitter"; };
  tabs.Zoom();
  EXPECT_EQ(tabs.nAlmacen(), -1);
}

}  // namespace
