// Files for what a program keeps for its user alone (a customer's access data): readable and
// writable by their owner only, replaced whole and atomically.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// The folder such files live in: the folder of the settings file (registry.h), so
// ~/.config/zarnsuite by default and the tests' folder when they name another settings file.
std::string privateSettingsFolder();

// The whole file; nullopt when it is missing or cannot be read. A file found open to others is
// first made owner-only again.
[[nodiscard]] std::optional<std::string> readPrivateFile(const std::string& hostPath);

// Writes the whole file: a temporary created owner-only (0600) in the same folder, written, synced
// and renamed over the target; the folder is made owner-only (0700) when missing. false on any
// failure, the target then as it was.
[[nodiscard]] bool writePrivateFile(const std::string& hostPath, std::string_view contents);

}  // namespace os
