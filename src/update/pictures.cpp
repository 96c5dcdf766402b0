// The progress dialog's pictures, drawn with the window classes' drawing helpers.
#include "update/pictures.h"

#include "controls/drawing/draw_helpers.h"
#include "controls/kit/appearance.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/system_metrics.h"

#include <algorithm>

namespace update {

namespace {
using gui::kWhite;
constexpr gui::Color kGreen = controls::kProductColourBase;
}  // namespace

// Rectangles here are given as top, left, bottom, right. A zero or negative size still yields a
// picture, one pixel at the least each way.
gui::Bitmap backgroundPicture(int width, int height) {
  gui::Bitmap picture(std::max(1, width), std::max(1, height), kWhite);
  gui::DeviceContext dc(picture);
  // The band holds the title and the product's name (the top sixth of the dialog).
  const int band = std::max(1, height * 17 / 100);
  controls::VGRADIENTFILL(dc, gui::Rect{0, 0, band, width}, controls::COLORPORCIENTO(kWhite, kGreen, 30), kWhite, 40);
  controls::FILLSOLIDRECT(dc, gui::Rect{band, 0, band + 2, width}, kGreen);
  // Integer division gives 0 below a height of 40, so the strip is held to one row or more.
  const int foot = std::max(1, height / 40);
  controls::VGRADIENTFILL(dc, gui::Rect{height - foot, 0, height, width}, kWhite,
                          controls::COLORPORCIENTO(kWhite, kGreen, 20), foot);
  // The arrow leaves 8 rows of the band free within its limits: a band of 20 gives size 12 and top
  // 4, a band of 82 stops at 24 with top 29.
  const int size = std::clamp(band - 8, 8, 24);
  const int top = (band - size) / 2;
  controls::ARROWUP(dc, top, width - size - 10, top + size, width - 10, kGreen, kWhite);
  return picture;
}

gui::Bitmap windowIcon() {
  gui::Bitmap icon(32, 32, kWhite);
  // The transparent fill needs an alpha channel, so the conversion comes first; the corners
  // outside the rounded square then stay clear.
  icon.image() = icon.image().convertToFormat(QImage::Format_ARGB32);
  icon.image().fill(Qt::transparent);
  gui::DeviceContext dc(icon);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, controls::COLORPORCIENTO(kWhite, kGreen, 100)});
  dc.selectBrush(gui::Brush::solid(kGreen));
  dc.roundRect(gui::Rect{0, 0, 32, 32}, 10, 10);
  controls::ARROWUP(dc, 5, 5, 27, 27, kGreen, kWhite);
  return icon;
}

gui::Bitmap dialogBackgroundPicture() {
  const gui::Font font(gui::LogFont{"MS Shell Dlg", gui::pointsToFontHeight(8)});
  // 480 units wide by 300 high; the font sets how many pixels a unit takes.
  const gui::Rect pixels = gui::dialogUnitsToPixels(gui::Rect{0, 0, 300, 480}, font);
  return backgroundPicture(pixels.width(), pixels.height());
}

void registerPictures() {
  // The background stands for both pictures, so a repeated call draws nothing again.
  if (gui::findResourceBitmap(kBackgroundPicture)) return;
  gui::registerResourceBitmap(kBackgroundPicture, dialogBackgroundPicture());
  gui::registerResourceBitmap(kWindowIcon, windowIcon());
}

}  // namespace update
