// Drawing and system functions of the shell's dashboard module that other parts reach by name: the
// horizontal gradient, the image loader, the Windows version name and the system font it picks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/bitmap.h"
#include "gui/color.h"
#include "gui/geometry.h"
#include "gui/region.h"

namespace gui {
class DeviceContext;
}

namespace controls {
class TFont;
}

namespace shell {

// HORIZONTALGRADIENT: fills the rectangle one pixel column at a time, from column left + 1 to
// right - 2 and from row top + 1 to bottom - 2, the colour running from `left` in the first column
// to `right` in the last: with n = right - left - 1, column i (0 .. n - 2) weighs r = 1 - i / (n - 2),
// each channel int(left x r) + int(right x (1 - r)), then with lGamma 255 x (c / 255) ^ exponent.
// A single column takes the left colour; a rectangle without inner columns draws nothing.
void HORIZONTALGRADIENT(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color left, gui::Color right,
                        bool lGamma = false, double exponent = 1.0);

// DEGRADASO: a gradient of solid bands from `from` to `to`, top to bottom (lVertical) or left to
// right: n = min(extent, 150) bands (1 below 2), each extent / n pixels deep and the last reaching
// the far edge; each channel starts at `from` and steps by (to - from) / n per band in 8.8 fixed
// point, truncated.
void DEGRADASO(gui::DeviceContext& dc, const gui::Rect& rect, gui::Color from, gui::Color to, bool lVertical);

// DRAWALPHATRANSPARENTBITMAP: the bitmap stretched over the rectangle {top, left, bottom, right},
// its pixels of the transparent colour left out and the others blended with the constant alpha
// (0 to 255).
void DRAWALPHATRANSPARENTBITMAP(gui::DeviceContext& dc, const gui::Bitmap& bitmap, const gui::Rect& rect, int nAlpha,
                                gui::Color transparent);

// LOADIMAGEEX: the program's resource bitmap of that name, else the bitmap file of that name;
// nullopt when neither exists.
std::optional<gui::Bitmap> LOADIMAGEEX(std::string_view cName);

// CWINVERSIONEX: the name of a Windows version from its numbers (major, minor, platform): platform 2
// gives "Vista" (6.0), "Server 2003" (5.2), "XP" (5.1), "2000" (5.0), "NT" (4 or below); platform 1
// "ME" (4.90), "98" (4.10), "95" (4.0); anything else "". This system runs on no Windows: without
// numbers the answer is "".
std::string CWINVERSIONEX(int nMajor, int nMinor, int nPlatform);
std::string CWINVERSIONEX();

// ---- The Internet connection ---------------------------------------------------------------------
// INTERNETSTATUS answers from what the machine knows of its own network (a default route that is
// up); INTERNETOPENURL asks the address's server.

// INTERNETSTATUS (flags by reference): true with a connection; the flags get the connection kinds
// (modem 1, local network 2, configured 64), 0 without one.
bool INTERNETSTATUS(std::uint32_t& nFlags);
// LINTERNETCONNECTION: the answer of INTERNETSTATUS.
bool LINTERNETCONNECTION();
// INTERNETOPENURL (address): whether the address opens. The program's own pages ("res:", a local
// ".htm") always do; a web address ("http:", "https:") when its server answers a request for the
// page's headers within a few seconds (a time-out, a name that does not resolve or a refused
// connection: false); anything else never does.
bool INTERNETOPENURL(std::string_view cUrl);
// DUMMY: answers 0.
inline int DUMMY() { return 0; }
// Registers INTERNETSTATUS, LINTERNETCONNECTION, INTERNETOPENURL and DUMMY by name.
void registerShellDrawingFunctions();

// ---- Paths and regions ---------------------------------------------------------------------------
// A path bracket on a device context (BEGINPATH ... ENDPATH) records the outline of the text traced
// inside it (traceText) instead of painting it; PATHTOREGION turns the closed path into a region,
// which is where a click hits the letters of a link. Regions are values here: nothing to free.

// BEGINPATH / ENDPATH: open and close the path of the device context; false when ENDPATH finds no
// open path.
bool BEGINPATH(gui::DeviceContext& dc);
bool ENDPATH(gui::DeviceContext& dc);
// The text's outline, laid out as DrawText would in the rectangle, added to the open path; false
// (nothing recorded) without one.
bool traceText(gui::DeviceContext& dc, std::string_view text, const gui::Rect& rect, unsigned format);
// PATHTOREGION: the region of the closed path (which is then gone); nullopt without one.
std::optional<gui::Region> PATHTOREGION(gui::DeviceContext& dc);
// PTINREGION (region, row, column).
bool PTINREGION(const gui::Region& region, int nRow, int nCol);
// GETRGNBOX: the bounding box {top, left, bottom, right}; empty for an empty region.
gui::Rect GETRGNBOX(const gui::Region& region);
// GETTEXTRGN: a rectangular region equal to the region's bounding box.
gui::Region GETTEXTRGN(const gui::Region& region);
// C5CREATERECTRGN (top, left, bottom, right).
gui::Region C5CREATERECTRGN(int nTop, int nLeft, int nBottom, int nRight);
// C5SELECTCLIPRGN: the region becomes the clipping region (nullptr: no clipping).
void C5SELECTCLIPRGN(gui::DeviceContext& dc, const gui::Region* region);
// C5EXCLUDECLIPRECT: the rectangle is taken out of the clipping region.
void C5EXCLUDECLIPRECT(gui::DeviceContext& dc, int nTop, int nLeft, int nBottom, int nRight);

// OSYSTEMFONTEX: "Segoe UI" height -12 when the version name last taken by a dashboard is "XP" or
// "Vista", else "Ms Sans Serif" height -12.
std::shared_ptr<controls::TFont> OSYSTEMFONTEX();
// The version name a dashboard took at its start (CWINVERSIONEX).
void setDashboardWinVersion(std::string_view cVersion);

}  // namespace shell
