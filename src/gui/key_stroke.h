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

// Whether a key press repeats a key held down. X reports a held key's repeats as a release and a
// press of the same server time, and Qt marks such a press as a repeat only when it finds the press
// already queued behind the release, which a busy program (a modal run starting) often misses. So a
// press is a repeat when Qt says so, or when the last key released was this key at this very time.
bool isKeyRepeat(const QKeyEvent& event);
// The watch of released keys that isKeyRepeat reads; the application installs it at its start.
// Tests forget the last release it saw (resetForTests).
void installKeyRepeatWatch();
void forgetKeyReleases();

}  // namespace gui
