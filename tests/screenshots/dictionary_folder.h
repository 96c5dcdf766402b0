// A report folder for the pictures of dictionary and report windows: the dictionary's tables,
// indexed, in a fresh private folder, and rows added to them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/value.h"

namespace shots {

using Fields = std::vector<std::pair<const char*, base::Value>>;

// A new folder /tmp/<prefix>XXXXXX/ holding every dictionary table with its index; "" when it could
// not be made.
std::string makeDictionaryFolder(const std::string& prefix);

// Appends rows to folder + table + ".dbf", opened exclusively.
void addRows(const std::string& folder, const std::string& table, const std::vector<Fields>& rows);

}  // namespace shots
