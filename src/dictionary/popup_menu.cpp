// The pop-up menu of a window's buttons (contract in popup_menu.h).
#include "dictionary/popup_menu.h"

#include "base/text.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"

namespace dictionary {

// Example: a push button "&Nuevo archivo" loses its "&" first, and with the hot key "a" the
// upper-case search finds "A" at offset 6, giving "Nuevo &archivo".
std::string popUpPrompt(const PopUpButton& button, std::size_t nButton, std::string_view cHotKeys) {
  std::string text;
  for (char c : button.cText)
    if (!button.lPushButton || c != '&') text += c;
  if (nButton >= cHotKeys.size()) return text;
  const char key = base::upperChar(cHotKeys[nButton]);
  // The offset found in this copy is used to cut the original text, so upper-casing must keep
  // every character in its place.
  const std::string upper = base::upper(text);
  const std::size_t at = upper.find(key);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + "&" + text.substr(at);
}

std::vector<PopUpItem> popUpItems(const std::vector<PopUpButton>& buttons, std::string_view cHotKeys) {
  std::vector<PopUpItem> items;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const PopUpButton& b = buttons[i];
    // A group on the first button adds no separator, so the menu does not begin with one.
    if (b.lGroup && !items.empty()) items.push_back({true, {}, true, {}});
    // bWhen is asked once, as the items are built. The hot key goes by the button's index i, not
    // by the item's position, which separators shift.
    items.push_back({false, popUpPrompt(b, i, cHotKeys), b.bWhen ? b.bWhen() : true, b.bAction});
  }
  return items;
}

std::shared_ptr<controls::TMenu> PopUp(int nRow, int nCol, controls::TWindow* oWnd, const std::vector<PopUpButton>& buttons,
                                       std::string_view cHotKeys) {
  // The calls that add items name no menu: they go to the one begun here, so MENUEND has to come
  // after the last of them.
  std::shared_ptr<controls::TMenu> menu = controls::MENUBEGIN(true);
  for (const PopUpItem& item : popUpItems(buttons, cHotKeys)) {
    if (item.lSeparator) {
      (void)controls::MENUADDITEM();
      continue;
    }
    controls::MenuItemDef def;
    def.cPrompt = item.cPrompt;
    def.lActive = item.lEnabled;
    // Copied, because the items are gone after the loop while the menu still needs the action.
    auto action = item.bAction;
    def.bAction = [action](controls::TMenuItem&) {
      if (action) action();
    };
    (void)controls::MENUADDITEM(def);
  }
  (void)controls::MENUEND();
  return controls::SHOWCONTEXTMENU(menu, nRow, nCol, oWnd);
}

}  // namespace dictionary
