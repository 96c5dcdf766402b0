// How windows hang together and whether they show, for the layers above gui/: what GetAncestor,
// EnumChildWindows, ShowWindow, SetFocus and GetFocus gave the system, over the window kit's widgets.
#pragma once

#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "gui/kit_types.h"

namespace gui {

class ControlWidget;

// GetAncestor(GA_ROOT): the top-level window that holds the window (itself when it is one);
// nullptr without a window.
QWidget* rootWindow(QWidget* widget);

// The controls placed directly on the window, in the order they were made (GetWindow GW_CHILD, then
// GW_HWNDNEXT); other child windows are passed over.
std::vector<ControlWidget*> childControls(QWidget& window);
// The controls anywhere inside the window (EnumChildWindows): each before its own children.
std::vector<ControlWidget*> descendantControls(QWidget& window);

// GetParent: the window that holds a child window; nullptr for a top-level window or without a window.
QWidget* parentWindow(const QWidget* widget);

// SetParent: the window moves into `parent` (a top-level window of its own without one), hidden
// until it is shown again.
void setParent(QWidget& widget, QWidget* parent);

// ShowWindow with SW_SHOW / SW_HIDE.
void showWindow(QWidget& widget, bool show);
// ShowWindow with SW_SHOWMAXIMIZED: the window shows filling the screen's work area.
void showMaximized(QWidget& widget);

// SetWindowPos with HWND_BOTTOM: the window goes behind its sibling windows.
void sendToBack(QWidget& widget);
// SetWindowPos with HWND_TOP: the window goes in front of its sibling windows.
void bringToFront(QWidget& widget);

// DestroyWindow: the window and every window inside it go; nothing without a window.
void destroyWindow(QWidget* widget);

// InvalidateRect of the whole client area: the window paints again when the event loop runs.
void invalidateWindow(QWidget& widget);

// InvalidateRect of a part of the client area: that part paints again when the event loop runs.
void invalidateRect(QWidget& widget, const Rect& rect);

// ScrollWindowEx: the pixels of `rect` in the client area move dy pixels down (up when negative) and
// the place they leave paints again.
void scrollWindow(QWidget& widget, int dy, const Rect& rect);

// The child fills the window's client area from now on, whatever size the window takes (with other
// children given the same way, they share it top to bottom).
void fillWithChild(QWidget& window, QWidget& child);

// EnableWindow.
void enableWindow(QWidget& widget, bool enable);

// The tip the window shows while the mouse rests on it (a tooltip control's tool); "" shows none.
void setToolTip(QWidget& widget, std::string_view tip);

// SetFocus: the window takes the keyboard focus.
void setFocus(QWidget& widget);
// SetFocus posted: the window takes the focus once the event being handled is over; nothing if the
// window has gone by then, or without a window.
void setFocusLater(QWidget* widget);
// GetFocus() == hWnd: the window itself has the keyboard focus (not a window inside it).
bool hasFocus(const QWidget& widget);

// Whether the window can take the keyboard focus now: enabled, not hidden, and a window that takes
// it at all (a control with WS_TABSTOP or one clicked into; not a label or a frame).
bool canTakeFocus(const QWidget& widget);
// Gives the focus to the first control inside `window` that Tab reaches, as a dialog given the
// focus hands it to its first control; false (the focus left where it is) when the window is not on
// the screen or none of its controls can take it.
bool focusFirstControl(QWidget& window);

}  // namespace gui
