// Menus drawn and measured per look, the bar height item, and the hot letters and context menus of
// button bars.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QCoreApplication>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/bar_keys.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/bars/trpanel.h"
#include "controls/browse/tqztreeview.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "controls/registration.h"
#include "controls/pictures/button_atlas.h"
#include "controls_test_support.h"
#include "gui/reset.h"
#include "gui/system_metrics.h"
#include "gui/window.h"
#include "popup_probe.h"

namespace {

using namespace controls;

// The trailing defaults describe an active, unchecked item with no action and no picture, so most
// callers give just the prompt.
MenuItemDef mi(const char* prompt, std::function<void(TMenuItem&)> action = {}, bool active = true,
               bool checked = false, const char* res = "") {
  MenuItemDef def;
  def.cPrompt = prompt;
  def.bAction = std::move(action);
  def.lActive = active;
  def.lChecked = checked;
  def.cResName = res;
  return def;
}

// The same text serves as message and tool tip, and the tests below find it again as hot letters
// and context menu prompts.
BtnBmpDef barDef(const char* tip, std::function<void()> action) {
  BtnBmpDef def;
  def.cMsg = tip;
  def.cToolTip = tip;
  def.bAction = std::move(action);
  return def;
}

class MenuLookTest : public ::testing::Test {
 protected:
  // The kit is reset before each test because look, appearance and hooks are shared by the whole
  // process. The empty log function swallows messages about pictures.
  void SetUp() override {
    controls::test_support::resetKit();
    DELBMPBTN();
    setPictureLog([](const std::string&) {});
  }
  void TearDown() override {
    // Tests install runners that capture their locals by reference, so the runner must not outlive
    // the test.
    setContextMenuRunner(nullptr);
    setPictureLog(nullptr);
    controls::test_support::resetKit();
  }
  // The answer is copied into the registered function, which is called long after this method has
  // returned.
  void look07(bool on) {
    base::registerFunction("LLOOK07", base::Effects::None, [on](base::Args) { return base::Value(on); });
  }
  // A bar "&Ficheros" with a drop-down: "&Clientes", a separator, "Salir ALT-X" (disabled).
  std::shared_ptr<TMenu> build() {
    // The bar is kept from the first MENUBEGIN, so the result of the last MENUEND is not needed.
    // MENUADDITEM without a definition adds the separator.
    auto bar = MENUBEGIN();
    MENUADDITEM(mi("&Ficheros"));
    MENUBEGIN();
    MENUADDITEM(mi("&Clientes", [](TMenuItem&) {}));
    MENUADDITEM();
    MENUADDITEM(mi("Salir ALT-X", {}, false));
    MENUEND();
    MENUEND();
    return bar;
  }
  // Looks for one pixel of exactly this colour over the full height, in columns x0 up to but not
  // including x1; a negative x1 means the picture's width. Blended edge pixels of text do not
  // count, and the caller must keep x1 within the picture.
  bool hasColour(const gui::Bitmap& img, gui::Color c, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = img.width();
    for (int y = 0; y < img.height(); ++y)
      for (int x = x0; x < x1; ++x)
        if (img.pixel(x, y) == c) return true;
    return false;
  }
};

TEST_F(MenuLookTest, WithoutThe2007LookItemsAre22HighAndTheCallersWidth) {
  look07(false);
  auto bar = build();
  const TMenuItem& item = *bar->aItems[0]->oSubMenu->aItems[0];
  // Without the look nothing is computed from the text: the proposed 123 comes back as the width.
  EXPECT_EQ(MENUMEASUREITEM(*bar->aItems[0]->oSubMenu, item, 123), (gui::Size{123, 22}));
}

TEST_F(MenuLookTest, MeasuresPerLook) {
  look07(true);
  auto bar = build();
  auto& drop = *bar->aItems[0]->oSubMenu;
  const int h = drop.nHItem();
  EXPECT_EQ(h, 22);
  // A proposed width of 0 shows that the results come from the text and not from the caller.
  const gui::Size clients = MENUMEASUREITEM(drop, *drop.aItems[0], 0);
  const gui::Size separator = MENUMEASUREITEM(drop, *drop.aItems[1], 0);
  EXPECT_EQ(clients.height, h);
  EXPECT_EQ(separator.height, 6);
  // A drop-down item: text without "&" + 40, + 32 for a nested menu.
  gui::Bitmap scratch(1, 1);
  gui::DeviceContext dc(scratch);
  dc.selectFont(menuFont());
  // In a drop-down the "&" is left out of the measured text, and 40 + 32 = 72 pixels are added to
  // it.
  EXPECT_EQ(clients.width, dc.textExtent("Clientes").width + 40 + 32);
  // A bar item: the trimmed prompt's width, + 5 + 2 in the black look.
  const int plain = MENUMEASUREITEM(*bar, *bar->aItems[0], 0).width;
  // On the bar the "&" is measured along with the rest, unlike in a drop-down.
  EXPECT_EQ(plain, dc.textExtent("&Ficheros").width);
  // The flag takes effect at the next measurement, without rebuilding the menu: the same item is
  // now 7 pixels wider.
  setBlackLookFlag(true);
  EXPECT_EQ(MENUMEASUREITEM(*bar, *bar->aItems[0], 0).width, plain + 5 + 2);
}

TEST_F(MenuLookTest, DropDownItemsIn2007Look) {
  look07(true);
  auto bar = build();
  auto& drop = *bar->aItems[0]->oSubMenu;
  // The item height is also the width of the icon column. With 22, the column covers x 0 to 21 and
  // the label is looked for from x = 30.
  const int h = drop.nHItem();
  // Plain: white text area, icon column starting white.
  gui::Bitmap img = renderMenuItem(drop, *drop.aItems[0], 200, 0);
  EXPECT_EQ(img.pixel(0, 5), gui::Color{0xFFFFFF});
  EXPECT_EQ(img.pixel(150, 5), gui::Color{0xFFFFFF});
  EXPECT_TRUE(hasColour(img, 0, h + 8, 200));  // the label in black
  // The last pixel of the icon column, x = 21, where the gradient has moved furthest from white.
  EXPECT_NE(img.pixel(h - 1, 5), gui::Color{0xFFFFFF});  // the column's gradient towards nClrTPane2
  // Hot: the light orange fill outlined in dark blue.
  img = renderMenuItem(drop, *drop.aItems[0], 200, kStateSelected);
  // 12775167 is red 255, green 238, blue 194, and the outline's 6956042 is red 10, green 36, blue
  // 106.
  EXPECT_EQ(img.pixel(150, 5), gui::Color{12775167});
  EXPECT_EQ(img.pixel(0, 0), gui::Color{6956042});
  // Separator: the grey line 2 pixels below the top from h + 6.
  img = renderMenuItem(drop, *drop.aItems[1], 200, 0);
  EXPECT_EQ(img.height(), 6);
  // With h = 22 the line starts at x = 28. The white pixel at x = 27 checks that it does not run
  // into the icon column.
  EXPECT_EQ(img.pixel(h + 6, 2), gui::Color{8421504});
  EXPECT_EQ(img.pixel(h + 5, 2), gui::Color{0xFFFFFF});
  // Disabled with a shortcut: embossed grey text, the shortcut on the right.
  img = renderMenuItem(drop, *drop.aItems[2], 200, kStateGrayed);
  // The two ranges separate the label on the left from the shortcut on the right. No black at all
  // in the text area shows that neither was drawn as an active item.
  EXPECT_TRUE(hasColour(img, gui::getSysColor(gui::COLOR_GRAYTEXT), h + 8, 100));
  EXPECT_TRUE(hasColour(img, gui::getSysColor(gui::COLOR_GRAYTEXT), 120, 165));
  EXPECT_FALSE(hasColour(img, 0, h + 8, 200));
}

TEST_F(MenuLookTest, BarItemsInEachLook) {
  look07(true);
  auto bar = build();
  // The colours are stored in the menu, so they must be applied before drawing, and applied again
  // after the black look flag changes below.
  applyMenuLook(*bar);
  gui::Bitmap img = renderMenuItem(*bar, *bar->aItems[0], 80, 0);
  EXPECT_EQ(img.pixel(2, 2), gui::Color{0xFFFFFF});
  img = renderMenuItem(*bar, *bar->aItems[0], 80, kStateHot);
  // 16750899 is red 51, green 153, blue 255.
  EXPECT_EQ(img.pixel(2, 5), gui::Color{16750899});  // the blue highlight
  EXPECT_TRUE(hasColour(img, 0xFFFFFF));             // white text on it
  setBlackLookFlag(true);
  applyMenuLook(*bar);
  // The bar's stored pane colour changes as well as its painting; 3487029 is the grey with 53 in
  // all three channels.
  EXPECT_EQ(bar->nClrPane, 3487029u);
  img = renderMenuItem(*bar, *bar->aItems[0], 80, 0);
  EXPECT_EQ(img.pixel(2, 2), gui::Color{3487029});
  EXPECT_TRUE(hasColour(img, 0xFFFFFF));
  img = renderMenuItem(*bar, *bar->aItems[0], 80, kStateHot);
  EXPECT_EQ(img.pixel(5, 11), gui::Color{4337181});  // the glossy hot button: its lower half starts at the middle
}

TEST_F(MenuLookTest, ShortcutSplitAndCheckedItems) {
  // The text keeps its trailing space and the shortcut its case, while a space after the shortcut
  // is dropped. A prompt without one gives an empty second part.
  EXPECT_EQ(splitShortcut("Salir ALT-X"), (std::pair<std::string, std::string>{"Salir ", "ALT-X"}));
  EXPECT_EQ(splitShortcut("Imprimir alt-p "), (std::pair<std::string, std::string>{"Imprimir ", "alt-p"}));
  EXPECT_EQ(splitShortcut("Clientes").second, "");
  look07(true);
  // The menu is built as a popup here, so the item is drawn with an icon column where the check
  // mark can go.
  MENUBEGIN(true);
  auto checked = MENUADDITEM(mi("Ver", {}, true, true));
  auto menu = MENUEND();
  const gui::Bitmap img = renderMenuItem(*menu, *checked, 120, kStateChecked);
  // The check mark is a box: its edge at (1, 1) is red 75, green 75, blue 111, and its inside at
  // (4, 4) is orange, red 254, green 128, blue 62.
  EXPECT_EQ(img.pixel(1, 1), gui::Color{7293771});
  EXPECT_EQ(img.pixel(4, 4), gui::Color{4096254});
}

TEST_F(MenuLookTest, BarItemsLoseTheirBitmapAndTheBarHeightItemIsReplaced) {
  MENUBEGIN();
  auto item = MENUADDITEM(mi("&Ficheros", {}, true, false, "FICHEROS"));
  auto bar = MENUEND();
  // The item was given the picture name "FICHEROS", but an item directly on a bar ends up with
  // none.
  EXPECT_EQ(item->cBitmap, "");
  // The result tells whether the height changed: 32 is new, 32 again is not, and 40 is new once
  // more.
  EXPECT_TRUE(bar->SetHeightMenuBar(32));
  EXPECT_FALSE(bar->SetHeightMenuBar(32));
  EXPECT_TRUE(bar->SetHeightMenuBar(40));
  int heightItems = 0;
  // The height is carried by a special item in the menu. A new height must replace that item, or
  // the bar would collect one for every change.
  for (auto& i : bar->aItems) heightItems += i->nId == TMenu::kHeightItemId;
  EXPECT_EQ(heightItems, 1);
  EXPECT_EQ(bar->nHMenuBar, 40);
  // Deleting the special item also gives up the height, and -1 stands for none set.
  EXPECT_TRUE(bar->DelMenuItem(TMenu::kHeightItemId));
  EXPECT_EQ(bar->nHMenuBar, -1);
}

TEST_F(MenuLookTest, OwnerDrawnMenuBarOnAWindow) {
  look07(true);
  // Both look settings are in place before SetMenu, which gives the bar its height and colours.
  setBlackLookFlag(true);
  auto frame = TMdiFrame::New(800, 600, "Olvarin");
  frame->SetMenu(build());
  // The window is shown so that the layout gives the bar its real height before it is checked.
  frame->widget()->show();
  EXPECT_EQ(frame->oMenu->nHMenuBar, 32);  // the black look's bar is 32 pixels high
  QWidget* barWidget = frame->oMenu->menu().widget();
  EXPECT_GE(barWidget->height(), 32);
  // The sample is taken near the right edge, away from the single item, so it shows the bar's own
  // background.
  const QImage shot = barWidget->grab().toImage();
  // The bar is painted black-look dark right of its items.
  EXPECT_EQ(gui::fromQColor(shot.pixelColor(shot.width() - 3, 3)), 3487029u);
}

// ---- Hot letters and context menus of button bars ---------------------------------------------------

class BarKeysTest : public MenuLookTest {
 protected:
  void SetUp() override {
    // The base set-up resets the kit, so it has to run before the window and the bar are made.
    MenuLookTest::SetUp();
    owner = TWindow::New(0, 0, 300, 600, "Clientes");
    bar = TBar::New(*owner);
    // The bar keeps the buttons in this order in aBotones, from 0 for "Nuevo" to 4 for "Salir";
    // the tests below use those indexes. The tips are literals, so the lambdas may hold the plain
    // pointers.
    for (const char* tip : {"Nuevo", "Añadir", "Modificar", "Eliminar", "Salir"})
      TBtnBmp::NewBar(barDef(tip, [this, tip] { clicked.push_back(tip); }), *bar);
  }
  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TBar> bar;
  std::vector<std::string> clicked;
};

TEST_F(BarKeysTest, LettersSelectTheirOwnButtons) {
  // "Nuevo" has no letter: the string holds the others' letters only.
  EXPECT_EQ(CGETCLETRAS(*bar), "AMES");
  // Besides the letters in either case, '+' stands for adding, '-' for removing and Enter for
  // modifying. Each row must click one button and no other.
  const struct {
    int key;
    const char* expected;
  } rows[] = {{'+', "Añadir"}, {'-', "Eliminar"}, {gui::VK_RETURN, "Modificar"}, {'s', "Salir"}, {'m', "Modificar"}};
  for (const auto& r : rows) {
    clicked.clear();
    EXPECT_TRUE(ACTKEYS(r.key, *bar)) << r.key;
    EXPECT_EQ(clicked, std::vector<std::string>{r.expected}) << r.key;
  }
  clicked.clear();
  // A letter that belongs to no button is reported as not taken, so the caller can pass the key
  // on.
  EXPECT_FALSE(ACTKEYS('Q', *bar));
  EXPECT_TRUE(clicked.empty());
}

TEST_F(BarKeysTest, HotLettersDispatchedThroughTheWindowKit) {
  // The window passes its keys to the bar, as the browse windows do.
  owner->bKeyDown = [this](int key, unsigned) { (void)ACTKEYS(key, *bar); };
  // sendMessage returns after the key has been handled, so the click is already recorded on the
  // next line.
  gui::sendMessage(owner->hWnd(), gui::WM_KEYDOWN, 'E');
  EXPECT_EQ(clicked, std::vector<std::string>{"Eliminar"});
}

TEST_F(BarKeysTest, AHiddenOrRefusedButtonIsNotClicked) {
  // Index 4 is "Salir" and index 1 "Añadir". A known key whose button refuses gives false, the
  // same answer as an unknown key.
  bar->aBotones[4]->Hide();
  EXPECT_FALSE(ACTKEYS('S', *bar));
  bar->aBotones[1]->bWhen = [] { return false; };
  EXPECT_FALSE(ACTKEYS('+', *bar));
  EXPECT_TRUE(clicked.empty());
}

TEST_F(BarKeysTest, ContextMenuMirrorsTheBar) {
  // lGroup marks the start of a group, so the separator comes before "Eliminar" and not after it.
  bar->aBotones[3]->lGroup = true;
  bar->aBotones[2]->Disable();
  int shown = 0;
  // The runner takes the place of showing the menu, so nothing opens on screen and the test just
  // counts the call.
  setContextMenuRunner([&](TMenu&, TWindow*, int, int) { ++shown; });
  auto menu = POPUPMENU(10, 10, owner.get(), *bar);
  std::vector<std::string> prompts;
  for (auto& item : menu->aItems) prompts.push_back(item->lSeparator ? "-" : item->cPrompt);
  // Prompts get an "&" before their hot letter; "Nuevo" has no letter and stays plain.
  EXPECT_EQ(prompts, (std::vector<std::string>{"Nuevo", "&Añadir", "&Modificar", "-", "&Eliminar", "&Salir"}));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(menu->aItems[2]->lActive);
  // The separator shifts what follows it: "Salir" is button 4 but menu item 5. Clicking the item
  // must run the button's own action.
  EXPECT_TRUE(menu->aItems[5]->Click());
  EXPECT_EQ(clicked, std::vector<std::string>{"Salir"});
}

// A bar whose buttons went to a right panel: its letters, keys and context menu are the panel's
// entries, not the bar's own controls.
class PanelBarKeysTest : public MenuLookTest {
 protected:
  void SetUp() override {
    MenuLookTest::SetUp();
    registerControlsFunctions();
    owner = TWindow::New(0, 0, 400, 600, "Planificación");
    owner->widget()->resize(600, 400);
    bar = TBar::New(*owner);
    // One ordinary button on the bar itself, whose letter must not count.
    TBtnBmp::NewBar(barDef("&Salir", [this] { clicked.push_back("Salir"); }), *bar);
    for (const char* tip : {"&Nueva tarea", "&Calendario", "Resumen", "&Borrar tarea"})
      panelEntries.push_back(NEWBAR2010(barDef(tip, [this, tip] { clicked.push_back(tip); }), *bar, true));
    // The first call's result is itself the panel. The cast gives null if no panel was made, so
    // the tests check the pointer before using it.
    panel = std::dynamic_pointer_cast<TRPanel>(panelEntries.front());
  }
  void TearDown() override {
    // The factory is shared by the whole process, so it is removed here to keep later tests from
    // getting panels.
    setRightPanelFactory({});
    MenuLookTest::TearDown();
  }
  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TBar> bar;
  std::vector<std::shared_ptr<TControl>> panelEntries;
  std::shared_ptr<TRPanel> panel;
  std::vector<std::string> clicked;
};

TEST_F(PanelBarKeysTest, LettersAndKeysAreThoseOfThePanelEntries) {
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->aItems.size(), 4u);
  // Just the entries with an "&" give a letter, in panel order; "Resumen" has none, so R is not
  // taken below.
  EXPECT_EQ(CGETCLETRAS(*bar), "NCB");
  const struct {
    int key;
    bool taken;
    const char* expected;  // "" when nothing is clicked
  } rows[] = {{'n', true, "&Nueva tarea"}, {'C', true, "&Calendario"}, {'b', true, "&Borrar tarea"},
              {'S', false, ""},  // the bar's own button is not among the letters
              {'R', false, ""}};
  for (const auto& r : rows) {
    clicked.clear();
    EXPECT_EQ(ACTKEYS(r.key, *bar), r.taken) << r.key;
    EXPECT_EQ(clicked, r.taken ? std::vector<std::string>{r.expected} : std::vector<std::string>{}) << r.key;
  }
  // A refused entry, and an entry without a panel that is disabled, are not clicked.
  clicked.clear();
  // Index 1 is "&Calendario"; its letter stays known, but the refusal by bWhen makes ACTKEYS
  // return false.
  panel->aItems[1]->bWhen = [] { return false; };
  EXPECT_FALSE(ACTKEYS('C', *bar));
  panel->aItems[0]->oWnd = nullptr;
  panel->aItems[0]->Disable();
  EXPECT_FALSE(ACTKEYS('N', *bar));
  EXPECT_TRUE(clicked.empty());
}

