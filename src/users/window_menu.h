// What the items of the fixed "Ventana" menu do in the classic look: the main frame's window
// commands (tile, cascade, next window, arrange icons, minimise all) and "Cerrar todas", which also
// ends the listing windows the program keeps in its window list.
#pragma once

#include <memory>

namespace controls {
class TMenu;
}

namespace users {

enum class WindowCommand { TileVertical, TileHorizontal, Cascade, Next, ArrangeIcons, IconizeAll };

// Runs the command on the main frame (GETWNDFRAME); false when there is no frame.
bool runWindowCommand(WindowCommand command);

// WLCLOSEALLLISTINGWINDOWS (oMenu): when the option "Cerrar todas" may run (it is on the bar built
// last and not denied to the user), ends every listing window (class TWINOWN) of the program's
// window list (the WL_AWLIST hook) and asks every document window of the main frame to end. Answers
// false when the option may not run or a window refused to end.
bool WLCLOSEALLLISTINGWINDOWS(const std::shared_ptr<controls::TMenu>& oMenu = nullptr);

}  // namespace users
