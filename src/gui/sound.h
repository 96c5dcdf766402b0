// MessageBeep: the sounds that boxes play as they open, through a hook.
//
// The system plays a sound type of the Windows API (MB_OK 0, MB_ICONHAND 16, MB_ICONQUESTION 32,
// MB_ICONEXCLAMATION 48, MB_ICONASTERISK 64). Linux has no such sounds: without a hook, a screen
// gets QApplication::beep() and the offscreen platform nothing. Tests install a hook to hear them.
#pragma once

#include <functional>

namespace gui {

enum SoundType : unsigned {
  MB_OK = 0x00,
  MB_ICONHAND = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONASTERISK = 0x40,
};

void messageBeep(unsigned soundType);

// Replaces the player; an empty hook brings back the default. Answers the previous hook.
std::function<void(unsigned)> setSoundHook(std::function<void(unsigned)> hook);

}  // namespace gui
