// The pictures of the chart window's bar, drawn once and registered as resource bitmaps under the
// names the bar asks for. 16 x 16 on a magenta key (the top-left pixel), which the bar leaves out.
#include <functional>

#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/text_layout.h"
#include "output/chart_window.h"

namespace output {

namespace {

constexpr gui::Color kKey = gui::rgb(255, 0, 255);
constexpr gui::Color kInk = gui::rgb(40, 40, 40);
constexpr gui::Color kBlue = gui::rgb(51, 102, 204);
constexpr gui::Color kRed = gui::rgb(204, 51, 51);
constexpr gui::Color kGreen = gui::rgb(51, 153, 51);
constexpr gui::Color kYellow = gui::rgb(240, 200, 40);

// Runs one drawing function on a fresh 16 x 16 bitmap filled with the key colour, so whatever the
// function leaves unpainted stays magenta. The corner pixel is set back to the key afterwards
// because lines() and style() paint over it, and the bar reads the colour to leave out from there.
gui::Bitmap picture(const std::function<void(gui::DeviceContext&)>& draw) {
  gui::Bitmap bmp(16, 16, kKey);
  {
    // The inner block ends the device context before the bitmap is returned, so no drawing is
    // still open on it at that point.
    gui::DeviceContext dc(bmp);
    draw(dc);
    dc.setPixel(0, 0, kKey);
  }
  return bmp;
}

// Selects the fill brush and a one-pixel pen for the ellipses and polygons that follow. The choice
// stays in force, so pie() calls it again before each part that needs other colours.
void shape(gui::DeviceContext& dc, gui::Color fill, gui::Color line) {
  dc.selectBrush(gui::Brush::solid(fill));
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, line});
}

void pie(gui::DeviceContext& dc, bool depth) {
  // With depth the face ends at 12 instead of 15, which leaves three rows below it for the rim.
  const int bottom = depth ? 12 : 15;
  if (depth) {
    // The darker ellipse goes first and sits three pixels lower. The face drawn over it hides all
    // but its lower edge, which reads as the side of the disc.
    shape(dc, gui::rgb(30, 70, 150), kInk);
    dc.ellipse(gui::Rect{4, 1, 15, 15});
  }
  shape(dc, kBlue, kInk);
  dc.ellipse(gui::Rect{1, 1, bottom, 15});
  shape(dc, kRed, kInk);
  // The slice hangs from the middle of the face, so it moves with the depth: (1 + 15) / 2 = 8 when
  // flat, (1 + 12) / 2 = 6 with depth.
  const int midY = (1 + bottom) / 2;
  const gui::Point slice[] = {{8, midY}, {8, 1}, {12, 2}, {14, midY - 2}, {14, midY}};
  dc.polygon(slice);
}

void bars(gui::DeviceContext& dc, bool depth) {
  const int heights[] = {7, 12, 9};
  for (int i = 0; i < 3; ++i) {
    // Rectangles are top, left, bottom, right. The bars start at columns 1, 6 and 11, with tops at
    // 8, 3 and 6.
    const int left = 1 + i * 5, top = 15 - heights[i];
    if (depth) {
      // The side is painted before the front, which covers the column they share. The last side
      // ends at 11 + 5 = 16, exactly the bitmap's edge.
      dc.fillSolidRect(gui::Rect{top - 2, left + 2, 15, left + 5}, gui::rgb(30, 70, 150));
    }
    dc.fillSolidRect(gui::Rect{top, left, 16, left + 3}, kBlue);
  }
  // The base line comes last because the bars run down to row 16 and would cover it.
  dc.fillSolidRect(gui::Rect{15, 0, 16, 16}, kInk);
}

void lines(gui::DeviceContext& dc) {
  // This axis takes in the top-left pixel, which picture() then gives back to the key.
  dc.fillSolidRect(gui::Rect{0, 0, 16, 1}, kInk);
  dc.fillSolidRect(gui::Rect{15, 0, 16, 16}, kInk);
  const gui::Point red[] = {{1, 12}, {5, 6}, {9, 9}, {14, 2}};
  const gui::Point green[] = {{1, 14}, {5, 11}, {9, 12}, {14, 8}};
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, kRed});
  dc.polyline(red);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, kGreen});
  dc.polyline(green);
}

void area(gui::DeviceContext& dc) {
  // Outline and fill share one colour, so the area shows no border; the ink base line is drawn
  // over its foot.
  shape(dc, kGreen, kGreen);
  const gui::Point points[] = {{1, 15}, {1, 10}, {5, 5}, {9, 8}, {14, 2}, {14, 15}};
  dc.polygon(points);
  dc.fillSolidRect(gui::Rect{15, 0, 16, 16}, kInk);
}

