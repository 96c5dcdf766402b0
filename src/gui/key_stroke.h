// A key press of the window kit as WM_KEYDOWN gave it to the system: the virtual key and whether
// Shift and Ctrl were held, for the layers above gui/ that see the kit's key events.
#pragma once

#include "gui/kit_types.h"

namespace gui {

struct KeyStroke {
  int vk = 0;            // the virtual-key code (messages.h); 0 for a key without one
  bool shift = false;    // Shift held (Shift+Tab is VK_TAB with Shift)
  bool control = false;  // Ctrl held
  bool repeat = false;   // an auto-repeat of a key held down, not a fresh press
};

KeyStroke keyStrokeOf(const QKeyEvent& event);

}  // namespace gui
