// Installing and removing a font for the current user.
#include "controls/font_files.h"

#include <cstdlib>

#include "os/file.h"
#include "os/path.h"

namespace controls {

namespace {
// The name of the file without its folder (either separator).
std::string baseName(std::string_view file) {
  // "C:\fonts\a.ttf" and "fonts/a.ttf" both give "a.ttf". A path ending in a separator gives "",
  // which the callers test for.
  const size_t cut = file.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? file : file.substr(cut + 1));
}
std::string installedPath(std::string_view file) { return userFontFolder() + "/" + baseName(file); }
}  // namespace

std::string userFontFolder() {
  // An empty or relative XDG_DATA_HOME is ignored and the folder under HOME is used instead.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') return std::string(data) + "/fonts";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/fonts";
}

// Without the test for an empty name, the path looked up would be the font folder itself with a
// trailing slash.
bool isFontInstalled(std::string_view file) { return !baseName(file).empty() && os::fileExists(installedPath(file)); }

bool installFont(std::string_view file) {
  if (baseName(file).empty() || !os::fileExists(file)) return false;
  if (!os::folderExists(userFontFolder()) && !os::makeFolders(userFontFolder())) return false;
  return os::copyFile(file, installedPath(file), true);
}

bool addFont(std::string_view file) { return isFontInstalled(file); }

bool removeFont(std::string_view file) {
  // A font that is not there counts as removed, so removing twice succeeds both times.
  if (!isFontInstalled(file)) return true;
  // Success needs both the erase to report it and the file to be gone afterwards.
  return os::eraseFile(installedPath(file)) && !isFontInstalled(file);
}

}  // namespace controls
