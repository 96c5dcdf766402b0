// TGet: the edit buffer wired to an edit control.
#include "controls/tget.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "base/date.h"
#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "controls/get_rules.h"
#include "controls/notice_box.h"
#include "gui/clipboard.h"
#include "controls/tdialog.h"
#include "controls/tfont.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/qt_text.h"
#include "gui/system_metrics.h"

namespace controls {

namespace {

std::string tipoTeclado(const base::Value& v) {
  if (v.isNumber()) return "N";
  if (v.isText()) return "C";
  if (v.isDate()) return "D";
  return "";
}

gui::EditWidget* editOf(const TGet& g) { return dynamic_cast<gui::EditWidget*>(g.widget()); }

}  // namespace

std::shared_ptr<TGet> TGet::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                std::string_view cPicture, Condition bValid, bool lPixels) {
  auto g = std::make_shared<TGet>();
  build(g, nRow, nCol, std::move(bSetGet), oWnd, nWidth, nHeight, cPicture, std::move(bValid), lPixels);
  return g;
}

void TGet::build(const std::shared_ptr<TGet>& g, int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth,
                 int nHeight, std::string_view cPicture, Condition bValid, bool lPixels) {
  g->bSetGet = std::move(bSetGet);
  g->cPicture = std::string(cPicture);
  g->bValid = std::move(bValid);
  auto* edit = new gui::EditWidget(oWnd.widget(), -1, 0);
  gui::DialogWindow* dw = oWnd.dialogWindow();
  const gui::Font& f = dw ? dw->dialogFont() : gui::Font();
  GetEditor probe(g->VarGet(), g->cPicture);
  int width = nWidth > 0 ? nWidth : f.metrics().aveCharWidth * static_cast<int>(probe.buffer().size() + 2) + 8;
  int height = nHeight > 0 ? nHeight : f.height() + 8;
  edit->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), width, height);
  g->placeNew(oWnd, edit);
  g->wire();
  oWnd.AddControl(g);
}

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

void TGet::wire() {
  gui::EditWidget* edit = editOf(*this);
  editor_ = GetEditor(VarGet(), cPicture);
  nTipoTeclado = tipoTeclado(VarGet());
  lReadOnly = lReadOnly || (edit->controlStyle() & gui::CS_READONLY);
  edit->onKey = [this](QKeyEvent* e) { return keyPress(e); };
  edit->onType = [this](std::string_view text) { typeAll(text); };
  edit->onFocusIn = [this] {
    gotFocus();
    focusIn();
  };
  edit->onFocusOut = [this] { focusOut(); };
  edit->onClickAt = [this](int pos) { LButtonUp(pos); };
  show();
}

void TGet::Initiate() {
  TControl::Initiate();
  gui::EditWidget* edit = editOf(*this);
  if (!edit) return;
  edit->setReadOnly(lReadOnly);
  // A read-only field with the default colours shows grey text on the button face.
  if (lReadOnly && nClrText == gui::kNoColor && nClrPane == gui::kNoColor)
    SetColor(gui::getSysColor(gui::COLOR_GRAYTEXT), gui::getSysColor(gui::COLOR_BTNFACE));
  edit->setEchoMode(lPassword ? QLineEdit::Password : QLineEdit::Normal);
  edit->setFrame(!lNoBorder);
  Refresh();
}

void TGet::show() {
  gui::EditWidget* edit = editOf(*this);
  if (!edit) return;
  edit->setText(editor_.buffer());
  edit->setCursorPosition(editor_.pos());
}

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

void TGet::Assign() {
  if (editor_.changed() && editor_.isValidText()) VarPut(editor_.value());
}

bool TGet::lValid() {
  Assign();
  if (!editor_.isValidText()) return false;
  return bValid ? bValid() : true;
}

void TGet::afterEdit(TypeResult last) {
  show();
  Assign();
  if (bChange) bChange();
  if (last == TypeResult::Filled && !base::settings().confirm) {
    if (QWidget* w = widget()) {
      QWidget* next = w->nextInFocusChain();
      while (next && next != w &&
             !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(w->window())))
        next = next->nextInFocusChain();
      if (next && next != w) next->setFocus(Qt::TabFocusReason);
    }
  }
}

