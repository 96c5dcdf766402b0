// The keyboard's lock keys (Caps, Num, Scroll) as the display has them lit.
#pragma once

#include <optional>

namespace gui {

struct KeyboardLocks {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// Read from the X display's keyboard lights (the first three: Caps, Num and Scroll Lock); nullopt
// where no X display is in use (Wayland keeps them from applications, offscreen has none).
std::optional<KeyboardLocks> keyboardLocks();

}  // namespace gui
