// Windows names of outside libraries and programs mapped to host file names (rules in the header).
#include "os/outside_names.h"

#include <climits>
#include <unistd.h>

#include "os/ansi_p.h"
#include "os/io_p.h"

namespace os {
namespace {

std::string gProgramFolder;  // set for tests; empty = the running program's folder

std::string_view lastWindowsComponent(std::string_view name) {
  const auto cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

std::string_view withoutSuffix(std::string_view name, std::string_view suffix) {
  if (name.size() > suffix.size() && detail::equalsFolded(name.substr(name.size() - suffix.size()), suffix)) {
    name.remove_suffix(suffix.size());
  }
  return name;
}

}  // namespace

std::string libraryFileName(std::string_view windowsName) {
  const std::string_view stem = withoutSuffix(lastWindowsComponent(windowsName), ".dll");
  return "lib" + detail::ansiToUtf8(detail::asciiLower(stem)) + ".so";
}

std::string programFileName(std::string_view windowsName) {
  return detail::ansiToUtf8(withoutSuffix(lastWindowsComponent(windowsName), ".exe"));
}

std::string runningProgramFolder() {
  if (!gProgramFolder.empty()) return gProgramFolder;
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  return detail::parentFolder(std::string(buffer, static_cast<std::size_t>(n)));
}

void setProgramFolder(std::string hostFolder) { gProgramFolder = std::move(hostFolder); }

}  // namespace os
