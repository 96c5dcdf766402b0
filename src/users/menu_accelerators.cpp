// The accelerators of the menu bar (contract in menu_accelerators.h).
#include "users/menu_accelerators.h"

#include "controls/kit/twindow.h"
#include "frame/hooks.h"
#include "gui/keyboard_hook.h"
#include "gui/window_tree.h"
#include "users/menu_bar.h"

namespace users {

namespace {

// The modifiers of a key state, without the "plain key" bit.
int modifiersOf(int nKeyState) { return nKeyState & (kAccShift | kAccControl | kAccAlt); }

void collect(const controls::TMenu& oMenu, std::vector<MenuAccelerator>& out) {
  for (const auto& item : oMenu.aItems) {
    if (!item) continue;
    if (item->nVKey != 0 && !item->lSeparator && !item->oSubMenu)
      out.push_back({item->nVKey, modifiersOf(item->nKeyState), item});
    if (item->oSubMenu) collect(*item->oSubMenu, out);
  }
}

int keyStateOf(const gui::KeyPress& key) {
  int state = 0;
  if (key.shift) state |= kAccShift;
  if (key.control) state |= kAccControl;
  if (key.alt) state |= kAccAlt;
  return state;
}

// The top-level window of the main window; nullptr without one.
QWidget* mainWidget() {
  const base::Value main = frame::callHook("OWND");
  if (!main.isObject()) return nullptr;
  auto window = std::dynamic_pointer_cast<controls::TWindow>(main.object());
  if (!window || window->widget() == nullptr) return nullptr;
  return gui::rootWindow(window->widget());
}

// A key pressed in the main window that one of the menu bar's accelerators names runs that item.
bool translateMainWindowKey(const gui::KeyPress& key) {
  std::shared_ptr<controls::TMenu> bar = OGETMENU();
  if (!bar) return false;
  QWidget* main = mainWidget();
  if (main == nullptr || key.topLevel != main) return false;
  return TRANSLATEMENUACCELERATOR(*bar, key.vk, keyStateOf(key));
}

}  // namespace

std::vector<MenuAccelerator> menuAccelerators(const controls::TMenu& oMenu) {
  std::vector<MenuAccelerator> out;
  collect(oMenu, out);
  return out;
}

bool TRANSLATEMENUACCELERATOR(const controls::TMenu& oMenu, int nVKey, int nKeyState) {
  if (nVKey == 0) return false;
  const int wanted = modifiersOf(nKeyState);
  for (const MenuAccelerator& acc : menuAccelerators(oMenu)) {
    if (acc.nVKey != nVKey || acc.nKeyState != wanted) continue;
    if (acc.item->lActive) (void)acc.item->Click();
    return true;
  }
  return false;
}

void installMenuAccelerators() {
  // The hook goes with the application object; a new application gets a new one.
  (void)gui::installKeyboardHook("menu accelerators", translateMainWindowKey);
}

}  // namespace users
