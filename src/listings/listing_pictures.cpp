// The drawn pictures of the listing windows (contract in listing_pictures.h).
#include "listings/listing_pictures.h"

#include <string>

#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/text_layout.h"

namespace listings {

namespace {

// Draws the 16 by 16 pictures from lines, polygons and letters and registers them as resource
// bitmaps under names not yet taken. Each drawing function gets a Canvas, whose helpers add the
// offset d to their coordinates, so one function gives both the normal and the pressed picture.
// keyed() runs it over a magenta ground and clear() over a transparent one. The table in
// barPictures() ties names to drawings and offsets, and both the registration and the list of
// names are read from it.
constexpr gui::Color kKey = gui::rgb(255, 0, 255);
constexpr gui::Color kInk = gui::rgb(40, 40, 40);
constexpr gui::Color kPaper = gui::rgb(255, 255, 255);
constexpr gui::Color kGrey = gui::rgb(150, 150, 150);
constexpr gui::Color kBlue = gui::rgb(51, 102, 204);
constexpr gui::Color kRed = gui::rgb(204, 51, 51);
constexpr gui::Color kGreen = gui::rgb(51, 153, 51);
constexpr gui::Color kYellow = gui::rgb(240, 200, 40);
constexpr gui::Color kWood = gui::rgb(170, 120, 60);

// Where a picture is drawn: its offset (1 for the pressed form).
struct Canvas {
  // Borrowed, not owned: a Canvas must not outlive the device context that keyed() or clear()
  // opens around one drawing.
  gui::DeviceContext& dc;
  int d;
  void pen(int width, gui::Color colour) { dc.selectPen(gui::Pen{gui::PenStyle::Solid, width, colour}); }
  // Takes top, left, bottom, right, while line() and shape() take points as x, y. With d = 1,
  // fill(1, 2, 15, 9) covers the rectangle from top 2, left 3 to bottom 16, right 10.
  void fill(int top, int left, int bottom, int right, gui::Color colour) {
    dc.fillSolidRect(gui::Rect{top + d, left + d, bottom + d, right + d}, colour);
  }
  // Draws with the pen selected last, so pen() has to come first.
  void line(std::initializer_list<gui::Point> points) {
    std::vector<gui::Point> moved;
    for (gui::Point p : points) moved.push_back(gui::Point{p.x + d, p.y + d});
    dc.polyline(moved);
  }
  // Leaves its own brush and a pen one pixel wide selected; a line() after it needs pen() again to
  // get another width or colour.
  void shape(std::initializer_list<gui::Point> points, gui::Color fillColour, gui::Color edge) {
    std::vector<gui::Point> moved;
    for (gui::Point p : points) moved.push_back(gui::Point{p.x + d, p.y + d});
    dc.selectBrush(gui::Brush::solid(fillColour));
    pen(1, edge);
    dc.polygon(moved);
  }
  void letter(std::string_view text, const char* face, int height, gui::Color colour, gui::Rect box) {
    dc.setBkMode(gui::BkMode::Transparent);
    gui::LogFont lf{face, height};
    lf.bold = true;
    dc.selectFont(gui::Font(lf));
    dc.setTextColor(colour);
    gui::Rect r{box.top + d, box.left + d, box.bottom + d, box.right + d};
    dc.drawText(text, r, gui::DT_SINGLELINE | gui::DT_CENTER | gui::DT_VCENTER | gui::DT_NOPREFIX);
  }
};

// A green arrow to the right (next) or to the left (previous).
void arrow(Canvas& p, bool right) {
  // The second outline mirrors the first about x = 8: each x becomes 16 - x, so the tip at 14 goes
  // to 2.
  if (right)
    p.shape({{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}}, kGreen, gui::rgb(20, 90, 20));
  else
    p.shape({{14, 6}, {8, 6}, {8, 2}, {2, 8}, {8, 14}, {8, 10}, {14, 10}}, kGreen, gui::rgb(20, 90, 20));
}

void fonts(Canvas& p) {
  p.letter("A", "Times New Roman", -14, kBlue, gui::Rect{0, 0, 16, 11});
  p.letter("a", "Arial", -10, kRed, gui::Rect{5, 7, 16, 16});
}

// An open door and an arrow out of it.
void leave(Canvas& p) {
  p.fill(1, 2, 15, 9, kWood);
  // Calls made on dc directly bypass the helpers, so d is added here by hand; without it the
  // pressed form would have its frame one pixel away from its filling.
  p.dc.frameRect(gui::Rect{1 + p.d, 2 + p.d, 15 + p.d, 9 + p.d}, gui::Brush::solid(kInk));
  p.fill(7, 7, 8, 8, kYellow);
  p.pen(2, kRed);
  p.line({{9, 8}, {15, 8}});
  p.line({{12, 5}, {15, 8}, {12, 11}});
}

// A round arrow going back to its start.
void reload(Canvas& p) {
  p.pen(2, kBlue);
  p.line({{12, 4}, {9, 2}, {6, 2}, {3, 5}, {2, 8}, {3, 11}, {6, 14}, {10, 14}, {13, 11}, {14, 8}});
  p.shape({{10, 1}, {14, 4}, {10, 7}}, kBlue, kBlue);
}

// A question mark on a blue disc.
void help(Canvas& p) {
  p.dc.selectBrush(gui::Brush::solid(kBlue));
  p.pen(1, gui::rgb(20, 50, 120));
  p.dc.ellipse(gui::Rect{1 + p.d, 1 + p.d, 15 + p.d, 15 + p.d});
  p.letter("?", "Arial", -12, kPaper, gui::Rect{1, 1, 15, 15});
}

// A printer: the paper in, the body and the sheet out.
void printer(Canvas& p) {
  p.fill(1, 4, 6, 12, kPaper);
  p.dc.frameRect(gui::Rect{1 + p.d, 4 + p.d, 6 + p.d, 12 + p.d}, gui::Brush::solid(kInk));
  p.fill(6, 1, 12, 15, kGrey);
  p.dc.frameRect(gui::Rect{6 + p.d, 1 + p.d, 12 + p.d, 15 + p.d}, gui::Brush::solid(kInk));
  p.fill(8, 12, 9, 14, kGreen);
  // The sheet comes after the body because they share rows 10 to 12, where the paper has to cover
  // the grey.
  p.fill(10, 4, 15, 12, kPaper);
  p.dc.frameRect(gui::Rect{10 + p.d, 4 + p.d, 15 + p.d, 12 + p.d}, gui::Brush::solid(kInk));
  p.fill(12, 5, 13, 11, kGrey);
}

// Two overlapping T letters, as the font choosers mark TrueType faces.
void trueType(Canvas& p) {
  p.fill(2, 1, 4, 9, kGrey);
  p.fill(4, 4, 12, 6, kGrey);
  p.fill(5, 6, 7, 15, kBlue);
  p.fill(7, 9, 15, 11, kBlue);
}

using Draw = void (*)(Canvas&);

// The inner block ends the device context before the bitmap is returned.
gui::Bitmap keyed(Draw draw, int offset) {
  gui::Bitmap bmp(16, 16, kKey);
  {
    gui::DeviceContext dc(bmp);
    Canvas p{dc, offset};
    draw(p);
    // Comes last so that the top-left pixel holds the key colour whatever the drawing put there,
    // since that pixel tells the bar which colour to leave out.
    dc.setPixel(0, 0, kKey);
  }
  return bmp;
}

gui::Bitmap clear(Draw draw) {
  gui::Bitmap bmp = gui::Bitmap::transparent(16, 16);
  {
    gui::DeviceContext dc(bmp);
    Canvas p{dc, 0};
    draw(p);
  }
  return bmp;
}

struct Picture {
  std::string_view name;
  Draw draw;
  int offset;  // 1: the pressed form
};

const std::vector<Picture>& barPictures() {
  // arrow() takes a direction as well, so it is wrapped in lambdas without captures, which convert
  // to the plain function pointer Draw.
  static const std::vector<Picture> list = {
      {"PROXIMO", [](Canvas& p) { arrow(p, true); }, 0},
      {"PREVIO", [](Canvas& p) { arrow(p, false); }, 0},
      {"PBmpFon1", fonts, 0},
      {"PBmpFon2", fonts, 1},
      {"PBmpEnd1", leave, 0},
      {"PBmpEnd2", leave, 1},
      {"RELOAD", reload, 0},
      {"LISTHELP", help, 0},
      {"PBmpImp1", printer, 0},
      {"PBmpImp2", printer, 1},
  };
  return list;
}

}  // namespace

const std::vector<std::string_view>& viewerBarPictureNames() {
  // Built once from the table, so a picture added there appears here too.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Picture& p : barPictures()) out.push_back(p.name);
    return out;
  }();
  return names;
}

void registerListingPictures() {
  // The check by name keeps the program's own pictures and lets this function run again, as it
  // does for each viewer with the picture bar and each opening of the font dialog.
  for (const Picture& p : barPictures())
    if (!gui::findResourceBitmap(p.name)) gui::registerResourceBitmap(p.name, keyed(p.draw, p.offset));
  if (!gui::findResourceBitmap(kTrueTypePicture)) gui::registerResourceBitmap(kTrueTypePicture, clear(trueType));
  if (!gui::findResourceBitmap(kDeviceFontPicture)) gui::registerResourceBitmap(kDeviceFontPicture, clear(printer));
}

}  // namespace listings
