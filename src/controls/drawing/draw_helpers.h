// The drawing helpers the browse, menus, combo boxes, tooltips, panels and shell widgets call by
// name: GDI and USER calls with the system's conventions (rectangles {top, left, bottom, right},
// colours as COLORREF numbers), plus drawings of the system's own (gradients in bands, round arrow
// buttons, dotted frames).
//
// Handles are objects here: a device context is a gui::DeviceContext, a memory device context is
// one made on a gui::Bitmap, fonts, brushes and pens are gui values. What a helper creates belongs
// to the caller. Every helper draws with the device context's own GDI rules (device_context.h).
#pragma once

#include <optional>
#include <string_view>

#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/color.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/geometry.h"

class QWidget;

namespace controls {

// ---- Fonts and text ----
// The font's LOGFONT height (lfHeight).
int GETFONTHEIGHT(const gui::Font& font);
// The height of the selected font (tmHeight).
int GETTEXTHEIGHT2(const gui::DeviceContext& dc);
// A new font like the system's caption font.
gui::Font CREATECAPTIONFONT();

// ---- Bitmaps ----
// A bitmap of width x height pixels for drawing off screen (black, as GDI gives it); a memory
// device context on it is gui::DeviceContext(bitmap).
gui::Bitmap CREATECOMPATIBLEBITMAP(const gui::DeviceContext& dc, int width, int height);
inline gui::Bitmap COMPATBMP(const gui::DeviceContext& dc, int width, int height) {
  return CREATECOMPATIBLEBITMAP(dc, width, height);
}
int BMPWIDTH(const gui::Bitmap& bitmap);
int BMPHEIGHT(const gui::Bitmap& bitmap);
// StretchBlt from a memory device context. Only SRCCOPY is drawn; another raster operation, or a
// source that holds no bitmap, draws nothing and answers false.
inline constexpr unsigned SRCCOPY = 0x00CC0020u;
bool STRETCHBLT(gui::DeviceContext& dest, int x, int y, int width, int height, const gui::DeviceContext& source,
                int sourceX, int sourceY, int sourceWidth, int sourceHeight, unsigned rop = SRCCOPY);

// DrawState of a bitmap: drawn as it is, or with DSS_DISABLED embossed in the system's shadow and
// highlight colours (what DrawState does for a disabled image). A width or height of 0 takes the
// bitmap's own. False when there is no bitmap.
inline constexpr unsigned DST_BITMAP = 0x0004u;
inline constexpr unsigned DSS_DISABLED = 0x0020u;
bool DRAWSTATE(gui::DeviceContext& dc, const gui::Brush& brush, const gui::Bitmap& bitmap, int x, int y, int width,
               int height, unsigned flags);

// ---- Rectangles, frames and edges ----
// Fills the rectangle with `fill`; with a pen colour it then outlines it along (left, top) ->
// (right - 3, top) -> (right - 3, bottom) -> (left, bottom) -> (left, top).
void FILLSOLIDRECT(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color fill,
                   std::optional<gui::Color> pen = std::nullopt);
// Whether the point (row, column) lies in the rectangle: top and left in, bottom and right out.
bool PTINRECT(int row, int col, const gui::Rect& rect);
// Outlines the rectangle without filling it: with a colour in a solid 1-pixel pen of it, else in
// the selected pen.
void BOXEX(gui::DeviceContext& dc, const gui::Rect& rect, std::optional<gui::Color> colour = std::nullopt);
// DrawEdge with the system's 3-D colours.
bool DRAWEDGE(gui::DeviceContext& dc, const gui::Rect& rect, unsigned edge, unsigned flags);
// The box in one pen: left and top edges, then bottom and right edges (the right one up to one
// pixel above the top).
void WNDBOXSP(gui::DeviceContext& dc, int top, int left, int bottom, int right, const gui::Pen& pen);
// FrameRect with the brush, its pattern aligned to the device origin.
void FRAMEDOTEX(gui::DeviceContext& dc, int top, int left, int bottom, int right, const gui::Brush& brush);
// A 2 x 2 pattern: white with the pixels (0, 0) and (1, 1) in RGB(157, 157, 161), a fine dotted
// pattern for frames.
inline constexpr gui::Color kDotColour = 10591645;
gui::Brush CREATEDOTTEDBRUSH();
// Sets the brush origin of the device context to (x, y): patterns then start there.
void SETBRUSHORG(gui::DeviceContext& dc, const gui::Brush& brush, int x, int y);

// ---- Round arrow buttons ----
// A filled circle in the box drawn with the pen colour, holding a double chevron pointing down
// (ARROWDOWN) or up (ARROWUP) centred in it, in the pen colour.
void ARROWDOWN(gui::DeviceContext& dc, int top, int left, int bottom, int right, gui::Color pen, gui::Color fill);
void ARROWUP(gui::DeviceContext& dc, int top, int left, int bottom, int right, gui::Color pen, gui::Color fill);

// ---- Gradients in bands ----
// `steps` bands from `from` to `to`: horizontal bands stepping downwards (VGRADIENTFILL) or
// vertical bands stepping rightwards (HGRADIENTFILL). See DeviceContext::bandedGradient.
void VGRADIENTFILL(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color from, gui::Color to, int steps);
void HGRADIENTFILL(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color from, gui::Color to, int steps);

// ---- Windows ----
// Scrolls the window's client area by `dy` pixels (negative: up) inside the rectangle; the
// uncovered part is repainted. Answers false when there is no window.
bool SCROLLWINDOWEX(QWidget* window, int dy, const gui::Rect& rect);

}  // namespace controls
