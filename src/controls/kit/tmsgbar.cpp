// The message bar of a window (contract in tmsgbar.h).
#include "controls/kit/tmsgbar.h"

#include <algorithm>

#include "controls/kit/control_placement.h"
#include "controls/kit/owner_drawn.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/system_metrics.h"
#include "gui/text_layout.h"
#include "gui/window.h"

namespace controls {

// Creates a one-line text strip at the foot of a window and paints it. New attaches a window of
// zero size, registers the bar with its owner, and only then calls Adjust, which does nothing
// without both owner and widget. SetMsg changes the stored message and asks for a refresh;
// painting arrives through HandleEvent and reads the text at that moment.
std::shared_ptr<TMsgBar> TMsgBar::New(TWindow& oWnd, std::string_view cPrompt, bool lCentered) {
  auto bar = std::make_shared<TMsgBar>();
  bar->oWnd(&oWnd);
  bar->cMsgDef = std::string(cPrompt);
  bar->lCentered = lCentered;
  gui::Window* window = newControlWindow(oWnd, 0, 0, 0, 0);  // Adjust places it
  bar->attach(window, true);
  addNumberedControl(oWnd, bar);
  oWnd.oMsgBar(bar);
  bar->Adjust();
  window->show();
  return bar;
}

void TMsgBar::SetMsg(std::string_view cText) {
  // Setting the same text again costs no repaint.
  if (msg_ == cText) return;
  msg_ = std::string(cText);
  Refresh();
}

void TMsgBar::Adjust() {
  QWidget* owner = oWnd() ? oWnd()->widget() : nullptr;
  if (!owner || !widget_) return;
  // An owner 300 pixels high puts the top at 278; one lower than the bar gets top 0, not a
  // negative one.
  widget_->setGeometry(0, std::max(0, owner->height() - kHeight), owner->width(), kHeight);
}

void TMsgBar::Paint(gui::DeviceContext& dc) {
  const int w = nWidth(), h = nHeight();
  dc.fillSolidRect({0, 0, h, w}, gui::getSysColor(gui::COLOR_BTNFACE));
  dc.drawEdge({2, 2, h - 2, w - 2}, gui::BDR_SUNKENOUTER);
  const gui::Font old = dc.selectFont(gui::Font(gui::LogFont{gui::kDefaultGuiFontFace, gui::kDefaultGuiFontHeight}));
  dc.setBkMode(gui::BkMode::Transparent);
  dc.setTextColor(gui::getSysColor(gui::COLOR_BTNTEXT));
  // Rectangles run top, left, bottom, right, so the text keeps 6 pixels from either side.
  gui::Rect text{2, 6, h - 2, w - 6};
  (void)dc.drawText(shownText(), text,
                    (lCentered ? gui::DT_CENTER : gui::DT_LEFT) | gui::DT_SINGLELINE | gui::DT_VCENTER |
                        gui::DT_NOPREFIX | gui::DT_END_ELLIPSIS);
  (void)dc.selectFont(old);
}

std::optional<gui::LResult> TMsgBar::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  // Messages that ownerDrawnPaint leaves unanswered go on to TControl.
  if (auto answer = ownerDrawnPaint(nMsg, nWParam, [this](gui::DeviceContext& dc) { Paint(dc); })) return answer;
  return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
