// The program folder's newfiles.txt: the zip command lines of the last backup, and a log line for
// every archive a restore unpacked.
#pragma once

#include <string>

namespace backup {

// Adds `line` (already ended by CR LF) after what the log holds, replacing the file whole so that a
// crash leaves either the old log or the new one. A log that is there but cannot be read whole is
// left as it is, and the answer is false: rewriting it from what could be read would drop its earlier
// lines.
[[nodiscard]] bool appendNewFilesLine(const std::string& line);

}  // namespace backup
