// What ShowWindow with SW_SHOWMAXIMIZED and GetFocus gave the system, for the layers above gui/: a
// window shown maximised, whether a window has the keyboard focus.
#pragma once

#include "gui/kit_types.h"

namespace gui {

// ShowWindow with SW_SHOWMAXIMIZED: the window shows filling the screen's work area.
void showMaximized(QWidget& widget);

// GetFocus() == hWnd: the window itself has the keyboard focus (not a window inside it).
bool hasFocus(const QWidget& widget);

}  // namespace gui
