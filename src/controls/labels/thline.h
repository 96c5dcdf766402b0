// THLine: a thin line of one colour on a resource dialog (the control's whole client area but its
// first row and column).
#pragma once

#include <memory>
#include <string>

#include "controls/kit/tcontrol.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class THLine : public TControl {
 public:
  std::string className() const override { return "THLINE"; }

  gui::Color nColor = 0;

  static std::shared_ptr<THLine> Redefine(TWindow& oWnd, int nId, gui::Color nColor = 0);
  // Fills from (1, 1) to the bottom right of the client area.
  void Paint(gui::DeviceContext& dc);
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

}  // namespace controls
