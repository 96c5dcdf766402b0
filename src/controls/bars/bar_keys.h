// The hot letters of button bars (ACTKEYS) and the context menu that mirrors a bar's buttons
// (POPUPMENU), shown as the menus show theirs (menu_look.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

class TBar;
class TControl;
class TMenu;
class TWindow;

// ---- Hot letters of button bars ----
// GETHOTLETTER: the upper-case letter after the first "&" of a control's text (a push button's
// window text, else the tooltip); "" when none.
std::string GETHOTLETTER(const TControl& control);
// CGETCLETRAS: the hot letters of the bar's bitmap buttons (or of the given controls), in order; a
// bar whose buttons went to a right panel answers the panel's entries instead, and ACTKEYS and
// POPUPMENU work on those entries as well.
std::string CGETCLETRAS(const TBar& bar);
std::string CGETCLETRAS(const std::vector<std::shared_ptr<TControl>>& controls);
// ACTKEYS: clicks the button whose hot letter is the key's: "+" is "A", "-" is "E", Enter the
// default letter, lower case as upper case. Only a visible button its when clause allows is
// clicked. Answers whether a button was clicked.
bool ACTKEYS(int nKey, TBar& bar, std::string_view cDefault = "M");
bool ACTKEYS(int nKey, const std::vector<std::shared_ptr<TControl>>& controls, std::string_view cDefault = "M");

// POPUPMENU: a context menu with one item per button of the bar (or of the controls), shown at the
// row and column of the window. Answers the menu.
std::shared_ptr<TMenu> POPUPMENU(int nRow, int nCol, TWindow* oWnd, TBar& bar);
std::shared_ptr<TMenu> POPUPMENU(int nRow, int nCol, TWindow* oWnd, const std::vector<std::shared_ptr<TControl>>& controls);

}  // namespace controls
