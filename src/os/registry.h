// The settings the system read from the Windows registry, kept in an INI-like file.
//
// Each registry key is a section named by its full path with the hive spelled out
// ("HKEY_CURRENT_USER\Software\Zarn\Upgrade"; HKCU, HKLM, HKCR, HKU are accepted and expanded; '/'
// counts as '\'; trailing separators dropped); each value is a key of that section, the default value
// of a key being "@". Names compare case-insensitively, as the registry's did. The file is
// $XDG_CONFIG_HOME/zarnsuite/registry.ini, else ~/.config/zarnsuite/registry.ini, unless
// setRegistryFile() names another; the system only reads it, set-up and tests write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// A host path; empty goes back to the default location.
void setRegistryFile(std::string hostPath);
std::string registryFile();

// The value, or nullopt when the key or the value does not exist.
std::optional<std::string> registryRead(std::string_view keyPath, std::string_view valueName);
// Sets a value (nullopt deletes it), creating the file and its folder when missing.
[[nodiscard]] bool registryWrite(std::string_view keyPath, std::string_view valueName,
                                 std::optional<std::string_view> value);

// The section name a key path is kept under.
std::string registrySection(std::string_view keyPath);

}  // namespace os
