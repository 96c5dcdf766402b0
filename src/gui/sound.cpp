// MessageBeep through a hook, QApplication::beep by default.
#include "gui/sound.h"

#include <QApplication>

#include "gui/application.h"

namespace gui {

namespace {
std::function<void(unsigned)>& hookSlot() {
  static std::function<void(unsigned)> hook;
  return hook;
}
}  // namespace

void messageBeep(unsigned soundType) {
  if (auto& hook = hookSlot()) {
    hook(soundType);
    return;
  }
  if (hasDisplay()) QApplication::beep();
}

std::function<void(unsigned)> setSoundHook(std::function<void(unsigned)> hook) {
  auto previous = std::move(hookSlot());
  hookSlot() = std::move(hook);
  return previous;
}

}  // namespace gui
