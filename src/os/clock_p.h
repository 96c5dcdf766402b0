// What other modules of os/ need to know of the clocks (private to os/).
#pragma once

namespace os::detail {

// True while the system's clocks are in use (no test clock set): a wait may then block on the
// system itself rather than sleep through the clock.
bool systemClockInUse();

}  // namespace os::detail
