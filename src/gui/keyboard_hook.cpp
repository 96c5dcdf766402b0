// The keyboard hook (contract in keyboard_hook.h): an event filter on the application.
#include "gui/keyboard_hook.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "gui/key_stroke.h"
#include "gui/qt_text.h"

namespace gui {

namespace {

class KeyboardFilter : public QObject {
 public:
  KeyboardFilter(QObject* parent, KeyboardHook hook) : QObject(parent), hook_(std::move(hook)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    KeyPress press;
    static_cast<KeyStroke&>(press) = keyStrokeOf(*key);
    if (press.vk == 0) return false;
    press.alt = (key->modifiers() & Qt::AltModifier) != 0;
    press.topLevel = static_cast<QWidget*>(watched)->window();
    return hook_(press);
  }

 private:
  KeyboardHook hook_;
};

}  // namespace

bool installKeyboardHook(std::string_view owner, KeyboardHook hook) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  // The filter is a child of the application, named after its owner: it goes with the application,
  // and a new application gets a new one.
  const QString name = toQString(owner);
  if (dynamic_cast<KeyboardFilter*>(app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) != nullptr) return true;
  auto* filter = new KeyboardFilter(app, std::move(hook));
  filter->setObjectName(name);
  app->installEventFilter(filter);
  return true;
}

}  // namespace gui
