// The wait cursor as a scope (contract in wait_cursor.h).
#include "frame/wait_cursor.h"

#include "gui/cursors.h"

namespace frame {

// The kit says whether anything may be shown (a worker of the program may not).
WaitCursor::WaitCursor() : shown_(gui::showBusyCursor()) {}

WaitCursor::~WaitCursor() {
  if (shown_) gui::restoreBusyCursor();
}

}  // namespace frame
