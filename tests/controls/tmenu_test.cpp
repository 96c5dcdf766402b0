// The menu builders: nesting, separators, item ids, levels and what a click runs.
#include <gtest/gtest.h>

#include <functional>

#include "controls/menus/tmenu.h"
#include "gui/menu.h"

namespace {

using controls::MenuItemDef;

// Checks the menu builder calls, which keep the menus still open between one call and the next.
// MENUBEGIN opens a menu, MENUADDITEM adds to the innermost open one and MENUEND closes that one
// and returns it, so the calls must pair up. The helpers build the item definitions, and the tests
// then look at both the builder's objects and the gui menu beneath them.
MenuItemDef item(const char* prompt, bool active = true, std::function<void(controls::TMenuItem&)> action = {}) {
  MenuItemDef def;
  def.cPrompt = prompt;
  def.cMsg = prompt;
  def.lActive = active;
  def.bAction = std::move(action);
  return def;
}

class MenuBuilders : public ::testing::Test {
 protected:
  // The state left by the builders is shared, so it is reset on both sides of a test; the ids
  // expected below start at 20001.
  void SetUp() override { controls::resetMenus(); }
  void TearDown() override { controls::resetMenus(); }
};

TEST_F(MenuBuilders, NestedMenusHangUnderTheLastItem) {
  int runs = 0;
  auto bar = controls::MENUBEGIN();
  auto files = controls::MENUADDITEM(item("&Ficheros"));
  // Opened straight after an item, this menu becomes the submenu of "&Ficheros".
  controls::MENUBEGIN();
  auto clients = controls::MENUADDITEM(item("&Clientes", true, [&](controls::TMenuItem&) { ++runs; }));
  // An item without a definition is a separator, and it counts as a position: "&Bancos" is
  // therefore the third.
  auto separator = controls::MENUADDITEM();
  auto off = controls::MENUADDITEM(item("&Bancos", false, [&](controls::TMenuItem&) { ++runs; }));
  EXPECT_EQ(controls::LASTITEMPOS(), 3);
  auto drop = controls::MENUEND();
  EXPECT_EQ(controls::MENUEND(), bar);
  EXPECT_EQ(controls::MENUEND(), nullptr);  // nothing left to end

  // Ids follow the order of adding across all levels, so the bar's item comes before the one in
  // its submenu.
  EXPECT_EQ(files->nId, 20001);
  EXPECT_EQ(clients->nId, 20002);
  EXPECT_EQ(files->oSubMenu, drop);
  EXPECT_EQ(files->nLevel, 1);
  EXPECT_EQ(clients->nLevel, 2);
  EXPECT_TRUE(separator->lSeparator);
  EXPECT_EQ(bar->menu().itemCount(), 1);
  EXPECT_FALSE(bar->menu().isPopup());
  ASSERT_EQ(bar->menu().submenu(1), &drop->menu());
  EXPECT_EQ(drop->menu().itemKind(2), gui::MenuItemKind::Separator);
  // Both searches start at the bar and find items one level down.
  EXPECT_EQ(bar->GetItem(20002), clients);
  EXPECT_EQ(bar->FindPrompt("&Bancos"), off);

  // Click tells whether the item ran: the disabled one answers false and leaves the count at 1.
  EXPECT_TRUE(clients->Click());
  EXPECT_FALSE(off->Click());
  EXPECT_EQ(runs, 1);
  off->Enable();
  EXPECT_TRUE(drop->menu().isItemEnabled(3));
  EXPECT_TRUE(off->Click());
  EXPECT_EQ(runs, 2);
  clients->SetCheck(true);
  EXPECT_TRUE(drop->menu().isItemChecked(1));
  clients->SetPrompt("C&lientes");
  EXPECT_EQ(drop->menu().itemPrompt(1), "C&lientes");
}

TEST_F(MenuBuilders, APopupIsNeverABar) {
  auto popup = controls::MENUBEGIN(true);
  controls::MENUADDITEM(item("Copiar"));
  EXPECT_EQ(controls::MENUEND(), popup);
  EXPECT_TRUE(popup->menu().isPopup());
  // A popup's items start at level 2 even when it is the outermost menu, since level 1 belongs to
  // a bar.
  EXPECT_EQ(popup->aItems.front()->nLevel, 2);
}

MenuItemDef keyed(const char* prompt, int nVKey, int nKeyState) {
  MenuItemDef def = item(prompt);
  def.nVKey = nVKey;
  def.nKeyState = nKeyState;
  return def;
}

TEST_F(MenuBuilders, TheOutermostMenuTakesTheAcceleratorsOfEveryLevel) {
  auto bar = controls::MENUBEGIN();
  controls::MENUADDITEM(item("&Ficheros"));
  controls::MENUBEGIN();
  auto clients = controls::MENUADDITEM(keyed("&Clientes", 'C', 8));
  controls::MENUADDITEM(item("&Bancos"));  // no key: not in the table
  controls::MENUADDITEM(item("Más"));
  controls::MENUBEGIN();
  auto agents = controls::MENUADDITEM(keyed("&Agentes", 115, 0));
  auto inner = controls::MENUEND();
  auto drop = controls::MENUEND();
  auto exitItem = controls::MENUADDITEM(keyed("&Salir", 'X', 16));
  EXPECT_EQ(controls::MENUEND(), bar);
  // The entries are in the order the items were added, whatever their depth, each as key state,
  // key and item id.
  EXPECT_EQ(bar->aAccelerators, (std::vector<controls::MenuAccel>{
                                    {8, 'C', clients->nId}, {0, 115, agents->nId}, {16, 'X', exitItem->nId}}));
  // The inner menus keep none of their own.
  EXPECT_TRUE(drop->aAccelerators.empty());
  EXPECT_TRUE(inner->aAccelerators.empty());
  // A new menu starts a new table.
  auto plain = controls::MENUBEGIN(true);
  controls::MENUADDITEM(item("Copiar"));
  EXPECT_EQ(controls::MENUEND(), plain);
  EXPECT_TRUE(plain->aAccelerators.empty());
}

}  // namespace