TEST_F(PanelBarKeysTest, TheContextMenuMirrorsThePanel) {
  ASSERT_NE(panel, nullptr);
  // Index 3 is "&Borrar tarea". The separator goes in front of it, so the items before it keep
  // their indexes and aItems[1] is still "&Calendario".
  panel->aItems[3]->lGroup = true;
  setContextMenuRunner([](TMenu&, TWindow*, int, int) {});
  auto menu = POPUPMENU(10, 10, owner.get(), *bar);
  std::vector<std::string> prompts;
  for (auto& item : menu->aItems) prompts.push_back(item->lSeparator ? "-" : item->cPrompt);
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Nueva tarea", "&Calendario", "Resumen", "-", "&Borrar tarea"}));
  EXPECT_TRUE(menu->aItems[1]->Click());
  EXPECT_EQ(clicked, std::vector<std::string>{"&Calendario"});
}

TEST_F(MenuLookTest, RightClickOnATreeShowsItsButtonsAsAContextMenu) {
  auto wnd = TWindow::New(0, 0, 300, 400, "Informes");
  auto tree = TQZTreeView::New(0, 0, *wnd, gui::kNoColor, gui::kNoColor, true, false, 200, 200);
  std::vector<std::shared_ptr<TControl>> buttons;
  int runs = 0;
  // The list of buttons is handed to POPUPMENU directly, with no bar involved.
  buttons.push_back(TButton::New(0, 210, "&Añadir", *wnd, [&] { ++runs; }, 80, 24, {}, false, true));
  auto off = TButton::New(30, 210, "&Modificar", *wnd, [&] { ++runs; }, 80, 24, {}, false, true);
  // The button is not disabled, but its bWhen refuses, and that alone must make the menu item
  // inactive.
  off->bWhen = [] { return false; };
  buttons.push_back(off);
  std::vector<std::string> prompts;
  std::vector<bool> active;
  setContextMenuRunner([&](TMenu& menu, TWindow*, int, int) {
    for (auto& item : menu.aItems) {
      prompts.push_back(item->cPrompt);
      active.push_back(item->lActive);
    }
    // The choice is made inside the runner, while the menu is certain to exist; the menu itself is
    // not kept by the right-click block.
    menu.aItems[0]->Click();
  });
  tree->bRClicked = [&](int nRow, int nCol, unsigned) { (void)POPUPMENU(nRow, nCol, tree.get(), buttons); };
  auto* area = qobject_cast<QAbstractScrollArea*>(tree->widget());
  ASSERT_NE(area, nullptr);
  // A scroll area receives mouse and context menu events through its viewport, so the event is
  // sent there and not to the tree's widget.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 30), QPoint(20, 30));
  QCoreApplication::sendEvent(area->viewport(), &event);
  EXPECT_EQ(prompts, (std::vector<std::string>{"&Añadir", "&Modificar"}));
  EXPECT_EQ(active, (std::vector<bool>{true, false}));
  // One run shows that the item's click reached the button's action and that the inactive item ran
  // nothing.
  EXPECT_EQ(runs, 1);
}

