// The Qt application of the process: created on first use, with the system's fonts, colours and
// look, on the offscreen platform when there is no display.
//
// Every entry of gui/ that needs Qt calls ensureApplication(), so a program or a test never creates
// QApplication itself. Without DISPLAY and WAYLAND_DISPLAY (a server, a test run) the platform is
// "offscreen": windows exist and paint into memory, nothing is shown, and modal runs never wait on
// a person (modal.h).
#pragma once

#include <functional>

namespace gui {

// Creates the QApplication once: sets QT_QPA_PLATFORM=offscreen when no display is named, loads the
// Windows faces we carry (Wine's Tahoma and MS Sans Serif), sets the classic Windows style with the
// palette of the system colour table (system_metrics.h), the default GUI font, gives windows on an X
// display the screen's colormap (screen_colormap.h), and installs the pending-events hook of os/ so
// that waiting loops below gui/ let windows run.
void ensureApplication();

// Lets os/'s waiting loops (process waits, lock retries) run pending window messages; done by
// ensureApplication, again after os::resetForTests() has removed the hook.
void installPendingEventsHook();

// True when windows reach a person's screen; false on the offscreen and minimal platforms.
bool hasDisplay();

// Lets the window messages that are waiting run (paint, timers, posted messages), then returns.
void runPendingEvents();

// Runs pending events until `done` answers true or `timeoutMs` of the real clock have passed
// (for tests of timers and posted messages; a few milliseconds, never seconds). True when done.
bool runPendingEventsUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace gui
