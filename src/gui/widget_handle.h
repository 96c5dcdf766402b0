// A guarded handle on a window of the screen, for the layers above gui/: it turns null by itself when
// the window is destroyed (with its parent, or by the window kit), so no one holds a dangling window,
// and those layers name the window type without including the window kit's headers.
#pragma once

#include <functional>
#include <memory>

#include "gui/kit_types.h"

namespace gui {

class WidgetHandle {
 public:
  WidgetHandle();
  explicit WidgetHandle(QWidget* widget);
  ~WidgetHandle();
  WidgetHandle(const WidgetHandle& other);
  WidgetHandle& operator=(const WidgetHandle& other);
  WidgetHandle& operator=(QWidget* widget);

  // The window; nullptr when none was given or it has been destroyed since.
  QWidget* data() const;
  QWidget* operator->() const { return data(); }
  explicit operator bool() const { return data() != nullptr; }

 private:
  struct Guard;
  std::unique_ptr<Guard> guard_;
};

// Each time the mouse enters the window, onEnter runs, for as long as the window lives. (The window
// system tells a window that the mouse left it when the mouse goes into another window, but not
// when it goes into a child window of its own: the child's entry tells it.)
void watchMouseEnter(QWidget& widget, std::function<void()> onEnter);

// WM_SETFOCUS and WM_SIZE of a window: `onFocus` runs when the window takes the keyboard focus and
// `onSize` when its size changes, for as long as the window lives (either may be empty).
void watchFocusAndSize(QWidget& widget, std::function<void()> onFocus, std::function<void()> onSize);

}  // namespace gui
