// The classic look's window commands of the main frame, as its "Ventana" menu offers them: tile
// side by side or one under the other, cascade, the next window, minimise all, arrange the
// minimised windows and close all. In the classic look the frame leaves its document windows where
// they were put; these commands are what moves them.
//
// The arithmetic is kept apart (plain functions of the client area's size and the number of
// windows), so the frame only moves what they answer. A minimised document window is hidden and
// stands as a small caption bar ("icon") along the foot of the client area, left to right, rows
// growing upwards; a double click on it, or choosing the window, restores it where it was.
//
// In the classic look a document window also draws its own frame, as the system drew an MDI
// child's: a 3-D sizing border, the caption bar in the active or inactive tints with the title,
// and the minimise, maximise and close boxes. Its placement (Move, nTop, nWidth ...) is the whole
// window; its widget() is the client area inside the frame, where its controls live. A click on the
// close box ends the window through its ordinary close (its valid clause is asked), the minimise box
// minimises it, and dragging the caption moves it. The maximise box is drawn disabled: document
// windows are never maximised.
#pragma once

#include <string_view>
#include <vector>

#include "controls/mdi/mdi_layout.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
}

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

// ---- The frame of a classic document window ----

inline constexpr int kMdiFrameWidth = 4;     // the sizing border on each side (SM_CXFRAME)
inline constexpr int kMdiCaptionHeight = 19;  // the caption bar and the line under it (SM_CYCAPTION)

// The parts of a window width x height, in its own coordinates: the caption bar (18 high, inside
// the border), its three boxes from the right (the close box 2 pixels from the end and 2 apart
// from the other two, which touch), and the client area.
struct MdiFrameParts {
  gui::Rect caption;
  gui::Rect minBox;
  gui::Rect maxBox;
  gui::Rect closeBox;
  gui::Rect client;
};
MdiFrameParts mdiFrameParts(int width, int height);

// What lies at (x, y) of such a window.
enum class MdiFrameHitKind { Outside, Border, Caption, MinBox, MaxBox, CloseBox, Client };
MdiFrameHitKind mdiFrameHit(int width, int height, int x, int y);

// Paints the frame: border, caption in the active or inactive tints with the title, and the boxes
// (`pushed` drawn sunken while the mouse holds it).
void paintMdiFrame(gui::DeviceContext& dc, int width, int height, std::string_view title, bool active,
                   MdiFrameHitKind pushed = MdiFrameHitKind::Outside);

// Where a window dragged by its caption goes: `grip` (the point pressed, in the window's
// coordinates) follows the mouse, `mouse` in the coordinates of the client area of the main frame,
// which is held inside that area (areaWidth x areaHeight) as the system held the cursor there while
// a document window moved, so its caption can always be reached again.
gui::Point mdiDragPosition(gui::Point grip, gui::Point mouse, int areaWidth, int areaHeight);

}  // namespace controls
