// The transparent label.
#include "controls/labels/tsaytranspex.h"

#include "controls/kit/owner_drawn.h"
#include "controls/kit/tfont.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"

namespace controls {

// Draws a dialog label's caption itself on a transparent background. Redefine binds the control
// and stores the caption, colour, font and alignment; Paint, handed by HandleEvent to
// ownerDrawnPaint, reads them at each painting, so a changed value shows at the next one.
std::shared_ptr<TSayTranspEx> TSayTranspEx::Redefine(TWindow& oWnd, int nId, std::string_view caption,
                                                     gui::Color clrText, std::shared_ptr<TFont> font, bool right,
                                                     unsigned align) {
  auto s = std::make_shared<TSayTranspEx>();
  s->bindResource(oWnd, nId, {gui::ControlKind::Label, gui::ControlKind::Custom}, "SAYTRANSPEX");
  s->cCaption(std::string(caption));
  s->nClrText(clrText);
  s->oFont(std::move(font));
  s->lRight = right;
  s->nAlign = align;
  s->lTransparente = true;
  // The label's own painting would write the text a second time.
  if (auto* c = s->controlWidget()) c->setText("");
  oWnd.AddControl(s);
  return s;
}

unsigned TSayTranspEx::drawFlags() const {
  // lRight wins over nAlign: with both given, nAlign is ignored and the text is not word-wrapped.
  if (lRight) return gui::DT_RIGHT;
  if (nAlign != 0) return nAlign;
  return gui::DT_WORDBREAK;
}

void TSayTranspEx::SetText(std::string_view text) {
  cCaption(std::string(text));
  // Only asks for a repaint; when bGet is set, that painting replaces the text just stored.
  if (widget()) widget()->update();
}

void TSayTranspEx::Paint(gui::DeviceContext& dc) {
  // Asked at each painting and stored, so cCaption() then returns the text being drawn.
  if (bGet) cCaption(bGet(*this));
  static const gui::Font guiFont;
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(nClrText() == gui::kNoColor ? 0 : nClrText());
  const gui::Font previous = dc.selectFont(oFont() ? oFont()->font() : guiFont);
  gui::Rect area{0, 0, nHeight(), nWidth()};
  dc.drawText(cCaption(), area, drawFlags());
  dc.selectFont(previous);
}

std::optional<gui::LResult> TSayTranspEx::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (auto painted = ownerDrawnPaint(nMsg, nWParam, [this](gui::DeviceContext& dc) { Paint(dc); })) return painted;
  return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
