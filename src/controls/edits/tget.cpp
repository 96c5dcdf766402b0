// TGet: the edit buffer wired to an edit control.
#include "controls/edits/tget.h"

#include "base/date.h"
#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/edits/edits_p.h"
#include "controls/edits/get_rules.h"
#include "controls/kit/notice_box.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "gui/clipboard.h"
#include "gui/dialog_window.h"
#include "gui/edit_field.h"
#include "gui/messages.h"
#include "gui/system_metrics.h"

namespace controls {

namespace {

// Kinds other than number, text and date give an empty string.
std::string tipoTeclado(const base::Value& v) {
  if (v.isNumber()) return "N";
  if (v.isText()) return "C";
  if (v.isDate()) return "D";
  return "";
}

using detail::editOf;

}  // namespace

std::shared_ptr<TGet> TGet::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                std::string_view cPicture, Condition bValid, bool lPixels) {
  auto g = std::make_shared<TGet>();
  build(g, nRow, nCol, std::move(bSetGet), oWnd, nWidth, nHeight, cPicture, std::move(bValid), lPixels);
  return g;
}

// The clauses are stored first because the probe below already reads the variable through bSetGet.
// The control has to be placed before wire(), which attaches its handlers to the placed widget,
// and the window receives the control last, when it is ready to use.
void TGet::build(const std::shared_ptr<TGet>& g, int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth,
                 int nHeight, std::string_view cPicture, Condition bValid, bool lPixels) {
  g->bSetGet = std::move(bSetGet);
  g->cPicture = std::string(cPicture);
  g->bValid = std::move(bValid);
  gui::DialogWindow* dw = oWnd.dialogWindow();
  const gui::Font& f = dw ? dw->dialogFont() : gui::Font();
  // A throwaway editor formats the current value through the picture, and its length sizes the
  // field when no width is given: a 10-character buffer in a font averaging 7 pixels gives (10 +
  // 2) * 7 + 8 = 92 pixels.
  GetEditor probe(g->VarGet(), g->cPicture);
  int width = nWidth > 0 ? nWidth : f.metrics().aveCharWidth * static_cast<int>(probe.buffer().size() + 2) + 8;
  int height = nHeight > 0 ? nHeight : f.height() + 8;
  const int top = rowToPixels(nRow, lPixels);
  const int left = colToPixels(nCol, lPixels);
  g->placeNew(oWnd, gui::EditField::create(oWnd.widget(), gui::Rect{top, left, top + height, left + width}, -1, 0,
                                           false));
  g->wire();
  oWnd.AddControl(g);
}

// The same order as build(), except that the control comes from the dialog's resource. bSetGet and
// cPicture must be set before wire(), which builds the editor from them.
std::shared_ptr<TGet> TGet::ReDefine(int nId, SetGet bSetGet, TWindow& oDlg, std::string_view cPicture,
                                     Condition bValid, Condition bWhen) {
  auto g = std::make_shared<TGet>();
  g->bindResource(oDlg, nId, {gui::ControlKind::Edit}, "GET");
  g->bSetGet = std::move(bSetGet);
  g->cPicture = std::string(cPicture);
  g->bValid = std::move(bValid);
  g->bWhen = std::move(bWhen);
  g->wire();
  oDlg.AddControl(g);
  return g;
}

// Joins the control's events to the buffer. It needs a bound widget and a usable bSetGet, since
// the editor is created here from the variable's current value.
void TGet::wire() {
  gui::EditField edit = editOf(*this);
  editor_ = GetEditor(VarGet(), cPicture);
  nTipoTeclado = tipoTeclado(VarGet());
  // The control's own read-only style can turn the flag on but never off, so a field marked
  // read-only in the resource stays so whatever the caller left in lReadOnly.
  lReadOnly = lReadOnly || (edit.controlStyle() & gui::CS_READONLY);
  edit.onKeyDown([this](const gui::EditKey& key) { return keyDown(key); });
  edit.onType([this](std::string_view text) { typeAll(text); });
  edit.onFocusIn([this] {
    gotFocus();
    focusIn();
  });
  edit.onFocusOut([this] { focusOut(); });
  edit.onClickAt([this](int pos) { LButtonUp(pos); });
  // The focus is taken before the drop position is set because focusIn() reloads the buffer from
  // the variable; the position then tells Paste where to insert.
  edit.onDrop([this](std::string_view text, int at) {
    if (lReadOnly) return;
    editOf(*this).takeFocusByClick();
    editor_.setPos(at);
    Paste(std::string(text));
  });
  edit.onCommit([this](std::string_view text) {
    if (!lReadOnly) typeChars(text);
  });
  edit.onEdited([this] { lineEdited(); });
  // The event gives x then y, while RButtonDown takes row then column, hence the swap.
  edit.onContextMenu([this](int x, int y) { RButtonDown(y, x); });
  show();
}

