// The product line label.
#include "controls/labels/tproductline.h"

#include "controls/kit/control_placement.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"

namespace controls {

// Writes two texts in two fonts on a control that paints itself. New makes the control's window,
// while Redefine takes a control of a resource dialog; both store the texts, fonts and colour,
// which Paint reads at each painting. BASETEXT supplies the font measures from which linePosition
// works out where the second text goes, and HandleEvent tries ownerDrawnPaint first and leaves the
// rest to TControl.
BaseText BASETEXT(const gui::Font& font) { return {font.metrics().height, font.metrics().descent}; }

namespace {
const gui::Font& fontOr(const std::shared_ptr<TFont>& font) {
  // Built at the first call and kept until the program ends, so a reference to it stays valid
  // after the return.
  static const gui::Font fallback;
  return font ? font->font() : fallback;
}
}  // namespace

const gui::Font& TProductLine::productFont() const { return fontOr(oFontProducto); }
const gui::Font& TProductLine::lineFont() const { return fontOr(oFontLinea); }

std::shared_ptr<TProductLine> TProductLine::New(int nTop, int nLeft, int nWidth, int nHeight, TWindow& oWnd,
                                                std::string_view producto, std::string_view linea,
                                                std::shared_ptr<TFont> fontProducto, std::shared_ptr<TFont> fontLinea,
                                                gui::Color clrText, bool lTransparent) {
  auto p = std::make_shared<TProductLine>();
  p->oWnd(&oWnd);
  p->cProducto = std::string(producto);
  p->cLinea = std::string(linea);
  p->oFontProducto = std::move(fontProducto);
  p->oFontLinea = std::move(fontLinea);
  p->nClrText(clrText);
  p->lTransparente = lTransparent;
  p->attach(newControlWindow(oWnd, nTop, nLeft, nWidth, nHeight), true);
  addNumberedControl(oWnd, p);
  return p;
}

std::shared_ptr<TProductLine> TProductLine::Redefine(TWindow& oWnd, int nId, std::string_view producto,
                                                     std::string_view linea, std::shared_ptr<TFont> fontProducto,
                                                     std::shared_ptr<TFont> fontLinea, gui::Color clrText,
                                                     bool lTransparent) {
  auto p = std::make_shared<TProductLine>();
  p->bindResource(oWnd, nId, {gui::ControlKind::Label, gui::ControlKind::Custom}, "PRODUCTLINE");
  p->cProducto = std::string(producto);
  p->cLinea = std::string(linea);
  p->oFontProducto = std::move(fontProducto);
  p->oFontLinea = std::move(fontLinea);
  p->nClrText(clrText);
  p->lTransparente = lTransparent;
  // The template's own text would be written over the painting.
  if (auto* c = p->controlWidget()) c->setText("");
  oWnd.AddControl(p);
  return p;
}

gui::Point TProductLine::linePosition() const {
  const BaseText product = BASETEXT(productFont());
  const BaseText line = BASETEXT(lineFont());
  // The blank is measured in the product's font. With a product font 30 high and a descent of 6
  // the baseline lies at 24; a line font 16 high with a descent of 3 has its own at 13, so the
  // line's top goes to 11. A line font reaching higher above its baseline than the product's gives
  // a negative top.
  return {productFont().textWidth(cProducto + " "), (product.height - product.descent) - (line.height - line.descent)};
}

void TProductLine::Paint(gui::DeviceContext& dc) {
  dc.setBkMode(gui::BkMode::Transparent);
  // An unset colour is painted as 0, black.
  dc.setTextColor(nClrText() == gui::kNoColor ? 0 : nClrText());
  const gui::Font previous = dc.selectFont(productFont());
  dc.textOut(0, 0, cProducto);
  // Measured from the fonts themselves, so the font selected in dc at this point does not matter.
  const gui::Point at = linePosition();
  dc.selectFont(lineFont());
  dc.textOut(at.x, at.y, cLinea);
  // Gives the context back the font it came with.
  dc.selectFont(previous);
}

std::optional<gui::LResult> TProductLine::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  // Never erased: the window's background shows through the transparent text.
  if (auto painted = ownerDrawnPaint(nMsg, nWParam, [this](gui::DeviceContext& dc) { Paint(dc); })) return painted;
  return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
