// The event filter behind gui's window watches: a child object of the watched window, so it goes
// with the window (or earlier, when its watch deletes it), seeing every event the window gets and
// never keeping one from it.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace gui {

class WindowWatchFilter : public QObject {
 public:
  WindowWatchFilter(QWidget& widget, std::function<void(QEvent&)> seen) : QObject(&widget), seen_(std::move(seen)) {
    widget.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    seen_(*e);
    return false;  // the window still gets the event
  }

 private:
  std::function<void(QEvent&)> seen_;
};

}  // namespace gui
