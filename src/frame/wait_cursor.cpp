// The wait cursor as a scope (contract in wait_cursor.h).
#include "frame/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace frame {

WaitCursor::WaitCursor() {
  if (QGuiApplication::instance() != nullptr) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    shown_ = true;
  }
}

WaitCursor::~WaitCursor() {
  if (shown_ && QGuiApplication::instance() != nullptr) QGuiApplication::restoreOverrideCursor();
}

}  // namespace frame