bool TGet::keyPress(QKeyEvent* e) {
  if (lReadOnly) return false;
  gui::EditWidget* edit = editOf(*this);
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_Left: editor_.left(); show(); return true;
    case Qt::Key_Right: editor_.right(); show(); return true;
    case Qt::Key_Home: editor_.home(); show(); return true;
    case Qt::Key_End: editor_.end(); show(); return true;
    case Qt::Key_Backspace: editor_.backspace(); afterEdit(TypeResult::Accepted); return true;
    case Qt::Key_Delete: editor_.deleteChar(); afterEdit(TypeResult::Accepted); return true;
    case Qt::Key_Insert: editor_.setInsertMode(!editor_.insertMode()); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!lSpinner) break;
      Spin(e->key() == Qt::Key_Up ? 1 : -1);
      return true;
    case Qt::Key_Y:
      if (ctrl) {
        editor_.deleteAll();
        afterEdit(TypeResult::Accepted);
        return true;
      }
      break;
    case Qt::Key_V:
      if (ctrl) {
        std::string text = gui::fromQString(QApplication::clipboard()->text());
        TypeResult last = TypeResult::Accepted;
        for (char c : text) last = editor_.typeChar(c);
        afterEdit(last);
        return true;
      }
      break;
    default: break;
  }
  if (ctrl) return false;  // copy and the other shortcuts of the edit
  std::string typed = gui::fromQString(e->text());
  if (typed.size() != 1 || static_cast<unsigned char>(typed[0]) < ' ') return false;
  if (bKeyChar && !bKeyChar(static_cast<unsigned char>(typed[0]))) return true;
  if (edit && edit->hasSelectedText() && edit->selectedText().size() == edit->QLineEdit::text().size()) editor_.deleteAll();
  TypeResult r = editor_.typeChar(typed[0]);
  if (r == TypeResult::Rejected) return true;
  afterEdit(r);
  return true;
}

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

void TGet::focusIn() {
  editor_.setValue(VarGet());
  show();
}

void TGet::focusOut() {
  Assign();
  if (editor_.isValidText()) editor_.setValue(VarGet());
  show();
}

}  // namespace controls

namespace controls {

namespace {
constexpr const char* kNoClipboard = "El portapapeles no está disponible";
constexpr const char* kReadOnly = "Este campo es de sólo lectura";
bool hasClipboard() { return QApplication::clipboard() != nullptr; }
}  // namespace

void TGet::Copy() {
  if (!hasClipboard()) {
    noticeBox(kNoClipboard, "Atención");
    return;
  }
  gui::EditWidget* edit = editOf(*this);
  const std::string selected = edit && edit->hasSelectedText() ? gui::fromQString(edit->selectedText()) : editor_.buffer();
  (void)gui::setClipboardText(selected);
}

void TGet::Cut() {
  if (lReadOnly) {
    noticeBox(kReadOnly, "No puede cortar");
    return;
  }
  Copy();
  editor_.deleteAll();
  afterEdit(TypeResult::Accepted);
}

void TGet::Paste(std::optional<std::string> text) {
  if (!text) {
    if (!hasClipboard()) {
      noticeBox(kNoClipboard, "Atención");
      return;
    }
    text = gui::clipboardText();
  }
  const std::string pasted = base::trim(*text);
  if (pasted.empty() || lReadOnly) return;
  const base::Value current = VarGet();
  if (current.isNumber()) {
    std::string number = base::allTrim(textOfValue(current));
    const size_t at = std::min(number.size(), static_cast<size_t>(std::max(editor_.pos(), 0)));
    number.insert(at, pastedNumberText(pasted));
    VarPut(base::Value(base::val(number)));
  } else {
    std::string buffer = editor_.buffer();
    const size_t at = std::min(buffer.size(), static_cast<size_t>(std::max(editor_.pos(), 0)));
    buffer.insert(at, pasted);
    if (current.isDate()) VarPut(base::Value(base::cToD(base::trim(buffer))));
    else if (current.isText() && !current.text().empty()) VarPut(base::Value(buffer.substr(0, current.text().size())));
    else VarPut(base::Value(buffer));
  }
  Refresh();
  if (bChange) bChange();
}

}  // namespace controls
