/*
 * Finds a folder by trying its sources in turn, the environment first and the user database last,
 * and returns text only: nothing here checks that the folder exists or creates it.
 */
#include "os/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace os {

namespace {

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  // The effective user counts here, not the one who started the process.
  if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/')
    return user->pw_dir;
  return {};
}

}  // namespace

std::string userFolder(UserFolder which) {
  const char* variable = "XDG_CONFIG_HOME";
  const char* below = "/.config";
  if (which == UserFolder::Data) {
    variable = "XDG_DATA_HOME";
    below = "/.local/share";
  } else if (which == UserFolder::State) {
    variable = "XDG_STATE_HOME";
    below = "/.local/state";
  }
  if (const char* set = std::getenv(variable); set != nullptr && set[0] == '/') return set;
  const std::string home = homeFolder();
  // Without this test an empty home would give "/.config", a folder at the root.
  return home.empty() ? std::string() : home + below;
}

}  // namespace os
