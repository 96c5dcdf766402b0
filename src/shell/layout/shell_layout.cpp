// The shell's layout arithmetic (contract in shell_layout.h).
#include "shell/layout/shell_layout.h"

#include <algorithm>

namespace shell {

namespace {
int atLeastZero(int n) { return std::max(0, n); }
}  // namespace

gui::Rect foldedPinButton(int stripWidth) { return {4, stripWidth - 21, 21, stripWidth - 4}; }

ShellLayout layoutShell(const ShellLayoutInput& in) {
  ShellLayout out;
  const int w = atLeastZero(in.clientWidth);
  const int h = atLeastZero(in.clientHeight);
  if (!in.hasLeftPanel) {
    out.tabs = {atLeastZero(h - kTabStripLift), 0, w, kTabStripHeight};
    return out;
  }
  const int splitterLeft = in.folded ? kFoldedSplitterColumn : kSplitterColumn;
  // The frame gives the panel everything left of the splitter.
  out.panel = {0, 0, splitterLeft, h};
  out.splitter = {0, splitterLeft, kSplitterWidth, h};
  if (in.folded) {
    out.pinButton = foldedPinButton(splitterLeft);
    out.stripCaption = splitterLeft >= kStripCaptionWidth;
  } else {
    const int bottom = std::min(atLeastZero(in.bottomHeight), atLeastZero(h - kTitleHeight));
    out.title = {0, 0, splitterLeft, std::min(kTitleHeight, h)};
    if (bottom > 0) out.bottom = {h - bottom, 0, splitterLeft, bottom};
    out.inner = {out.title.height, 0, splitterLeft, atLeastZero(h - out.title.height - bottom)};
    out.menuWidth = out.inner.width;
  }
  // The strip starts right of the splitter and ends at the client's right edge. (Subtracting both
  // edges of the splitter from the width, as it once did, left it 216 pixels short of the edge until
  // the frame's first resize fitted it again.)
  const int column = kTabStripColumn;
  out.tabs = {atLeastZero(h - kTabStripLift), column, atLeastZero(w - column), kTabStripHeight};
  return out;
}

controls::Placement WNDADJCLIENT(const AdjustBars& b) {
  int top = b.hasTop ? b.topHeight + 1 + (b.topIsToolbar ? 2 : 0) : 0;
  int bottom = (b.hasBottom && b.bottomVisible) ? b.bottomHeight : 0;
  int left = b.hasLeft ? b.leftWidth - 1 : 0;
  int right = b.hasRight ? b.rightWidth : 0;
  const int W = b.parentWidth;
  const int H = b.parentHeight;
  if (b.bevel > 0) {
    top += b.bevel;
    bottom += b.bevel;
    left += b.bevel;
    right += b.bevel;
    return {top, left, atLeastZero(W - left - right), atLeastZero(H - top - bottom)};
  }
  const int topBarRow = b.hasTop ? 1 : 0;
  if (b.parentIsTopLevel) {
    const int a = (!b.hasTop && !b.mdi) ? 1 : 0;
    const int c = b.hasTop ? 2 - (b.mdi ? 1 : 0) : 1;
    return {top - c, left - 1, atLeastZero(W - left - right + 2),
            atLeastZero(H - top + topBarRow - bottom + a + 3 - (b.mdi ? 2 : 1))};
  }
  return {top - (b.hasTop ? 2 : 0), left, atLeastZero(W - left - right),
          atLeastZero(H - top + topBarRow - bottom + 1)};
}

controls::Placement WNDADJTOP(int parentWidth, int barHeight) { return {0, 1, parentWidth + 2, barHeight}; }

}  // namespace shell
