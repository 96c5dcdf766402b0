// Adopting another program's top-level window as a child of one of ours, where the windowing system
// allows it: on X11 the window is re-parented into a container widget of ours; offscreen and on
// Wayland a program cannot take another's window, and the adoption answers nothing.
#pragma once

#include <cstdint>

class QWidget;

namespace gui {

// Whether this platform lets a program adopt another program's window.
bool canAdoptForeignWindows();

// A container widget, child of parent, holding the window with that system id and filling the
// container; nullptr when the platform cannot adopt windows or the id is 0.
QWidget* adoptForeignWindow(std::uint64_t windowId, QWidget* parent);

}  // namespace gui
