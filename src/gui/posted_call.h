// Work posted to the program's own message queue, for the layers above gui/: what a PostMessage to
// one of its own windows did, for work that must not run inside the event being handled.
#pragma once

#include <functional>

namespace gui {

// The call runs once the event being handled is over, from the event loop (runPendingEvents runs
// it), after the calls posted before it. What the call holds is let go with it, so an object handed
// to it ends outside the event that let it go.
void postCall(std::function<void()> call);

}  // namespace gui
