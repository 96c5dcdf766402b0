// Private to os/: the INI routines on host paths (the registry stand-in keeps its file by host path).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os::detail {

std::optional<std::string> iniReadHost(const std::string& hostFile, std::string_view section,
                                       std::string_view key);
bool iniWriteHost(const std::string& hostFile, std::string_view section, std::string_view key,
                  std::optional<std::string_view> value);

}  // namespace os::detail
