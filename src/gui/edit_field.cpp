// The edit controls as the kit's edit classes drive them (contract in edit_field.h).
#include "gui/edit_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/control_widgets.h"
#include "gui/messages.h"
#include "gui/qt_text.h"

namespace gui {

namespace {

// Fills the KeyStroke base from the event, then adds the typed text and the command. A key that
// matches none of the sequences keeps the command's initial value.
EditKey editKeyOf(const QKeyEvent& e) {
  EditKey key;
  static_cast<KeyStroke&>(key) = keyStrokeOf(e);
  key.text = fromQString(e.text());
  // Every form the desktop binds to each command (Ctrl+V, Shift+Insert, ...), asked in this order.
  if (e.matches(QKeySequence::Paste)) key.command = EditCommandKind::Paste;
  else if (e.matches(QKeySequence::Cut)) key.command = EditCommandKind::Cut;
  else if (e.matches(QKeySequence::Copy)) key.command = EditCommandKind::Copy;
  else if (e.matches(QKeySequence::Undo)) key.command = EditCommandKind::Undo;
  else if (e.matches(QKeySequence::SelectAll)) key.command = EditCommandKind::SelectAll;
  return key;
}

// Sees a multi-line edit's keys before the edit does; one per edit, its hooks replaced when set again.
class KeyWatcher : public QObject {
 public:
  explicit KeyWatcher(QObject* parent) : QObject(parent) {}
  std::function<bool(const EditKey&)> keyDown;
  std::function<bool(int)> keyChar;

  // Answering true keeps the event from the edit. Qt sends ShortcutOverride ahead of the key
  // press, so keyDown can be asked twice for one stroke and has to cope with that.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (keyDown && keyDown(editKeyOf(*key))) return true;
    // keyChar is left to the real key press, so a character is not reported twice.
    if (event->type() == QEvent::ShortcutOverride) return false;
    // Tab and Shift+Tab move the focus in the dialog; they are not characters of the text.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    if (!keyChar) return false;
    if (key->key() == Qt::Key_Escape) return keyChar(VK_ESCAPE);
    const std::string typed = fromQString(key->text());
    if (typed.empty()) return false;  // moving the caret, selecting
    // The cast keeps codes above 127 positive: byte 0xE9 arrives as 233, not -23.
    return keyChar(static_cast<unsigned char>(typed[0]));
  }
};

// Tells the class above of a right click (or the menu key); one per edit.
class ContextMenuRelay : public QObject {
 public:
  explicit ContextMenuRelay(QWidget* edit) : QObject(edit) {
    // With this policy Qt emits the signal instead of opening the edit's own menu, so without a
    // hook a right click shows nothing. The point is in the edit's coordinates.
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
      if (hook) hook(p.x(), p.y());
    });
  }
  std::function<void(int, int)> hook;
};

// Looks at direct children only. dynamic_cast also finds the helper classes above, which have no
// Q_OBJECT for Qt's own search to go by.
template <typename Child>
Child* childOf(QWidget* widget) {
  for (QObject* o : widget->children())
    if (auto* c = dynamic_cast<Child*>(o)) return c;
  return nullptr;
}

}  // namespace

// Sorts the widget into line_ or multi_ by its real type. Null or another kind of widget leaves
// both null, and the methods then do nothing or answer empty, zero or false.
EditField::EditField(QWidget* widget)
    : line_(dynamic_cast<EditWidget*>(widget)), multi_(dynamic_cast<MultiEditWidget*>(widget)) {}

EditField::EditField(ControlWidget* control)
    : line_(dynamic_cast<EditWidget*>(control)), multi_(dynamic_cast<MultiEditWidget*>(control)) {}

// The new control belongs to parent, as Qt children do. The place is in the parent's pixels.
ControlWidget* EditField::create(QWidget* parent, const Rect& place, int id, unsigned style, bool multiLine) {
  ControlWidget* control = nullptr;
  if (multiLine) control = new MultiEditWidget(parent, id, style);
  else control = new EditWidget(parent, id, style);
  control->widget()->setGeometry(toQRect(place));
  return control;
}

