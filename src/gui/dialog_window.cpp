// Dialog windows, their controls by number and their end.
#include "gui/dialog_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "gui/system_metrics.h"

namespace gui {

// A child gets no window flags or modality of its own. Setting the default font here makes font_
// and the widget's font agree before a control is added.
DialogWindow::DialogWindow(QWidget* parent, bool child)
    : Window(parent, child ? Qt::Widget : (Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)) {
  if (!child) setWindowModality(Qt::NonModal);
  setDialogFont(Font());
}

// The base class destroys the child widgets after this body, when controls_ no longer exists;
// clearing owner keeps them from reaching back into it.
DialogWindow::~DialogWindow() {
  for (ControlWidget* c : controls_) c->owner = nullptr;
  controls_.clear();
}

DialogWindow* DialogWindow::fromTemplate(const DialogTemplate& dialog, QWidget* parent, bool child) {
  auto* w = new DialogWindow(parent, child);
  w->resourceName_ = dialog.name;
  w->hasCaption_ = !(dialog.style & DS_NOCAPTION);
  if (!w->hasCaption_ && !child) w->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  w->setTitle(dialog.title);
  // Must come before the size and the controls, because unitsToPixels measures with font_.
  w->font_ = Font(LogFont{dialog.fontFace, pointsToFontHeight(dialog.fontPoints)});
  Rect client = w->unitsToPixels(Rect{0, 0, dialog.height, dialog.width});
  w->resize(client.width(), client.height());
  for (const ControlTemplate& entry : dialog.controls)
    w->addControl(createControlWidget(entry, w, w->unitsToPixels(entry.units)));
  w->setDialogFont(w->font_);
  return w;
}

// The list order matters: control, defaultButton and the radio groups all go by it.
void DialogWindow::addControl(ControlWidget* control) {
  control->owner = this;
  control->setControlFont(font_);
  controls_.push_back(control);
}

void DialogWindow::forgetControl(ControlWidget* control) {
  std::erase(controls_, control);
}

// When numbers repeat, the control added first wins, and this window's own controls win over those
// on pages. Pages count from 1.
ControlWidget* DialogWindow::control(int id) const {
  for (ControlWidget* c : controls_)
    if (c->id() == id) return c;
  for (ControlWidget* c : controls_) {
    if (auto* folder = dynamic_cast<FolderWidget*>(c)) {
      for (int i = 1; i <= folder->pageCount(); ++i)
        if (ControlWidget* found = folder->page(i)->control(id)) return found;
    }
  }
  return nullptr;
}

// One above the highest number in use, but at least 100: numbers 5 and 120 give 121, 5 alone gives
// 100. Controls on folder pages are not looked at.
int DialogWindow::newControlId() const {
  int id = 100;
  for (ControlWidget* c : controls_) id = std::max(id, c->id() + 1);
  return id;
}

std::vector<ControlWidget*> DialogWindow::buttons() const {
  std::vector<ControlWidget*> out;
  for (ControlWidget* c : controls_)
    if (c->kind() == ControlKind::Button) out.push_back(c);
  return out;
}

ButtonWidget* DialogWindow::defaultButton() const {
  ButtonWidget* first = nullptr;
  for (ControlWidget* c : buttons()) {
    auto* b = static_cast<ButtonWidget*>(c);
    // A plain button with the default style ends the search with nullptr instead of falling back
    // to first.
    if (b->controlStyle() & CS_DEFAULT) return b->isPlain() ? nullptr : b;
    if (first == nullptr && !b->isPlain()) first = b;
  }
  return first;
}

void DialogWindow::checkRadio(ControlWidget* radio) {
  // The group: the run of radio buttons around this one, broken by other controls or by GROUP.
  auto it = std::find(controls_.begin(), controls_.end(), radio);
  if (it == controls_.end()) return;
  auto first = it;
  // Walks back to the start of the group. With radios A, B, C, D and GROUP on A and C, checking D
  // stops at C and checking B stops at A.
  while (first != controls_.begin() && !((*first)->controlStyle() & CS_GROUP) &&
         (*(first - 1))->kind() == ControlKind::Radio)
    --first;
  for (auto c = first; c != controls_.end() && (*c)->kind() == ControlKind::Radio; ++c) {
    // GROUP on the first button opens this group; on a later one it opens the next.
    if (c != first && ((*c)->controlStyle() & CS_GROUP)) break;
    static_cast<RadioWidget*>(*c)->setChecked(*c == radio);
  }
}

void DialogWindow::setDialogFont(const Font& font) {
  font_ = font;
  setFont(font.qfont());
  for (ControlWidget* c : controls_) c->setControlFont(font);
}

void DialogWindow::end(int result) {
  if (ended_) return;
  // Set before hide and onEnd, so a call to end from either returns at once and the first result
  // stays.
  ended_ = true;
  result_ = result;
  hide();
  if (onEnd) onEnd(result);
}

// Clearing started_ makes onStart run again at the next show.
void DialogWindow::restart() {
  ended_ = false;
  result_ = 0;
  started_ = false;
}

void DialogWindow::showEvent(QShowEvent* e) {
  Window::showEvent(e);
  if (started_) return;
  started_ = true;
  QPointer<DialogWindow> self(this);
  // By the time the timer fires the dialog may have ended, and then onStart is skipped.
  QTimer::singleShot(0, this, [self] {
    if (self && !self->ended_ && self->onStart) {
      // The copy keeps the callback alive while it runs, even if it replaces onStart or deletes
      // the dialog.
      auto start = self->onStart;
      start();
    }
  });
}

LResult DialogWindow::defaultProcessing(const Message& m) {
  if (m.id == WM_CLOSE) {
    end(IDCANCEL);
    return 0;
  }
  if (m.id == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
    // Goes through the message rather than calling end, so Esc closes by the same path as the
    // close box.
    send(WM_CLOSE);
    return 1;
  }
  if (m.id == WM_KEYDOWN && m.wParam == VK_RETURN) {
    // As Windows' dialog manager takes Enter: a push button with the focus is pressed, whatever its
    // style (a button without the default style only leaves the key to its window); with the focus
    // elsewhere, the dialog's default button. The default is the dialog's own choice, not the
    // toolkit's default flag, which a button drops whenever the focus leaves it.
    if (auto* focused = dynamic_cast<ButtonWidget*>(QApplication::focusWidget());
        focused && isAncestorOf(focused) && focused->isControlEnabled() && focused->isVisible()) {
      focused->press();
      return 1;
    }
    // A disabled or hidden default button leaves Enter unused; no other button is tried.
    if (ButtonWidget* b = defaultButton(); b && b->isControlEnabled() && b->isControlVisible()) {
      b->press();
      return 1;
    }
    return 0;
  }
  return Window::defaultProcessing(m);
}

}  // namespace gui
