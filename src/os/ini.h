// INI files as GetPrivateProfileString and WritePrivateProfileString read and wrote them.
//
// Section and key names compare case-insensitively (Windows-1252 fold); the first section and the
// first key of a name count. Values are read with the blanks around them removed and one pair of
// enclosing quotes ("..." or '...') dropped. Lines starting with ';' are comments. A write changes only
// the line of its key (keeping the key's spelling in the file) or adds lines, so comments, blank lines,
// other sections and the order of everything stay as they were; a new key goes after the last entry
// of its section, a new section at the end of the file. Line ends are kept as found (the first one
// decides for added lines); a new file gets CRLF. Files are written whole through SaveFile (temporary
// and rename). Text is Windows-1252 bytes, read and written unchanged. A file path is a Windows path
// mapped by hostPath; a relative one counts from the current folder (Windows looked in its own
// folder, which the system never relied on: it always passed ".\NAME.INI" or a full path).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// The value of a key, or fallback when the file, the section or the key is missing.
std::string iniRead(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view fallback = {});

// Sets a key (creating the file and the section when missing); nullopt deletes the key, as
// WritePrivateProfileString did with a NULL value. False (error left) when the file cannot be written.
[[nodiscard]] bool iniWrite(std::string_view file, std::string_view section, std::string_view key,
                            std::optional<std::string_view> value);

// Deletes a section with all its keys (WritePrivateProfileString with a NULL key).
[[nodiscard]] bool iniDeleteSection(std::string_view file, std::string_view section);

// The names of the sections, and of the keys of one section, as written in the file, in file order.
std::vector<std::string> iniSections(std::string_view file);
std::vector<std::string> iniKeys(std::string_view file, std::string_view section);

}  // namespace os
