// Waiting while the windows stay alive: SYSWAIT, and the hidden message dialogs MSGRUNHIDE and
// MSGWAITHIDE that run an action inside a dialog nobody sees.
#pragma once

#include <functional>
#include <string_view>

namespace controls {

class TDialog;

// Waits that many seconds (0.1 by default) on the process clock, letting pending window messages
// run in between.
void SYSWAIT(double nSeconds = 0.1);

// A dialog placed at row 5000, below any screen, showing the message and the title; its action
// runs (with the dialog) as soon as it starts, and then the dialog ends. Without an action it
// waits one second.
void MSGRUNHIDE(std::string_view cMsg = "Please, wait...", std::string_view cTitle = {},
                std::function<void(TDialog&)> bAction = {});
// MSGRUNHIDE waiting that many seconds.
void MSGWAITHIDE(std::string_view cMsg, std::string_view cTitle = {}, double nSeconds = 4);

// Where MSGRUNHIDE places its dialog.
inline constexpr int kHiddenDialogRow = 5000;

}  // namespace controls
