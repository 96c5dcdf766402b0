// The program's font as the frame names it (CFONTNAME, NFONTVSIZE, NFONTHSIZE), for the controls
// that paint in it: the default GUI font while the frame has not registered those names.
#pragma once

#include <memory>

namespace controls {

class TFont;

// The program font, bold when asked; a height other than 0 replaces the frame's (a LOGFONT height:
// negative is the character height in pixels); `scale` multiplies the height.
std::shared_ptr<TFont> programFont(bool bold = false, int height = 0, double scale = 1.0);

}  // namespace controls
