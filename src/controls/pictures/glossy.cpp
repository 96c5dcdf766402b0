// The glossy button of the black look (contract in glossy.h).
#include "controls/pictures/glossy.h"

#include "controls/pictures/kit_pictures.h"
#include "gui/bitmap.h"
#include "gui/brush.h"

namespace controls {

// The save and restore pair keeps the hollow brush and the pen from staying selected in the
// caller's context.
void ROUNDRECTEX(gui::DeviceContext& dc, int top, int left, int bottom, int right, int cornerWidth, int cornerHeight,
                 std::optional<gui::Color> pen) {
  dc.save();
  dc.selectBrush(gui::Brush::hollow());
  if (pen) dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, *pen});
  dc.roundRect(gui::Rect{top, left, bottom, right}, cornerWidth, cornerHeight);
  dc.restore();
}

// The fills come first and the outlines over their edges, each outline one pixel further in. With
// top 0 and bottom 22, m is 11: the upper fill runs from 2 to 12 and the lower from 11 to 19, so
// they overlap and the lower, drawn later, covers the seam.
void BOTON(gui::DeviceContext& dc, const gui::Rect& r, bool lHot) {
  const int m = (r.bottom - r.top) / 2;
  const gui::Rect upper{r.top + 2, r.left + 3, r.top + m + 1, r.right - 3};
  const gui::Rect lower{r.top + m, r.left + 3, r.bottom - 3, r.right - 3};
  if (lHot) {
    dc.gradientFill(upper, 14925214, 8417638, true);
    dc.gradientFill(lower, 4337181, 14517510, true);
  } else {
    dc.gradientFill(upper, 7697781, 5197647, true);
    dc.gradientFill(lower, 3026478, 5197647, true);
  }
  ROUNDRECTEX(dc, r.top, r.left, r.bottom, r.right, 5, 5, gui::Color{6052956});
  ROUNDRECTEX(dc, r.top + 1, r.left + 1, r.bottom - 1, r.right - 1, 5, 5, gui::Color{0});
  ROUNDRECTEX(dc, r.top + 2, r.left + 2, r.bottom - 2, r.right - 2, 5, 5, gui::Color{10329501});
  // Registering before the lookup makes the kit's arrow available; if none is found the button is
  // drawn without it.
  registerKitPictures();
  if (const std::optional<gui::Bitmap> arrow = gui::findResourceBitmap("ARROWW"))
    dc.drawTransparentBitmap(*arrow, r.right - 16, r.top + m - 2, arrow->pixel(0, 0));
}

// Fill and outline are both drawn 2 pixels in from the left and right edges, at the full height.
// The outline is hollow, so it can follow the gradient without covering it.
void CLRBOTON(gui::DeviceContext& dc, const gui::Rect& r) {
  dc.gradientFill(gui::Rect{r.top, r.left + 2, r.bottom, r.right - 2}, gui::kWhite, 16578283, true);
  ROUNDRECTEX(dc, r.top, r.left + 2, r.bottom, r.right - 2, 5, 5, gui::Color{15724260});
}

}  // namespace controls
