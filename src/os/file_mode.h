// The host's permission bits of a file, for rules that Windows could only read from the name.
#pragma once

#include <string_view>

namespace os {

// True when the file at the Windows path exists and carries any execute bit (owner, group or others).
// False for folders, missing paths and plain files.
[[nodiscard]] bool hasExecuteBit(std::string_view winPath);

}  // namespace os
