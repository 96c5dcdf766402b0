// The accelerators of the menu bar: the items whose record gives a key (ACELERA1) and a modifier
// (ACELERA2) run from the keyboard while the main window has the focus, as a click on them would.
//
// The modifier is the accelerator table's key state: 0 or 1 no modifier, plus 4 Shift, 8 Ctrl and
// 16 Alt. The key is the virtual-key code (a capital letter's code for a letter key). Only an enabled
// item runs: a key never opens an option the user's map denies. Keys pressed in a modal dialog stay
// there: the accelerators belong to the main window (the OWND hook) and the windows inside it.
#pragma once

#include <memory>
#include <vector>

#include "controls/menus/tmenu.h"

namespace users {

inline constexpr int kAccNormal = 1;
inline constexpr int kAccShift = 4;
inline constexpr int kAccControl = 8;
inline constexpr int kAccAlt = 16;

struct MenuAccelerator {
  int nVKey = 0;
  int nKeyState = 0;  // the modifiers only (kAccShift | kAccControl | kAccAlt)
  std::shared_ptr<controls::TMenuItem> item;
};

// The accelerators of a menu and its sub-menus, in menu order.
std::vector<MenuAccelerator> menuAccelerators(const controls::TMenu& oMenu);

// Runs the item of oMenu with that key and those modifiers. True when an item has the key (run when
// enabled, ignored when disabled, so the key goes nowhere else); false when no item has it.
bool TRANSLATEMENUACCELERATOR(const controls::TMenu& oMenu, int nVKey, int nKeyState);

// Makes the accelerators of the bar built last (OGETMENU) work on the main window; once per process.
void installMenuAccelerators();

}  // namespace users
