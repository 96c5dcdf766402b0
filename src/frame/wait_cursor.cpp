// The wait cursor as a scope (contract in wait_cursor.h).
#include "frame/wait_cursor.h"

#include "gui/cursors.h"
#include "os/worker.h"

namespace frame {

// A worker has no screen of its own (os/worker.h).
WaitCursor::WaitCursor() : shown_(!os::inWorker() && gui::showBusyCursor()) {}

WaitCursor::~WaitCursor() {
  if (shown_) gui::restoreBusyCursor();
}

}  // namespace frame
