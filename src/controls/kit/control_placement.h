// Controls made in code (New) get their window and their number as the kit gave them: a kit window,
// child of the owner's, at the given place in pixels; and the number 100 + the owner's count of
// controls, joining them. The control attaches the window itself and sets what else it needs (focus
// by tab, mouse tracking, shown at once).
#pragma once

#include <memory>

namespace gui {
class Window;
}

namespace controls {

class TControl;
class TWindow;

// A kit window, child of the owner's window, at (nTop, nLeft) of nWidth x nHeight pixels (a size
// below 0 counts 0); with lHollow its class brush is the hollow one (the owner shows through where
// the control paints nothing).
gui::Window* newControlWindow(TWindow& owner, int nTop, int nLeft, int nWidth, int nHeight, bool lHollow = false);

// The control numbered 100 + the owner's count of controls and added to them.
void addNumberedControl(TWindow& owner, const std::shared_ptr<TControl>& control);

}  // namespace controls
