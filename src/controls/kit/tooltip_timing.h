// When the rich tooltip of a window shows and when it goes: the kit's tooltip timing.
//
// The mouse entering a window that has a tooltip text starts the delay (nToolTip, 900 ms); when it
// runs out the window's tooltip shows below it (ShowToolTip). While tooltips are already showing,
// a tooltip shows at once as the mouse enters the next window with one. The tooltip ends, and
// tooltips stop showing, when the mouse enters a window without tooltip, when the window loses the
// focus (a menu that opens takes it) and when the window ends; the mouse leaving the window hides
// its tooltip. The toolkit's own plain tooltip is not shown for these windows.
#pragma once

namespace controls {

class TWindow;

// The class-wide delay before the first tooltip shows, in milliseconds.
int nToolTip();
void setToolTipDelay(int milliseconds);

// Follows the mouse over a window's widget (TWindow attaches every widget it takes).
void watchToolTip(TWindow& oWnd);
// The window ends: its pending or shown tooltip goes with it.
void forgetToolTip(TWindow& oWnd);

// What the mouse arriving over the window does: a tooltip at once while tooltips are showing, else
// the delay; a window without tooltip text ends the tooltips. Answers whether the window has a
// tooltip text.
bool CheckToolTip(TWindow& oWnd);
// The mouse left the window.
void LeaveToolTip(TWindow& oWnd);

// The window whose delay is running (nullptr when none), whether tooltips are showing, and the delay
// running out now (the timer's own step; tests call it instead of waiting).
TWindow* pendingToolTip();
bool toolTipsShowing();
void toolTipDelayElapsed();

// Back to the state at start (tests).
void resetToolTipTiming();

}  // namespace controls
