// Watches on a window for the layers above gui/: the mouse coming into it and leaving it (what
// WM_MOUSEHOVER and WM_MOUSELEAVE gave the system) and the message of the menu item the mouse is on
// (WM_MENUSELECT's help text). A watch lasts while both it and its window live: destroying the watch
// ends it, so its action never runs for an owner that has gone.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/kit_types.h"

namespace gui {

class WindowWatch {
 public:
  struct Guard;  // the window kit's side (window_watch.cpp)
  explicit WindowWatch(std::unique_ptr<Guard> guard);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

 private:
  std::unique_ptr<Guard> guard_;
};

// onHover(true) each time the mouse comes into the window, onHover(false) each time it leaves it.
std::unique_ptr<WindowWatch> watchHover(QWidget& widget, std::function<void(bool lInside)> onHover);

// onMessage(text) each time the mouse goes onto an item of a menu of the window (the item's message,
// Windows-1252) and "" when it leaves the item.
std::unique_ptr<WindowWatch> watchMenuMessages(QWidget& widget, std::function<void(const std::string& cMsg)> onMessage);

}  // namespace gui
