// The environment dialog (ENTORNO, the menu's "Entorno()"): after the user's yes, the user's window
// positions and browse layouts are forgotten, the user's appearance is read again and the main
// window's product logo is refreshed.
#pragma once

namespace shell {

// ENTORNO: answers true when the user accepted (and the layouts were erased). While a menu option is
// open it refuses with the exclusive-option message and shows nothing else.
bool ENTORNO();

void registerEnvironmentDialog();

}  // namespace shell
