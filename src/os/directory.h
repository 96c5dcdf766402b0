// Listing a folder by a wildcard pattern, as the runtime's Directory() and ADIR() did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"

namespace os {

struct DirectoryEntry {
  std::string name;        // Windows-1252 text of the host name
  std::int64_t size = 0;   // bytes; 0 for folders
  base::Date date;         // modification day, local time
  std::string time;        // modification time "hh:mm:ss", local time
  std::string attributes;  // letters in the order R H S A D: "A" a file, "RA" read-only, "D" a folder
};

// The entries of the folder of winPattern whose names match its last component ("C:\QZ\*.DBF",
// "EMP*.*", "?"; an empty last component is "*.*"), sorted by case-folded name. attributes holds
// letters as Directory() took them: without "D" folders are left out, without "H" hidden entries
// (host names starting with '.') are left out. "." and ".." are never listed. A folder that cannot be
// read answers an empty list with the error left.
std::vector<DirectoryEntry> directory(std::string_view winPattern, std::string_view attributes = {});
// The names of the files directory(winPattern) lists (no folders, no hidden entries), in its order:
// what the folder's listing tells of each entry's kind spares asking the system about every file.
std::vector<std::string> directoryFileNames(std::string_view winPattern);

// Wildcard match of a name against a pattern, case-insensitive on the Windows-1252 fold, as
// FindFirstFile matches: '*' any run of characters, '?' one character or none at the end of the
// name or of its extension ("EMP????.DBF" matches "EMP.DBF"). A pattern with a dot compares base
// name and extension apart, a name without a dot having an empty extension, so "*.*" and "*." also
// match names without an extension.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace os
