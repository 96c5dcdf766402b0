// The shell's routines that data and the lower layers call by name: the dashboard link's answers and
// the help menu's services, the user's colours and browse look, the left side and its pieces, the
// window layouts and their tags, the about box.
#pragma once

namespace shell {

void registerShellFunctions();

}  // namespace shell
