// TMenu and TMenuItem, the kit's menu and menu item, and the functions that build every menu of the
// system: MENUBEGIN starts a menu, MENUADDITEM adds an item (or a separator) to the menu being
// built, MENUEND finishes it and hangs it under the last item of the menu around it.
//
//   auto bar = MENUBEGIN();              // the outermost menu: a menu bar
//     MENUADDITEM(files);                // an item of the bar ("&Ficheros") ...
//     MENUBEGIN();                       // ... that opens this drop-down
//       MENUADDITEM(clients);            // "&Clientes" with its action
//       MENUADDITEM();                   // a separator
//     MENUEND();
//   MENUEND();
//
// Items are collected while their menu is open and become real when it ends, as the kit does. The
// builders' stack is module state of the interface thread (resetMenus for tests).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "gui/menu.h"

namespace controls {

class TMenu;
class TWindow;

class TMenuItem : public base::Object {
 public:
  std::string className() const override { return "TMENUITEM"; }

  std::string cPrompt;
  std::string cMsg;
  bool lChecked = false;
  bool lActive = true;  // enabled
  std::function<void(TMenuItem&)> bAction;
  std::string cBitmap;  // the item's bitmap name (a file or a resource)
  int nKeyState = 0;    // accelerator modifier, 0 none
  int nVKey = 0;        // accelerator key, 0 none
  int nHelpId = 0;
  bool lSeparator = false;
  int nId = 0;          // the item's id: from 20001 on, growing through the process
  int nLevel = 0;       // 1 an item of the menu bar, 2 of a drop-down
  int nBitmap = 0;      // the slot of its picture in the menus' shared strip (menu_strip.h); 0 none
  bool lPadre = false;  // opens a sub-menu and has a prompt
  std::string cWebAction;  // a web action's text (the programs set none)
  std::shared_ptr<TMenu> oSubMenu;  // the menu the item opens

  // Enable / disable, tick / untick and a new prompt, on screen too when the item is in a menu.
  void Enable();
  void Disable();
  void SetCheck(bool lOnOff);
  void SetPrompt(const std::string& cPrompt);
  // Runs the action as a click on an enabled item would.
  bool Click();
  // F1 on the item: the help service's topic nHelpId, or the kit's current topic when the item has
  // none (the service is reached by its registered name HELPTOPIC).
  void HelpTopic();

 private:
  friend class TMenu;
  gui::Menu* owner_ = nullptr;  // the menu on screen that holds the item
  int position_ = 0;            // its number there
};

// One entry of a menu's accelerator table: the key, its modifiers as the item gives them, the item.
struct MenuAccel {
  int nKeyState = 0;
  int nVKey = 0;
  int nId = 0;
  friend bool operator==(const MenuAccel&, const MenuAccel&) = default;
};

class TMenu : public base::Object {
 public:
  std::string className() const override { return "TMENU"; }

  bool lPopup = false;
  int nLevel = 1;  // nesting depth while menus are built: 1 the outermost
  std::vector<std::shared_ptr<TMenuItem>> aItems;

  // ---- How the system paints its menus (menu_look.h) ----
  gui::Color nClrPane;            // the menu bar's items (the system menu colour at first)
  gui::Color nClrText = 0;        // text of the menu bar's items
  gui::Color nClrD1 = 0xFFFFFF;   // the two colours of the menu's tint
  gui::Color nClrD2 = 0xFFFFFF;
  bool lShowAllBtns = false;      // black look: every bar item as a glossy button
  int nHMenuBar = -1;             // the forced bar height; -1 none
  // The accelerator table the builders collected for an outermost menu: every item of it and of
  // its sub-menus that has a key, in the order they were added; empty when none has one.
  std::vector<MenuAccel> aAccelerators;
  static constexpr int kHeightItemId = 99999;  // the hidden item that forces the bar height

  TMenu();
  // The height of an item: twice the height of the menu font.
  int nHItem() const;
  // SetHeightMenuBar: the bar takes that height; false when it already had it.
  bool SetHeightMenuBar(int nHeight);
  // DelMenuItem: removes the item of that id (the bar-height item forgets the height).
  bool DelMenuItem(int nId);
  // LoadBmp: the item's picture put in the menus' shared strip; answers its slot (menu_strip.h).
  int LoadBmp(TMenuItem& oItem);

  static std::shared_ptr<TMenu> New(bool lPopup = false);

  // Adds an item as a menu-bar item (lRoot) or a drop-down item.
  void Add(std::shared_ptr<TMenuItem> oItem, bool lRoot = false);
  // Puts the menu bar on a window.
  void Activate(TWindow& oWnd);
  // The item with that id, looked for in sub-menus too; nullptr when none.
  std::shared_ptr<TMenuItem> GetItem(int nId) const;
  // The first item with that prompt (exact text), looked for in sub-menus too.
  std::shared_ptr<TMenuItem> FindPrompt(const std::string& cPrompt) const;
  void End();

  gui::Menu& menu() { return *menu_; }

 private:
  std::unique_ptr<gui::Menu> menu_;
};

// What MENUADDITEM takes; nothing given adds a separator.
struct MenuItemDef {
  std::string cPrompt;
  std::string cMsg;
  bool lChecked = false;
  bool lActive = true;
  std::function<void(TMenuItem&)> bAction;
  std::string cBmpFile;
  std::string cResName;
  int nKeyState = 0;
  int nVKey = 0;
  int nHelpId = 0;
};

// MENUBEGIN (lPopup): starts a menu and puts it on the builders' stack.
std::shared_ptr<TMenu> MENUBEGIN(bool lPopup = false);
// MENUADDITEM (...): an item for the menu on top of the stack; no prompt: a separator. An item with
// an accelerator key also goes into the accelerator table being collected, which the outermost
// menu takes at its MENUEND. nullptr when no menu is being built.
std::shared_ptr<TMenuItem> MENUADDITEM(const MenuItemDef& def = {});
// MENUEND(): adds the collected items to the menu on top (as menu-bar items when it is the outermost
// one and not a popup), takes it off the stack and makes it the sub-menu of the last item of the
// menu around it. Answers the menu; nullptr when none was being built.
std::shared_ptr<TMenu> MENUEND();
// LASTMENU(), LASTITEMPOS(): the menu on top of the stack and the items collected for it so far.
std::shared_ptr<TMenu> LASTMENU();
int LASTITEMPOS();

// Forgets the builders' stack and the shared picture strip and restarts the item ids (tests).
void resetMenus();

}  // namespace controls
