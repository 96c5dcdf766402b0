// Rectangles and points as the system passes them: {top, left, bottom, right} in pixels, with the
// bottom and right edges outside the rectangle, as GDI has them.
#pragma once

#include <QPoint>
#include <QRect>

namespace gui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 0;  // first row below the rectangle
  int right = 0;   // first column right of the rectangle

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  // PtInRect: the top and left edges are inside, the bottom and right ones outside.
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
inline Rect fromQRect(const QRect& r) {
  return Rect{r.top(), r.left(), r.top() + r.height(), r.left() + r.width()};
}
inline QPoint toQPoint(Point p) { return QPoint(p.x, p.y); }

}  // namespace gui
