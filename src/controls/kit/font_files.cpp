// Installing and removing a font for the current user.
#include "controls/kit/font_files.h"

#include "os/file.h"
#include "os/path.h"
#include "os/user_folders.h"
#include "os/winpath.h"

namespace controls {

namespace {
// The name of the file without its folder (either separator).
std::string baseName(std::string_view file) { return os::fileNameOf(file); }
// "" when the user has no font folder: nothing is installed there then.
std::string installedPath(std::string_view file) {
  const std::string folder = userFontFolder();
  return folder.empty() ? std::string() : folder + "/" + baseName(file);
}
}  // namespace

std::string userFontFolder() {
  const std::string data = os::userFolder(os::UserFolder::Data);
  return data.empty() ? std::string() : data + "/fonts";
}

bool isFontInstalled(std::string_view file) { return !baseName(file).empty() && os::fileExists(installedPath(file)); }

bool installFont(std::string_view file) {
  if (baseName(file).empty() || !os::fileExists(file)) return false;
  if (!os::folderExists(userFontFolder()) && !os::makeFolders(userFontFolder())) return false;
  return os::copyFile(file, installedPath(file), true);
}

bool addFont(std::string_view file) { return isFontInstalled(file); }

bool removeFont(std::string_view file) {
  if (!isFontInstalled(file)) return true;
  return os::eraseFile(installedPath(file)) && !isFontInstalled(file);
}

}  // namespace controls
