// The shared part of the owner-drawn controls (contract in owner_drawn.h).
#include "controls/kit/owner_drawn.h"

#include <algorithm>

#include "gui/device_context.h"

namespace controls {

gui::Bitmap renderOffscreen(int width, int height, gui::Color background,
                            const std::function<void(gui::DeviceContext&)>& paint) {
  gui::Bitmap bmp(std::max(1, width), std::max(1, height), background);
  {
    gui::DeviceContext dc(bmp);  // done painting before the picture is handed on
    paint(dc);
  }
  return bmp;
}

}  // namespace controls
