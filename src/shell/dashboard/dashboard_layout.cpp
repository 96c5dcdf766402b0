// The dashboard's eight layouts (contract in dashboard_layout.h).
#include "shell/dashboard/dashboard_layout.h"

#include <algorithm>

namespace shell {

// Works out the rectangles of up to four dashboard panels by plain arithmetic, with no state kept
// between calls. dashboardLayout enlarges a small client area to its minimum, takes off the
// margins, and then either gives the whole area to a maximised panel, hides the panels when
// panelsOfLayout asks for more than exist, or fills the cells of the chosen layout. A layout
// number outside 1 to 8 counts as layout 1 in both functions.
int panelsOfLayout(int nDashStyle) {
  static constexpr int kNeed[] = {1, 4, 2, 2, 3, 3, 3, 3};
  return nDashStyle >= 1 && nDashStyle <= 8 ? kNeed[nDashStyle - 1] : 1;
}

std::array<std::optional<controls::Placement>, 4> dashboardLayout(int nDashStyle, int nPanels, int nClientWidth,
                                                                  int nClientHeight, int nMaximizado,
                                                                  const DashboardMargins& m) {
  std::array<std::optional<controls::Placement>, 4> out;
  if (nPanels <= 0) return out;
  const int bottom = std::max(nClientHeight, 226);
  const int right = std::max(nClientWidth, 294);
  const int T = m.top;
  const int L = m.left;
  const int W = right - m.right - L;
  const int H = bottom - m.bottom - 60 - T;
  // At the minimum size with the default margins, W = 294 - 31 - 30 = 233 and H = 226 - 30 - 60 -
  // 32 = 104, so w = 116 and h = 52, and the top left cell is 109 x 45.
  const int w = W / 2;
  const int h = H / 2;
  auto at = [](int top, int left, int width, int height) { return controls::Placement{top, left, width, height}; };
  // A number beyond the existing panels is ignored: 3 with two panels goes on to the normal
  // layout.
  if (nMaximizado >= 1 && nMaximizado <= std::min(nPanels, 4)) {
    out[static_cast<std::size_t>(nMaximizado - 1)] = at(T, L, W, H);
    return out;
  }
  const int count = std::min(nPanels, 4);
  // Every existing panel starts off view and the switch overwrites those in use, so surplus panels
  // stay hidden; entries for panels that do not exist stay nullopt.
  for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = at(-10, -10, -10, -10);
  if (nPanels < panelsOfLayout(nDashStyle)) return out;
  const controls::Placement topLeft = at(T, L, w - 7, h - 7);
  const controls::Placement topRight = at(T, L + w + 8, w - 8, h - 7);
  const controls::Placement bottomLeft = at(T + h + 8, L, w - 7, h - 8);
  const controls::Placement bottomRight = at(T + h + 8, L + w + 7, w - 8, h - 8);
  switch (nDashStyle) {
    case 2:
      out[0] = topLeft;
      out[1] = topRight;
      out[2] = bottomLeft;
      out[3] = bottomRight;
      break;
    case 3:
      out[0] = at(T, L, W, h - 7);
      out[1] = at(T + h + 8, L, W, h - 8);
      break;
    case 4:
      out[0] = at(T, L, w - 7, H);
      out[1] = at(T, L + w + 8, w - 8, H);
      break;
    case 5:
      out[0] = topLeft;
      out[1] = at(T, L + w + 8, w - 8, H);
      out[2] = bottomLeft;
      break;
    case 6:
      out[0] = at(T, L, w - 7, H);
      out[1] = topRight;
      out[2] = bottomRight;
      break;
    case 7:
      out[0] = at(T, L, W, h - 7);
      out[1] = bottomLeft;
      out[2] = bottomRight;
      break;
    case 8:
      out[0] = topLeft;
      out[1] = topRight;
      out[2] = at(T + h + 8, L, W, h - 8);
      break;
    default:  // 1
      out[0] = at(T, L, W, H);
      break;
  }
  return out;
}

}  // namespace shell
