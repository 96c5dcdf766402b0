// Tooltip watches as event filters that live as children of the watched window.
#include "gui/tooltip_watch.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <unordered_set>
#include <vector>

namespace gui {

namespace {

class ToolTipWatch;

// The watches alive, to find those of an owner; each leaves it as it ends.
std::unordered_set<ToolTipWatch*>& liveWatches() {
  static std::unordered_set<ToolTipWatch*> watches;
  return watches;
}

class ToolTipWatch : public QObject {
 public:
  ToolTipWatch(QWidget& widget, const void* owner, ToolTipEventHandler handler)
      : QObject(&widget), widget_(&widget), owner_(owner), handler_(std::move(handler)) {
    liveWatches().insert(this);
    widget.installEventFilter(this);
  }
  ~ToolTipWatch() override { liveWatches().erase(this); }

  void rebind(const void* owner, ToolTipEventHandler handler) {
    owner_ = owner;
    handler_ = std::move(handler);
  }
  const void* owner() const { return owner_; }
  // Ends the watch now; the window stays.
  void end() {
    widget_->removeEventFilter(this);
    delete this;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ || !handler_) return false;
    switch (event->type()) {
      case QEvent::Enter:
        return tell(ToolTipEventKind::Enter);
      case QEvent::Leave:
        return tell(ToolTipEventKind::Leave);
      case QEvent::FocusOut:
        return tell(ToolTipEventKind::FocusLost);
      case QEvent::Hide:
        return tell(ToolTipEventKind::Hidden);
      case QEvent::ToolTip:
        return tell(ToolTipEventKind::ToolTip);
      default:
        return false;
    }
  }

 private:
  bool tell(ToolTipEventKind kind) {
    const ToolTipEventHandler keep = handler_;  // the handler may end this watch
    return keep(kind);
  }

  QWidget* widget_;
  const void* owner_;
  ToolTipEventHandler handler_;
};

ToolTipWatch* watchOf(QWidget& widget) {
  for (QObject* child : widget.children())
    if (auto* watch = dynamic_cast<ToolTipWatch*>(child)) return watch;
  return nullptr;
}

}  // namespace

void watchToolTipEvents(QWidget& widget, const void* owner, ToolTipEventHandler handler) {
  if (ToolTipWatch* watch = watchOf(widget)) watch->rebind(owner, std::move(handler));
  else new ToolTipWatch(widget, owner, std::move(handler));
}

void unwatchToolTipEvents(const void* owner) {
  std::vector<ToolTipWatch*> ending;
  for (ToolTipWatch* watch : liveWatches())
    if (watch->owner() == owner) ending.push_back(watch);
  for (ToolTipWatch* watch : ending) watch->end();
}

bool isToolTipWindow(const QWidget& widget) { return widget.windowType() == Qt::ToolTip; }

}  // namespace gui
