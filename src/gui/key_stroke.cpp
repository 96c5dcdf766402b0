// Key presses as virtual keys (contract in key_stroke.h).
#include "gui/key_stroke.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "gui/messages.h"

namespace gui {

namespace {

// The last key released anywhere in the program, as the event first reached it.
struct Release {
  int key = 0;
  quint64 time = 0;  // the window system's time of the event; 0 for events made by the program
};
Release g_lastRelease;

class ReleaseWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      g_lastRelease = Release{key->key(), key->timestamp()};
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

bool isKeyRepeat(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return true;
  return event.type() == QEvent::KeyPress && event.timestamp() != 0 && g_lastRelease.key == event.key() &&
         g_lastRelease.time == event.timestamp();
}

void installKeyRepeatWatch() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // One watch per application, found by its name (the class has no meta-object of its own).
  const QString name = QStringLiteral("zs-key-repeat-watch");
  if (dynamic_cast<ReleaseWatch*>(app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) != nullptr) return;
  auto* watch = new ReleaseWatch(app);
  watch->setObjectName(name);
  app->installEventFilter(watch);
}

void forgetKeyReleases() { g_lastRelease = Release{}; }

KeyStroke keyStrokeOf(const QKeyEvent& event) {
  KeyStroke stroke;
  stroke.vk = virtualKeyOf(event.key());
  // The kit names Shift+Tab a key of its own; it is still the Tab key with Shift.
  stroke.shift = event.modifiers().testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
  stroke.control = event.modifiers().testFlag(Qt::ControlModifier);
  stroke.repeat = isKeyRepeat(event);
  return stroke;
}

}  // namespace gui
