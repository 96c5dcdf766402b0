// TMultiGet over the multi-line edit control.
#include "controls/edits/tmultiget.h"

#include "controls/edits/edits_p.h"
#include "controls/edits/get_rules.h"
#include "controls/edits/notes_print.h"
#include "controls/kit/notice_box.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "gui/clipboard.h"
#include "gui/cursors.h"
#include "gui/edit_field.h"

namespace controls {

namespace {
// No edit buffer stands between control and variable here: the text lives in the control, and this
// wraps its widget afresh on each call.
gui::EditField editOf(const TMultiGet& g) { return gui::EditField(g.widget()); }
}  // namespace

// Width and height are used as given, with no sizing from the font. The control is placed before
// wire(), which needs its widget.
std::shared_ptr<TMultiGet> TMultiGet::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                          bool lPixels, bool lReadOnly) {
  auto g = std::make_shared<TMultiGet>();
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = lReadOnly;
  const int top = rowToPixels(nRow, lPixels);
  const int left = colToPixels(nCol, lPixels);
  g->placeNew(oWnd, gui::EditField::create(oWnd.widget(), gui::Rect{top, left, top + nHeight, left + nWidth}, -1,
                                           gui::CS_VSCROLL, true));
  g->wire();
  oWnd.AddControl(g);
  return g;
}

std::shared_ptr<TMultiGet> TMultiGet::ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, bool lReadOnly,
                                               Condition bValid, Condition bWhen) {
  auto g = std::make_shared<TMultiGet>();
  g->bindResource(oDlg, nId, {gui::ControlKind::MultiEdit}, "MULTIGET");
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = lReadOnly;
  g->bValid = std::move(bValid);
  g->bWhen = std::move(bWhen);
  // bSetGet must be set by now, because wire() ends by loading the variable's text into the
  // control.
  g->wire();
  oDlg.AddControl(g);
  return g;
}

void TMultiGet::wire() {
  gui::EditField edit = editOf(*this);
  edit.onEdited([this] {
    // The whole text is stored on each edit, before bChange, so the clause reads the new value
    // from the variable.
    VarPut(base::Value(cText()));
    if (bChange) bChange();
  });
  edit.onFocusIn([this] { gotFocus(); });
  edit.onContextMenu([this](int x, int y) { RButtonDown(y, x); });
  Refresh();
}

void TMultiGet::Initiate() {
  TControl::Initiate();
  // Applied at this point so that a change to lReadOnly after creation still reaches the control.
  editOf(*this).setReadOnly(lReadOnly);
}

void TMultiGet::Refresh(bool) {
  // A value that is not text shows as an empty field.
  editOf(*this).setText(VarGet().textOr(""));
}

std::string TMultiGet::cText() const {
  return editOf(*this).text();
}

}  // namespace controls

namespace controls {

namespace {
using detail::kReadOnly;
}  // namespace

void TMultiGet::Copy() {
  if (!gui::isClipboardAvailable()) {
    noticeBox("El portapapeles no está disponible", "Atención");
    return;
  }
  // The selected lines go to the clipboard ending in CR LF, as the field's text does.
  if (const gui::EditField edit = editOf(*this); edit.hasSelection()) (void)gui::setClipboardText(edit.selectedText());
}

// Refused before Copy, so a read-only field leaves the clipboard alone too. With nothing selected,
// both calls below do nothing.
void TMultiGet::Cut() {
  if (lReadOnly) {
    noticeBox(kReadOnly, "No se puede cortar");
    return;
  }
  Copy();
  Del();
}

void TMultiGet::Del() {
  if (lReadOnly) {
    noticeBox(kReadOnly, "No se puede borrar");
    return;
  }
  if (gui::EditField edit = editOf(*this); edit.hasSelection()) {
    // Replacing the selection with an empty string removes it; the remaining text is then stored
    // before bChange runs.
    edit.replaceSelection("");
    VarPut(base::Value(cText()));
    if (bChange) bChange();
  }
}

// Undo and paste go directly to the control, whose own history decides whether Deshacer is
// enabled; cut, copy and delete use the methods above with their messages.
std::unique_ptr<gui::Menu> TMultiGet::ContextMenu() {
  const gui::EditField edit = editOf(*this);
  const bool selection = edit.hasSelection();
  const bool undo = edit.canUndo();
  const bool clipboard = !gui::clipboardText().empty();
  auto menu = std::make_unique<gui::Menu>(true);
  const std::vector<ContextItem> items = multiGetMenu(undo, selection, lReadOnly, clipboard);
  // Position i here serves entry i of multiGetMenu, with empty functions at the separators, so
  // both lists must keep the same order and length.
  const std::function<void()> actions[] = {
      [this] { editOf(*this).undo(); },
      {},
      [this] { Cut(); },
      [this] { Copy(); },
      [this] { editOf(*this).replaceSelection(gui::clipboardText()); },
      [this] { Del(); },
      {},
      [this] { editOf(*this).selectAll(); },
  };
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].cPrompt.empty()) menu->addSeparator();
    else menu->addItem(items[i].cPrompt, {}, items[i].lEnabled, false, actions[i]);
  }
  return menu;
}

void TMultiGet::RButtonDown(int nRow, int nCol) {
  gui::EditField edit = editOf(*this);
  // The focus comes first, so a bRClicked clause also finds the field current.
  edit.takeFocusByClick();
  if (bRClicked) {
    bRClicked(nRow, nCol, 0);
    return;
  }
  menu_ = ContextMenu();
  // A click at row 200 opens the menu at row 140. The member keeps the menu alive after this
  // returns.
  if (edit) menu_->popupAt(*edit.widget(), nCol, nRow - 60);
}

bool TMultiGet::Print() {
  const NotesPrinter& printer = notesPrinter();
  // Starting from NoPrinter makes a missing hook and a job without a device context end in the
  // same message and the same false.
  NotesPrintResult result = NotesPrintResult::NoPrinter;
  if (printer) {
    const bool busy = gui::showBusyCursor();
    result = printer(notesLines(cText()), programFont()->font());
    // Restored only if this call put the busy cursor up, and before the message box, so that the
    // box does not appear under the wait cursor.
    if (busy) gui::restoreBusyCursor();
  }
  if (result == NotesPrintResult::NoPrinter) {
    stopBox("Impresora no preparada", "Información");
    return false;
  }
  return true;
}

}  // namespace controls
