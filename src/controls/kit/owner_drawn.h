// The kit's owner-drawn controls (bar buttons, bars, tab strips, check lists, tooltips, the shell's
// bars and menus) paint every pixel of themselves into an offscreen picture and copy it to the screen
// in one piece: nothing flickers, and tests look at the same picture. TOwnerDrawn is what they share:
// the paint messages, the resize, and the mouse bookkeeping (press, release inside or outside, hover
// enter and leave), each calling a hook the control overrides with its own reaction.
#pragma once

#include <functional>
#include <optional>

#include "controls/kit/tcontrol.h"
#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/messages.h"

namespace gui {
class DeviceContext;
}

namespace controls {

// A picture of width x height (at least 1 x 1) filled with `background`, then painted by `paint`.
gui::Bitmap renderOffscreen(int width, int height, gui::Color background,
                            const std::function<void(gui::DeviceContext&)>& paint);

// The paint messages of an owner-drawn control: WM_ERASEBKGND is answered 1 (the picture covers
// every pixel, nothing is erased under it) and WM_PAINT hands the window's device context to `paint`
// (which copies the control's picture) and is answered 0. Any other message: nullopt, for the
// control's own handling.
template <class Paint>
std::optional<gui::LResult> ownerDrawnPaint(unsigned nMsg, gui::WParam nWParam, Paint&& paint) {
  if (nMsg == gui::WM_ERASEBKGND) return 1;
  if (nMsg != gui::WM_PAINT) return std::nullopt;
  if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) paint(*dc);
  return 0;
}

// A control that paints itself whole. Its window procedure (HandleEvent) answers:
//   WM_ERASEBKGND  1: the picture covers every pixel, nothing is erased under it;
//   WM_PAINT       Display(): the picture of render() copied to the window; answered 0;
//   WM_SIZE        ReSize(width, height);
//   WM_LBUTTONDOWN LButtonDown(row, col), the mouse then held by the control until the release;
//   WM_LBUTTONUP   LButtonUp(row, col), then Clicked() when the press was on the control and the
//                  release is inside it (a release outside is no click);
//   WM_MOUSEMOVE   MouseEnter() on the first move over the control since it was left, then
//                  MouseMove(row, col);
//   WM_MOUSELEAVE  MouseLeave().
// A hook that reacts answers its message 0 (taken). The defaults, and a hook that calls passOn(),
// hand the message on to the window's own handling (the clauses bLClicked, bResized, ...), as
// the kit's controls do with a message they leave to their window.
class TOwnerDrawn : public TControl {
 public:
  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;

  // The control's picture, of its window's size.
  virtual gui::Bitmap render() = 0;
  // The window's device context gets the picture.
  virtual void Display(gui::DeviceContext& dc);

  // ---- Hooks (rows and columns are pixels of the control's window) ----
  virtual void ReSize(int nWidth, int nHeight);
  virtual void LButtonDown(int nRow, int nCol);
  virtual void LButtonUp(int nRow, int nCol);
  virtual void Clicked() {}
  virtual void MouseEnter() {}
  virtual void MouseMove(int nRow, int nCol);
  virtual void MouseLeave();

  // Between the first move over the control and the mouse leaving it.
  bool isMouseOver() const { return lMouseOver_; }
  // Between a press on the control and its release.
  bool isMouseDown() const { return lMouseDown_; }
  // The point is inside the control's window.
  bool isInside(int nRow, int nCol) const { return nRow >= 0 && nRow < nHeight() && nCol >= 0 && nCol < nWidth(); }

 protected:
  // Called by a hook: its message goes on to the window's own handling after the hook.
  void passOn() { lPassOn_ = true; }

 private:
  template <class Hook>
  std::optional<gui::LResult> answer(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam, Hook&& hook);
  bool lMouseOver_ = false;
  bool lMouseDown_ = false;
  bool lPassOn_ = false;
};

}  // namespace controls
