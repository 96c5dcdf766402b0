// The column designer's print-flag pictures (contract in designer_pictures.h): a green tick for a
// printed column, a red cross for one that is not, each in a grey box.
#include "reports/designer/designer_pictures.h"

#include "gui/brush.h"
#include "gui/device_context.h"

namespace reports {

namespace {

constexpr gui::Color kGround = 0xFFFFFF;
constexpr gui::Color kBox = gui::rgb(128, 128, 128);
constexpr gui::Color kTick = gui::rgb(0, 150, 0);
constexpr gui::Color kCross = gui::rgb(200, 0, 0);

void box(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{2, 2, 14, 14}, gui::rgb(250, 250, 250));
  dc.frameRect(gui::Rect{2, 2, 14, 14}, gui::Brush::solid(kBox));
}

// Two pixels thick, so that it reads at the browse's line height.
void stroke(gui::DeviceContext& dc, gui::Color colour, gui::Point from, gui::Point to) {
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, colour});
  dc.moveTo(from.x, from.y);
  dc.lineTo(to.x, to.y);
}

void printed(gui::DeviceContext& dc) {
  box(dc);
  stroke(dc, kTick, {4, 8}, {7, 11});
  stroke(dc, kTick, {7, 11}, {12, 4});
}

void notPrinted(gui::DeviceContext& dc) {
  box(dc);
  stroke(dc, kCross, {5, 5}, {11, 11});
  stroke(dc, kCross, {11, 5}, {5, 11});
}

}  // namespace

gui::Bitmap columnPrintPicture(std::string_view name) {
  void (*draw)(gui::DeviceContext&) = name == kColumnPrintedPicture      ? printed
                                      : name == kColumnNotPrintedPicture ? notPrinted
                                                                         : nullptr;
  if (draw == nullptr) return {};
  gui::Bitmap picture(16, 16, kGround);
  {
    gui::DeviceContext dc(picture);
    draw(dc);
  }
  return picture;
}

void registerColumnPrintPictures() {
  for (const char* name : {kColumnPrintedPicture, kColumnNotPrintedPicture})
    if (!gui::findResourceBitmap(name)) gui::registerResourceBitmap(name, columnPrintPicture(name));
}

}  // namespace reports