// The context menu of a right click stays open after the caller has dropped it, until an item is
// chosen (its action runs) or the menu is dismissed.
TEST_F(MenuLookTest, ARightClickMenuTheCallerDropsStaysOpenUntilChosen) {
  auto wnd = TWindow::New(0, 0, 300, 400, "Informes");
  wnd->widget()->resize(400, 300);
  auto tree = TQZTreeView::New(0, 0, *wnd, gui::kNoColor, gui::kNoColor, true, false, 200, 200);
  std::vector<std::shared_ptr<TControl>> buttons;
  std::vector<std::string> runs;
  buttons.push_back(TButton::New(0, 210, "&Añadir", *wnd, [&] { runs.push_back("Añadir"); }, 80, 24, {}, false, true));
  buttons.push_back(TButton::New(30, 210, "&Modificar", *wnd, [&] { runs.push_back("Modificar"); }, 80, 24, {}, false, true));
  // No context menu runner is installed in this test, so the popup really opens on screen.
  int calls = 0;
  tree->bRClicked = [&](int nRow, int nCol, unsigned) {
    ++calls;
    (void)POPUPMENU(nRow, nCol, tree.get(), buttons);  // the menu is not kept
  };
  // The window must be shown for the click to travel through it to the tree.
  wnd->Show();
  auto* area = qobject_cast<QAbstractScrollArea*>(tree->widget());
  ASSERT_NE(area, nullptr);
  // Two rounds: the first chooses an item, and the empty string stands for dismissing the menu
  // without a choice.
  for (const char* choice : {"Modificar", ""}) {
    runs.clear();
    popup_probe::clickThroughWindow(area->viewport(), QPoint(20, 30), Qt::RightButton);
    ASSERT_NE(popup_probe::shownPopup(), nullptr) << choice;
    EXPECT_NE(popup_probe::popupItem(popup_probe::shownPopup(), "Añadir"), nullptr);
    if (*choice) {
      EXPECT_TRUE(popup_probe::chooseFromPopup(choice));
      // The action still runs although the caller let go of the menu when the right-click block
      // returned.
      EXPECT_EQ(runs, std::vector<std::string>{choice});
    } else {
      popup_probe::dismissPopups();
      EXPECT_TRUE(runs.empty());
    }
    // Both ways of ending must close the popup, so the second round cannot find the one left from
    // the first.
    EXPECT_EQ(popup_probe::shownPopup(), nullptr);
  }
  // One right click per round: a second call in either round would have opened another menu.
  EXPECT_EQ(calls, 2);
}

}  // namespace
