// The planning calendar's pictures (contract in planning_pictures.h).
#include "services/planning_pictures.h"

#include <functional>
#include <string>

#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/text_layout.h"

namespace services {

namespace {

constexpr gui::Color kKey = gui::rgb(255, 0, 255);
constexpr gui::Color kInk = gui::rgb(40, 40, 40);
constexpr gui::Color kPaper = gui::rgb(255, 255, 255);
constexpr gui::Color kBlue = gui::rgb(51, 102, 204);
constexpr gui::Color kRed = gui::rgb(204, 51, 51);
constexpr gui::Color kGreen = gui::rgb(51, 153, 51);
constexpr gui::Color kYellow = gui::rgb(240, 200, 40);
constexpr gui::Color kWood = gui::rgb(170, 120, 60);

gui::Bitmap picture(int size, const std::function<void(gui::DeviceContext&)>& draw) {
  gui::Bitmap bmp(size, size, kKey);
  {
    gui::DeviceContext dc(bmp);
    draw(dc);
    dc.setPixel(0, 0, kKey);
  }
  return bmp;
}

// A picture on a transparent ground, for the places that draw a bitmap as it is.
gui::Bitmap clearPicture(int size, const std::function<void(gui::DeviceContext&)>& draw) {
  gui::Bitmap bmp = gui::Bitmap::transparent(size, size);
  {
    gui::DeviceContext dc(bmp);
    draw(dc);
  }
  return bmp;
}

void pen(gui::DeviceContext& dc, int width, gui::Color colour) { dc.selectPen(gui::Pen{gui::PenStyle::Solid, width, colour}); }

// A small calendar sheet: a red band of rings on top of a page with lines of days.
void sheet(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{2, 1, 15, 13}, kPaper);
  dc.frameRect(gui::Rect{2, 1, 15, 13}, gui::Brush::solid(kInk));
  dc.fillSolidRect(gui::Rect{3, 2, 6, 12}, kRed);
  for (int y = 8; y < 14; y += 2)
    for (int x = 3; x < 11; x += 3) dc.fillSolidRect(gui::Rect{y, x, y + 1, x + 2}, gui::rgb(120, 120, 120));
}

void add(gui::DeviceContext& dc) {
  sheet(dc);
  dc.fillSolidRect(gui::Rect{9, 12, 16, 15}, kGreen);
  dc.fillSolidRect(gui::Rect{11, 10, 14, 16}, kGreen);
  dc.fillSolidRect(gui::Rect{10, 13, 15, 14}, kPaper);
  dc.fillSolidRect(gui::Rect{12, 11, 13, 15}, kPaper);
}

void modify(gui::DeviceContext& dc) {
  sheet(dc);
  // A pencil across the corner.
  pen(dc, 3, kYellow);
  const gui::Point body[] = {{7, 14}, {14, 7}};
  dc.polyline(body);
  pen(dc, 1, kInk);
  const gui::Point tip[] = {{5, 15}, {7, 14}};
  dc.polyline(tip);
  dc.fillSolidRect(gui::Rect{5, 14, 7, 16}, kRed);
}

void remove(gui::DeviceContext& dc) {
  sheet(dc);
  pen(dc, 2, kRed);
  const gui::Point down[] = {{8, 8}, {15, 15}};
  const gui::Point up[] = {{8, 15}, {15, 8}};
  dc.polyline(down);
  dc.polyline(up);
}

void lens(gui::DeviceContext& dc, int left, int top, int size) {
  dc.selectBrush(gui::Brush::solid(gui::rgb(200, 225, 250)));
  pen(dc, 2, kInk);
  dc.ellipse(gui::Rect{top, left, top + size, left + size});
}

void zoom(gui::DeviceContext& dc) {
  lens(dc, 1, 1, 10);
  pen(dc, 3, kWood);
  const gui::Point handle[] = {{10, 10}, {15, 15}};
  dc.polyline(handle);
  pen(dc, 1, kBlue);
  const gui::Point across[] = {{4, 6}, {9, 6}};
  const gui::Point along[] = {{6, 4}, {6, 9}};
  dc.polyline(across);
  dc.polyline(along);
}

void find(gui::DeviceContext& dc) {
  // Binoculars: two lenses joined by a bridge.
  dc.fillSolidRect(gui::Rect{2, 3, 8, 6}, kInk);
  dc.fillSolidRect(gui::Rect{2, 10, 8, 13}, kInk);
  dc.fillSolidRect(gui::Rect{6, 6, 9, 10}, kInk);
  lens(dc, 1, 7, 7);
  lens(dc, 8, 7, 7);
}

void fonts(gui::DeviceContext& dc) {
  dc.setBkMode(gui::BkMode::Transparent);
  gui::LogFont big{"Times New Roman", -15};
  big.bold = true;
  dc.selectFont(gui::Font(big));
  dc.setTextColor(kBlue);
  gui::Rect left{0, 0, 16, 10};
  dc.drawText("A", left, gui::DT_SINGLELINE | gui::DT_CENTER | gui::DT_BOTTOM | gui::DT_NOPREFIX);
  gui::LogFont small{"Arial", -10};
  dc.selectFont(gui::Font(small));
  dc.setTextColor(kRed);
  gui::Rect right{0, 8, 16, 16};
  dc.drawText("a", right, gui::DT_SINGLELINE | gui::DT_CENTER | gui::DT_BOTTOM | gui::DT_NOPREFIX);
}

void leave(gui::DeviceContext& dc) {
  // An open door and an arrow out of it.
  dc.fillSolidRect(gui::Rect{1, 2, 15, 9}, kWood);
  dc.frameRect(gui::Rect{1, 2, 15, 9}, gui::Brush::solid(kInk));
  dc.setPixel(7, 8, kYellow);
  pen(dc, 2, kGreen);
  const gui::Point shaft[] = {{9, 8}, {15, 8}};
  dc.polyline(shaft);
  const gui::Point head[] = {{12, 5}, {15, 8}, {12, 11}};
  dc.polyline(head);
}

// The window's icon: the calendar sheet alone.
void calendar(gui::DeviceContext& dc) { sheet(dc); }

// The notice's sign: a blue disc with a white "i".
void information(gui::DeviceContext& dc) {
  dc.selectBrush(gui::Brush::solid(kBlue));
  pen(dc, 1, gui::rgb(20, 50, 120));
  dc.ellipse(gui::Rect{1, 1, 31, 31});
  dc.fillSolidRect(gui::Rect{7, 14, 11, 18}, kPaper);
  dc.fillSolidRect(gui::Rect{13, 14, 25, 18}, kPaper);
  dc.fillSolidRect(gui::Rect{13, 12, 15, 14}, kPaper);
  dc.fillSolidRect(gui::Rect{23, 12, 25, 20}, kPaper);
}

struct Picture {
  std::string_view name;
  int size;
  void (*draw)(gui::DeviceContext&);
  bool clear = false;
};

const std::vector<Picture>& pictures() {
  static const std::vector<Picture> list = {
      {"PBmpAdd1", 16, add},   {"PBmpMod1", 16, modify}, {"PBmpDel1", 16, remove}, {"PBmpZoo1", 16, zoom},
      {"PBmpFin1", 16, find},  {"PBmpFon1", 16, fonts},  {"PBmpEnd1", 16, leave},  {"BMP_INFORMACION", 32, information, true},
      {kPlanningIcon, 16, calendar, true},
  };
  return list;
}

}  // namespace

const std::vector<std::string_view>& planningPictureNames() {
  static const std::vector<std::string_view> names = {"PBmpAdd1", "PBmpMod1", "PBmpDel1", "PBmpZoo1",
                                                      "PBmpFin1", "PBmpFon1", "PBmpEnd1"};
  return names;
}

void registerPlanningPictures() {
  for (const Picture& p : pictures())
    if (!gui::findResourceBitmap(p.name)) gui::registerResourceBitmap(p.name, p.clear ? clearPicture(p.size, p.draw) : picture(p.size, p.draw));
}

}  // namespace services
