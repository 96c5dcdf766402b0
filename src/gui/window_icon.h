// The icon a window shows in its caption and on the task bar (what WM_SETICON gave the system), for
// the layers above gui/.
#pragma once

#include "gui/bitmap.h"
#include "gui/kit_types.h"

namespace gui {

// The window shows the bitmap as its icon; a null bitmap changes nothing.
void setWindowIcon(QWidget& widget, const Bitmap& icon);

}  // namespace gui
