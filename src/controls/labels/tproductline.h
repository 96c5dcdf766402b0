// TProductLine: the product's name and its product line written on one text baseline, the name in
// the product's colour (NCLRTEXTPRODUCT) by default.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/kit/tcontrol.h"
#include "gui/font.h"

namespace gui {
class DeviceContext;
}

namespace controls {

class TFont;

// BASETEXT(dc, font): {text height, descent} of the font.
struct BaseText {
  int height = 0;
  int descent = 0;
};
BaseText BASETEXT(const gui::Font& font);

class TProductLine : public TControl {
 public:
  std::string className() const override { return "TPRODUCTLINE"; }

  std::string cProducto;
  std::string cLinea;
  std::shared_ptr<TFont> oFontProducto;
  std::shared_ptr<TFont> oFontLinea;

  static std::shared_ptr<TProductLine> New(int nTop, int nLeft, int nWidth, int nHeight, TWindow& oWnd,
                                           std::string_view cProducto, std::string_view cLinea,
                                           std::shared_ptr<TFont> oFontProducto, std::shared_ptr<TFont> oFontLinea,
                                           gui::Color nClrText = 0, bool lTransparent = true);
  static std::shared_ptr<TProductLine> Redefine(TWindow& oWnd, int nId, std::string_view cProducto,
                                                std::string_view cLinea, std::shared_ptr<TFont> oFontProducto,
                                                std::shared_ptr<TFont> oFontLinea, gui::Color nClrText = 0,
                                                bool lTransparent = true);

  // The product at the top left, the line after it and " ", both on the product's baseline.
  void Paint(gui::DeviceContext& dc);
  // Where the line is written: {left, top}.
  gui::Point linePosition() const;
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

 private:
  const gui::Font& productFont() const;
  const gui::Font& lineFont() const;
};

}  // namespace controls
