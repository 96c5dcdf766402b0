// Scroll bars that a window of the layers above gui/ keeps as its own child (a list's, a panel's):
// made, set and asked through these functions, so those layers need no toolkit header. A null bar
// is left alone and answers 0 or false.
#pragma once

#include <functional>

#include "gui/kit_types.h"

class QScrollBar;

namespace gui {

// What a person did to a scroll bar: an arrow (a line back or on), a page area, an end (the keys
// Home and End), or a drag of the thumb.
enum class ScrollActionKind { LineBack, LineOn, PageBack, PageOn, ToStart, ToEnd, ThumbMove };

// The same actions by the window kit's slider action numbers, for owners that dispatch on numbers
// (what WM_VSCROLL / WM_HSCROLL gave the system).
enum ScrollAction {
  kScrollLineDown = 1,  // SB_LINEDOWN: the arrow towards the end
  kScrollLineUp = 2,    // SB_LINEUP
  kScrollPageDown = 3,  // SB_PAGEDOWN: a click in the shaft towards the end
  kScrollPageUp = 4,    // SB_PAGEUP
  kScrollTop = 5,       // SB_TOP
  kScrollBottom = 6,    // SB_BOTTOM
  kScrollThumb = 7,     // SB_THUMBTRACK: the thumb dragged; the position goes with it
};
ScrollAction scrollActionNumber(ScrollActionKind kind);

// A scroll bar inside `parent`, vertical or horizontal, hidden, of range 0 to 0, never taking the
// focus. Each action calls onAction with its kind and the thumb's position the action asks for; the
// thumb itself stays where it stood before, as the bar shows where the owner's view is: the owner
// moves it (setScrollThumb) as its view moves. The bar is a child of `parent` and ends with it.
QScrollBar* newScrollBar(QWidget* parent, bool lVertical, std::function<void(ScrollActionKind, int nThumb)> onAction);

// These set the bar without calling its onAction.
void setScrollRange(QScrollBar* bar, int nMin, int nMax);
void setScrollSteps(QScrollBar* bar, int nPage, int nLine);
void setScrollThumb(QScrollBar* bar, int nPos);  // clamped into the range
void placeScrollBar(QScrollBar* bar, int nLeft, int nTop, int nWidth, int nHeight);
void showScrollBar(QScrollBar* bar, bool lShow);
void enableScrollBar(QScrollBar* bar, bool lEnable);

int scrollThumb(const QScrollBar* bar);
int scrollMin(const QScrollBar* bar);
int scrollMax(const QScrollBar* bar);
bool isScrollBarShown(const QScrollBar* bar);  // not hidden (its window may still be off screen)
int scrollBarWidth(const QScrollBar* bar);
// The thickness the toolkit gives a bar of its orientation (a horizontal bar's height).
int scrollBarThickness(const QScrollBar* bar);

// The bar's page: what one click in its shaft moves the thumb by.
int scrollPage(const QScrollBar* bar);
// DestroyWindow of the bar: it goes before its window does; nothing for a null bar.
void destroyScrollBar(QScrollBar* bar);

}  // namespace gui
