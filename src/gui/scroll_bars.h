// Scroll-bar controls a window places itself (what CreateWindow of a "SCROLLBAR" child,
// SetScrollInfo and WM_VSCROLL / WM_HSCROLL gave the system), for the layers above gui/.
#pragma once

#include <functional>

#include "gui/geometry.h"
#include "gui/kit_types.h"

class QScrollBar;

namespace gui {

// What a person did to a bar, as the bar reports it (the window kit's slider action numbers).
enum ScrollAction {
  kScrollLineDown = 1,  // SB_LINEDOWN: the arrow towards the end
  kScrollLineUp = 2,    // SB_LINEUP
  kScrollPageDown = 3,  // SB_PAGEDOWN: a click in the shaft towards the end
  kScrollPageUp = 4,    // SB_PAGEUP
  kScrollTop = 5,       // SB_TOP
  kScrollBottom = 6,    // SB_BOTTOM
  kScrollThumb = 7,     // SB_THUMBTRACK: the thumb dragged; the position goes with it
};

// A bar inside `parent`, shown, never taking the focus; `onAction` hears each action with the
// position the thumb has then. The bar ends with its parent.
QScrollBar* createScrollBar(QWidget& parent, bool vertical, std::function<void(int action, int position)> onAction);

// SetScrollInfo: the range, the page and the position, and whether the bar can be used; the bar
// reports no action for it.
struct ScrollInfo {
  int minimum = 0;
  int maximum = 0;
  int page = 1;
  int position = 0;
  bool enabled = true;
};
void setScrollInfo(QScrollBar& bar, const ScrollInfo& info);

// The bar's place in its parent's client area.
void placeScrollBar(QScrollBar& bar, const Rect& rect);

}  // namespace gui
