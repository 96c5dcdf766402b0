// What the layers above gui/ ask of the window kit's running session: the program's file name, the
// state of the Shift key, the titles of the open windows and the default printer.
#pragma once

#include <string>
#include <vector>

namespace gui {

// The running program's file name without its folder ("vaultcopy"), as Windows text.
std::string programFileName();

// Whether the Shift key is held down now.
bool isShiftKeyDown();
// Whether the Ctrl key is held down now.
bool isControlKeyDown();

// The titles of the program's visible top-level windows that have one, each once, in the kit's
// order; none when no window kit is running.
std::vector<std::string> visibleWindowTitles();

// The printer system's default printer; "" when it has none.
std::string defaultPrinterName();

}  // namespace gui
