// Where a window is and how big, for the layers above gui/: what ClientToScreen, GetWindowRect,
// IsIconic, IsZoomed, MoveWindow, SetWindowPos (size only) and GetScrollPos gave the system, over the
// window kit's widgets. Rectangles are {top, left, bottom, right} with the bottom and right edges
// outside, as gui/geometry.h has them.
#pragma once

#include "gui/geometry.h"
#include "gui/kit_types.h"

namespace gui {

// ClientToScreen: a point of the window's client area in screen pixels; the point as it is without a
// window.
Point clientToScreen(const QWidget* widget, Point point);
// GetWindowRect: the window's outer rectangle in screen pixels (a top-level window with its frame, a
// child as its parent places it).
Rect windowRect(const QWidget& widget);
// IsIconic, IsZoomed.
bool isIconic(const QWidget& widget);
bool isZoomed(const QWidget& widget);
// The rectangle of a window in its parent's client area (a top-level window's on the screen, without
// its frame); MoveWindow puts it back there.
Rect childRect(const QWidget& widget);
void moveWindow(QWidget& widget, const Rect& rect);
// SetWindowPos with a position and a size: the window takes `rect` even when it has it already
// (moveWindow leaves a window that has it alone), so a new window is shown where and as big as it was
// made, never at a place or size of the toolkit's choosing.
void setWindowPos(QWidget& widget, const Rect& rect);
// SetWindowPos with SWP_NOSIZE: the window's top-left corner goes to `topLeft` of its parent's client
// area (of the screen for a top-level window), its size kept.
void setWindowPosition(QWidget& widget, Point topLeft);
// SetWindowPos with SWP_NOMOVE: the window takes width x height where it is.
void setWindowSize(QWidget& widget, int width, int height);
// The window keeps the size it has now: the user can no longer size it.
void fixWindowSize(QWidget& widget);
// SetParent: the window becomes a child window of `parent` (a top-level one loses its frame and
// caption), hidden until it is shown again.
void setParentWindow(QWidget& widget, QWidget& parent);
// A top-level window without any frame or caption (a popup with only its own border drawn).
void setFrameless(QWidget& widget);
// GetScrollPos: the position of the window's own scroll bar (SB_VERT when vertical, else SB_HORZ),
// a bar that is a direct child of the window; 0 when it has none.
int scrollPos(const QWidget& widget, bool vertical);

}  // namespace gui
