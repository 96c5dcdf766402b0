// GDI drawing over QPainter.
#include "gui/device_context.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cstdlib>

#include "gui/application.h"
#include "gui/qt_text.h"
#include "gui/system_metrics.h"

namespace gui {

// ===========================================================================================
// State and selected objects
// ===========================================================================================

DeviceContext::DeviceContext(QPaintDevice* device) {
  // The application object has to exist before painting starts, because Qt's font and text drawing
  // depends on it.
  ensureApplication();
  // The cast gives null for a widget. pixel() then answers kNoColor, and bitBlt() from this
  // context draws nothing.
  image_ = dynamic_cast<QImage*>(device);
  painter_.begin(device);
  init();
}

DeviceContext::DeviceContext(Bitmap& bitmap) : bitmap_(&bitmap) {
  ensureApplication();
  // The painter and image_ both refer to the caller's bitmap, so it must outlive this context.
  image_ = &bitmap.image();
  painter_.begin(image_);
  init();
}

DeviceContext::~DeviceContext() {
  // painter() hands the painter out, so a caller may have ended it already; the test avoids ending
  // it twice.
  if (painter_.isActive()) painter_.end();
}

void DeviceContext::init() {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

// Selecting changes the member alone. The drawing methods pass the font, pen and brush to the
// painter when they need them, so a pen or font set directly through painter() can be overwritten
// by the next call.
Font DeviceContext::selectFont(const Font& font) {
  Font old = font_;
  font_ = font;
  return old;
}

Pen DeviceContext::selectPen(const Pen& pen) {
  Pen old = pen_;
  pen_ = pen;
  return old;
}

Brush DeviceContext::selectBrush(const Brush& brush) {
  Brush old = brush_;
  brush_ = brush;
  return old;
}

Color DeviceContext::setTextColor(Color color) { return std::exchange(textColor_, color); }
Color DeviceContext::setBkColor(Color color) { return std::exchange(bkColor_, color); }
BkMode DeviceContext::setBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }

void DeviceContext::save() {
  // Two stacks grow together here: saved_ holds the GDI state, while the painter's own stack holds
  // its clipping and transform.
  saved_.push_back(Saved{font_, pen_, brush_, textColor_, bkColor_, bkMode_, position_});
  painter_.save();
}

void DeviceContext::restore() {
  // A restore without a matching save is ignored for both stacks, which keeps them in step.
  if (saved_.empty()) return;
  const Saved& s = saved_.back();
  font_ = s.font;
  pen_ = s.pen;
  brush_ = s.brush;
  textColor_ = s.textColor;
  bkColor_ = s.bkColor;
  bkMode_ = s.bkMode;
  position_ = s.position;
  // s refers to the last element, so the pop has to come after the last field is copied.
  saved_.pop_back();
  painter_.restore();
}

// ===========================================================================================
// Fills and gradients
// ===========================================================================================

void DeviceContext::fillRect(const Rect& rect, const Brush& brush) {
  if (rect.isEmpty() || brush.isHollow()) return;
  painter_.fillRect(toQRect(rect), brush.qbrush());
}

void DeviceContext::fillSolidRect(const Rect& rect, Color color) {
  if (rect.isEmpty()) return;
  fillPixels(toQRect(rect), toQColor(color));
}

void DeviceContext::frameRect(const Rect& r, const Brush& brush) {
  if (r.isEmpty() || brush.isHollow()) return;
  QBrush b = brush.qbrush();
  painter_.fillRect(QRect(r.left, r.top, r.width(), 1), b);
  // The bottom edge is exclusive: a rectangle from 0 to 10 has its last row at 9. The right column
  // below follows the same rule.
  painter_.fillRect(QRect(r.left, r.bottom - 1, r.width(), 1), b);
  painter_.fillRect(QRect(r.left, r.top, 1, r.height()), b);
  painter_.fillRect(QRect(r.right - 1, r.top, 1, r.height()), b);
}

void DeviceContext::bandedGradient(const Rect& rect, Color from, Color to, int steps, bool vertical) {
  const int n = std::max(steps, 1);  // below 2 counts as 1 for the step and the band size
  const int extent = vertical ? rect.height() : rect.width();
  const int bandSize = extent / n;
  // The 1/256 units keep the fraction that whole colour levels would lose. Red from 0 to 255 in 4
  // steps grows by 16320 a band and shows 0, 63, 127 and 191, so the last band stops one step
  // short of the end colour.
  const int stepR = (redOf(to) - redOf(from)) * 256 / n;
  const int stepG = (greenOf(to) - greenOf(from)) * 256 / n;
  const int stepB = (blueOf(to) - blueOf(from)) * 256 / n;
  // This takes steps and not n, so a count of zero or less draws nothing although the divisions
  // above used 1.
  const int bands = std::min(steps, rect.width());
  int r = redOf(from) * 256, g = greenOf(from) * 256, b = blueOf(from) * 256;
  int start = vertical ? rect.top : rect.left;
  const int farEdge = vertical ? rect.bottom : rect.right;
  for (int i = 0; i < bands; ++i) {
    // With more steps than pixels the bands would be 0 long and the last one would paint the whole
    // rectangle in the end colour; they are spread over the pixels instead, so the gradient stays
    // a gradient.
    int end = (i == bands - 1) ? farEdge
              : bandSize > 0   ? start + bandSize
                               : (vertical ? rect.top : rect.left) + (extent * (i + 1) + bands - 1) / bands;
    QColor c(r / 256, g / 256, b / 256);
    // Spread bands can be empty. With 8 bands over a height of 3 the ends fall at 1, 1, 2, 2, 2,
    // 3, 3, 3, so bands 0, 2 and 5 are painted. The colour still advances for the skipped ones.
    if (end > start) {
      if (vertical) fillPixels(QRect(rect.left, start, rect.width(), end - start), c);
      else fillPixels(QRect(start, rect.top, end - start, rect.height()), c);
    }
    start = end;
    r += stepR;
    g += stepG;
    b += stepB;
  }
}

void DeviceContext::gradientFill(const Rect& rect, Color from, Color to, bool vertical) {
  const int extent = vertical ? rect.height() : rect.width();
  if (extent <= 0) return;
  for (int i = 0; i < extent; ++i) {
    // Dividing by extent - 1 makes the last line exactly the end colour: 0 to 200 over 5 lines
    // gives 0, 50, 100, 150, 200. A single line takes the start colour, which avoids a division by
    // zero.
    auto mix = [&](int a, int b) { return extent == 1 ? a : a + (b - a) * i / (extent - 1); };
    QColor c(mix(redOf(from), redOf(to)), mix(greenOf(from), greenOf(to)), mix(blueOf(from), blueOf(to)));
    if (vertical) fillPixels(QRect(rect.left, rect.top + i, rect.width(), 1), c);
    else fillPixels(QRect(rect.left + i, rect.top, 1, rect.height()), c);
  }
}

void DeviceContext::drawEdge(const Rect& rect, unsigned edge, unsigned flags) {
  Rect r = rect;
  // Each pass paints a one-pixel ring and then shrinks r on the flagged sides, so a second pass
  // lands just inside the first.
  auto pass = [&](int topLeftSys, int bottomRightSys) {
    if (r.isEmpty()) return;
    QColor tl = toQColor(getSysColor(topLeftSys)), br = toQColor(getSysColor(bottomRightSys));
    // The top and left lines stop one pixel short, leaving the top-right and bottom-left corners
    // to the bottom and right colour.
    if (flags & BF_TOP) fillPixels(QRect(r.left, r.top, r.width() - 1, 1), tl);
    if (flags & BF_LEFT) fillPixels(QRect(r.left, r.top, 1, r.height() - 1), tl);
    if (flags & BF_BOTTOM) fillPixels(QRect(r.left, r.bottom - 1, r.width(), 1), br);
    if (flags & BF_RIGHT) fillPixels(QRect(r.right - 1, r.top, 1, r.height()), br);
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  };
  // The outer ring must come before the inner one because of the shrinking. If both the raised and
  // the sunken bit of a ring are set, raised wins.
  if (edge & BDR_RAISEDOUTER) pass(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  else if (edge & BDR_SUNKENOUTER) pass(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  if (edge & BDR_RAISEDINNER) pass(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  else if (edge & BDR_SUNKENINNER) pass(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  // By now r has lost the painted rings, so the face colour does not cover them.
  if (flags & BF_MIDDLE) fillSolidRect(r, getSysColor(COLOR_BTNFACE));
}

// ===========================================================================================
// Lines and shapes
// ===========================================================================================

Point DeviceContext::moveTo(int x, int y) { return std::exchange(position_, Point{x, y}); }

void DeviceContext::lineTo(int x, int y) {
  const Point from = position_;
  // The position moves before the pen is tested, so a null pen still advances it as GDI does.
  position_ = Point{x, y};
  if (pen_.isNull()) return;
  if (pen_.width > 1 || pen_.style != PenStyle::Solid) {
    painter_.setPen(pen_.qpen());
    painter_.drawLine(from.x, from.y, x, y);
    return;
  }
  // Bresenham from the start point up to, not including, the end point, as GDI draws it.
  QPolygon points;
  int x0 = from.x, y0 = from.y;
  // dy is kept negative so that one error term serves both axes. From (0,0) to (4,2), dx is 4, dy
  // is -2 and err starts at 2; the points are (0,0), (1,1), (2,1) and (3,2), and the loop stops on
  // reaching (4,2).
  const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  int err = dx + dy;
  while (!(x0 == x && y0 == y)) {
    points << QPoint(x0, y0);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  if (points.isEmpty()) return;
  // Width 0 is Qt's cosmetic pen, which stays one pixel wide under a scaling transform.
  painter_.setPen(QPen(toQColor(pen_.color), 0));
  painter_.drawPoints(points);
}

void DeviceContext::polyline(std::span<const Point> points) {
  if (points.empty()) return;
  // lineTo() moves the current position, but GDI's Polyline leaves it alone, so it is put back at
  // the end.
  Point keep = position_;
  moveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) lineTo(points[i].x, points[i].y);
  position_ = keep;
}

void DeviceContext::rectangle(const Rect& r) {
  if (r.isEmpty()) return;
  if (pen_.isNull()) {  // GDI fills one pixel less to the right and below without a pen
    // Rect lists top before left. A rectangle one pixel wide or high becomes empty here, and
    // fillRect() then draws nothing.
    fillRect(Rect{r.top, r.left, r.bottom - 1, r.right - 1}, brush_);
    return;
  }
  // The fill covers the whole rectangle, so the outline has to be drawn after it.
  fillRect(r, brush_);
  if (pen_.width <= 1 && pen_.style == PenStyle::Solid) {
    frameRect(r, Brush::solid(pen_.color));
    return;
  }
  painter_.setPen(pen_.qpen());
  painter_.setBrush(Qt::NoBrush);
  // Qt's outline reaches one pixel beyond the given width and height. For a rectangle 10 wide,
  // passing 9 puts the right line of a one-pixel pen on column 9, the last one inside.
  painter_.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
}

void DeviceContext::roundRect(const Rect& r, int ellipseWidth, int ellipseHeight) {
  if (r.isEmpty()) return;
  painter_.setPen(pen_.qpen());
  painter_.setBrush(brush_.qbrush());
  // GDI gives the full width and height of the corner ellipse and Qt wants radii, hence the
  // halves; dividing by 2.0 keeps 2.5 for a width of 5.
  painter_.drawRoundedRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1), ellipseWidth / 2.0,
                           ellipseHeight / 2.0);
}

void DeviceContext::ellipse(const Rect& r) {
  if (r.isEmpty()) return;
  painter_.setPen(pen_.qpen());
  painter_.setBrush(brush_.qbrush());
  painter_.drawEllipse(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
}

void DeviceContext::polygon(std::span<const Point> points, FillMode mode) {
  if (points.size() < 2) return;
  QPolygon poly;
  for (const Point& p : points) poly << QPoint(p.x, p.y);
  painter_.setPen(pen_.qpen());
  painter_.setBrush(brush_.qbrush());
  // The fill mode matters where the outline crosses itself: winding fills overlapped parts that
  // the alternate rule may leave open.
  painter_.drawPolygon(poly, mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void DeviceContext::setPixel(int x, int y, Color color) { fillPixels(QRect(x, y, 1, 1), toQColor(color)); }

Color DeviceContext::pixel(int x, int y) const {
  // Coordinates are those of the image itself; the painter's transform and clipping play no part
  // in the reading.
  if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return kNoColor;
  return fromQColor(image_->pixelColor(x, y));
}

// ===========================================================================================
// Regions and clipping
// ===========================================================================================

void DeviceContext::fillRegion(const Region& region, const Brush& brush) {
  if (brush.isHollow()) return;
  QBrush b = brush.qbrush();
  // The rectangles of a QRegion do not overlap, so a translucent brush does not darken any pixel
  // twice.
  for (const QRect& r : region.qregion()) painter_.fillRect(r, b);
}

void DeviceContext::frameRegion(const Region& region, const Brush& brush, int width, int height) {
  const QRegion& r = region.qregion();
  // A pixel is inner when the region also contains the pixels width to its left and right and
  // height above and below it. A 10 x 10 square with width 2 and height 1 keeps a 6 x 8 inside,
  // and the rest is the frame.
  QRegion inner = r.intersected(r.translated(width, 0))
                      .intersected(r.translated(-width, 0))
                      .intersected(r.translated(0, height))
                      .intersected(r.translated(0, -height));
  fillRegion(Region(r.subtracted(inner)), brush);
}

void DeviceContext::selectClipRegion(const Region* region) {
  if (!region) painter_.setClipping(false);
  else painter_.setClipRegion(region->qregion());
}

void DeviceContext::intersectClipRect(const Rect& rect) {
  // Without clipping there is nothing to intersect with, so the rectangle becomes the clip.
  painter_.setClipRect(toQRect(rect), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void DeviceContext::excludeClipRect(const Rect& rect) {
  // An unclipped painter starts from the whole device; subtracting from an empty region would
  // leave nothing to draw on.
  QRegion current = painter_.hasClipping() ? painter_.clipRegion()
                                           : QRegion(0, 0, painter_.device()->width(), painter_.device()->height());
  painter_.setClipRegion(current.subtracted(QRegion(toQRect(rect))));
}

// ===========================================================================================
// Text
// ===========================================================================================

Size DeviceContext::textExtent(std::string_view text) const {
  return Size{font_.textWidth(text), font_.height()};
}

TextMeasure DeviceContext::textMeasure() const {
  Font f = font_;
  // The function captures its own copy of the font, so the measure stays usable after another font
  // is selected or this context is gone.
  return TextMeasure{[f](std::string_view s) { return f.textWidth(s); }, f.height(), f.metrics().aveCharWidth};
}

void DeviceContext::drawTextLine(const TextLine& line, int ascent) {
  if (line.text.empty()) return;
  const QString text = toQString(line.text);
  // The background goes first, or it would cover the text. It spans the line's measured width and
  // the font's height.
  if (bkMode_ == BkMode::Opaque) fillPixels(QRect(line.x, line.y, line.width, font_.height()), toQColor(bkColor_));
  painter_.setFont(font_.qfont());
  painter_.setPen(toQColor(textColor_));
  // Qt places text by its baseline, while line.y is the top of the cell; the ascent bridges the
  // two.
  painter_.drawText(QPoint(line.x, line.y + ascent), text);
  if (line.underline >= 0 && line.underline < static_cast<int>(line.text.size())) {
    // underline is an offset into the string's bytes, with a negative value meaning none. The
    // width of the text before it gives the bar's left end.
    int x = line.x + font_.textWidth(std::string_view(line.text).substr(0, line.underline));
    int w = font_.textWidth(std::string_view(line.text).substr(line.underline, 1));
    fillPixels(QRect(x, line.y + ascent + 1, w, 1), toQColor(textColor_));
  }
}

void DeviceContext::textOut(int x, int y, std::string_view text) {
  const int escapement = font_.logFont().escapement;
  TextLine line{std::string(text), 0, 0, font_.textWidth(text), -1};
  if (escapement == 0) {
    line.x = x;
    line.y = y;
    drawTextLine(line, font_.metrics().ascent);
    return;
  }
  painter_.save();
  painter_.translate(x, y);
  // Escapement counts tenths of a degree anticlockwise and Qt turns clockwise, so 900 becomes -90.
  // Translating first makes (x, y) the pivot, and the line itself is drawn at the origin.
  painter_.rotate(-escapement / 10.0);
  drawTextLine(line, font_.metrics().ascent);
  painter_.restore();
}

int DeviceContext::drawText(std::string_view text, Rect& rect, unsigned format) {
  TextMeasure measure = textMeasure();
  // The extra leading must be added before the layout, which works out its lines from this height.
  if (format & DT_EXTERNALLEADING) measure.lineHeight += font_.metrics().externalLeading;
  TextLayout layout = layoutText(text, rect, format, measure);
  // Measuring returns before the painter is touched; top and left stay as the caller gave them.
  if (format & DT_CALCRECT) {
    rect.bottom = layout.bounds.bottom;
    rect.right = layout.bounds.right;
    return layout.height;
  }
  const bool clip = !(format & DT_NOCLIP);
  if (clip) {
    // Saving here lets the restore after the loop bring back the caller's clip, so both have to
    // depend on the same flag.
    painter_.save();
    painter_.setClipRect(toQRect(rect), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  const int escapement = font_.logFont().escapement;
  for (const TextLine& line : layout.lines) {
    if (escapement == 0) {
      drawTextLine(line, font_.metrics().ascent);
    } else {
      painter_.save();
      painter_.translate(line.x, line.y);
      painter_.rotate(-escapement / 10.0);
      // The translation already carries the line's position, so the copy is set to the origin;
      // keeping x and y would shift it twice.
      TextLine atOrigin = line;
      atOrigin.x = 0;
      atOrigin.y = 0;
      drawTextLine(atOrigin, font_.metrics().ascent);
      painter_.restore();
    }
  }
  if (clip) painter_.restore();
  return layout.height;
}

// ===========================================================================================
// Bitmaps
// ===========================================================================================

void DeviceContext::drawBitmap(const Bitmap& bitmap, int x, int y) {
  if (bitmap.isNull()) return;
  painter_.drawImage(QPoint(x, y), bitmap.image());
}

void DeviceContext::drawBitmapPart(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  if (bitmap.isNull()) return;
  painter_.drawImage(toQRect(dest), bitmap.image(), toQRect(source));
}

void DeviceContext::stretchBitmap(const Bitmap& bitmap, const Rect& dest) {
  if (bitmap.isNull() || dest.isEmpty()) return;
  painter_.drawImage(toQRect(dest), bitmap.image());
}

void DeviceContext::drawTransparentBitmap(const Bitmap& bitmap, int x, int y, Color colorKey) {
  if (bitmap.isNull()) return;
  painter_.drawImage(QPoint(x, y), bitmap.withColorKey(colorKey).image());
}

bool DeviceContext::plgBlt(const std::array<Point, 3>& corners, const Bitmap& bitmap) {
  // The sizes are divisors in the transform below, so an empty bitmap has to be turned away first.
  if (bitmap.isNull() || bitmap.width() < 1 || bitmap.height() < 1) return false;
  const QImage source = bitmap.opaqueCopy().image();
  const double w = source.width();
  const double h = source.height();
  // (0,0) -> upper-left, (w,0) -> upper-right, (0,h) -> lower-left.
  const auto& [ul, ur, ll] = corners;
  // Each side of the parallelogram is divided by the bitmap's size to give the move per source
  // pixel. A 10 x 20 bitmap on (0,0), (20,0), (0,20) gets 2 across and 1 down, so its far corner
  // (10,20) lands on (20,20).
  const QTransform t((ur.x - ul.x) / w, (ur.y - ul.y) / w, (ll.x - ul.x) / h, (ll.y - ul.y) / h, ul.x, ul.y);
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform);
  // Passing true combines this with the transform already in force instead of replacing it.
  painter_.setTransform(t, true);
  painter_.drawImage(0, 0, source);
  painter_.restore();
  return true;
}

void DeviceContext::bitBlt(int x, int y, int width, int height, const DeviceContext& source, int sourceX,
                           int sourceY) {
  const QImage* src = source.image_;
  if (!src || width <= 0 || height <= 0) return;
  painter_.save();
  // Source mode overwrites the destination, alpha included, where the default mode would blend.
  // The restore below brings the previous mode back.
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.drawImage(QPoint(x, y), *src, QRect(sourceX, sourceY, width, height));
  painter_.restore();
}

}  // namespace gui
