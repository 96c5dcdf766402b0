// Watches of the mouse and the menu messages on a window (contract in window_watch.h).
#include "gui/window_watch.h"

#include <QPointer>
#include <QStatusTipEvent>

#include "gui/qt_text.h"
#include "gui/window_watch_p.h"

namespace gui {

struct WindowWatch::Guard {
  QPointer<WindowWatchFilter> filter;  // null once the window has destroyed it
};

WindowWatch::WindowWatch(std::unique_ptr<Guard> guard) : guard_(std::move(guard)) {}

WindowWatch::~WindowWatch() {
  if (guard_) delete guard_->filter.data();
}

namespace {
std::unique_ptr<WindowWatch> watchWith(QWidget& widget, std::function<void(QEvent&)> seen) {
  auto guard = std::make_unique<WindowWatch::Guard>();
  guard->filter = new WindowWatchFilter(widget, std::move(seen));
  return std::make_unique<WindowWatch>(std::move(guard));
}
}  // namespace

std::unique_ptr<WindowWatch> watchHover(QWidget& widget, std::function<void(bool lInside)> onHover) {
  return watchWith(widget, [onHover = std::move(onHover)](QEvent& e) {
    if (e.type() == QEvent::Enter) onHover(true);
    else if (e.type() == QEvent::Leave) onHover(false);
  });
}

std::unique_ptr<WindowWatch> watchMenuMessages(QWidget& widget, std::function<void(const std::string& cMsg)> onMessage) {
  // Qt hands a menu item's message to the window as a status tip, "" when the mouse leaves the item.
  return watchWith(widget, [onMessage = std::move(onMessage)](QEvent& e) {
    if (e.type() == QEvent::StatusTip) onMessage(fromQString(static_cast<QStatusTipEvent&>(e).tip()));
  });
}

}  // namespace gui
