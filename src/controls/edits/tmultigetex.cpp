// TMultiGetEx over the multi-line edit control.
#include "controls/edits/tmultigetex.h"

#include "controls/edits/get_rules.h"
#include "controls/kit/tdialog.h"
#include "gui/edit_field.h"

namespace controls {

namespace {

// Builds a read-only multi-line edit, either as a new widget (New) or on a control of a dialog
// resource (ReDefine). Both ways store the variable clause and set lReadOnly before wire(), then
// wireReadOnly() locks the edit widget and sends its keys through KeyDown and KeyChar; joining the
// window comes last. A right click takes the focus and builds a new popup from the selection of
// that moment. No edit handle is stored: editOf makes one from the widget at each use.
gui::EditField editOf(const TMultiGetEx& g) { return gui::EditField(g.widget()); }

}  // namespace

std::shared_ptr<TMultiGetEx> TMultiGetEx::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth,
                                              int nHeight, bool lPixels) {
  auto g = std::make_shared<TMultiGetEx>();
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = true;
  const int top = rowToPixels(nRow, lPixels);
  const int left = colToPixels(nCol, lPixels);
  // Only the position goes through the row and column conversion; nHeight and nWidth are added as
  // pixels whatever lPixels says. The rectangle runs top, left, bottom, right.
  g->placeNew(oWnd, gui::EditField::create(oWnd.widget(), gui::Rect{top, left, top + nHeight, left + nWidth}, -1,
                                           gui::CS_VSCROLL, true));
  g->wire();
  g->wireReadOnly();
  oWnd.AddControl(g);
  return g;
}

std::shared_ptr<TMultiGetEx> TMultiGetEx::ReDefine(int nId, SetGet bSetGet, TWindow& oDlg) {
  auto g = std::make_shared<TMultiGetEx>();
  g->bindResource(oDlg, nId, {gui::ControlKind::MultiEdit}, "MULTIGET");
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = true;
  g->wire();
  g->wireReadOnly();
  oDlg.AddControl(g);
  return g;
}

void TMultiGetEx::wireReadOnly() {
  gui::EditField edit = editOf(*this);
  // With no edit behind the control there is nothing to lock or watch.
  if (!edit) return;
  edit.setReadOnly(true);
  // Selecting with the keyboard stays possible in a read-only edit.
  edit.setKeyboardSelectable();
  // The character handler holds a bare `this`, so the edit must not call it once the control is
  // gone. KeyDown is static and needs no capture.
  edit.watchKeys([](const gui::EditKey& key) { return KeyDown(key.vk, key.shift, key.control); },
                 [this](int nKey) { return KeyChar(nKey); });
}

bool TMultiGetEx::KeyDown(int nKey, bool lShift, bool lCtrl) {
  if (nKey == kInsert && lShift) return true;
  // The letters are key codes, so they are upper case whatever Shift is. Ctrl+C falls through to
  // the last line and goes on to the edit, which keeps copying by keyboard.
  if (lCtrl && (nKey == 'V' || nKey == 'X')) return true;
  return nKey == kDelete;
}

bool TMultiGetEx::KeyChar(int nKey) const {
  if (nKey == kEscape) {
    const TDialog* dlg = dialog();
    // Outside a dialog, or in one that is not modal, Esc is swallowed like any other character.
    return dlg == nullptr || !dlg->lModal;
  }
  return true;
}

std::unique_ptr<gui::Menu> TMultiGetEx::PopupMenu() {
  const bool selection = editOf(*this).hasSelection();
  auto menu = std::make_unique<gui::Menu>(true);
  // Entries are recognised by their exact prompt. If multiGetMenu words "&Copiar" or "Seleccionar
  // to&do" differently, that entry drops to the last branch and shows disabled with no action.
  const std::vector<ContextItem> items = multiGetMenu(false, selection, true, false);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& prompt = items[i].cPrompt;
    if (prompt.empty()) {
      menu->addSeparator();
    } else if (prompt == "&Copiar") {
      menu->addItem(prompt, {}, selection, false, [this] { Copy(); });
    } else if (prompt == "Seleccionar to&do") {
      menu->addItem(prompt, {}, true, false, [this] { editOf(*this).selectAll(); });
    } else {
      menu->addItem(prompt, {}, false, false, {});
    }
  }
  return menu;
}

void TMultiGetEx::RButtonDown(int nRow, int nCol) {
  gui::EditField edit = editOf(*this);
  if (!edit.acceptsFocus()) return;
  edit.takeFocusByClick();
  // The member keeps the menu alive after this method returns; the next right click replaces it
  // and destroys the old one.
  popup_ = PopupMenu();
  popup_->popupAt(*edit.widget(), nCol, nRow - 60);
}

}  // namespace controls
