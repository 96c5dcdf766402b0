// The keyboard menu of Alt + a letter (contract in key_menu.h).
#include "gui/key_menu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "gui/application.h"
#include "gui/messages.h"
#include "gui/window.h"

namespace gui {

namespace {

// The letter or digit of an Alt key press without Ctrl (AltGr types characters on X and does not
// come as Alt); 0 for any other key.
char keyMenuLetter(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return 0;
  const int k = key.key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<char>('a' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<char>('0' + (k - Qt::Key_0));
  return 0;
}

Window* kitWindowAbove(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
    if (auto* window = dynamic_cast<Window*>(w)) return window;
  return nullptr;
}

// Watches the key presses of the controls that are not kit windows (edit fields, combo boxes):
// a kit window turns the key into the keyboard menu itself, after its WM_SYSKEYDOWN.
class KeyMenuWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || dynamic_cast<Window*>(widget) != nullptr) return false;
    const char letter = keyMenuLetter(*static_cast<QKeyEvent*>(event));
    if (letter == 0 || kitWindowAbove(widget) == nullptr) return false;
    (void)offerKeyMenu(widget, letter);
    return true;
  }
};

}  // namespace

bool offerKeyMenu(QWidget* from, char letter) {
  for (QWidget* w = from; w != nullptr; w = w->parentWidget()) {
    auto* window = dynamic_cast<Window*>(w);
    if (window == nullptr) continue;
    if (window->ask(WM_SYSCOMMAND, SC_KEYMENU, static_cast<unsigned char>(letter))) return true;
  }
  return false;
}

void watchKeyMenu() {
  // Kept by the application: a new application (the tests make one again) gets a watch of its own.
  static QPointer<KeyMenuWatch> watch;
  if (watch) return;
  ensureApplication();
  QCoreApplication* app = QCoreApplication::instance();
  watch = new KeyMenuWatch(app);
  app->installEventFilter(watch);
}

char keyMenuLetterOf(const QKeyEvent& key) { return keyMenuLetter(key); }

}  // namespace gui
