// Where the in-window dashboard (TExplorerBar) puts its up to four panels for each of its eight
// layouts. The client area counts as at least 294 x 226; margins of 32 (top), 30 (left), 30 + 60
// (bottom) and 31 (right) leave an area W x H at (T, L), halved into w = W / 2 and h = H / 2, with
// gaps of 15 or 16 pixels between the cells:
//
//   1 one panel        2 four panels       3 two, stacked      4 two, side by side
//   5 three: two small on the left, one tall on the right
//   6 three: one tall on the left, two small on the right
//   7 three: one wide on top, two small below
//   8 three: two small on top, one wide below
#pragma once

#include <array>
#include <optional>

#include "controls/mdi/mdi_layout.h"

namespace shell {

struct DashboardMargins {
  int top = 32, left = 30, bottom = 30, right = 31;
};

// The panels a layout needs (1, 4, 2, 2, 3, 3, 3, 3 for layouts 1 to 8); 1 outside 1 to 8.
int panelsOfLayout(int nDashStyle);

// The placement of each of the four panels. A panel the layout does not use is put off view at
// (-10, -10) with size -10 x -10. With a maximised panel (1 to 4) only that one is placed, filling the
// whole area, and the others are left where they are (nullopt). When fewer panels exist than the
// layout needs, nothing is placed (all nullopt) beyond moving them off view.
std::array<std::optional<controls::Placement>, 4> dashboardLayout(int nDashStyle, int nPanels, int nClientWidth,
                                                                  int nClientHeight, int nMaximizado = 0,
                                                                  const DashboardMargins& margins = {});

}  // namespace shell
