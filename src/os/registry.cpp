// The registry stand-in over an INI file.
#include "os/registry.h"

#include <array>
#include <sys/stat.h>

#include "os/ansi_p.h"
#include "os/error_p.h"
#include "os/ini_p.h"
#include "os/io_p.h"
#include "os/user_folders.h"

namespace os {
namespace {

std::string gRegistryFile;  // set by setRegistryFile; empty = the default location

std::string defaultRegistryFile() {
  std::string config = userFolder(UserFolder::Config);
  if (config.empty()) config = "/tmp/.config";
  return detail::joinPath(detail::joinPath(config, "zarnsuite"), "registry.ini");
}

bool makeHostFolders(const std::string& folder) {
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i < folder.size() && folder[i] != '/') continue;
    const std::string partial = folder.substr(0, i);
    if (::mkdir(partial.c_str(), 0777) != 0 && !detail::isFolder(partial)) {
      return detail::failErrno(errno, "mkdir", partial);
    }
  }
  return true;
}

std::string valueKey(std::string_view valueName) {
  return valueName.empty() ? std::string("@") : std::string(valueName);
}

}  // namespace

void setRegistryFile(std::string hostPath) { gRegistryFile = std::move(hostPath); }

std::string registryFile() { return gRegistryFile.empty() ? defaultRegistryFile() : gRegistryFile; }

std::string registrySection(std::string_view keyPath) {
  std::string path(keyPath);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  while (!path.empty() && path.back() == '\\') path.pop_back();
  while (!path.empty() && path.front() == '\\') path.erase(0, 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kHives = {{
      {"HKCU", "HKEY_CURRENT_USER"},
      {"HKLM", "HKEY_LOCAL_MACHINE"},
      {"HKCR", "HKEY_CLASSES_ROOT"},
      {"HKU", "HKEY_USERS"},
  }};
  const std::string_view hive = std::string_view(path).substr(0, path.find('\\'));
  for (const auto& [abbreviation, name] : kHives) {
    if (detail::equalsFolded(hive, abbreviation)) return std::string(name) + path.substr(hive.size());
  }
  return path;
}

std::optional<std::string> registryRead(std::string_view keyPath, std::string_view valueName) {
  return detail::iniReadHost(registryFile(), registrySection(keyPath), valueKey(valueName));
}

bool registryWrite(std::string_view keyPath, std::string_view valueName,
                   std::optional<std::string_view> value) {
  const std::string file = registryFile();
  if (!makeHostFolders(detail::parentFolder(file))) return false;
  return detail::iniWriteHost(file, registrySection(keyPath), valueKey(valueName), value);
}

}  // namespace os
