// The wait cursor as a scope (contract in wait_cursor.h).
#include "frame/wait_cursor.h"

#include "gui/cursors.h"

namespace frame {

WaitCursor::WaitCursor() : shown_(gui::showBusyCursor()) {}

WaitCursor::~WaitCursor() {
  if (shown_) gui::restoreBusyCursor();
}

}  // namespace frame
