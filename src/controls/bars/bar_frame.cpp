// The main frame as the bars see it (contract in bar_frame.h).
#include "controls/bars/bar_frame.h"

#include "controls/kit/twindow.h"

namespace controls {

namespace {
TWindow*& current() {
  static TWindow* frame = nullptr;
  return frame;
}
bool& canFullScreen() {
  static bool allowed = false;
  return allowed;
}
}  // namespace

BarFrame* barFrameOf(TWindow* oWnd) { return dynamic_cast<BarFrame*>(oWnd); }

TWindow* currentBarFrame() { return current(); }
void setCurrentBarFrame(TWindow* oFrame) { current() = oFrame; }

bool CANFULLSCREEN(std::optional<bool> lNew) {
  if (lNew) canFullScreen() = *lNew;
  return canFullScreen();
}

}  // namespace controls
