// A call posted to the program's own event loop (what PostMessage to a window of its own gave the
// system): it runs once the event being handled is over, never inside the caller.
#pragma once

#include <functional>

namespace gui {

// `call` runs when the event loop next takes its posted messages; nothing runs if the application
// has ended by then.
void postCall(std::function<void()> call);

}  // namespace gui
