// The pictures of a report run's progress dialog (contract in run_progress_pictures.h).
#include "reports/print/run_progress_pictures.h"

#include <array>

#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/device_context.h"

namespace reports {

namespace {

// A green tick on a transparent square.
gui::Bitmap doneMark() {
  gui::Bitmap bmp = gui::Bitmap::transparent(16, 16);
  {
    gui::DeviceContext dc(bmp);
    (void)dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, gui::rgb(20, 140, 40)});
    const std::array<gui::Point, 3> tick{gui::Point{3, 8}, gui::Point{6, 12}, gui::Point{13, 4}};
    dc.polyline(tick);
  }
  return bmp;
}

// A blue disc with a white "i".
gui::Bitmap informationSign() {
  gui::Bitmap bmp = gui::Bitmap::transparent(32, 32);
  {
    gui::DeviceContext dc(bmp);
    (void)dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::rgb(20, 60, 140)});
    (void)dc.selectBrush(gui::Brush::solid(gui::rgb(50, 110, 200)));
    dc.ellipse(gui::Rect{2, 2, 30, 30});
    constexpr gui::Color kWhite = gui::rgb(255, 255, 255);
    dc.fillSolidRect(gui::Rect{7, 14, 11, 18}, kWhite);   // the dot
    dc.fillSolidRect(gui::Rect{13, 14, 25, 18}, kWhite);  // the stem
  }
  return bmp;
}

}  // namespace

void registerRunProgressPictures() {
  if (!gui::findResourceBitmap(kStepDoneBitmap)) gui::registerResourceBitmap(kStepDoneBitmap, doneMark());
  if (!gui::findResourceBitmap(kInformationBitmap)) gui::registerResourceBitmap(kInformationBitmap, informationSign());
}

}  // namespace reports
