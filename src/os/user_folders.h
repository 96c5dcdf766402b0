// The user's own folders of the desktop's base-directory layout, as host paths: where the programs
// keep the user's settings (registry, outside programs' configuration), data (fonts) and state (the
// error log).
#pragma once

#include <string>

namespace os {

enum class UserFolder {
  Config,  // $XDG_CONFIG_HOME, else ~/.config
  Data,    // $XDG_DATA_HOME, else ~/.local/share
  State,   // $XDG_STATE_HOME, else ~/.local/state
};

// The folder's variable when it holds an absolute path (a relative one is ignored, as the layout
// asks), else the default below the home folder: $HOME when absolute, else the user database's home.
// "" when the user has no home folder either; the caller chooses its own fallback.
std::string userFolder(UserFolder which);

}  // namespace os
