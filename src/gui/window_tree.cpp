// Window relations, visibility and focus (contract in window_tree.h).
#include "gui/window_tree.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/control_widgets.h"
#include "gui/qt_text.h"

namespace gui {

// Relates widgets to one another, shows, repaints and destroys them, and moves the keyboard focus,
// mostly by one call into the kit. Nothing is stored between calls; the widget tree itself is the
// only state. The functions that take a pointer accept null, while those that take a reference
// need a live widget.
QWidget* rootWindow(QWidget* widget) { return widget ? widget->window() : nullptr; }

QWidget* parentWindow(const QWidget* widget) { return widget ? widget->parentWidget() : nullptr; }

std::vector<ControlWidget*> childControls(QWidget& window) {
  std::vector<ControlWidget*> out;
  for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* c = dynamic_cast<ControlWidget*>(w)) out.push_back(c);
  return out;
}

std::vector<ControlWidget*> descendantControls(QWidget& window) {
  std::vector<ControlWidget*> out;
  // Without the direct-children option the search goes through all levels, including controls
  // nested in plain widgets.
  for (QWidget* w : window.findChildren<QWidget*>())
    if (auto* c = dynamic_cast<ControlWidget*>(w)) out.push_back(c);
  return out;
}

void setParent(QWidget& widget, QWidget* parent) { widget.setParent(parent); }

void showWindow(QWidget& widget, bool show) { widget.setVisible(show); }

void showMaximized(QWidget& widget) { widget.showMaximized(); }

void sendToBack(QWidget& widget) { widget.lower(); }

void bringToFront(QWidget& widget) { widget.raise(); }

// Deleting null does nothing. Child widgets are deleted too, so pointers to them dangle
// afterwards.
void destroyWindow(QWidget* widget) { delete widget; }

void invalidateWindow(QWidget& widget) { widget.update(); }

void invalidateRect(QWidget& widget, const Rect& rect) { widget.update(toQRect(rect)); }

// Given a rectangle, the kit moves only pixels: child widgets inside it stay where they are.
void scrollWindow(QWidget& widget, int dy, const Rect& rect) { widget.scroll(0, dy, toQRect(rect)); }

void fillWithChild(QWidget& window, QWidget& child) {
  // Only the first call makes the layout and clears its margins; a layout already there keeps its
  // own margins. addWidget also makes the child a child of the window.
  if (!window.layout()) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  window.layout()->addWidget(&child);
}

void enableWindow(QWidget& widget, bool enable) { widget.setEnabled(enable); }

void setToolTip(QWidget& widget, std::string_view tip) { widget.setToolTip(toQString(tip)); }

void setFocus(QWidget& widget) { widget.setFocus(); }

void setFocusLater(QWidget* widget) {
  // The QPointer turns null if the widget is destroyed before the timer fires; a captured raw
  // pointer would dangle.
  QPointer<QWidget> later = widget;
  QTimer::singleShot(0, [later] {
    if (later) later->setFocus();
  });
}

bool hasFocus(const QWidget& widget) { return widget.hasFocus(); }

bool canTakeFocus(const QWidget& widget) {
  // isHidden() rather than !isVisible(): a control not hidden itself still passes while its parent
  // has yet to be shown.
  return widget.isEnabled() && !widget.isHidden() && widget.focusPolicy() != Qt::NoFocus;
}

bool focusFirstControl(QWidget& window) {
  if (!window.isVisible()) return false;
  // The focus chain is a ring through the whole top-level window, so the walk ends on coming back
  // to `window`, and widgets outside it must be skipped.
  for (QWidget* w = window.nextInFocusChain(); w != nullptr && w != &window; w = w->nextInFocusChain()) {
    if (!window.isAncestorOf(w) || !w->isVisibleTo(&window) || !w->isEnabled()) continue;
    // Tests the Tab bit alone: a StrongFocus control passes, a ClickFocus one does not.
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    w->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}

}  // namespace gui
