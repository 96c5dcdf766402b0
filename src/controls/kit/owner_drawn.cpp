// The shared part of the owner-drawn controls (contract in owner_drawn.h).
#include "controls/kit/owner_drawn.h"

#include <algorithm>

#include "gui/device_context.h"

namespace controls {

gui::Bitmap renderOffscreen(int width, int height, gui::Color background,
                            const std::function<void(gui::DeviceContext&)>& paint) {
  gui::Bitmap bmp(std::max(1, width), std::max(1, height), background);
  {
    gui::DeviceContext dc(bmp);  // done painting before the picture is handed on
    paint(dc);
  }
  return bmp;
}

void TOwnerDrawn::Display(gui::DeviceContext& dc) { dc.drawBitmap(render(), 0, 0); }

void TOwnerDrawn::ReSize(int, int) { passOn(); }
void TOwnerDrawn::LButtonDown(int, int) { passOn(); }
void TOwnerDrawn::LButtonUp(int, int) { passOn(); }
void TOwnerDrawn::MouseMove(int, int) { passOn(); }
void TOwnerDrawn::MouseLeave() { passOn(); }

// The hook runs with a fresh pass-on flag; a hook may send messages to its own window (a repaint),
// so the flag of the message around it is kept.
template <class Hook>
std::optional<gui::LResult> TOwnerDrawn::answer(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam, Hook&& hook) {
  const bool outer = lPassOn_;
  lPassOn_ = false;
  hook();
  const bool passed = lPassOn_;
  lPassOn_ = outer;
  if (passed) return TControl::HandleEvent(nMsg, nWParam, nLParam);
  return 0;
}

std::optional<gui::LResult> TOwnerDrawn::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  const int row = gui::yOfLParam(nLParam), col = gui::xOfLParam(nLParam);
  switch (nMsg) {
    case gui::WM_ERASEBKGND:
      return 1;
    case gui::WM_PAINT:
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) Display(*dc);
      return 0;
    case gui::WM_SIZE:
      return answer(nMsg, nWParam, nLParam, [&] { ReSize(gui::loWord(nLParam), gui::hiWord(nLParam)); });
    case gui::WM_LBUTTONDOWN:
      // The window keeps the mouse until the release (the window system's capture on a press), so
      // the release comes here also when it happens outside.
      lMouseDown_ = true;
      return answer(nMsg, nWParam, nLParam, [&] { LButtonDown(row, col); });
    case gui::WM_LBUTTONUP: {
      const bool click = lMouseDown_ && isInside(row, col);
      lMouseDown_ = false;
      return answer(nMsg, nWParam, nLParam, [&] {
        LButtonUp(row, col);
        if (click) Clicked();
      });
    }
    case gui::WM_MOUSEMOVE:
      return answer(nMsg, nWParam, nLParam, [&] {
        if (!lMouseOver_) {
          lMouseOver_ = true;
          MouseEnter();
        }
        MouseMove(row, col);
      });
    case gui::WM_MOUSELEAVE:
      lMouseOver_ = false;
      return answer(nMsg, nWParam, nLParam, [&] { MouseLeave(); });
    default:
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
  }
}

}  // namespace controls
