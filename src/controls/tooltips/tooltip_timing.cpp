// The kit's tooltip timing: one watcher follows the mouse over every window's widget and shows the
// rich tooltip after the delay, or at once while tooltips are showing.
#include "controls/tooltips/tooltip_timing.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <unordered_map>

#include "controls/kit/twindow.h"
#include "controls/tooltips/tc5tooltip.h"

namespace controls {

namespace {

constexpr int kDefaultDelay = 900;

class ToolTipWatcher : public QObject {
 public:
  ToolTipWatcher() {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { toolTipDelayElapsed(); });
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    auto it = windows.find(watched);
    if (it == windows.end()) return false;
    TWindow& w = *it->second;
    switch (e->type()) {
      case QEvent::Enter:
        CheckToolTip(w);
        break;
      case QEvent::Leave:
        LeaveToolTip(w);
        break;
      case QEvent::FocusOut:
      case QEvent::Hide:
        if (owns(w)) endShowing();
        break;
      case QEvent::ToolTip:
        // The rich tooltip stands for the toolkit's plain one.
        return !w.cToolTip.empty();
      default:
        break;
    }
    return false;
  }

  // The delay or the tooltip shown is this window's.
  bool owns(const TWindow& w) const {
    if (pending == &w) return true;
    const std::shared_ptr<TC5Tooltip> tip = currentToolTip();
    return tip && tip->oWnd == &w;
  }

  void endShowing() {
    timer.stop();
    pending = nullptr;
    showing = false;
    HideToolTip();
  }

  std::unordered_map<QObject*, TWindow*> windows;
  QTimer timer;
  TWindow* pending = nullptr;  // the window whose delay runs
  bool showing = false;        // a tooltip has shown and the mouse has not left the tooltip windows
  int delay = kDefaultDelay;
};

ToolTipWatcher& watcher() {
  static ToolTipWatcher* w = new ToolTipWatcher;  // lives as long as the widgets it watches
  return *w;
}

// The tooltip's own pop-up is a window too, but the mouse over it changes nothing.
bool isTooltipWindow(const QWidget* widget) { return widget && widget->windowType() == Qt::ToolTip; }

}  // namespace

int nToolTip() { return watcher().delay; }
void setToolTipDelay(int milliseconds) { watcher().delay = std::max(0, milliseconds); }

void watchToolTip(TWindow& oWnd) {
  QWidget* widget = oWnd.widget();
  if (!widget || isTooltipWindow(widget)) return;
  ToolTipWatcher& w = watcher();
  if (!w.windows.emplace(widget, &oWnd).second) {
    w.windows[widget] = &oWnd;
    return;
  }
  widget->installEventFilter(&w);
  QObject::connect(widget, &QObject::destroyed, &w, [widget] { watcher().windows.erase(widget); });
}

void forgetToolTip(TWindow& oWnd) {
  ToolTipWatcher& w = watcher();
  if (w.owns(oWnd)) w.endShowing();
  for (auto it = w.windows.begin(); it != w.windows.end();) {
    if (it->second == &oWnd) {
      it->first->removeEventFilter(&w);
      it = w.windows.erase(it);
    } else {
      ++it;
    }
  }
}

bool CheckToolTip(TWindow& oWnd) {
  ToolTipWatcher& w = watcher();
  if (oWnd.cToolTip.empty()) {
    w.endShowing();
    return false;
  }
  if (w.owns(oWnd)) return true;  // already waiting or shown for this window
  w.timer.stop();
  w.pending = nullptr;
  HideToolTip();
  if (w.showing) {
    oWnd.ShowToolTip();
    return true;
  }
  w.pending = &oWnd;
  w.timer.start(w.delay);
  return true;
}

void LeaveToolTip(TWindow& oWnd) {
  ToolTipWatcher& w = watcher();
  if (!w.owns(oWnd)) return;
  w.timer.stop();
  w.pending = nullptr;
  HideToolTip();
}

TWindow* pendingToolTip() { return watcher().pending; }
bool toolTipsShowing() { return watcher().showing; }

void toolTipDelayElapsed() {
  ToolTipWatcher& w = watcher();
  w.timer.stop();
  TWindow* target = w.pending;
  w.pending = nullptr;
  if (!target) return;
  target->ShowToolTip();
  if (currentToolTip()) w.showing = true;
}

void resetToolTipTiming() {
  ToolTipWatcher& w = watcher();
  w.endShowing();
  w.delay = kDefaultDelay;
}

}  // namespace controls
