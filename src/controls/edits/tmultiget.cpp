// TMultiGet over the multi-line edit control.
#include "controls/edits/tmultiget.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTextCursor>

#include "controls/edits/edits_p.h"
#include "controls/edits/get_rules.h"
#include "controls/edits/notes_print.h"
#include "controls/kit/notice_box.h"
#include "controls/kit/program_font.h"
#include "controls/kit/tfont.h"
#include "gui/clipboard.h"
#include "gui/control_widgets.h"
#include "gui/qt_text.h"

namespace controls {

namespace {
gui::MultiEditWidget* editOf(const TMultiGet& g) { return dynamic_cast<gui::MultiEditWidget*>(g.widget()); }
}  // namespace

std::shared_ptr<TMultiGet> TMultiGet::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth, int nHeight,
                                          bool lPixels, bool lReadOnly) {
  auto g = std::make_shared<TMultiGet>();
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = lReadOnly;
  auto* edit = new gui::MultiEditWidget(oWnd.widget(), -1, gui::CS_VSCROLL);
  edit->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  g->placeNew(oWnd, edit);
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
  g->wire();
  oDlg.AddControl(g);
  return g;
}

void TMultiGet::wire() {
  gui::MultiEditWidget* edit = editOf(*this);
  edit->onEdited = [this] {
    VarPut(base::Value(cText()));
    if (bChange) bChange();
  };
  edit->onFocusIn = [this] { gotFocus(); };
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, edit,
                   [this](const QPoint& p) { RButtonDown(p.y(), p.x()); });
  Refresh();
}

void TMultiGet::Initiate() {
  TControl::Initiate();
  if (auto* edit = editOf(*this)) edit->setReadOnly(lReadOnly);
}

void TMultiGet::Refresh(bool) {
  if (auto* edit = editOf(*this)) edit->setText(VarGet().textOr(""));
}

std::string TMultiGet::cText() const {
  auto* edit = editOf(*this);
  return edit ? edit->text() : std::string();
}

}  // namespace controls

namespace controls {

namespace {
using detail::kReadOnly;
}  // namespace

void TMultiGet::Copy() {
  auto* edit = editOf(*this);
  if (QApplication::clipboard() == nullptr) {
    noticeBox("El portapapeles no está disponible", "Atención");
    return;
  }
  if (edit && edit->textCursor().hasSelection()) (void)gui::setClipboardText(gui::fromQString(edit->textCursor().selectedText()));
}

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
  if (auto* edit = editOf(*this); edit && edit->textCursor().hasSelection()) {
    edit->textCursor().removeSelectedText();
    VarPut(base::Value(cText()));
    if (bChange) bChange();
  }
}

std::unique_ptr<gui::Menu> TMultiGet::ContextMenu() {
  auto* edit = editOf(*this);
  const bool selection = edit && edit->textCursor().hasSelection();
  const bool undo = edit && edit->document()->isUndoAvailable();
  const bool clipboard = !gui::clipboardText().empty();
  auto menu = std::make_unique<gui::Menu>(true);
  const std::vector<ContextItem> items = multiGetMenu(undo, selection, lReadOnly, clipboard);
  const std::function<void()> actions[] = {
      [edit] { if (edit) edit->undo(); },
      {},
      [this] { Cut(); },
      [this] { Copy(); },
      [edit] {
        if (edit) edit->insertPlainText(gui::toQString(gui::clipboardText()));
      },
      [this] { Del(); },
      {},
      [edit] { if (edit) edit->selectAll(); },
  };
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].cPrompt.empty()) menu->addSeparator();
    else menu->addItem(items[i].cPrompt, {}, items[i].lEnabled, false, actions[i]);
  }
  return menu;
}

void TMultiGet::RButtonDown(int nRow, int nCol) {
  auto* edit = editOf(*this);
  if (edit) edit->setFocus(Qt::MouseFocusReason);
  if (bRClicked) {
    bRClicked(nRow, nCol, 0);
    return;
  }
  menu_ = ContextMenu();
  if (auto* qmenu = qobject_cast<QMenu*>(menu_->widget()); qmenu && edit)
    qmenu->popup(edit->mapToGlobal(QPoint(nCol, nRow - 60)));
}

bool TMultiGet::Print() {
  const NotesPrinter& printer = notesPrinter();
  NotesPrintResult result = NotesPrintResult::NoPrinter;
  if (printer) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    result = printer(notesLines(cText()), programFont()->font());
    QApplication::restoreOverrideCursor();
  }
  if (result == NotesPrintResult::NoPrinter) {
    stopBox("Impresora no preparada", "Información");
    return false;
  }
  return true;
}

}  // namespace controls
