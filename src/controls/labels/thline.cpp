// The coloured line.
#include "controls/labels/thline.h"

#include "controls/kit/owner_drawn.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"

namespace controls {

// Paints a resource dialog's label or custom control as a solid block of nColor: HandleEvent
// offers each message to ownerDrawnPaint, which is given Paint to draw with, and what stays
// unanswered goes to TControl.
std::shared_ptr<THLine> THLine::Redefine(TWindow& oWnd, int nId, gui::Color colour) {
  auto l = std::make_shared<THLine>();
  l->bindResource(oWnd, nId, {gui::ControlKind::Label, gui::ControlKind::Custom}, "HLINE");
  l->nColor = colour;
  if (auto* c = l->controlWidget()) c->setText("");
  oWnd.AddControl(l);
  return l;
}

// Rect takes top, left, bottom, right, hence the height before the width.
void THLine::Paint(gui::DeviceContext& dc) { dc.fillSolidRect(gui::Rect{1, 1, nHeight(), nWidth()}, nColor); }

std::optional<gui::LResult> THLine::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (auto painted = ownerDrawnPaint(nMsg, nWParam, [this](gui::DeviceContext& dc) { Paint(dc); })) return painted;
  return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
