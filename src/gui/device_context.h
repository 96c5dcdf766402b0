// Device contexts: GDI's drawing calls over QPainter, on a window being painted, on an image, or on
// a memory bitmap.
//
// Coordinates and rules are GDI's: rectangles {top, left, bottom, right} leave their bottom row and
// right column out; LineTo draws up to, not including, its end point; Rectangle with the null pen
// fills one pixel less to the right and below; colours are COLORREF values. Shapes are not
// anti-aliased (GDI never smoothed them); text is drawn by Qt at the font's GDI baseline.
//
// Sections: state and selected objects; fills and gradients; lines and shapes; regions and clipping;
// text; bitmaps.
#pragma once

#include <QPainter>

#include <array>
#include <span>
#include <string_view>

#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/font.h"
#include "gui/geometry.h"
#include "gui/region.h"
#include "gui/text_layout.h"

namespace gui {

enum class BkMode { Transparent = 1, Opaque = 2 };

// DrawEdge edge kinds and border flags.
enum EdgeFlag : unsigned {
  BDR_RAISEDOUTER = 0x1,
  BDR_SUNKENOUTER = 0x2,
  BDR_RAISEDINNER = 0x4,
  BDR_SUNKENINNER = 0x8,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
  EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
  EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
  BF_LEFT = 0x1,
  BF_TOP = 0x2,
  BF_RIGHT = 0x4,
  BF_BOTTOM = 0x8,
  BF_RECT = 0xF,
  BF_MIDDLE = 0x800,
};

class DeviceContext {
 public:
  // Draws on a paint device: a widget inside its paint event, or an image.
  explicit DeviceContext(QPaintDevice* device);
  // A memory device context with `bitmap` selected into it (CreateCompatibleDC + SelectObject).
  explicit DeviceContext(Bitmap& bitmap);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  QPainter& painter() { return painter_; }
  // The bitmap of a memory device context; nullptr for others.
  Bitmap* bitmap() const { return bitmap_; }

  // ---- State and selected objects (each select answers what was selected before) ----
  Font selectFont(const Font& font);
  const Font& font() const { return font_; }
  Pen selectPen(const Pen& pen);
  Brush selectBrush(const Brush& brush);
  Color setTextColor(Color color);
  Color textColor() const { return textColor_; }
  Color setBkColor(Color color);
  Color bkColor() const { return bkColor_; }
  BkMode setBkMode(BkMode mode);
  // SaveDC / RestoreDC: the selected objects, colours, position and clipping.
  void save();
  void restore();

  // ---- Fills and gradients ----
  void fillRect(const Rect& rect, const Brush& brush);
  // FillSolidRect of the kit: the rectangle in one colour (the background colour is not changed).
  void fillSolidRect(const Rect& rect, Color color);
  // FrameRect: a one-pixel border just inside the rectangle.
  void frameRect(const Rect& rect, const Brush& brush);
  // The banded gradient of the drawing helpers (VGRADIENTFILL, HGRADIENTFILL): `steps` bands from
  // `from` to `to`; vertical = horizontal bands stepping downwards. Each channel grows by
  // (to - from) * 256 / steps per band, kept in 1/256 units (a count below 2 counts as 1 there and
  // in the band size); a band is (extent / steps) long and the last one ends at the far edge; no
  // more bands than the rectangle is wide are drawn. When there are more bands than pixels to step
  // over, band i ends at extent * (i + 1) / bands rounded up, so pixel p shows the first band that
  // reaches it: the first pixel the start colour, and each pixel a step further on.
  void bandedGradient(const Rect& rect, Color from, Color to, int steps, bool vertical);
  // GradientFill of two colours over a rectangle, one colour per row (vertical) or column.
  void gradientFill(const Rect& rect, Color from, Color to, bool vertical);
  // DrawEdge with the system's 3-D colours.
  void drawEdge(const Rect& rect, unsigned edge, unsigned flags = BF_RECT);

  // ---- Lines and shapes (current pen outlines, current brush fills) ----
  Point moveTo(int x, int y);
  void lineTo(int x, int y);
  Point currentPosition() const { return position_; }
  void polyline(std::span<const Point> points);
  void rectangle(const Rect& rect);
  void roundRect(const Rect& rect, int ellipseWidth, int ellipseHeight);
  void ellipse(const Rect& rect);
  void polygon(std::span<const Point> points, FillMode mode = FillMode::Alternate);
  void setPixel(int x, int y, Color color);
  // The colour of a pixel of an image or memory device context; kNoColor elsewhere.
  Color pixel(int x, int y) const;

  // ---- Regions and clipping ----
  void fillRegion(const Region& region, const Brush& brush);
  // FrameRgn: a border `width` x `height` pixels thick just inside the region.
  void frameRegion(const Region& region, const Brush& brush, int width, int height);
  // SelectClipRgn; nullptr removes the clipping.
  void selectClipRegion(const Region* region);
  void intersectClipRect(const Rect& rect);
  void excludeClipRect(const Rect& rect);

  // ---- Text ----
  // TextOut at (x, y), the top-left of the text; a font with escapement turns the text about that
  // point. In opaque mode the text's cell is filled with the background colour first.
  void textOut(int x, int y, std::string_view text);
  // GetTextExtentPoint32 with the selected font.
  Size textExtent(std::string_view text) const;
  // DrawText (text_layout.h). With DT_CALCRECT it only measures and updates `rect`.
  int drawText(std::string_view text, Rect& rect, unsigned format);
  // The measure DrawText uses for the selected font.
  TextMeasure textMeasure() const;

  // ---- Bitmaps (alpha is blended, as AlphaBlend does; opaque bitmaps are copied) ----
  void drawBitmap(const Bitmap& bitmap, int x, int y);
  // The `source` part of the bitmap stretched onto `dest` (StretchBlt from a memory DC).
  void drawBitmapPart(const Bitmap& bitmap, const Rect& dest, const Rect& source);
  void stretchBitmap(const Bitmap& bitmap, const Rect& dest);
  // TransparentBlt: the pixels of the colour key are left out.
  void drawTransparentBitmap(const Bitmap& bitmap, int x, int y, Color colorKey);
  // BitBlt from a memory device context (SRCCOPY).
  void bitBlt(int x, int y, int width, int height, const DeviceContext& source, int sourceX, int sourceY);
  // PlgBlt: the bitmap's opaque copy mapped onto the parallelogram whose upper-left, upper-right and
  // lower-left corners are the three points, smoothed. False for an empty bitmap.
  bool plgBlt(const std::array<Point, 3>& corners, const Bitmap& bitmap);

 private:
  void init();
  void drawTextLine(const TextLine& line, int ascent);
  void fillPixels(const QRect& r, const QColor& c) { painter_.fillRect(r, c); }

  QPainter painter_;
  Bitmap* bitmap_ = nullptr;
  QImage* image_ = nullptr;
  Font font_;
  Pen pen_;
  Brush brush_ = Brush::solid(0xFFFFFF);
  Color textColor_ = 0;
  Color bkColor_ = 0xFFFFFF;
  BkMode bkMode_ = BkMode::Opaque;
  Point position_;
  struct Saved {
    Font font;
    Pen pen;
    Brush brush;
    Color textColor, bkColor;
    BkMode bkMode;
    Point position;
  };
  std::vector<Saved> saved_;
};

}  // namespace gui
