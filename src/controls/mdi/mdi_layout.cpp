// The frame's layout arithmetic (contract in mdi_layout.h).
#include "controls/mdi/mdi_layout.h"

#include <algorithm>

#include "base/text.h"

namespace controls {

// A frame of 1000 x 700 with a menu of 20, a top bar of 80, a left window of 150 and a bottom bar
// of 30 gives top 100, left 150, width 850 and height 570. Bars larger than the frame give a size
// of 0, not a negative one.
Placement mdiClientArea(const FrameBars& b) {
  if (b.fullScreen) return {0, 0, b.frameWidth, b.frameHeight};
  const int top = b.menuHeight + b.topBar;
  const int left = b.leftWindow;
  return {top, left, std::max(0, b.frameWidth - b.leftWindow - b.rightWindow),
          std::max(0, b.frameHeight - top - b.bottomBar)};
}

MdiLayout layoutMdi(const MdiLayoutInput& in) {
  MdiLayout out;
  if (in.look == LookKind::Classic) return out;
  const int rw = in.clientWidth;
  const int rh = in.clientHeight;
  // This left edge serves the tabs and the dashboard; the document windows may get another below,
  // when there is a left panel.
  int left = (in.fullScreen || in.look == LookKind::Look2010 || !in.hasSplitter) ? 0 : in.splitterRight;
  const int t = in.hasTabs ? in.tabHeight : 0;

  out.tabsVisible = in.hasTabs && in.tabItems > 0;
  if (out.tabsVisible) out.tabs = {rh - t, left, rw - left, t};
  if (in.hasDashboard) out.dashboard = {-1, left, rw - left, rh - (out.tabsVisible ? t : 0)};

  if (in.hasActive && in.children > 0) {
    if (in.hasLeftPanel) left = (in.hasSplitter && in.splitterVisible) ? in.splitterRight : 0;
    const int n = in.children;
    // The children always leave the strip's height free, also while it is hidden.
    if (in.mosaic && in.mosaicHorizontal) {
      const int h = (rh - t) / n;
      // With 630 pixels, a strip of 30 and three windows, h is 200: tops are -1, 199 and 399, each
      // 201 high, so neighbours share one pixel row. Pixels left over by the division stay free at
      // the end.
      for (int i = 0; i < n; ++i) out.children.push_back({i * h - 1, left - 1, rw - left + 1, h + 1});
    } else if (in.mosaic) {
      const int w = (rw - left) / n;
      for (int i = 0; i < n; ++i) out.children.push_back({-1, left + i * w - 1, w + 1, rh - t + 1});
    } else {
      for (int i = 0; i < n; ++i) out.children.push_back({-1, left - 1, rw - left + 2, rh - t + 2});
    }
  }
  out.splitterHeight = rh;
  out.leftPanel = {0, 0, in.splitterLeft, rh};
  return out;
}

Placement newChildPlacement(int splitterRight, int frameWidth, int frameHeight) {
  const int top = -1;
  const int left = splitterRight - 1;
  const int bottom = frameHeight - 47 + 1;
  const int right = frameWidth + 1;
  return {top, left, right - left, bottom - top};
}

std::string tabPrompt(std::string_view caption) {
  std::string text(caption);
  // Only one digit goes: "1 Orders" becomes "Orders", but "12 Orders" becomes "2 Orders".
  if (!text.empty() && text[0] >= '1' && text[0] <= '9') text.erase(0, 1);
  return base::allTrim(text);
}

bool windowChooserEnabled(int children, bool chooserOpen) { return children > 1 && !chooserOpen; }

}  // namespace controls
