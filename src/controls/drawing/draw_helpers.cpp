// The drawing helpers over the device context.
#include "controls/drawing/draw_helpers.h"

#include <array>

#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window_tree.h"

namespace controls {

// ===========================================================================================
// Fonts and text
// ===========================================================================================

int GETFONTHEIGHT(const gui::Font& font) { return font.logFont().height; }

// Measures the font currently selected in the context, so select the font first.
int GETTEXTHEIGHT2(const gui::DeviceContext& dc) { return dc.font().metrics().height; }

gui::Font CREATECAPTIONFONT() {
  // The caption font of the non-client metrics: the window kit's captions are 8-point bold Tahoma.
  gui::LogFont lf;
  lf.face = "Tahoma";
  lf.height = gui::pointsToFontHeight(8);
  lf.bold = true;
  return gui::Font(lf);
}

// ===========================================================================================
// Bitmaps
// ===========================================================================================

gui::Bitmap CREATECOMPATIBLEBITMAP(const gui::DeviceContext&, int width, int height) {
  // Negative sizes are raised to 0, so a caller's subtraction that goes below zero does not reach
  // the bitmap.
  return gui::Bitmap(std::max(0, width), std::max(0, height), 0);
}

// A null bitmap measures 0, so layout code can call this without testing for a picture first.
int BMPWIDTH(const gui::Bitmap& bitmap) { return bitmap.isNull() ? 0 : bitmap.width(); }
int BMPHEIGHT(const gui::Bitmap& bitmap) { return bitmap.isNull() ? 0 : bitmap.height(); }

// Converts the x, y, width, height arguments into edge rectangles ordered top, left, bottom,
// right: x 10, y 20, width 30, height 40 becomes {20, 10, 60, 40}. Different source and
// destination sizes are left to drawBitmapPart to reconcile.
bool STRETCHBLT(gui::DeviceContext& dest, int x, int y, int width, int height, const gui::DeviceContext& source,
                int sourceX, int sourceY, int sourceWidth, int sourceHeight, unsigned rop) {
  const gui::Bitmap* from = source.bitmap();
  // Tested before drawing, so a false answer means that the destination was not touched.
  if (rop != SRCCOPY || from == nullptr || from->isNull()) return false;
  dest.drawBitmapPart(*from, gui::Rect{y, x, y + height, x + width},
                      gui::Rect{sourceY, sourceX, sourceY + sourceHeight, sourceX + sourceWidth});
  return true;
}

namespace {
// How light a colour looks, 0 to 255, weighing green most and blue least: a disabled picture keeps
// only its dark pixels.
int drawStateGrey(gui::Color c) { return (gui::redOf(c) * 11 + gui::greenOf(c) * 16 + gui::blueOf(c) * 5) / 32; }
}  // namespace

// An enabled picture is copied in one call; a disabled one is rebuilt pixel by pixel in two system
// colours, so its own colours are lost.
bool DRAWSTATE(gui::DeviceContext& dc, const gui::Brush&, const gui::Bitmap& bitmap, int x, int y, int width,
               int height, unsigned flags) {
  if (bitmap.isNull()) return false;
  // The size only crops and never stretches: asking for 100 on a bitmap 16 wide draws 16, and 0 or
  // less takes the full width.
  const int w = width > 0 ? std::min(width, bitmap.width()) : bitmap.width();
  const int h = height > 0 ? std::min(height, bitmap.height()) : bitmap.height();
  if (!(flags & DSS_DISABLED)) {
    dc.drawBitmapPart(bitmap, gui::Rect{y, x, y + h, x + w}, gui::Rect{0, 0, h, w});
    return true;
  }
  // Disabled: the dark pixels of the image, in highlight one pixel down and right, then in shadow.
  const gui::Color highlight = gui::getSysColor(gui::COLOR_BTNHIGHLIGHT);
  const gui::Color shadow = gui::getSysColor(gui::COLOR_BTNSHADOW);
  // dx shifts both axes. The highlight pass must come first: if (0, 0) and (1, 1) are both dark,
  // the highlight of the first lands on (1, 1) and the shadow of the second then replaces it.
  for (const auto& [dx, colour] : {std::pair{1, highlight}, std::pair{0, shadow}}) {
    for (int row = 0; row < h; ++row) {
      for (int col = 0; col < w; ++col) {
        // Mostly transparent pixels and light ones are skipped. The weights add up to 32, so white
        // gives 255 and is dropped, while pure green gives 255 * 16 / 32 = 127 and just counts as
        // dark.
        if (bitmap.alpha(col, row) < 128 || drawStateGrey(bitmap.pixel(col, row)) >= 128) continue;
        dc.setPixel(x + col + dx, y + row + dx, colour);
      }
    }
  }
  return true;
}

// ===========================================================================================
// Rectangles, frames and edges
// ===========================================================================================

void FILLSOLIDRECT(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color fill, std::optional<gui::Color> pen) {
  dc.fillSolidRect(rect, fill);
  // Without a pen colour the context's pen and position are left alone.
  if (!pen) return;
  const gui::Pen old = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, *pen});
  // moveTo answers the previous position, which is put back at the end so that the caller's own
  // line drawing is not disturbed.
  const gui::Point keep = dc.moveTo(rect.left, rect.top);
  // Each line starts where the last one ended, so the end point that a GDI line leaves out is
  // painted by the next. With left 0 and right 100 the right side runs down column 97.
  dc.lineTo(rect.right - 3, rect.top);
  dc.lineTo(rect.right - 3, rect.bottom);
  dc.lineTo(rect.left, rect.bottom);
  dc.lineTo(rect.left, rect.top);
  dc.moveTo(keep.x, keep.y);
  dc.selectPen(old);
}

