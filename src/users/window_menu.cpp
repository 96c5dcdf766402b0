// The classic "Ventana" menu's actions (contract in window_menu.h).
#include "users/window_menu.h"

#include "base/value.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "frame/hooks.h"
#include "users/menu_bar.h"

namespace users {

bool runWindowCommand(WindowCommand command) {
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  if (!frame) return false;
  switch (command) {
    case WindowCommand::TileVertical: (void)frame->Tile(false); break;
    case WindowCommand::TileHorizontal: (void)frame->Tile(true); break;
    case WindowCommand::Cascade: (void)frame->Cascade(); break;
    case WindowCommand::Next: (void)frame->NextWindow(); break;
    case WindowCommand::ArrangeIcons: (void)frame->ArrangeIcons(); break;
    case WindowCommand::IconizeAll: (void)frame->IconizeAll(); break;
  }
  return true;
}

bool WLCLOSEALLLISTINGWINDOWS(const std::shared_ptr<controls::TMenu>&) {
  // The option's level decides, as for every option of the bar: denied ("0") or absent, nothing.
  const int slot = NACCESOMENU("Cerrar todas");
  if (slot == 0 || AMNUREADO()[static_cast<std::size_t>(slot - 1)] == "0") return false;
  if (const std::shared_ptr<controls::TMenuItem> item = AGETMENU(slot); item && !item->lActive) return false;

  // The listing windows first: they are not document windows of the frame.
  const base::Value list = frame::callHook("WL_AWLIST");
  if (list.isArray() && list.array()) {
    const base::Array windows = *list.array();  // a copy: ending a window may change the list
    for (const base::Value& entry : windows) {
      if (!entry.isObject()) continue;
      auto window = std::dynamic_pointer_cast<controls::TWindow>(entry.object());
      if (window && window->className() == "TWINOWN" && !window->isEnded()) (void)window->End();
    }
  }
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  return !frame || frame->CloseAll();
}

}  // namespace users
