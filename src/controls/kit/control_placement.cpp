// The window and the number of a control made in code (contract in control_placement.h).
#include "controls/kit/control_placement.h"

#include <algorithm>

#include "controls/kit/tcontrol.h"
#include "gui/brush.h"
#include "gui/window.h"

namespace controls {

gui::Window* newControlWindow(TWindow& owner, int nTop, int nLeft, int nWidth, int nHeight, bool lHollow) {
  auto* window = new gui::Window(owner.widget());
  window->setGeometry(nLeft, nTop, std::max(0, nWidth), std::max(0, nHeight));
  if (lHollow) window->setBackground(gui::Brush::hollow());
  return window;
}

void addNumberedControl(TWindow& owner, const std::shared_ptr<TControl>& control) {
  control->nId = 100 + static_cast<int>(owner.aControls().size());
  owner.AddControl(control);
}

}  // namespace controls