// The arguments come as row then column, while contains takes x then y, hence the swap.
bool PTINRECT(int row, int col, const gui::Rect& rect) { return rect.contains(col, row); }

void BOXEX(gui::DeviceContext& dc, const gui::Rect& rect, std::optional<gui::Color> colour) {
  // The hollow brush keeps the interior as it was; rectangle would otherwise fill it with the
  // selected brush.
  const gui::Brush oldBrush = dc.selectBrush(gui::Brush::hollow());
  // Stays empty when no colour is given, so the caller's pen is used and there is nothing to put
  // back.
  std::optional<gui::Pen> oldPen;
  if (colour) oldPen = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, *colour});
  dc.rectangle(rect);
  if (oldPen) dc.selectPen(*oldPen);
  dc.selectBrush(oldBrush);
}

bool DRAWEDGE(gui::DeviceContext& dc, const gui::Rect& rect, unsigned edge, unsigned flags) {
  // An empty rectangle is reported as false and draws nothing.
  if (rect.isEmpty()) return false;
  dc.drawEdge(rect, edge, flags);
  return true;
}

// Draws two strokes from the bottom left corner, one over the top and one along the bottom, then
// restores the pen and the position.
void WNDBOXSP(gui::DeviceContext& dc, int top, int left, int bottom, int right, const gui::Pen& pen) {
  const gui::Pen old = dc.selectPen(pen);
  const gui::Point keep = dc.moveTo(left, bottom);
  dc.lineTo(left, top);
  dc.lineTo(right, top);
  dc.moveTo(left, bottom);
  dc.lineTo(right, bottom);
  // The end point of a line is not painted, so aiming one pixel above the top closes the corner:
  // with top at 10 the line runs to 9 and its last painted row is 10.
  dc.lineTo(right, top - 1);
  dc.moveTo(keep.x, keep.y);
  dc.selectPen(old);
}

void FRAMEDOTEX(gui::DeviceContext& dc, int top, int left, int bottom, int right, const gui::Brush& brush) {
  dc.frameRect(gui::Rect{top, left, bottom, right}, brush);
}

gui::Brush CREATEDOTTEDBRUSH() {
  // The two dots lie on one diagonal of the white square, so the repeated pattern is a
  // checkerboard and a one-pixel frame shows every other pixel dotted.
  gui::Bitmap pattern(2, 2, gui::rgb(255, 255, 255));
  pattern.image().setPixelColor(0, 0, gui::toQColor(kDotColour));
  pattern.image().setPixelColor(1, 1, gui::toQColor(kDotColour));
  return gui::Brush::pattern(pattern);
}

