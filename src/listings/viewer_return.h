// The viewer window that waits while a listing runs from it: registered with WL_ISRUNNING, it is
// shown, enabled and given the focus again by EVALFINLISTADO when the listing ends, whatever the
// way it ended (listed, cancelled, empty or failed).
//
// The window is held weakly: one closed meanwhile is not touched.
#pragma once

#include <memory>

namespace controls {
class TWindow;
}

namespace listings {

// WL_ISRUNNING(): whether a window is registered (and still open).
bool WL_ISRUNNING();
// WL_ISRUNNING(window): registers it; WL_ISRUNNING(nullptr) clears the registration.
void WL_ISRUNNING(const std::shared_ptr<controls::TWindow>& window);
// WL_DLGLISTADO(): the registered window; nullptr when none (or closed).
std::shared_ptr<controls::TWindow> WL_DLGLISTADO();
// EVALFINLISTADO(): shows, enables and focuses the registered window and clears the registration;
// false when none was waiting.
bool EVALFINLISTADO();

// SACARDEMAIN(window): takes the window out of the main window's tool windows (those it hides while
// the program is not active); false when there is no main frame or the window is not among them.
bool SACARDEMAIN(const controls::TWindow* window);

}  // namespace listings
