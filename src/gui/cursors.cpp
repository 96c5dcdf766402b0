// Pointer shapes through the window kit (contract in cursors.h).
#include "gui/cursors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

namespace gui {

namespace {

// Only forbidWindows() writes this, and it writes true, so a ban lasts for the rest of the
// process.
bool g_windowsForbidden = false;

}  // namespace

bool mayShowWindows() { return !g_windowsForbidden; }
void forbidWindows() { g_windowsForbidden = true; }

bool showBusyCursor() {
  if (!mayShowWindows() || QGuiApplication::instance() == nullptr) return false;
  // Qt keeps override cursors on a stack, so every call that returns true needs its own
  // restoreBusyCursor(): after two shows and one restore the wait pointer is still up.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  return true;
}

void restoreBusyCursor() {
  if (QGuiApplication::instance() != nullptr) QGuiApplication::restoreOverrideCursor();
}

void setHandCursor(QWidget* widget, bool hand) {
  if (widget == nullptr) return;
  // Unsetting, rather than setting an arrow, lets the widget take its parent's pointer again.
  if (hand)
    widget->setCursor(QCursor(Qt::PointingHandCursor));
  else
    widget->unsetCursor();
}

void setWindowCursor(QWidget* widget, CursorShape shape) {
  if (widget == nullptr) return;
  switch (shape) {
    case CursorShape::Arrow: widget->setCursor(Qt::ArrowCursor); break;
    case CursorShape::Hand: widget->setCursor(Qt::PointingHandCursor); break;
    case CursorShape::SizeWE: widget->setCursor(Qt::SizeHorCursor); break;
    case CursorShape::SizeNS: widget->setCursor(Qt::SizeVerCursor); break;
  }
}

void setWindowCursor(QWidget* widget, const QCursor& cursor) {
  if (widget) widget->setCursor(cursor);
}

}  // namespace gui
