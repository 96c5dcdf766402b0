// Regions over QRegion.
#include "gui/region.h"

#include <QPainterPath>
#include <QPolygon>

namespace gui {

Region Region::rect(const Rect& r) { return Region(QRegion(toQRect(r))); }

Region Region::ellipse(const Rect& r) { return Region(QRegion(toQRect(r), QRegion::Ellipse)); }

Region Region::roundRect(const Rect& r, int ellipseWidth, int ellipseHeight) {
  QPainterPath path;
  path.addRoundedRect(QRectF(toQRect(r)), ellipseWidth / 2.0, ellipseHeight / 2.0);
  return Region(QRegion(path.toFillPolygon().toPolygon()));
}

Region Region::polygon(std::span<const Point> points, FillMode mode) {
  QPolygon poly;
  for (const Point& p : points) poly << QPoint(p.x, p.y);
  return Region(QRegion(poly, mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill));
}

Region Region::combined(const Region& other, CombineMode mode) const {
  switch (mode) {
    case CombineMode::And: return Region(r_.intersected(other.r_));
    case CombineMode::Or: return Region(r_.united(other.r_));
    case CombineMode::Xor: return Region(r_.xored(other.r_));
    case CombineMode::Diff: return Region(r_.subtracted(other.r_));
    case CombineMode::Copy: return *this;
  }
  return *this;
}

}  // namespace gui
