// The window kit's container panel (contract in tpanel.h).
#include "controls/bars/tpanel.h"

#include <algorithm>

#include "controls/kit/control_placement.h"
#include "gui/messages.h"
#include "gui/window.h"

namespace controls {

// Builds a child window whose size drives the placement of the controls hung on it. Each WM_SIZE
// runs AdjClient and then calls bResized, so that callback finds the children already placed. A
// side control that is assigned, shown or hidden afterwards changes the layout only when AdjClient
// runs again.
std::shared_ptr<TPanel> TPanel::New(int nTop, int nLeft, int nBottom, int nRight, TWindow& oWnd) {
  auto p = std::make_shared<TPanel>();
  p->oWnd(&oWnd);
  gui::Window* window = newControlWindow(oWnd, nTop, nLeft, nRight - nLeft, nBottom - nTop);
  p->attach(window, true);
  addNumberedControl(oWnd, p);
  window->show();
  return p;
}

void TPanel::AdjClient() {
  const int w = nWidth();
  const int h = nHeight();
  auto shown = [](const std::shared_ptr<TWindow>& c) { return c && c->IsVisible(); };
  int top = 0, bottom = h, left = 0, right = w;
  if (shown(oTop)) {
    oTop->Move(0, 0, w, oTop->nHeight());
    top = std::min(h, oTop->nHeight());
  }
  if (shown(oBottom)) {
    // The foot gets only the rows the top has left. With h 100, a top of 30 and a foot of 90, bh
    // is min(90, 70) = 70: the foot starts at row 30 with its full height, is cut by the panel's
    // edge, and middle becomes 0.
    const int bh = std::min(oBottom->nHeight(), std::max(0, h - top));
    oBottom->Move(h - bh, 0, w, oBottom->nHeight());
    bottom = h - bh;
  }
  const int middle = std::max(0, bottom - top);
  if (shown(oLeft)) {
    oLeft->Move(top, 0, oLeft->nWidth(), middle);
    left = std::min(w, oLeft->nWidth());
  }
  if (shown(oRight)) {
    const int rw = std::min(oRight->nWidth(), std::max(0, w - left));
    oRight->Move(top, w - rw, oRight->nWidth(), middle);
    right = w - rw;
  }
  if (oClient) oClient->Move(top, left, std::max(0, right - left), middle);
}

std::optional<gui::LResult> TPanel::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  if (nMsg == gui::WM_SIZE) {
    AdjClient();
    if (bResized) bResized(nWidth(), nHeight());
    return 0;
  }
  return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace controls
