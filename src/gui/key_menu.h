// Alt with a letter or a digit is the keyboard menu, as the system had it: the key is offered to
// the kit's windows from the focused control outwards as WM_SYSCOMMAND with SC_KEYMENU and the
// letter (lParam), so that a tab strip selects the tab of that hot letter; a push button with the
// letter is pressed by the toolkit before. Such a key never reaches a control as text, taken or not.
#pragma once

class QKeyEvent;
class QWidget;

namespace gui {

inline constexpr unsigned SC_KEYMENU = 0xF100;  // 61696

// Offers the letter (lower case) to the kit windows from `from` up to its top-level window;
// true when one took it.
bool offerKeyMenu(QWidget* from, char letter);
// The letter (lower case) of an Alt + letter or digit key press; 0 for any other key.
char keyMenuLetterOf(const QKeyEvent& key);
// Installs, once, the watch that turns Alt + letter on a control inside a kit window into the
// keyboard menu (the kit's windows install it when they are made).
void watchKeyMenu();

}  // namespace gui
