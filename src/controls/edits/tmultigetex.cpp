// TMultiGetEx over the multi-line edit control.
#include "controls/edits/tmultigetex.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>

#include "controls/edits/get_rules.h"
#include "controls/kit/tdialog.h"
#include "gui/control_widgets.h"

namespace controls {

namespace {

gui::MultiEditWidget* editOf(const TMultiGetEx& g) { return dynamic_cast<gui::MultiEditWidget*>(g.widget()); }

// The window-system key code of a Qt key, for the keys KeyDown and KeyChar tell apart.
int keyCode(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Insert: return TMultiGetEx::kInsert;
    case Qt::Key_Delete: return TMultiGetEx::kDelete;
    case Qt::Key_Escape: return TMultiGetEx::kEscape;
    default: break;
  }
  if (e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) return 'A' + (e.key() - Qt::Key_A);
  return e.key() & 0xFF;
}

// Sees every key before the edit does.
class ReadOnlyKeys : public QObject {
 public:
  ReadOnlyKeys(QObject* parent, TMultiGetEx& owner) : QObject(parent), owner_(owner) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    const int code = keyCode(*key);
    if (TMultiGetEx::KeyDown(code, mods & Qt::ShiftModifier, mods & Qt::ControlModifier)) return true;
    if (event->type() == QEvent::ShortcutOverride) return false;
    // Tab and Shift+Tab move the focus in the dialog; they are not characters of the text.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    if (key->key() == Qt::Key_Escape) return owner_.KeyChar(TMultiGetEx::kEscape);
    if (key->text().isEmpty()) return false;  // moving the cursor, selecting
    return owner_.KeyChar(key->text().at(0).unicode());
  }

 private:
  TMultiGetEx& owner_;
};

}  // namespace

std::shared_ptr<TMultiGetEx> TMultiGetEx::New(int nRow, int nCol, SetGet bSetGet, TWindow& oWnd, int nWidth,
                                              int nHeight, bool lPixels) {
  auto g = std::make_shared<TMultiGetEx>();
  g->bSetGet = std::move(bSetGet);
  g->lReadOnly = true;
  auto* edit = new gui::MultiEditWidget(oWnd.widget(), -1, gui::CS_VSCROLL);
  edit->setGeometry(colToPixels(nCol, lPixels), rowToPixels(nRow, lPixels), nWidth, nHeight);
  g->placeNew(oWnd, edit);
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
  gui::MultiEditWidget* edit = editOf(*this);
  if (edit == nullptr) return;
  edit->setReadOnly(true);
  // Selecting with the keyboard stays possible in a read-only edit.
  edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  edit->installEventFilter(new ReadOnlyKeys(edit, *this));
}

bool TMultiGetEx::KeyDown(int nKey, bool lShift, bool lCtrl) {
  if (nKey == kInsert && lShift) return true;
  if (lCtrl && (nKey == 'V' || nKey == 'X')) return true;
  return nKey == kDelete;
}

bool TMultiGetEx::KeyChar(int nKey) const {
  if (nKey == kEscape) {
    const TDialog* dlg = dialog();
    return dlg == nullptr || !dlg->lModal;
  }
  return true;
}

std::unique_ptr<gui::Menu> TMultiGetEx::PopupMenu() {
  auto* edit = editOf(*this);
  const bool selection = edit && edit->textCursor().hasSelection();
  auto menu = std::make_unique<gui::Menu>(true);
  const std::vector<ContextItem> items = multiGetMenu(false, selection, true, false);
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& prompt = items[i].cPrompt;
    if (prompt.empty()) {
      menu->addSeparator();
    } else if (prompt == "&Copiar") {
      menu->addItem(prompt, {}, selection, false, [this] { Copy(); });
    } else if (prompt == "Seleccionar to&do") {
      menu->addItem(prompt, {}, true, false, [edit] {
        if (edit) edit->selectAll();
      });
    } else {
      menu->addItem(prompt, {}, false, false, {});
    }
  }
  return menu;
}

void TMultiGetEx::RButtonDown(int nRow, int nCol) {
  auto* edit = editOf(*this);
  if (edit == nullptr || edit->focusPolicy() == Qt::NoFocus || !edit->isEnabled()) return;
  edit->setFocus(Qt::MouseFocusReason);
  popup_ = PopupMenu();
  if (auto* qmenu = qobject_cast<QMenu*>(popup_->widget())) qmenu->popup(edit->mapToGlobal(QPoint(nCol, nRow - 60)));
}

}  // namespace controls
