// Keys bound to a window (contract in window_key.h): a Qt shortcut child of the window.
#include "gui/window_key.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include "gui/messages.h"

namespace gui {

namespace {

// The toolkit's key for a virtual key; 0 for one the bindings do not take.
int toolkitKeyOf(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
  return 0;
}

}  // namespace

struct WindowKey::Guard {
  QPointer<QShortcut> shortcut;
};

WindowKey::WindowKey() : guard_(std::make_unique<Guard>()) {}
WindowKey::~WindowKey() = default;
WindowKey::WindowKey(WindowKey&&) noexcept = default;
WindowKey& WindowKey::operator=(WindowKey&&) noexcept = default;

bool WindowKey::bind(QWidget& window, int vk, std::function<void()> action) {
  const int key = toolkitKeyOf(vk);
  if (key == 0) return false;
  unbind();
  if (!guard_) guard_ = std::make_unique<Guard>();
  guard_->shortcut = new QShortcut(QKeySequence(key), &window);
  QObject::connect(guard_->shortcut.data(), &QShortcut::activated, std::move(action));
  return true;
}

void WindowKey::unbind() {
  if (guard_ && guard_->shortcut) delete guard_->shortcut.data();
}

bool WindowKey::isBound() const { return guard_ && !guard_->shortcut.isNull(); }

}  // namespace gui
