// TPanel, the window kit's plain container control: controls hung on its four sides (oTop,
// oBottom, oLeft, oRight) and one that fills the rest (oClient), placed again whenever it is sized
// (AdjClient). The shell's panel (TPanelC) is one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "controls/kit/tcontrol.h"

namespace controls {

class TPanel : public TControl {
 public:
  std::string className() const override { return "TPANEL"; }

  // ---- Data ----
  std::shared_ptr<TWindow> oTop;     // across the top, its own height
  std::shared_ptr<TWindow> oBottom;  // across the foot, its own height
  std::shared_ptr<TWindow> oLeft;    // down the left between them, its own width
  std::shared_ptr<TWindow> oRight;   // down the right between them, its own width
  std::shared_ptr<TWindow> oClient;  // the rest

  // New (top, left, bottom, right, parent): a visible child window of the parent, in pixels.
  static std::shared_ptr<TPanel> New(int nTop, int nLeft, int nBottom, int nRight, TWindow& oWnd);

  // AdjClient: every side control that is visible in its place, the client control in what is left.
  void AdjClient();
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

}  // namespace controls
