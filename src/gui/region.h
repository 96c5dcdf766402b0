// Regions of GDI: sets of pixels made from rectangles, round rectangles, ellipses and polygons, and
// combined as CombineRgn does.
#pragma once

#include <QRegion>

#include <span>

#include "gui/geometry.h"

namespace gui {

enum class CombineMode { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };  // RGN_AND ... RGN_COPY
enum class FillMode { Alternate = 1, Winding = 2 };                       // ALTERNATE, WINDING

class Region {
 public:
  Region() = default;
  explicit Region(QRegion region) : r_(std::move(region)) {}
  static Region rect(const Rect& r);
  static Region ellipse(const Rect& r);
  // CreateRoundRectRgn: corners are ellipses of width x height pixels.
  static Region roundRect(const Rect& r, int ellipseWidth, int ellipseHeight);
  static Region polygon(std::span<const Point> points, FillMode mode = FillMode::Alternate);

  // CombineRgn(result, this, other, mode).
  Region combined(const Region& other, CombineMode mode) const;
  bool contains(int x, int y) const { return r_.contains(QPoint(x, y)); }
  bool isEmpty() const { return r_.isEmpty(); }
  Rect bounds() const { return fromQRect(r_.boundingRect()); }
  void offset(int dx, int dy) { r_.translate(dx, dy); }
  const QRegion& qregion() const { return r_; }

 private:
  QRegion r_;
};

}  // namespace gui