// Flags the caller sets between creating the field and showing it (lReadOnly, lPassword,
// lNoBorder) reach the control here.
void TGet::Initiate() {
  TControl::Initiate();
  gui::EditField edit = editOf(*this);
  if (!edit) return;
  edit.setReadOnly(lReadOnly);
  // A read-only field with the default colours shows grey text on the button face.
  if (lReadOnly && nClrText() == gui::kNoColor && nClrPane() == gui::kNoColor)
    SetColor(gui::getSysColor(gui::COLOR_GRAYTEXT), gui::getSysColor(gui::COLOR_BTNFACE));
  edit.setPassword(lPassword);
  edit.setBorder(!lNoBorder);
  Refresh();
}

// One direction only: text and caret go from the buffer to the control, overwriting what the
// control held. A method that changes the buffer or its position has to call this for the change
// to be seen.
void TGet::show() {
  gui::EditField edit = editOf(*this);
  if (!edit) return;
  edit.setText(editor_.buffer());
  edit.setCaret(editor_.pos());
}

// Reloads from the variable, so an edit not yet assigned is dropped. The kind is worked out again
// because the variable may now hold another type.
void TGet::Refresh(bool) {
  editor_.setValue(VarGet());
  nTipoTeclado = tipoTeclado(VarGet());
  show();
}

void TGet::SetValue(const base::Value& value) {
  VarPut(value);
  Refresh();
}

std::string TGet::cText() const { return editor_.buffer(); }

// Text that does not read as a value, such as a half-typed date, stays in the buffer while the
// variable keeps its previous value. An unchanged buffer is not written, so merely passing through
// a field does not call the setter.
void TGet::Assign() {
  if (editor_.changed() && editor_.isValidText()) VarPut(editor_.value());
}

// Assign comes first so that bValid sees the new value in the variable; invalid text is refused
// without asking bValid at all.
bool TGet::lValid() {
  Assign();
  if (!editor_.isValidText()) return false;
  return bValid ? bValid() : true;
}

// Must run before the variable is written. Just the first call after a reset takes the value, so a
// run of keys is undone as one step; focusIn() and UnDo() empty it again.
void TGet::rememberForUndo() {
  if (!undo_) undo_ = VarGet();
}

std::pair<int, int> TGet::selection() const { return editOf(*this).selection(); }

// The positions come from the control and are applied to the buffer, so both must hold the same
// text. False means nothing was selected, and callers use it to fall back to deleting one
// character or the whole field.
bool TGet::deleteSelection() {
  const auto [from, to] = selection();
  if (from == to) return false;
  editor_.deleteRange(from, to);
  return true;
}

void TGet::lineEdited() {
  const gui::EditField edit = editOf(*this);
  // Text equal to the buffer means there is nothing to read back; without this test it would be
  // retyped and bChange run for no change.
  if (!edit || lReadOnly || edit.text() == editor_.buffer()) return;
  rememberForUndo();
  typeAll(edit.text());
}

void TGet::typeChars(std::string_view text) {
  rememberForUndo();
  // An empty commit over a selection is a plain deletion, and still has to be shown, stored and
  // reported.
  if (deleteSelection() && text.empty()) {
    afterEdit(TypeResult::Accepted);
    return;
  }
  TypeResult last = TypeResult::Accepted;
  for (char c : text) {
    // The cast keeps bytes from 0x80 up: as signed chars they would be negative and be skipped
    // like control characters.
    if (static_cast<unsigned char>(c) < ' ') continue;
    if (bKeyChar && !bKeyChar(static_cast<unsigned char>(c))) continue;
    const TypeResult r = editor_.typeChar(c);
    // Rejected characters do not replace the last useful result: if the second of three characters
    // fills the buffer and the third is rejected, the result is still Filled and the focus moves
    // on.
    if (r != TypeResult::Rejected) last = r;
  }
  afterEdit(last);
}

