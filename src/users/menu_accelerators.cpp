// The accelerators of the menu bar (contract in menu_accelerators.h).
#include "users/menu_accelerators.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "controls/kit/twindow.h"
#include "frame/hooks.h"
#include "gui/messages.h"
#include "users/menu_bar.h"

namespace users {

namespace {

// The modifiers of a key state, without the "plain key" bit.
int modifiersOf(int nKeyState) { return nKeyState & (kAccShift | kAccControl | kAccAlt); }

void collect(const controls::TMenu& oMenu, std::vector<MenuAccelerator>& out) {
  for (const auto& item : oMenu.aItems) {
    if (!item) continue;
    if (item->nVKey != 0 && !item->lSeparator && !item->oSubMenu)
      out.push_back({item->nVKey, modifiersOf(item->nKeyState), item});
    if (item->oSubMenu) collect(*item->oSubMenu, out);
  }
}

int keyStateOf(Qt::KeyboardModifiers modifiers) {
  int state = 0;
  if (modifiers & Qt::ShiftModifier) state |= kAccShift;
  if (modifiers & Qt::ControlModifier) state |= kAccControl;
  if (modifiers & Qt::AltModifier) state |= kAccAlt;
  return state;
}

// The top-level widget of the main window; nullptr without one.
QWidget* mainWidget() {
  const base::Value main = frame::callHook("OWND");
  if (!main.isObject()) return nullptr;
  auto window = std::dynamic_pointer_cast<controls::TWindow>(main.object());
  if (!window || window->widget() == nullptr) return nullptr;
  return window->widget()->window();
}

class AcceleratorFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int vk = gui::virtualKeyOf(key->key());
    if (vk == 0) return false;
    std::shared_ptr<controls::TMenu> bar = OGETMENU();
    if (!bar) return false;
    QWidget* main = mainWidget();
    if (main == nullptr || static_cast<QWidget*>(watched)->window() != main) return false;
    return TRANSLATEMENUACCELERATOR(*bar, vk, keyStateOf(key->modifiers()));
  }
};

}  // namespace

std::vector<MenuAccelerator> menuAccelerators(const controls::TMenu& oMenu) {
  std::vector<MenuAccelerator> out;
  collect(oMenu, out);
  return out;
}

bool TRANSLATEMENUACCELERATOR(const controls::TMenu& oMenu, int nVKey, int nKeyState) {
  if (nVKey == 0) return false;
  const int wanted = modifiersOf(nKeyState);
  for (const MenuAccelerator& acc : menuAccelerators(oMenu)) {
    if (acc.nVKey != nVKey || acc.nKeyState != wanted) continue;
    if (acc.item->lActive) (void)acc.item->Click();
    return true;
  }
  return false;
}

void installMenuAccelerators() {
  // The filter goes with the application object; a new application gets a new one.
  static QPointer<AcceleratorFilter> filter;
  if (!filter.isNull() || QCoreApplication::instance() == nullptr) return;
  filter = new AcceleratorFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace users
