// The glossy dark button of the black (2010) look, which the menu bar, the bitmap buttons and the
// favourites bar share, and the rounded rectangles it is outlined with.
#pragma once

#include <optional>

#include "gui/color.h"
#include "gui/device_context.h"
#include "gui/geometry.h"

namespace controls {

// BOTON: two vertical gradients (upper and lower half) and three rounded outlines of radius 5; hot,
// in the blue highlight. The resource bitmap "ARROWW" (the kit draws one) is drawn masked at
// (top + half - 2, right - 16).
void BOTON(gui::DeviceContext& dc, const gui::Rect& rect, bool lHot);
// CLRBOTON: a light rounded button.
void CLRBOTON(gui::DeviceContext& dc, const gui::Rect& rect);
// ROUNDRECTEX: a rounded rectangle outline (corner ellipse width x height), in a solid 1-pixel pen
// of the colour when given, else the selected pen; nothing is filled.
void ROUNDRECTEX(gui::DeviceContext& dc, int top, int left, int bottom, int right, int cornerWidth, int cornerHeight,
                 std::optional<gui::Color> pen = std::nullopt);

}  // namespace controls
