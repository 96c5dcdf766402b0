// Hot letters of button bars and the context menu that mirrors a bar's buttons (contract in
// bar_keys.h).
#include "controls/bars/bar_keys.h"

#include "base/text.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/bars/trpanel.h"
#include "controls/choices/tbutton.h"
#include "controls/menus/menu_look.h"
#include "gui/messages.h"

namespace controls {

// ---- Hot letters -----------------------------------------------------------------------------------

std::string GETHOTLETTER(const TControl& control) {
  const std::string text = control.className() == "TBUTTON" ? control.GetText() : control.cToolTip();
  const std::size_t at = text.find('&');
  if (at == std::string::npos || at + 1 >= text.size()) return "";
  return std::string(1, base::upperChar(text[at + 1]));
}

namespace {
// Each hot letter with the control it belongs to. A control without a letter has no place in the
// string, so a letter always selects its own button (counting controls by position would click the
// wrong one whenever a button before it has no letter).
std::vector<std::pair<char, TControl*>> lettersOf(const std::vector<std::shared_ptr<TControl>>& controls,
                                                  bool bitmapButtonsOnly) {
  std::vector<std::pair<char, TControl*>> out;
  for (const auto& control : controls) {
    if (!control || (bitmapButtonsOnly && !dynamic_cast<TBtnBmp*>(control.get()))) continue;
    const std::string letter = GETHOTLETTER(*control);
    if (!letter.empty()) out.emplace_back(letter[0], control.get());
  }
  return out;
}

std::string join(const std::vector<std::pair<char, TControl*>>& letters) {
  std::string out;
  for (const auto& [letter, control] : letters) out += letter;
  return out;
}

// The hot letter a key stands for: "+" is "A", "-" is "E", Enter the default letter.
char letterOfKey(int nKey, std::string_view cDefault) {
  char key = static_cast<char>(nKey);
  if (nKey == '+') key = 'A';
  else if (nKey == gui::VK_RETURN) key = cDefault.empty() ? 'M' : base::upperChar(cDefault[0]);
  else if (nKey == '-') key = 'E';
  return base::upperChar(key);
}

bool clickByLetter(int nKey, const std::vector<std::pair<char, TControl*>>& letters, std::string_view cDefault) {
  const char key = letterOfKey(nKey, cDefault);
  for (const auto& [letter, control] : letters) {
    if (letter != key) continue;
    if (!control->IsVisible() || !control->lWhen()) return false;
    if (auto* b = dynamic_cast<TBtnBmp*>(control)) b->Click();
    else if (auto* pb = dynamic_cast<TButton*>(control)) pb->Click();
    else return false;
    return true;
  }
  return false;
}

// The right panel that lists the bar's buttons (the 2010 bars put them there rather than on the
// bar); nullptr for a bar without one.
TRPanel* rightPanelOf(const TBar& bar) {
  if (bar.oWnd() == nullptr) return nullptr;
  for (const auto& control : bar.oWnd()->aControls()) {
    auto* panel = dynamic_cast<TRPanel*>(control.get());
    if (panel == nullptr) continue;
    for (const auto& entry : panel->aItems)
      if (entry && entry->oBar == &bar) return panel;
  }
  return nullptr;
}

std::string panelLetterOf(const TBtnBmpRPanel& entry) {
  const std::size_t at = entry.cToolTip.find('&');
  if (at == std::string::npos || at + 1 >= entry.cToolTip.size()) return "";
  return std::string(1, base::upperChar(entry.cToolTip[at + 1]));
}

std::vector<std::pair<char, TBtnBmpRPanel*>> panelLettersOf(const TRPanel& panel) {
  std::vector<std::pair<char, TBtnBmpRPanel*>> out;
  for (const auto& entry : panel.aItems) {
    if (!entry) continue;
    const std::string letter = panelLetterOf(*entry);
    if (!letter.empty()) out.emplace_back(letter[0], entry.get());
  }
  return out;
}

// A panel entry is clicked when its panel shows (an entry without a panel when it is enabled) and
// its when clause allows.
bool clickPanelByLetter(int nKey, const std::vector<std::pair<char, TBtnBmpRPanel*>>& letters, std::string_view cDefault) {
  const char key = letterOfKey(nKey, cDefault);
  for (const auto& [letter, entry] : letters) {
    if (letter != key) continue;
    const bool shown = entry->oWnd != nullptr ? entry->oWnd->IsVisible() : entry->lEnable;
    if (!shown || (entry->bWhen && !entry->bWhen())) return false;
    return entry->Click();
  }
  return false;
}
}  // namespace

std::string CGETCLETRAS(const TBar& bar) {
  if (const TRPanel* panel = rightPanelOf(bar)) {
    std::string out;
    for (const auto& [letter, entry] : panelLettersOf(*panel)) out += letter;
    return out;
  }
  return join(lettersOf(bar.aControls(), true));
}
std::string CGETCLETRAS(const std::vector<std::shared_ptr<TControl>>& controls) { return join(lettersOf(controls, false)); }

bool ACTKEYS(int nKey, TBar& bar, std::string_view cDefault) {
  if (const TRPanel* panel = rightPanelOf(bar)) return clickPanelByLetter(nKey, panelLettersOf(*panel), cDefault);
  return clickByLetter(nKey, lettersOf(bar.aControls(), true), cDefault);
}
bool ACTKEYS(int nKey, const std::vector<std::shared_ptr<TControl>>& controls, std::string_view cDefault) {
  return clickByLetter(nKey, lettersOf(controls, false), cDefault);
}

// ---- Context menus ------------------------------------------------------------------------------------

namespace {
MenuItemDef menuItemOf(TBtnBmp& b) {
  MenuItemDef def;
  def.cPrompt = b.cToolTip().empty() ? " " : b.cToolTip();
  def.cMsg = b.cMsg();
  def.cResName = b.cResName1;
  def.lActive = !b.widget() || b.widget()->isEnabled();
  if (!b.oPopup) {
    TBtnBmp* button = &b;
    def.bAction = [button](TMenuItem&) { button->Click(); };
  }
  return def;
}
}  // namespace

std::shared_ptr<TMenu> POPUPMENU(int nRow, int nCol, TWindow* oWnd, TBar& bar) {
  MENUBEGIN(true);
  if (TRPanel* panel = rightPanelOf(bar)) {
    for (const auto& entry : panel->aItems) {
      if (!entry) continue;
      if (entry->lGroup && LASTITEMPOS() > 0) MENUADDITEM();
      MenuItemDef def;
      def.cPrompt = entry->cToolTip.empty() ? " " : entry->cToolTip;
      def.cMsg = entry->cMsg;
      def.cResName = entry->cResName1;
      def.lActive = entry->oWnd != nullptr ? entry->oWnd->IsEnabled() : entry->lEnable;
      TBtnBmpRPanel* raw = entry.get();
      def.bAction = [raw](TMenuItem&) { (void)raw->Click(); };
      MENUADDITEM(def);
    }
    return SHOWCONTEXTMENU(MENUEND(), nRow, nCol, oWnd);
  }
  for (const auto& control : bar.aControls()) {
    if (control->className() == "TCOMBOBOX") continue;
    auto* b = dynamic_cast<TBtnBmp*>(control.get());
    if (b && b->lGroup && LASTITEMPOS() > 0) MENUADDITEM();
    if (b && (b->IsVisible() || b->lOcultado)) MENUADDITEM(menuItemOf(*b));
  }
  return SHOWCONTEXTMENU(MENUEND(), nRow, nCol, oWnd);
}

std::shared_ptr<TMenu> POPUPMENU(int nRow, int nCol, TWindow* oWnd, const std::vector<std::shared_ptr<TControl>>& controls) {
  MENUBEGIN(true);
  for (const auto& control : controls) {
    if (!control || !control->IsVisible()) continue;
    if (auto* b = dynamic_cast<TBtnBmp*>(control.get())) {
      MENUADDITEM(menuItemOf(*b));
    } else if (auto* pb = dynamic_cast<TButton*>(control.get())) {
      MenuItemDef def;
      def.cPrompt = pb->GetText();
      def.lActive = pb->IsEnabled() && pb->lWhen();
      def.bAction = [pb](TMenuItem&) { pb->Click(); };
      MENUADDITEM(def);
    }
  }
  return SHOWCONTEXTMENU(MENUEND(), nRow, nCol, oWnd);
}

}  // namespace controls