// The order matters: the variable is written before bChange so the clause sees the new value, and
// the focus moves last because leaving the field runs focusOut(). Deletions pass Accepted, so they
// never move the focus.
void TGet::afterEdit(TypeResult last) {
  show();
  Assign();
  if (bChange) bChange();
  if (last == TypeResult::Filled && !base::settings().confirm) {
    if (QWidget* w = widget()) gui::focusNextTabItem(*w);
  }
}

// Taken means the key was dealt with here, Default leaves it to the line edit, and PassedOn sends
// it on to the window. Keys that change text go through the buffer rather than the control, so the
// picture applies to them.
gui::EditKeyAnswer TGet::keyDown(const gui::EditKey& key) {
  using Answer = gui::EditKeyAnswer;
  // A read-only field still copies, and refuses a cut with its message; every other key is the
  // line's own (moving, selecting).
  if (lReadOnly) {
    if (key.command == gui::EditCommandKind::Cut) Cut();
    else if (key.command == gui::EditCommandKind::Copy) Copy();
    else return Answer::Default;
    return Answer::Taken;
  }
  // The clipboard keys, in every form the desktop knows (Ctrl+V, Shift+Insert, ...).
  switch (key.command) {
    case gui::EditCommandKind::Paste: Paste(); return Answer::Taken;
    case gui::EditCommandKind::Cut: Cut(); return Answer::Taken;
    case gui::EditCommandKind::Copy: Copy(); return Answer::Taken;
    case gui::EditCommandKind::Undo: UnDo(); return Answer::Taken;
    // Selecting changes no text, so the control can do it itself.
    case gui::EditCommandKind::SelectAll: return Answer::Default;
    case gui::EditCommandKind::None: break;
  }
  if (key.control) {
    // Ctrl+Y empties the whole field; the earlier value is kept for UnDo.
    if (key.vk == 'Y') {
      rememberForUndo();
      editor_.deleteAll();
      afterEdit(TypeResult::Accepted);
      return Answer::Taken;
    }
    // The line edit's other Ctrl keys (delete a word, to the end, redo, ...) would change the line
    // behind the buffer: they go on to the window as unhandled keys instead.
    return Answer::PassedOn;
  }
  switch (key.vk) {
    // The caret moves in the buffer, which may pass over picture characters, and show() then
    // places the control's caret to match. No text changes, so nothing is stored.
    case gui::VK_LEFT: editor_.left(); show(); return Answer::Taken;
    case gui::VK_RIGHT: editor_.right(); show(); return Answer::Taken;
    case gui::VK_HOME: editor_.home(); show(); return Answer::Taken;
    case gui::VK_END: editor_.end(); show(); return Answer::Taken;
    case gui::VK_BACK:
      rememberForUndo();
      // With a selection the key removes just that; the single character goes only when nothing
      // was selected.
      if (!deleteSelection()) editor_.backspace();
      afterEdit(TypeResult::Accepted);
      return Answer::Taken;
    case gui::VK_DELETE:
      rememberForUndo();
      if (!deleteSelection()) editor_.deleteChar();
      afterEdit(TypeResult::Accepted);
      return Answer::Taken;
    case gui::VK_INSERT: editor_.setInsertMode(!editor_.insertMode()); return Answer::Taken;
    case gui::VK_UP:
    case gui::VK_DOWN:
      // Without a spinner the arrows fall through to the text test below and, carrying no text,
      // end as Default.
      if (!lSpinner) break;
      Spin(key.vk == gui::VK_UP ? 1 : -1);
      return Answer::Taken;
    default: break;
  }
  const std::string& typed = key.text;
  // Just one printable byte is typed here; keys without text and longer sequences are left to the
  // line edit.
  if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) < ' ') return Answer::Default;
  // A key refused by bKeyChar counts as taken, so the control does not type it either.
  if (bKeyChar && !bKeyChar(static_cast<unsigned char>(typed[0]))) return Answer::Taken;
  rememberForUndo();
  // A key typed over the whole field selected replaces it.
  const gui::EditField edit = editOf(*this);
  const auto [from, to] = edit.selection();
  if (to > from && to - from == static_cast<int>(edit.text().size())) editor_.deleteAll();
  TypeResult r = editor_.typeChar(typed[0]);
  if (r == TypeResult::Rejected) return Answer::Taken;
  afterEdit(r);
  return Answer::Taken;
}

