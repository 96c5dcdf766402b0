// The viewer window that waits for a listing (contract in viewer_return.h).
#include "listings/viewer_return.h"

#include "controls/twindow.h"

namespace listings {

namespace {

std::weak_ptr<controls::TWindow>& waiting() {
  static std::weak_ptr<controls::TWindow> window;
  return window;
}

}  // namespace

std::shared_ptr<controls::TWindow> WL_DLGLISTADO() {
  std::shared_ptr<controls::TWindow> window = waiting().lock();
  if (window && window->isEnded()) return nullptr;
  return window;
}

bool WL_ISRUNNING() { return WL_DLGLISTADO() != nullptr; }

void WL_ISRUNNING(const std::shared_ptr<controls::TWindow>& window) { waiting() = window; }

bool EVALFINLISTADO() {
  std::shared_ptr<controls::TWindow> window = WL_DLGLISTADO();
  waiting().reset();
  if (!window) return false;
  window->Show();
  window->Enable();
  window->SetFocus();
  return true;
}

}  // namespace listings
