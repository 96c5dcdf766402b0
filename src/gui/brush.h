// Brushes and pens of GDI: what fills and what outlines.
#pragma once

#include <QBrush>
#include <QPen>

#include <optional>

#include "gui/bitmap.h"
#include "gui/color.h"

namespace gui {

enum class HatchKind { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal, Cross, DiagonalCross };

class Brush {
 public:
  // The hollow brush (a brush created by name "NULL"): fills nothing.
  Brush() = default;
  static Brush solid(Color color);
  static Brush hollow() { return Brush(); }
  static Brush hatched(HatchKind kind, Color color);
  static Brush pattern(const Bitmap& bitmap);
  // GetSysColorBrush.
  static Brush system(int sysColorIndex);

  bool isHollow() const { return kind_ == Kind::Hollow; }
  // The colour of a solid or hatched brush; kNoColor otherwise.
  Color color() const { return color_; }
  QBrush qbrush() const;

  friend bool operator==(const Brush& a, const Brush& b) {
    return a.kind_ == b.kind_ && a.color_ == b.color_ && a.hatch_ == b.hatch_ &&
           a.pattern_.image() == b.pattern_.image();
  }

 private:
  enum class Kind { Hollow, Solid, Hatched, Pattern };
  Kind kind_ = Kind::Hollow;
  Color color_ = kNoColor;
  HatchKind hatch_ = HatchKind::Horizontal;
  Bitmap pattern_;
};

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;          // pixels; 0 counts as 1
  Color color = 0;

  static Pen null() { return Pen{PenStyle::Null, 0, 0}; }
  bool isNull() const { return style == PenStyle::Null; }
  QPen qpen() const;
};

}  // namespace gui
