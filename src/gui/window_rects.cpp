// Window rectangles over the window kit's widgets (contract in window_rects.h).
#include "gui/window_rects.h"

#include <QScrollBar>
#include <QWidget>

namespace gui {

// Translates between the kit's points and rectangles and the program's own, whose Rect runs top,
// left, bottom, right. No state is kept here: each function reads or changes the widget it is
// handed. childRect and moveWindow both work on geometry(), so a rectangle saved from one can go
// back through the other; windowRect answers in screen pixels, so for a child its result does not
// belong in moveWindow.
Point clientToScreen(const QWidget* widget, Point point) {
  if (!widget) return point;
  const QPoint at = widget->mapToGlobal(toQPoint(point));
  return {at.x(), at.y()};
}

Rect windowRect(const QWidget& widget) {
  const QRect frame = widget.isWindow() ? widget.frameGeometry() : widget.geometry();
  const QPoint topLeft = widget.isWindow() || !widget.parentWidget()
                             ? frame.topLeft()
                             : widget.parentWidget()->mapToGlobal(frame.topLeft());
  // Width and height are added because QRect's own bottom() and right() lie one pixel inside. A
  // 300x200 child at (10, 20), in a parent whose client area starts at screen (100, 50), gives
  // {70, 110, 270, 410}.
  return {topLeft.y(), topLeft.x(), topLeft.y() + frame.height(), topLeft.x() + frame.width()};
}

bool isIconic(const QWidget& widget) { return widget.isMinimized(); }
bool isZoomed(const QWidget& widget) { return widget.isMaximized(); }

Rect childRect(const QWidget& widget) { return fromQRect(widget.geometry()); }

void moveWindow(QWidget& widget, const Rect& rect) {
  const QRect place = toQRect(rect);
  if (widget.geometry() != place) widget.setGeometry(place);
}

void setWindowPos(QWidget& widget, const Rect& rect) { widget.setGeometry(toQRect(rect)); }

void setWindowPosition(QWidget& widget, Point topLeft) { widget.move(topLeft.x, topLeft.y); }

void setWindowSize(QWidget& widget, int width, int height) { widget.resize(width, height); }

// Pins minimum and maximum to the current size, so give the window its size first: later resizes
// are clamped to it.
void fixWindowSize(QWidget& widget) { widget.setFixedSize(widget.size()); }

void setParentWindow(QWidget& widget, QWidget& parent) {
  // Read before setParent, which turns the widget into a child and makes isWindow() false.
  const bool wasWindow = widget.isWindow();
  widget.setParent(&parent);
  if (wasWindow) widget.setWindowFlags(Qt::Widget);
}

void setFrameless(QWidget& widget) { widget.setWindowFlag(Qt::FramelessWindowHint, true); }

int scrollPos(const QWidget& widget, bool vertical) {
  // The first direct child bar of this orientation answers; sliderPosition() follows the thumb
  // even during an untracked drag.
  const Qt::Orientation wanted = vertical ? Qt::Vertical : Qt::Horizontal;
  // The window's own bar: a bar of a window inside it is that window's.
  for (const QScrollBar* bar : widget.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (bar->orientation() == wanted) return bar->sliderPosition();
  return 0;
}

}  // namespace gui
