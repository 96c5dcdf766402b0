// The office suite the user works with, asked of the maker's component "Saltuvic.dll" (loaded by
// file name for the call; -1 when it is missing).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

// SHOWSUITESELECTION(cConfig): lets the user choose; the suite's number, -1 when none was chosen.
// GETSUITESELECTION(cConfig): the suite chosen before, -1 when none. cConfig nullopt: what
// CONFIGFILENAME()'s bOffice answers when set, else "".
int SHOWSUITESELECTION(std::optional<std::string> cConfig = std::nullopt);
int GETSUITESELECTION(std::optional<std::string> cConfig = std::nullopt);

}  // namespace services
