// The routines of the window classes that data can name (menu actions, expressions), registered by
// name: the look menu's _SETLOOK and the look flags that are not a program's hooks.
#pragma once

namespace controls {

void registerControlsFunctions();

}  // namespace controls
