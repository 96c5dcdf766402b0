// GetSysColor and GetSystemMetrics: the classic Windows scheme of the XP years at 96 dots per inch.
// Colours and window parts do not follow the host desktop: painters and layouts give the same pixels
// on every machine, as on the machines the system was made for. The screen's own size (SM_CXSCREEN,
// SM_CYSCREEN and their kin) is the real screen's (gui/screen.h), so the layouts made for a small or
// a wide screen are chosen as they were there.
#pragma once

#include "gui/color.h"

namespace gui {

// GetSysColor indexes.
enum SysColorIndex : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
};

// GetSystemMetrics indexes.
enum SystemMetricIndex : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CXCURSOR = 13,
  SM_CYCURSOR = 14,
  SM_CYMENU = 15,
  SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17,
  SM_MOUSEPRESENT = 19,
  SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21,
  SM_SWAPBUTTON = 23,
  SM_CXMIN = 28,
  SM_CYMIN = 29,
  SM_CXSIZE = 30,
  SM_CYSIZE = 31,
  SM_CXFRAME = 32,
  SM_CYFRAME = 33,
  SM_CXMINTRACK = 34,
  SM_CYMINTRACK = 35,
  SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CXSMICON = 49,
  SM_CYSMICON = 50,
  SM_CYSMCAPTION = 51,
  SM_CXMENUCHECK = 71,
  SM_CYMENUCHECK = 72,
  SM_CXVIRTUALSCREEN = 78,
  SM_CYVIRTUALSCREEN = 79,
  SM_CMONITORS = 80,
};

// The colour of a GetSysColor index; 0 for an index Windows does not define.
Color getSysColor(int index);
// The value of a GetSystemMetrics index; 0 for an index not in the table.
int getSystemMetrics(int index);

// Logical dots per inch of the screen (LOGPIXELSY).
inline constexpr int kScreenDpi = 96;

// The LOGFONT height of a font of `points` points on the screen: -MulDiv(points, 96, 72).
int pointsToFontHeight(int points);

// MulDiv of the Windows API: a * b / c rounded half away from zero, -1 when c is 0.
int mulDiv(int a, int b, int c);

// The system's default GUI font (DEFAULT_GUI_FONT): face "MS Shell Dlg", LOGFONT height -11.
inline constexpr const char* kDefaultGuiFontFace = "MS Shell Dlg";
inline constexpr int kDefaultGuiFontHeight = -11;

// The frame a dialog window draws around its client area on each side (dialog frame plus border)
// and the height of its caption: a window of width w and height h with a caption has a client
// area of w - 2 * kDialogFrame by h - kCaptionHeight - 2 * kDialogFrame.
inline constexpr int kDialogFrame = 4;
inline constexpr int kCaptionHeight = 19;

}  // namespace gui
