// What the window kit's own tooltips follow on a window, for the layers above gui/: the mouse
// entering and leaving it (WM_MOUSEMOVE's first move, WM_MOUSELEAVE), the focus leaving it
// (WM_KILLFOCUS), its hiding (WM_SHOWWINDOW with FALSE) and the toolkit asking for its plain tip
// (TTN_NEEDTEXT), over the window kit's events.
#pragma once

#include <functional>

#include "gui/kit_types.h"

namespace gui {

enum class ToolTipEventKind { Enter, Leave, FocusLost, Hidden, ToolTip };

// Answers true to keep the event from the window itself (a ToolTip event answered true shows no
// plain tip); the other kinds are always answered false by the kit's tooltips.
using ToolTipEventHandler = std::function<bool(ToolTipEventKind)>;

// A window has one tooltip watch at most: watching it again gives the watch it has a new owner and
// handler (the watch keeps its place among the window's other watches). The watch ends with the
// window or with unwatchToolTipEvents of its owner; `owner` only names the watch, it is never read.
void watchToolTipEvents(QWidget& widget, const void* owner, ToolTipEventHandler handler);
// Every tooltip watch whose owner this is ends (the owner is going).
void unwatchToolTipEvents(const void* owner);

// Whether the window is a tooltip's own pop-up (a window of the tooltips class).
bool isToolTipWindow(const QWidget& widget);

}  // namespace gui
