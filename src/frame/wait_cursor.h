// The wait cursor (CursorWait / CursorArrow of the kit) while a routine works, as a scope.
#pragma once

namespace frame {

// Shows the wait cursor while it lives, when the program has a window kit running; nothing otherwise.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool shown_ = false;
};

}  // namespace frame
