// The mouse pointer shapes the layers above gui/ ask for: the busy pointer while a routine works and
// the pointing hand over a link or a button.
#pragma once

class QCursor;
class QWidget;

namespace gui {

// Whether this process may show anything on the screen: true until forbidWindows(). A worker of the
// program (os/worker.h) shares the program's window kit as it was forked but has no screen of its own;
// its start forbids windows, and what the kit would show there is not shown.
bool mayShowWindows();
void forbidWindows();

// Shows the busy pointer over the whole program until restoreBusyCursor(). Answers whether it was
// shown: nothing is shown when no window kit is running (a run without a screen) or windows are
// forbidden.
bool showBusyCursor();
// Takes back one showBusyCursor() that answered true.
void restoreBusyCursor();

// The pointing hand over the window, or (hand false) its ordinary pointer back. A null window is left
// alone.
void setHandCursor(QWidget* widget, bool hand);

// The pointer shapes a window of the kit sets while the mouse is over it (IDC_ARROW, IDC_HAND,
// IDC_SIZEWE, IDC_SIZENS).
enum class CursorShape { Arrow, Hand, SizeWE, SizeNS };

// SetCursor for the window: the pointer takes the shape while over it; nothing without a window.
void setWindowCursor(QWidget* widget, CursorShape shape);

// SetCursor with a pointer of the program's own drawing: the pointer while over the window; nothing
// without a window.
void setWindowCursor(QWidget* widget, const QCursor& cursor);

}  // namespace gui
