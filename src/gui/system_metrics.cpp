// The fixed table behind GetSysColor and GetSystemMetrics; the screen's own sizes come from the screen.
#include "gui/system_metrics.h"

#include <cstdlib>

#include "gui/screen.h"

namespace gui {

Color getSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return rgb(212, 208, 200);
    case COLOR_BACKGROUND: return rgb(58, 110, 165);
    case COLOR_ACTIVECAPTION: return rgb(10, 36, 106);
    case COLOR_INACTIVECAPTION: return rgb(128, 128, 128);
    case COLOR_MENU: return rgb(212, 208, 200);
    case COLOR_WINDOW: return rgb(255, 255, 255);
    case COLOR_WINDOWFRAME: return rgb(0, 0, 0);
    case COLOR_MENUTEXT: return rgb(0, 0, 0);
    case COLOR_WINDOWTEXT: return rgb(0, 0, 0);
    case COLOR_CAPTIONTEXT: return rgb(255, 255, 255);
    case COLOR_ACTIVEBORDER: return rgb(212, 208, 200);
    case COLOR_INACTIVEBORDER: return rgb(212, 208, 200);
    case COLOR_APPWORKSPACE: return rgb(128, 128, 128);
    case COLOR_HIGHLIGHT: return rgb(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return rgb(255, 255, 255);
    case COLOR_BTNFACE: return rgb(212, 208, 200);
    case COLOR_BTNSHADOW: return rgb(128, 128, 128);
    case COLOR_GRAYTEXT: return rgb(128, 128, 128);
    case COLOR_BTNTEXT: return rgb(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return rgb(212, 208, 200);
    case COLOR_BTNHIGHLIGHT: return rgb(255, 255, 255);
    case COLOR_3DDKSHADOW: return rgb(64, 64, 64);
    case COLOR_3DLIGHT: return rgb(212, 208, 200);
    case COLOR_INFOTEXT: return rgb(0, 0, 0);
    case COLOR_INFOBK: return rgb(255, 255, 225);
    case COLOR_HOTLIGHT: return rgb(0, 0, 128);
    case COLOR_GRADIENTACTIVECAPTION: return rgb(166, 202, 240);
    case COLOR_GRADIENTINACTIVECAPTION: return rgb(192, 192, 192);
    case COLOR_MENUHILIGHT: return rgb(10, 36, 106);
    case COLOR_MENUBAR: return rgb(212, 208, 200);
    default: return 0;
  }
}

int getSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return screenRect().width();
    case SM_CYSCREEN: return screenRect().height();
    case SM_CXVSCROLL: return 16;
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 3;
    case SM_CYDLGFRAME: return 3;
    case SM_CYVTHUMB: return 16;
    case SM_CXHTHUMB: return 16;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return screenWorkArea().width();
    case SM_CYFULLSCREEN: return screenWorkArea().height() - kCaptionHeight;  // the work area less a caption
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 16;
    case SM_CXHSCROLL: return 16;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: return 2;
    case SM_CYEDGE: return 2;
    case SM_CXSMICON: return 16;
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 16;
    case SM_CXMENUCHECK: return 13;
    case SM_CYMENUCHECK: return 13;
    case SM_CXVIRTUALSCREEN: return screenRect().width();
    case SM_CYVIRTUALSCREEN: return screenRect().height();
    case SM_CMONITORS: return screenCount();
    default: return 0;
  }
}

int mulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long p = static_cast<long long>(a) * b;
  long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
  return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

int pointsToFontHeight(int points) { return -mulDiv(points, kScreenDpi, 72); }

}  // namespace gui
