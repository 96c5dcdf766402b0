// GDI brushes and pens as Qt brushes and pens.
#include "gui/brush.h"

#include "gui/system_metrics.h"

namespace gui {

Brush Brush::solid(Color color) {
  Brush b;
  b.kind_ = Kind::Solid;
  b.color_ = color;
  return b;
}

Brush Brush::hatched(HatchKind kind, Color color) {
  Brush b;
  b.kind_ = Kind::Hatched;
  b.color_ = color;
  b.hatch_ = kind;
  return b;
}

Brush Brush::pattern(const Bitmap& bitmap) {
  Brush b;
  b.kind_ = Kind::Pattern;
  b.pattern_ = bitmap;
  return b;
}

Brush Brush::system(int sysColorIndex) { return solid(getSysColor(sysColorIndex)); }

QBrush Brush::qbrush() const {
  switch (kind_) {
    case Kind::Hollow: return QBrush(Qt::NoBrush);
    case Kind::Solid: return QBrush(toQColor(color_));
    case Kind::Pattern: return QBrush(pattern_.image());
    case Kind::Hatched: {
      Qt::BrushStyle style = Qt::HorPattern;
      switch (hatch_) {
        case HatchKind::Horizontal: style = Qt::HorPattern; break;
        case HatchKind::Vertical: style = Qt::VerPattern; break;
        case HatchKind::ForwardDiagonal: style = Qt::FDiagPattern; break;
        case HatchKind::BackwardDiagonal: style = Qt::BDiagPattern; break;
        case HatchKind::Cross: style = Qt::CrossPattern; break;
        case HatchKind::DiagonalCross: style = Qt::DiagCrossPattern; break;
      }
      return QBrush(toQColor(color_), style);
    }
  }
  return QBrush(Qt::NoBrush);
}

QPen Pen::qpen() const {
  if (isNull()) return QPen(Qt::NoPen);
  QPen pen(toQColor(color));
  pen.setWidth(width <= 1 ? 0 : width);  // 0 is Qt's one-pixel cosmetic pen
  switch (style) {
    case PenStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case PenStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case PenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case PenStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

}  // namespace gui
