// The pictures of the window chooser's carousel: a window's client area captured as a bitmap, a
// resized copy, a cover seen in perspective and its reflection on the black floor.
//
// Colours are COLORREF values; every function answers a new bitmap and leaves its argument as it was.
#pragma once

#include <array>
#include <memory>

#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/device_context.h"
#include "gui/geometry.h"

namespace controls {
class TWindow;
}

namespace shell {

// CALCPOINT: how far the far edge of a cover of that width rises when it is turned by `angle`
// degrees: width / (90 / (90 - angle)) x tan(angle).
double CALCPOINT(double nWidth, double nAngle);
// The same rounded to whole pixels, as the pictures are built.
int risePixels(double nWidth, double nAngle);

// PrintWindow (window, device context, flags): the window draws itself into the device context, its
// client area only with PW_CLIENTONLY (1). False when the window has nothing on screen to draw.
inline constexpr unsigned PW_CLIENTONLY = 1;
bool PrintWindow(const controls::TWindow& oWnd, gui::DeviceContext& dc, unsigned nFlags = PW_CLIENTONLY);

// WNDCAPTURE: the window's client area as the window draws it; an empty (null) bitmap when the
// window has nothing on screen to draw.
gui::Bitmap WNDCAPTURE(const controls::TWindow& oWnd);

// RESIZEBMP: a new bitmap of that size, smoothly stretched; DUPLICATEBITMAP: a copy. A null bitmap
// or a size below 1 gives a black bitmap of at least 1 x 1.
gui::Bitmap RESIZEBMP(const gui::Bitmap& hBmp, int nWidth, int nHeight);
gui::Bitmap DUPLICATEBITMAP(const gui::Bitmap& hBmp);

// PlgBlt: the whole bitmap mapped onto the parallelogram whose upper-left, upper-right and lower-left
// corners are the three points (the fourth follows), smoothly; the rest of the device context is
// left as it was. False for a null bitmap.
bool PlgBlt(gui::DeviceContext& dc, const std::array<gui::Point, 3>& aPoints, const gui::Bitmap& hBmp);

// FWDISPBEGIN / FWDISPEND: painting through a memory picture of the window's client size, so the
// screen receives the finished picture at once. FWDISPBEGIN answers the buffer (the window, its
// device context, the memory context, the bitmap); FWDISPEND copies the picture to the window's
// device context, frees the memory context and the bitmap, and answers that device context.
struct DispBuffer {
  const controls::TWindow* oWnd = nullptr;
  gui::DeviceContext* hDC = nullptr;            // the window's
  std::unique_ptr<gui::Bitmap> hBmp;            // the picture, client size
  std::unique_ptr<gui::DeviceContext> hMemDC;   // paints into hBmp
};
DispBuffer FWDISPBEGIN(const controls::TWindow& oWnd, gui::DeviceContext& hDC);
gui::DeviceContext* FWDISPEND(DispBuffer& aDisp);

// BMPPER: the cover turned by `nAngle` degrees. Its width shrinks to width x (90 - angle) / 90 and
// its far edge rises by tan(angle) x that width, so the picture is that much taller; the near edge
// stands full height at the bottom (right edge near with lRight). Each column is then blended with
// the background: the picture's weight runs from 0 at the far fifth of the width up to 255 at the
// near edge (the other way round without lShade), softened as the angle goes below 45; at angle 1
// the picture is not blended.
gui::Bitmap BMPPER(const gui::Bitmap& hBmp, bool lRight, bool lShade, int nAngle, gui::Color nClrBack);

// DRAWREFLEX: the picture mirrored top to bottom and drawn at (nRow, nCol): the last height x
// nFactor rows, at the far end, are pure background (nFactor 0.25 when not positive); from there the
// picture's weight rises linearly to nAlpha at the row next to the cover.
void DRAWREFLEX(gui::DeviceContext& dc, const gui::Bitmap& hBmp, int nRow, int nCol, int nAlpha,
                gui::Color nClrBack, double nFactor = 0.25);
// The mirrored, faded picture DRAWREFLEX draws.
gui::Bitmap reflexPicture(const gui::Bitmap& hBmp, int nAlpha, gui::Color nClrBack, double nFactor = 0.25);

}  // namespace shell