QWidget* EditField::widget() const {
  if (line_) return line_;
  return multi_;
}

unsigned EditField::controlStyle() const {
  if (line_) return line_->controlStyle();
  return multi_ ? multi_->controlStyle() : 0;
}

std::string EditField::text() const {
  if (line_) return line_->text();
  return multi_ ? multi_->text() : std::string();
}

void EditField::setText(std::string_view text) {
  if (line_) line_->setText(text);
  else if (multi_) multi_->setText(text);
}

// Start and end, the end exclusive: with "cd" selected in "abcdef" the answer is {2, 4}. Without a
// selection it is {0, 0} wherever the caret stands, so ask caret for that.
std::pair<int, int> EditField::selection() const {
  if (line_ && line_->hasSelectedText()) {
    const int start = line_->selectionStart();
    return {start, start + static_cast<int>(line_->selectedText().size())};
  }
  if (multi_) {
    const QTextCursor cursor = multi_->textCursor();
    if (cursor.hasSelection()) return {cursor.selectionStart(), cursor.selectionEnd()};
  }
  return {0, 0};
}

bool EditField::hasSelection() const {
  if (line_) return line_->hasSelectedText();
  return multi_ && multi_->textCursor().hasSelection();
}

std::string EditField::selectedText() const {
  if (line_) return fromQString(line_->selectedText());
  // Qt separates the paragraphs of a cursor's selection with U+2029 instead of a newline, hence
  // the conversion by fromEditorText.
  return multi_ ? fromEditorText(multi_->textCursor().selectedText()) : std::string();
}

void EditField::setSelection(int from, int to) {
  if (line_) {
    // The line edit wants a length, not an end: 2 to 5 passes 3. If to lies before from, the
    // length is negative and Qt selects backwards.
    line_->setSelection(from, to - from);
  } else if (multi_) {
    // textCursor answers a copy, so the change shows only after setTextCursor. The first
    // setPosition moves the anchor as well, the second just the caret.
    QTextCursor cursor = multi_->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    multi_->setTextCursor(cursor);
  }
}

void EditField::selectAll() {
  if (line_) line_->selectAll();
  else if (multi_) multi_->selectAll();
}

int EditField::caret() const {
  if (line_) return line_->cursorPosition();
  return multi_ ? multi_->textCursor().position() : 0;
}

void EditField::setCaret(int position) {
  if (line_) {
    line_->setCursorPosition(position);
  } else if (multi_) {
    QTextCursor cursor = multi_->textCursor();
    cursor.setPosition(position);
    multi_->setTextCursor(cursor);
  }
}

// With nothing selected the text goes in at the caret. An empty text just deletes the selection.
void EditField::replaceSelection(std::string_view text) {
  if (line_) {
    line_->insert(toQString(text));
  } else if (multi_ && text.empty()) {
    multi_->textCursor().removeSelectedText();
  } else if (multi_) {
    multi_->insertPlainText(toEditorText(text));
  }
}

bool EditField::canUndo() const {
  if (line_) return line_->isUndoAvailable();
  return multi_ && multi_->document()->isUndoAvailable();
}

void EditField::undo() {
  if (line_) line_->undo();
  else if (multi_) multi_->undo();
}

void EditField::setReadOnly(bool readOnly) {
  if (line_) line_->setReadOnly(readOnly);
  else if (multi_) multi_->setReadOnly(readOnly);
}

bool EditField::isReadOnly() const {
  if (line_) return line_->isReadOnly();
  return multi_ && multi_->isReadOnly();
}

