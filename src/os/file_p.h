// Private to os/: the host-path form of copyFile, shared with renameFile's cross-device fallback.
#pragma once

#include <string>

namespace os::detail {

// copyFile on host paths (contract in file.h). checkSource = false skips the refusal of a source
// held exclusively, for a caller that holds the source's presence lock itself (renameFile).
bool copyHostFile(const std::string& from, const std::string& to, bool overwrite, bool checkSource = true);

}  // namespace os::detail