// The origin belongs to the painter, not to a brush, so it stays in force for later pattern fills
// until it is set again.
void SETBRUSHORG(gui::DeviceContext& dc, const gui::Brush&, int x, int y) { dc.painter().setBrushOrigin(x, y); }

// ===========================================================================================
// Round arrow buttons
// ===========================================================================================

namespace {

using Chevron = std::array<gui::Point, 3>;

// The circle, then the chevrons given relative to the centre, in the pen colour.
void roundArrow(gui::DeviceContext& dc, int top, int left, int bottom, int right, gui::Color pen, gui::Color fill,
                std::initializer_list<Chevron> chevrons) {
  // The one pen serves both the circle's outline and the chevrons; the brush matters only for the
  // circle.
  const gui::Pen oldPen = dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, pen});
  const gui::Brush oldBrush = dc.selectBrush(gui::Brush::solid(fill));
  dc.ellipse(gui::Rect{top, left, bottom, right});
  // Integer division rounds the centre towards the top left: a box from 0 to 15 has its centre at
  // 7. The chevron offsets are fixed pixels, so the arrows do not grow with the box.
  const int cx = left + (right - left) / 2;
  const int cy = top + (bottom - top) / 2;
  for (const Chevron& c : chevrons) {
    std::array<gui::Point, 3> points;
    for (size_t i = 0; i < 3; ++i) points[i] = gui::Point{cx + c[i].x, cy + c[i].y};
    dc.polyline(points);
  }
  dc.selectBrush(oldBrush);
  dc.selectPen(oldPen);
}

}  // namespace

// Each arrow is two nested polylines, which makes the stroke thicker. The last point of each
// reaches one pixel further because a GDI polyline leaves it out: from (-3, -3) through (0, 0)
// towards (4, -4), the last painted pixel is (3, -3), which mirrors the start.
void ARROWDOWN(gui::DeviceContext& dc, int top, int left, int bottom, int right, gui::Color pen, gui::Color fill) {
  roundArrow(dc, top, left, bottom, right, pen, fill,
             {Chevron{{{-3, -3}, {0, 0}, {4, -4}}}, Chevron{{{-2, -3}, {0, -1}, {3, -4}}},
              Chevron{{{-3, 1}, {0, 4}, {4, 0}}}, Chevron{{{-2, 1}, {0, 3}, {3, 0}}}});
}

// Has the same structure as ARROWDOWN with the tips above the arms: the outer tips are at -4 and 0
// from the centre, and the arms end at the same distance on both sides.
void ARROWUP(gui::DeviceContext& dc, int top, int left, int bottom, int right, gui::Color pen, gui::Color fill) {
  roundArrow(dc, top, left, bottom, right, pen, fill,
             {Chevron{{{-3, -1}, {0, -4}, {4, 0}}}, Chevron{{{-2, -1}, {0, -3}, {3, 0}}},
              Chevron{{{-3, 3}, {0, 0}, {4, 4}}}, Chevron{{{-2, 3}, {0, 1}, {3, 4}}}});
}

// ===========================================================================================
// Gradients in bands
// ===========================================================================================

void VGRADIENTFILL(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color from, gui::Color to, int steps) {
  // The last argument picks the direction: true steps the bands downwards, false steps them
  // rightwards.
  dc.bandedGradient(rect, from, to, steps, true);
}

void HGRADIENTFILL(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color from, gui::Color to, int steps) {
  dc.bandedGradient(rect, from, to, steps, false);
}

// ===========================================================================================
// Windows
// ===========================================================================================

bool SCROLLWINDOWEX(QWidget* window, int dy, const gui::Rect& rect) {
  // The null test has to come first because scrollWindow takes the window by reference.
  if (window == nullptr) return false;
  gui::scrollWindow(*window, dy, rect);
  return true;
}

}  // namespace controls