// The flags leave out editing, so the text becomes read-only but can still be selected with the
// keys. Call it after setReadOnly, which sets the same flags anew and would undo this.
void EditField::setKeyboardSelectable() {
  if (multi_) multi_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void EditField::setPassword(bool password) {
  if (line_) line_->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void EditField::setBorder(bool border) {
  if (line_) line_->setFrame(border);
}

bool EditField::hasFocus() const {
  const QWidget* w = widget();
  return w && w->hasFocus();
}

// Visibility is not asked, so a hidden edit can still answer true.
bool EditField::acceptsFocus() const {
  const QWidget* w = widget();
  return w && w->focusPolicy() != Qt::NoFocus && w->isEnabled();
}

// The reason matters: a line edit selects its whole text when focus comes by Tab, but not when it
// comes by the mouse.
void EditField::takeFocusByClick() {
  if (QWidget* w = widget()) w->setFocus(Qt::MouseFocusReason);
}

void EditField::onKeyDown(std::function<EditKeyAnswer(const EditKey&)> hook) {
  if (!line_) return;
  // An empty hook must clear onKey; wrapped in the lambda below, it would throw at the first key.
  if (!hook) {
    line_->onKey = nullptr;
    return;
  }
  line_->onKey = [hook = std::move(hook)](QKeyEvent* e) {
    switch (hook(editKeyOf(*e))) {
      case EditKeyAnswer::Default: return false;
      case EditKeyAnswer::Taken: return true;
      case EditKeyAnswer::PassedOn: break;
    }
    // Ignoring the event lets Qt offer it to the parent widget, while the true below reports it as
    // handled, so the edit does not act on it.
    e->ignore();
    return true;
  };
}

// Works for both kinds of edit. The watcher is a child of the widget and dies with it; a second
// call reuses it, so filters do not pile up, and empty hooks end the watching.
void EditField::watchKeys(std::function<bool(const EditKey&)> keyDown, std::function<bool(int)> keyChar) {
  QWidget* w = widget();
  if (!w) return;
  KeyWatcher* watcher = childOf<KeyWatcher>(w);
  if (!watcher) {
    watcher = new KeyWatcher(w);
    w->installEventFilter(watcher);
  }
  watcher->keyDown = std::move(keyDown);
  watcher->keyChar = std::move(keyChar);
}

void EditField::onType(std::function<void(std::string_view)> hook) {
  if (line_) line_->onType = std::move(hook);
}

void EditField::onFocusIn(std::function<void()> hook) {
  if (line_) line_->onFocusIn = std::move(hook);
  else if (multi_) multi_->onFocusIn = std::move(hook);
}

void EditField::onFocusOut(std::function<void()> hook) {
  if (line_) line_->onFocusOut = std::move(hook);
  else if (multi_) multi_->onFocusOut = std::move(hook);
}

void EditField::onEdited(std::function<void()> hook) {
  if (line_) line_->onEdited = std::move(hook);
  else if (multi_) multi_->onEdited = std::move(hook);
}

void EditField::onClickAt(std::function<void(int)> hook) {
  if (line_) line_->onClickAt = std::move(hook);
}

void EditField::onDrop(std::function<void(std::string_view, int)> hook) {
  if (line_) line_->onDrop = std::move(hook);
}

void EditField::onCommit(std::function<void(std::string_view)> hook) {
  if (line_) line_->onCommit = std::move(hook);
}

void EditField::onContextMenu(std::function<void(int x, int y)> hook) {
  QWidget* w = widget();
  if (!w) return;
  // One relay is kept for the widget, so setting a hook again replaces the old one instead of
  // having both called.
  ContextMenuRelay* relay = childOf<ContextMenuRelay>(w);
  if (!relay) relay = new ContextMenuRelay(w);
  relay->hook = std::move(hook);
}

// Follows Qt's circular focus chain past widgets that Tab cannot reach, that are disabled or that
// are hidden within the window. Coming back round to control means there is no other candidate,
// and the focus stays.
void focusNextTabItem(QWidget& control) {
  QWidget* next = control.nextInFocusChain();
  while (next && next != &control &&
         !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(control.window())))
    next = next->nextInFocusChain();
  if (next && next != &control) next->setFocus(Qt::TabFocusReason);
}

}  // namespace gui
