// The viewer window that waits for a listing (contract in viewer_return.h).
#include "listings/viewer_return.h"

#include <algorithm>

#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"

namespace listings {

namespace {

// The one registration the functions below share, returned by reference so that they can replace
// or reset it in place.
std::weak_ptr<controls::TWindow>& waiting() {
  static std::weak_ptr<controls::TWindow> window;
  return window;
}

}  // namespace

std::shared_ptr<controls::TWindow> WL_DLGLISTADO() {
  std::shared_ptr<controls::TWindow> window = waiting().lock();
  // An ended window can still be kept alive by another owner, so a successful lock alone does not
  // show that it is open.
  if (window && window->isEnded()) return nullptr;
  return window;
}

bool WL_ISRUNNING() { return WL_DLGLISTADO() != nullptr; }

void WL_ISRUNNING(const std::shared_ptr<controls::TWindow>& window) { waiting() = window; }

bool EVALFINLISTADO() {
  std::shared_ptr<controls::TWindow> window = WL_DLGLISTADO();
  // Cleared before the window is touched, and also when it has ended, so a second call finds
  // nothing waiting and returns false.
  waiting().reset();
  if (!window) return false;
  window->Show();
  // Enabled before it is given the focus, since a disabled window cannot take the keyboard.
  window->Enable();
  window->SetFocus();
  return true;
}

bool SACARDEMAIN(const controls::TWindow* window) {
  auto* frame = dynamic_cast<controls::TMdiFrame*>(controls::mainWindow());
  if (frame == nullptr || window == nullptr) return false;
  const auto before = frame->aTools.size();
  // The window is matched by address only and is not dereferenced here.
  std::erase_if(frame->aTools, [window](const std::shared_ptr<controls::TWindow>& t) { return t.get() == window; });
  return frame->aTools.size() != before;
}

}  // namespace listings
