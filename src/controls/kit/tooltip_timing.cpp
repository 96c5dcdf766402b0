// The kit's tooltip timing: one watcher follows the mouse over every window's widget and shows the
// rich tooltip after the delay, or at once while tooltips are showing.
#include "controls/kit/tooltip_timing.h"

#include <algorithm>
#include <memory>

#include "controls/kit/tc5tooltip.h"
#include "controls/kit/twindow.h"
#include "gui/tooltip_watch.h"
#include "gui/timer.h"

namespace controls {

namespace {

constexpr int kDefaultDelay = 900;

struct ToolTipWatcher {
  // The delay's timer; its step stops it, so it runs out once per start.
  ToolTipWatcher() : timer(kDefaultDelay, [] { toolTipDelayElapsed(); }) {}

  // The delay or the tooltip shown is this window's.
  bool owns(const TWindow& w) const {
    if (pending == &w) return true;
    const std::shared_ptr<TC5Tooltip> tip = currentToolTip();
    return tip && tip->oWnd() == &w;
  }

  void endShowing() {
    timer.stop();
    pending = nullptr;
    showing = false;
    HideToolTip();
  }

  void startDelay() {
    timer.setInterval(delay);
    timer.start();
  }

  gui::Timer timer;
  TWindow* pending = nullptr;  // the window whose delay runs
  bool showing = false;        // a tooltip has shown and the mouse has not left the tooltip windows
  int delay = kDefaultDelay;
};

ToolTipWatcher& watcher() {
  static ToolTipWatcher* w = new ToolTipWatcher;  // lives as long as the windows it watches
  return *w;
}

// Answers whether the window keeps the event: the rich tooltip stands for the toolkit's plain one.
bool toolTipEvent(TWindow& w, gui::ToolTipEventKind kind) {
  switch (kind) {
    case gui::ToolTipEventKind::Enter:
      CheckToolTip(w);
      return false;
    case gui::ToolTipEventKind::Leave:
      LeaveToolTip(w);
      return false;
    case gui::ToolTipEventKind::FocusLost:
    case gui::ToolTipEventKind::Hidden:
      if (watcher().owns(w)) watcher().endShowing();
      return false;
    case gui::ToolTipEventKind::ToolTip:
      return !w.cToolTip().empty();
  }
  return false;
}

}  // namespace

int nToolTip() { return watcher().delay; }
void setToolTipDelay(int milliseconds) { watcher().delay = std::max(0, milliseconds); }

void watchToolTip(TWindow& oWnd) {
  QWidget* widget = oWnd.widget();
  // The tooltip's own pop-up is a window too, but the mouse over it changes nothing.
  if (!widget || gui::isToolTipWindow(*widget)) return;
  TWindow* window = &oWnd;
  gui::watchToolTipEvents(*widget, window, [window](gui::ToolTipEventKind kind) { return toolTipEvent(*window, kind); });
}

void forgetToolTip(TWindow& oWnd) {
  ToolTipWatcher& w = watcher();
  if (w.owns(oWnd)) w.endShowing();
  gui::unwatchToolTipEvents(&oWnd);
}

bool CheckToolTip(TWindow& oWnd) {
  ToolTipWatcher& w = watcher();
  if (oWnd.cToolTip().empty()) {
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
  w.startDelay();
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
