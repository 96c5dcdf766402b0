// A look at every key pressed in the process's windows before the window gets it (what a thread's
// keyboard hook, WH_KEYBOARD, gave the system), for the layers above gui/.
#pragma once

#include <functional>
#include <string_view>

#include "gui/key_stroke.h"
#include "gui/kit_types.h"

namespace gui {

// Its virtual key is never 0: keys without one are not seen.
struct KeyPress : KeyStroke {
  bool alt = false;
  QWidget* topLevel = nullptr;  // the top-level window of the window the key goes to
};

// Answers true when it has taken the key: the window then never sees it.
using KeyboardHook = std::function<bool(const KeyPress&)>;

// Installs the hook for as long as the application lives. An owner installs one hook: a second call
// of the same owner while its hook is in place changes nothing. False without an application.
bool installKeyboardHook(std::string_view owner, KeyboardHook hook);

}  // namespace gui
