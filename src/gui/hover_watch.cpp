// Hover watches as event filters that live as children of the watched window.
#include "gui/hover_watch.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <unordered_set>
#include <vector>

namespace gui {

namespace {

// Reports enter, leave, focus-out, hide and tooltip events of a window to a handler, with at most
// one watch per window when made through watchHover. A second call for the same window hands the
// existing watch to the new owner. A set of live watches lets unwatchHover find those of an owner
// without knowing their windows. Each watch is a child of its window, so it also ends with it.
class HoverWatch;

// The watches alive, to find those of an owner; each leaves it as it ends.
std::unordered_set<HoverWatch*>& liveWatches() {
  static std::unordered_set<HoverWatch*> watches;
  return watches;
}

class HoverWatch : public QObject {
 public:
  HoverWatch(QWidget& widget, const void* owner, HoverHandler handler)
      : QObject(&widget), widget_(&widget), owner_(owner), handler_(std::move(handler)) {
    liveWatches().insert(this);
    widget.installEventFilter(this);
  }
  ~HoverWatch() override { liveWatches().erase(this); }

  void rebind(const void* owner, HoverHandler handler) {
    owner_ = owner;
    handler_ = std::move(handler);
  }
  const void* owner() const { return owner_; }
  // Ends the watch now; the window stays.
  void end() {
    widget_->removeEventFilter(this);
    delete this;
  }

  // The handler's answer becomes the filter's: true stops the event before the window sees it.
  // With an empty handler every event passes.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || !handler_) return false;
    switch (event->type()) {
      case QEvent::Enter:
        return tell(HoverEventKind::Enter);
      case QEvent::Leave:
        return tell(HoverEventKind::Leave);
      case QEvent::FocusOut:
        return tell(HoverEventKind::FocusLost);
      case QEvent::Hide:
        return tell(HoverEventKind::Hidden);
      case QEvent::ToolTip:
        return tell(HoverEventKind::ToolTip);
      default:
        return false;
    }
  }

 private:
  bool tell(HoverEventKind kind) {
    const HoverHandler keep = handler_;  // the handler may end this watch
    return keep(kind);
  }

  QWidget* widget_;
  const void* owner_;
  HoverHandler handler_;
};

HoverWatch* watchOf(QWidget& widget) {
  for (QObject* child : widget.children())
    if (auto* watch = dynamic_cast<HoverWatch*>(child)) return watch;
  return nullptr;
}

}  // namespace

void watchHover(QWidget& widget, const void* owner, HoverHandler handler) {
  // After a rebind the previous owner no longer matches, so its unwatchHover leaves this watch
  // alone.
  if (HoverWatch* watch = watchOf(widget)) watch->rebind(owner, std::move(handler));
  else new HoverWatch(widget, owner, std::move(handler));
}

void unwatchHover(const void* owner) {
  // Collected first, because end() erases from the live set and would invalidate the iterator of a
  // loop over it.
  std::vector<HoverWatch*> ending;
  for (HoverWatch* watch : liveWatches())
    if (watch->owner() == owner) ending.push_back(watch);
  for (HoverWatch* watch : ending) watch->end();
}

bool isToolTipWindow(const QWidget& widget) { return widget.windowType() == Qt::ToolTip; }

}  // namespace gui
