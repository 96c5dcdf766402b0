// The planning calendar's pictures (contract in planning_pictures.h).
#include "services/planning_pictures.h"

#include "controls/pictures/kit_pictures.h"
#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/device_context.h"

namespace services {

namespace {

constexpr gui::Color kInk = gui::rgb(40, 40, 40);
constexpr gui::Color kPaper = gui::rgb(255, 255, 255);
constexpr gui::Color kBlue = gui::rgb(51, 102, 204);
constexpr gui::Color kRed = gui::rgb(204, 51, 51);

gui::Bitmap clearPicture(int size, void (*draw)(gui::DeviceContext&)) {
  gui::Bitmap bmp = gui::Bitmap::transparent(size, size);
  {
    gui::DeviceContext dc(bmp);
    draw(dc);
  }
  return bmp;
}

// The window's icon: a calendar sheet, a red band of rings on top of a page with lines of days.
void calendar(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{2, 1, 15, 13}, kPaper);
  dc.frameRect(gui::Rect{2, 1, 15, 13}, gui::Brush::solid(kInk));
  dc.fillSolidRect(gui::Rect{3, 2, 6, 12}, kRed);
  for (int y = 8; y < 14; y += 2)
    for (int x = 3; x < 11; x += 3) dc.fillSolidRect(gui::Rect{y, x, y + 1, x + 2}, gui::rgb(120, 120, 120));
}

// The notice's sign: a blue disc with a white "i".
void information(gui::DeviceContext& dc) {
  dc.selectBrush(gui::Brush::solid(kBlue));
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::rgb(20, 50, 120)});
  dc.ellipse(gui::Rect{1, 1, 31, 31});
  dc.fillSolidRect(gui::Rect{7, 14, 11, 18}, kPaper);
  dc.fillSolidRect(gui::Rect{13, 14, 25, 18}, kPaper);
  dc.fillSolidRect(gui::Rect{13, 12, 15, 14}, kPaper);
  dc.fillSolidRect(gui::Rect{23, 12, 25, 20}, kPaper);
}

}  // namespace

const std::vector<std::string_view>& planningPictureNames() {
  static const std::vector<std::string_view> names = {"PBmpAdd1", "PBmpMod1", "PBmpDel1", "PBmpZoo1",
                                                      "PBmpFin1", "PBmpFon1", "PBmpEnd1"};
  return names;
}

void registerPlanningPictures() {
  controls::registerRecordPictures();  // the bar's
  if (!gui::findResourceBitmap("BMP_INFORMACION"))
    gui::registerResourceBitmap("BMP_INFORMACION", clearPicture(32, information));
  if (!gui::findResourceBitmap(kPlanningIcon)) gui::registerResourceBitmap(kPlanningIcon, clearPicture(16, calendar));
}

}  // namespace services
