// The system's stock icons of message boxes (LoadIcon(NULL, IDI_...)), drawn by us at 32 x 32.
#pragma once

#include "gui/bitmap.h"

namespace gui {

enum SystemIcon : int {
  IDI_APPLICATION = 32512,
  IDI_HAND = 32513,         // stop: a red disc with a white cross
  IDI_QUESTION = 32514,     // a speech balloon with a blue "?"
  IDI_EXCLAMATION = 32515,  // a yellow triangle with a black "!"
  IDI_ASTERISK = 32516,     // information: a speech balloon with a blue "i"
};

// The icon as a 32 x 32 bitmap with transparency; a null bitmap for an id that is not a stock icon.
Bitmap systemIcon(int iconId);

}  // namespace gui
