// Private to os/: pieces of Windows path texts shared by the modules of this folder.
#pragma once

#include <string>
#include <string_view>

#include "os/folder_listings_p.h"

namespace os::detail {

// A Windows path text split before its last component: "C:\QZ\*.DBF" → {"C:\QZ\", "*.DBF"};
// "*.DBF" → {"", "*.DBF"}; "C:\QZ\" → {"C:\QZ\", ""}; "A:X" → {"A:", "X"}. Trailing blanks dropped.
struct WinPathParts {
  std::string folder;  // up to and including the last separator (or the drive); may be empty
  std::string name;    // the last component as written
};
WinPathParts splitWinPath(std::string_view winPath);

// True when the last hostPath of this thread resolved to host through a kept listing of its folder
// that holds no such name: the file is not there, and its folder is.
bool knownAbsent(const std::string& host);
// What the last hostPath of this thread learnt of host from a kept listing as current as a stat: the
// entry is a folder, or something else; Unknown when it did not answer for host (then stat it).
ListedKind knownKind(const std::string& host);

// True when the host path is "/", the root of a drive in the table, or the user's home folder: the
// folders removeTree never removes.
bool isProtectedFolder(const std::string& hostPath);

}  // namespace os::detail
