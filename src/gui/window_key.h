// A key that runs an action while a window, or a window inside it, is active: one entry of an
// accelerator table the system loads for its frame, for the layers above gui/.
#pragma once

#include <functional>
#include <memory>

#include "gui/kit_types.h"

namespace gui {

class WindowKey {
 public:
  WindowKey();
  // The binding stays with its window: it goes when the window goes, not with this object.
  ~WindowKey();
  WindowKey(const WindowKey&) = delete;
  WindowKey& operator=(const WindowKey&) = delete;
  // A moved key takes the binding with it; the one it was moved from binds nothing.
  WindowKey(WindowKey&&) noexcept;
  WindowKey& operator=(WindowKey&&) noexcept;

  // Binds the virtual key (messages.h: a letter, a digit or F1..F24), without modifiers, to the action
  // in `window`, in place of what this object bound before. False for a key it cannot bind.
  bool bind(QWidget& window, int vk, std::function<void()> action);
  // Removes the binding this object made, if it is still in place.
  void unbind();
  // True while the binding is in place (its window still exists).
  bool isBound() const;

 private:
  struct Guard;
  std::unique_ptr<Guard> guard_;
};

}  // namespace gui