// Replaces the whole content. A number skips the picture's key-by-key typing: it is parsed,
// stored, and read back so the field shows it formatted. Other kinds are typed character by
// character, and those the picture rejects are left out. bKeyChar is not asked on this path.
void TGet::typeAll(std::string_view text) {
  if (editor_.type() == 'N') {
    editor_.setValue(VarGet());
    VarPut(base::Value(numberFromTypedText(text)));
    editor_.setValue(VarGet());
    show();
    if (bChange) bChange();
    return;
  }
  editor_.deleteAll();
  for (char c : text) editor_.typeChar(c);
  show();
  Assign();
  if (bChange) bChange();
}

// Starts a new undo span and picks up whatever other code stored in the variable while the focus
// was elsewhere.
void TGet::focusIn() {
  undo_.reset();
  editor_.setValue(VarGet());
  show();
}

void TGet::focusOut() {
  Assign();
  // A valid value is shown again as the variable formats it; invalid text stays as typed, so the
  // person can see and correct what lValid() refuses.
  if (editor_.isValidText()) editor_.setValue(VarGet());
  show();
}

}  // namespace controls

namespace controls {

namespace {
constexpr const char* kNoClipboard = "El portapapeles no está disponible";
using detail::kReadOnly;
bool hasClipboard() { return gui::isClipboardAvailable(); }
}  // namespace

void TGet::Copy() {
  if (!hasClipboard()) {
    noticeBox(kNoClipboard, "Atención");
    return;
  }
  const gui::EditField edit = editOf(*this);
  // With nothing selected the whole field is copied, as Cut removes the whole field in that case.
  const std::string selected = edit.hasSelection() ? edit.selectedText() : editor_.buffer();
  (void)gui::setClipboardText(selected);
}

void TGet::Cut() {
  if (lReadOnly) {
    noticeBox(kReadOnly, "No puede cortar");
    return;
  }
  // Copied before the deletion, which would otherwise leave nothing to put on the clipboard.
  Copy();
  rememberForUndo();
  if (!deleteSelection()) editor_.deleteAll();
  afterEdit(TypeResult::Accepted);
}

void TGet::Del() {
  if (lReadOnly) {
    noticeBox(kReadOnly, "No se puede borrar");
    return;
  }
  rememberForUndo();
  // Unlike Cut, this leaves the field alone when nothing is selected.
  if (!deleteSelection()) return;
  afterEdit(TypeResult::Accepted);
}

// The saved value goes straight to the variable and the buffer is reloaded from it. The slot is
// then emptied, so a second call does nothing until another change is made.
void TGet::UnDo() {
  if (!undo_ || lReadOnly) return;
  VarPut(*undo_);
  undo_.reset();
  Refresh();
  if (bChange) bChange();
}

namespace {

// Where the caret of a number's buffer falls in the value's own text: the digits, signs and
// decimal point before it (blanks and thousands separators are not part of the value's text).
size_t caretInNumberText(const std::string& buffer, int caret) {
  // With buffer "  1,234.50" and the caret at 5, the characters before it are two blanks, "1", ","
  // and "2"; two of them count, so the result is 2, between "12" and "34.50" in "1234.50".
  size_t at = 0;
  for (int i = 0; i < caret && i < static_cast<int>(buffer.size()); ++i) {
    const char c = buffer[static_cast<size_t>(i)];
    if (base::isDigitChar(c) || c == '-' || c == '.') ++at;
  }
  return at;
}

}  // namespace

// Removes the selection, then joins the pasted text to the value according to the variable's type,
// stores the result and reloads the buffer from it. Text passed in, as from a drop, does not need
// the clipboard.
void TGet::Paste(std::optional<std::string> text) {
  if (!text) {
    if (!hasClipboard()) {
      noticeBox(kNoClipboard, "Atención");
      return;
    }
    text = gui::clipboardText();
  }
  const std::string pasted = base::trim(*text);
  // Tested before the undo value is taken and the selection removed, so a blank paste leaves the
  // field as it was.
  if (pasted.empty() || lReadOnly) return;
  rememberForUndo();
  const auto [selFrom, selTo] = selection();
  const bool wholeSelected = selTo > selFrom && selFrom == 0 && selTo >= static_cast<int>(editor_.buffer().size());
  if (wholeSelected) {
    editor_.deleteAll();
  } else if (selTo > selFrom) {
    editor_.deleteRange(selFrom, selTo);
    // The number branch below inserts into the variable's value, not the buffer, so a partial
    // deletion must reach the variable first or the removed digits would come back.
    if (editor_.isValidText()) VarPut(editor_.value());
  }
  const base::Value current = VarGet();
  if (current.isNumber()) {
    const std::string number = pastedNumberText(pasted);
    // A fresh field or a full selection takes the pasted number as its value. Otherwise it is
    // inserted into the digits: 1234 with the caret after "12" and "9" pasted becomes 12934.
    if (wholeSelected || editor_.clearsOnKey()) {
      VarPut(base::Value(base::val(number)));
    } else {
      std::string value = base::allTrim(textOfValue(current));
      // The limit keeps the insertion inside the string when the buffer shows more digits than the
      // value's own text; a position past the end would make insert throw.
      value.insert(std::min(value.size(), caretInNumberText(editor_.buffer(), editor_.pos())), number);
      VarPut(base::Value(base::val(value)));
    }
  } else if (current.isDate()) {
    std::string buffer = editor_.buffer();
    // A date buffer without digits holds at most separators, so the pasted text stands alone
    // instead of being mixed with them.
    const bool blank = buffer.find_first_of("0123456789") == std::string::npos;
    if (blank) {
      buffer = pasted;
    } else {
      buffer.insert(std::min(buffer.size(), static_cast<size_t>(std::max(editor_.pos(), 0))), pasted);
    }
    VarPut(base::Value(base::cToD(base::trim(buffer))));
  } else if (current.isText() && !current.text().empty()) {
    // Typed back through the picture, so its masks and upper case hold for pasted text too.
    std::string buffer = editor_.buffer();
    buffer.insert(std::min(buffer.size(), static_cast<size_t>(std::max(editor_.pos(), 0))), pasted);
    editor_.deleteAll();
    // The results are ignored on purpose: characters the picture rejects are simply not in the
    // stored text.
    for (char c : buffer) (void)editor_.typeChar(c);
    VarPut(editor_.value());
  } else {
    // An empty text, or a value of another kind, takes the joined string as it is, without typing
    // it through the picture.
    std::string buffer = editor_.buffer();
    buffer.insert(std::min(buffer.size(), static_cast<size_t>(std::max(editor_.pos(), 0))), pasted);
    VarPut(base::Value(buffer));
  }
  Refresh();
  if (bChange) bChange();
}

std::unique_ptr<gui::Menu> TGet::ContextMenu() {
  const bool hasSelection = editOf(*this).hasSelection();
  const bool clipboard = hasClipboard() && !gui::clipboardText().empty();
  auto menu = std::make_unique<gui::Menu>(true);
  const std::vector<ContextItem> items = multiGetMenu(canUndo(), hasSelection, lReadOnly, clipboard);
  // Matched by position with the entries of multiGetMenu, the empty functions standing for its
  // separators. A change of order there has to be repeated here, or an entry would run another
  // one's action.
  const std::function<void()> actions[] = {
      [this] { UnDo(); },
      {},
      [this] { Cut(); },
      [this] { Copy(); },
      [this] { Paste(); },
      [this] { Del(); },
      {},
      [this] { editOf(*this).selectAll(); },
  };
  for (size_t i = 0; i < items.size() && i < std::size(actions); ++i) {
    if (items[i].cPrompt.empty()) menu->addSeparator();
    else menu->addItem(items[i].cPrompt, {}, items[i].lEnabled, false, actions[i]);
  }
  return menu;
}

void TGet::RButtonDown(int nRow, int nCol) {
  gui::EditField edit = editOf(*this);
  // The focus is taken before bRClicked or the menu runs, so both act on a field that is already
  // current.
  if (edit && !edit.hasFocus()) edit.takeFocusByClick();
  if (bRClicked) {
    bRClicked(nRow, nCol, 0);
    return;
  }
  // Held in a member so the menu and its actions outlive this call; the next right click replaces
  // it.
  menu_ = ContextMenu();
  if (edit) menu_->popupAt(*edit.widget(), nCol, nRow);
}

}  // namespace controls
