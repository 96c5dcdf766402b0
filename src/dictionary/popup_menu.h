// The pop-up menu of a window's buttons (PopUp): one item per button, with the button's tooltip (a
// push button's caption without "&") as its text and the window's hot key letter marked in it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace controls {
class TMenu;
class TWindow;
}

namespace dictionary {

// What the menu takes of one button.
struct PopUpButton {
  std::string cText;                  // the tooltip, or a push button's caption
  bool lPushButton = false;           // the text is a caption: its "&" are dropped
  bool lGroup = false;                // starts a group on its bar: a separator goes before it
  std::function<void()> bAction;      // what the button does
  std::function<bool()> bWhen;        // whether it is enabled (none: always)
};

// The text of the item of button n (0-based): "&" put before the first occurrence of the hot key at
// the same position (compared in upper case); the text as it is when there is no such key or letter.
std::string popUpPrompt(const PopUpButton& button, std::size_t nButton, std::string_view cHotKeys);

// One item of the menu as PopUp builds it.
struct PopUpItem {
  bool lSeparator = false;
  std::string cPrompt;
  bool lEnabled = true;
  std::function<void()> bAction;
};
// The items in order: a separator before each button that starts a group.
std::vector<PopUpItem> popUpItems(const std::vector<PopUpButton>& buttons, std::string_view cHotKeys);

// PopUp(): the pop-up menu of those items (a popup TMenu whose items run the buttons' actions),
// opened as a context menu at the row and column of the window (the main window when none is
// given). Answers the menu.
std::shared_ptr<controls::TMenu> PopUp(int nRow, int nCol, controls::TWindow* oWnd, const std::vector<PopUpButton>& buttons,
                                       std::string_view cHotKeys);

}  // namespace dictionary
