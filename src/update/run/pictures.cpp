// The progress dialog's pictures, drawn with the window classes' drawing helpers.
#include "update/run/pictures.h"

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

// Rects are given as top, left, bottom, right. At a height of 480 the band is 81 pixels, the rule
// fills rows 81 and 82, and the foot is 12 pixels.
gui::Bitmap backgroundPicture(int width, int height) {
  gui::Bitmap picture(std::max(1, width), std::max(1, height), kWhite);
  gui::DeviceContext dc(picture);
  // The band holds the title and the product's name (the top sixth of the dialog).
  const int band = std::max(1, height * 17 / 100);
  controls::VGRADIENTFILL(dc, gui::Rect{0, 0, band, width}, controls::COLORPORCIENTO(kWhite, kGreen, 30), kWhite, 40);
  controls::FILLSOLIDRECT(dc, gui::Rect{band, 0, band + 2, width}, kGreen);
  const int foot = std::max(1, height / 40);
  controls::VGRADIENTFILL(dc, gui::Rect{height - foot, 0, height, width}, kWhite,
                          controls::COLORPORCIENTO(kWhite, kGreen, 20), foot);
  // The arrow keeps 4 pixels clear above and below until it reaches its limit of 24: a band of 20
  // gives size 12 at top 4, a band of 81 gives size 24 at top 28.
  const int size = std::clamp(band - 8, 8, 24);
  const int top = (band - size) / 2;
  controls::ARROWUP(dc, top, width - size - 10, top + size, width - 10, kGreen, kWhite);
  return picture;
}

gui::Bitmap windowIcon() {
  gui::Bitmap icon(32, 32, kWhite);
  // The transparent fill needs an alpha channel, so the format changes first, and both come before
  // the device context opens on the image. The corners outside the rounded square stay
  // transparent.
  icon.image() = icon.image().convertToFormat(QImage::Format_ARGB32);
  icon.image().fill(Qt::transparent);
  gui::DeviceContext dc(icon);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, controls::COLORPORCIENTO(kWhite, kGreen, 100)});
  dc.selectBrush(gui::Brush::solid(kGreen));
  dc.roundRect(gui::Rect{0, 0, 32, 32}, 10, 10);
  controls::ARROWUP(dc, 5, 5, 27, 27, kGreen, kWhite);
  return icon;
}

namespace {

constexpr int kMarkSize = 14;

// Both marks keep their ellipse off the top left pixel, which must stay magenta for the mask to
// work.
gui::Bitmap markCanvas() { return gui::Bitmap(kMarkSize, kMarkSize, gui::kMagenta); }

}  // namespace

gui::Bitmap convertedMark() {
  gui::Bitmap mark = markCanvas();
  gui::DeviceContext dc(mark);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::rgb(0, 100, 0)});
  dc.selectBrush(gui::Brush::solid(gui::rgb(0, 160, 0)));
  dc.ellipse(gui::Rect{1, 1, kMarkSize - 1, kMarkSize - 1});
  // The tick: a short stroke down to the right and a long one up to the right, two pixels thick.
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, kWhite});
  // Points are x then y, unlike the rectangles.
  dc.moveTo(4, 7);
  dc.lineTo(6, 9);
  dc.lineTo(10, 4);
  return mark;
}

gui::Bitmap pendingMark() {
  gui::Bitmap mark = markCanvas();
  gui::DeviceContext dc(mark);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, gui::rgb(128, 128, 128)});
  dc.selectBrush(gui::Brush::solid(gui::rgb(224, 224, 224)));
  // Inset by 2, not 1 as in convertedMark(), because the thicker pen spreads to both sides of the
  // outline.
  dc.ellipse(gui::Rect{2, 2, kMarkSize - 2, kMarkSize - 2});
  return mark;
}

gui::Bitmap dialogBackgroundPicture() {
  const gui::Font font(gui::LogFont{"MS Shell Dlg", gui::pointsToFontHeight(8)});
  // Height comes first here too: bottom 300, right 480.
  const gui::Rect pixels = gui::dialogUnitsToPixels(gui::Rect{0, 0, 300, 480}, font);
  return backgroundPicture(pixels.width(), pixels.height());
}

void registerPictures() {
  // The background stands for both pictures: once it is found, neither is drawn or registered
  // again.
  if (gui::findResourceBitmap(kBackgroundPicture)) return;
  gui::registerResourceBitmap(kBackgroundPicture, dialogBackgroundPicture());
  gui::registerResourceBitmap(kWindowIcon, windowIcon());
}

}  // namespace update
