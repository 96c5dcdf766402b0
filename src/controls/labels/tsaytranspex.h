// TSayTranspEx: a transparent label of a resource dialog: its text drawn straight on whatever lies
// behind it, right-aligned, with given alignment flags, or word-wrapped.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tcontrol.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TFont;

class TSayTranspEx : public TControl {
 public:
  std::string className() const override { return "TSAYTRANSPEX"; }

  bool lRight = false;
  unsigned nAlign = 0;  // DrawText flags; 0: word-wrapped
  std::function<std::string(TSayTranspEx&)> bGet;  // when set, its answer is the caption

  static std::shared_ptr<TSayTranspEx> Redefine(TWindow& oWnd, int nId, std::string_view cCaption = {},
                                                gui::Color nClrText = 0, std::shared_ptr<TFont> oFont = {},
                                                bool lRight = false, unsigned nAlign = 0);
  // The DrawText flags the text is drawn with.
  unsigned drawFlags() const;
  void Paint(gui::DeviceContext& dc);
  void SetText(std::string_view cText) override;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
};

}  // namespace controls