void style(gui::DeviceContext& dc) {
  // A palette: four colours in a frame.
  dc.fillSolidRect(gui::Rect{1, 1, 8, 8}, kRed);
  dc.fillSolidRect(gui::Rect{1, 8, 8, 15}, kBlue);
  dc.fillSolidRect(gui::Rect{8, 1, 15, 8}, kGreen);
  dc.fillSolidRect(gui::Rect{8, 8, 15, 15}, kYellow);
  // The squares fill rows and columns 1 to 14, leaving the outermost pixel free for this frame.
  dc.frameRect(gui::Rect{0, 0, 16, 16}, gui::Brush::solid(kInk));
}

void letter(gui::DeviceContext& dc, const char* text, bool bold) {
  gui::LogFont lf{"Times New Roman", -15};
  lf.bold = bold;
  dc.selectFont(gui::Font(lf));
  // A transparent background keeps the magenta around the glyph; an opaque one would put a box of
  // another colour behind it.
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(kBlue);
  gui::Rect r{0, 0, 16, 16};
  dc.drawText(text, r, gui::DT_SINGLELINE | gui::DT_CENTER | gui::DT_VCENTER | gui::DT_NOPREFIX);
}

void printer(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{1, 4, 6, 12}, gui::rgb(255, 255, 255));
  dc.frameRect(gui::Rect{1, 4, 6, 12}, gui::Brush::solid(kInk));
  dc.fillSolidRect(gui::Rect{6, 1, 13, 15}, gui::rgb(160, 160, 160));
  dc.frameRect(gui::Rect{6, 1, 13, 15}, gui::Brush::solid(kInk));
  // The lower sheet is drawn after the grey body and overlaps rows 11 and 12, so it appears to
  // come out of it.
  dc.fillSolidRect(gui::Rect{11, 4, 15, 12}, gui::rgb(255, 255, 255));
  dc.frameRect(gui::Rect{11, 4, 15, 12}, gui::Brush::solid(kInk));
  dc.setPixel(12, 8, kGreen);
}

void disk(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{1, 1, 15, 15}, kBlue);
  dc.frameRect(gui::Rect{1, 1, 15, 15}, gui::Brush::solid(kInk));
  dc.fillSolidRect(gui::Rect{2, 4, 7, 12}, gui::rgb(255, 255, 255));
  dc.fillSolidRect(gui::Rect{10, 5, 14, 11}, gui::rgb(200, 200, 200));
}

void clipboard(gui::DeviceContext& dc) {
  dc.fillSolidRect(gui::Rect{2, 2, 15, 14}, gui::rgb(170, 120, 60));
  dc.fillSolidRect(gui::Rect{4, 4, 14, 12}, gui::rgb(255, 255, 255));
  dc.fillSolidRect(gui::Rect{1, 5, 4, 11}, gui::rgb(150, 150, 150));
  // Draws four text rules, at rows 6, 8, 10 and 12, inside the white sheet.
  for (int y = 6; y < 13; y += 2) dc.fillSolidRect(gui::Rect{y, 5, y + 1, 11}, kInk);
}

void door(gui::DeviceContext& dc) {
  // An open door and an arrow out of it.
  dc.fillSolidRect(gui::Rect{1, 2, 15, 9}, gui::rgb(170, 120, 60));
  dc.frameRect(gui::Rect{1, 2, 15, 9}, gui::Brush::solid(kInk));
  dc.setPixel(7, 8, kYellow);
  dc.selectPen(gui::Pen{gui::PenStyle::Solid, 2, kRed});
  const gui::Point arrow[] = {{9, 8}, {15, 8}};
  dc.polyline(arrow);
  // The head's middle point is the end of the shaft, (15, 8), so the two lines meet there.
  const gui::Point head[] = {{12, 5}, {15, 8}, {12, 11}};
  dc.polyline(head);
}

}  // namespace

void registerChartBarPictures() {
  struct Picture {
    const char* name;
    std::function<void(gui::DeviceContext&)> draw;
  };
  // Functions that take only the device context go in directly; the others are wrapped to fix
  // their extra argument, such as the depth flag or the letter. The names are lookup keys and must
  // stay as the bar spells them.
  const Picture pictures[] = {
      {"GrTart2D", [](gui::DeviceContext& dc) { pie(dc, false); }},
      {"GrTart3D", [](gui::DeviceContext& dc) { pie(dc, true); }},
      {"GrBarr2D", [](gui::DeviceContext& dc) { bars(dc, false); }},
      {"GrBarr3D", [](gui::DeviceContext& dc) { bars(dc, true); }},
      {"GrLineas", lines},
      {"GrArea", area},
      {"GrEstilo", style},
      {"GrTextos", [](gui::DeviceContext& dc) { letter(dc, "T", false); }},
      {"GrAtrib", [](gui::DeviceContext& dc) { letter(dc, "F", true); }},
      {"GrImprim", printer},
      {"GrFicher", disk},
      {"Portapap", clipboard},
      {"PBmpEnd1", door},
  };
  // A picture the program's resources already hold is kept.
  for (const Picture& p : pictures)
    if (!gui::findResourceBitmap(p.name)) gui::registerResourceBitmap(p.name, picture(p.draw));
}

}  // namespace output
