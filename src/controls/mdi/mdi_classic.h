// The classic look's window commands of the main frame, as its "Ventana" menu offers them: tile
// side by side or one under the other, cascade, the next window, minimise all, arrange the
// minimised windows and close all. In the classic look the frame leaves its document windows where
// they were put; these commands are what moves them.
//
// The arithmetic is kept apart (plain functions of the client area's size and the number of
// windows), so the frame only moves what they answer. A minimised document window is hidden and
// stands as a small caption bar ("icon") along the foot of the client area, left to right, rows
// growing upwards; a double click on it, or choosing the window, restores it where it was.
#pragma once

#include <vector>

#include "controls/mdi/mdi_layout.h"

namespace controls {

inline constexpr int kMdiIconWidth = 160;   // a minimised window's bar
inline constexpr int kMdiIconHeight = 24;
inline constexpr int kMdiCascadeStep = 26;  // a caption and its frame: how far each cascaded window moves

// Tiles n windows over an area of width x height. lHorizontal: one under the other (each as wide
// as the area); otherwise side by side. Up to three windows make one strip; more make a grid of
// floor(sqrt(n)) columns (rows when lHorizontal), the last ones taking one window more, so every
// window gets a cell and the cells cover the area without overlap.
std::vector<Placement> tileClassic(int width, int height, int n, bool lHorizontal);

// Cascades n windows over an area of width x height: each one kMdiCascadeStep further down and right
// than the one before, starting again at the corner once height / (3 x step) steps are used; all the
// same size, the area less those steps.
std::vector<Placement> cascadeClassic(int width, int height, int n);

// The place of the minimised window number `index` (from 0) along the foot of the area.
Placement iconSlot(int width, int height, int index);

// How many rows of minimised windows `icons` of them take over an area `width` wide (0 for none):
// tiling and cascading leave those rows free.
int iconRows(int width, int icons);

}  // namespace controls
