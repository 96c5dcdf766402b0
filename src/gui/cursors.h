// The mouse pointer shapes the layers above gui/ ask for: the busy pointer while a routine works and
// the pointing hand over a link or a button.
#pragma once

class QWidget;

namespace gui {

// Shows the busy pointer over the whole program until restoreBusyCursor(). Answers whether it was
// shown: nothing is shown when no window kit is running (a run without a screen).
bool showBusyCursor();
// Takes back one showBusyCursor() that answered true.
void restoreBusyCursor();

// The pointing hand over the window, or (hand false) its ordinary pointer back. A null window is left
// alone.
void setHandCursor(QWidget* widget, bool hand);

}  // namespace gui
