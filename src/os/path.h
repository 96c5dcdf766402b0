// Windows path texts of the system mapped to host paths, and back.
//
// The system builds paths as Windows texts in Windows-1252 ("..\DBF01\", ".\EMP\", "A:\",
// "C:\QZ\EXE\Empresa.dbf"), stores them in tables and compares them as text. Every file routine of
// os/ maps such a text to a host path (UTF-8) with hostPath(), by these rules:
//   (1) '\' and '/' both separate components; repeated separators count as one.
//   (2) Trailing blanks of the text are dropped (paths come from fixed-width fields), and so are the
//       trailing blanks and dots of the last component, as Windows drops them ("EMPRESA." = "EMPRESA").
//   (3) A drive letter maps through the drive table. A: and B: map only when configured with
//       setDrive(); an unmapped drive makes the path unresolvable, which the file routines answer as
//       3 (path not found). Every other letter (C: .. Z:) maps to the host root "/" unless configured,
//       so "C:\QZ\EXE" is "/QZ/EXE" matched as in (5). "C:name" (no separator after the colon) counts
//       from the drive's root: there is no current folder per drive.
//   (4) A path that starts with one separator counts from the host root "/"; a host path such as
//       "/tmp/x" therefore passes through unchanged when it is ASCII. A path that starts with two
//       separators (a UNC name "\\server\share") is not resolvable. Any other path counts from the
//       process's current folder.
//   (5) Each component that exists is matched against its folder's entries: the exact name first,
//       then the Windows-1252 case fold (á = Á, ñ = Ñ), the smallest such name when there are several.
//       Components that do not exist are kept as written, so new names are created as written.
//   (6) "." is dropped and ".." goes up one component, never above the root of the drive the path is
//       on (for a relative path, the configured drive whose folder holds the current folder, or "/").
// The host path answered has no trailing separator (except "/" itself).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// Maps a drive letter (either case) to a host folder; an empty folder removes the mapping.
void setDrive(char letter, std::string hostFolder);
// Back to the default table: A: and B: unmapped, C: .. Z: the host root.
void clearDrives();
// The host folder a drive maps to; nullopt when unmapped.
std::optional<std::string> driveFolder(char letter);

// The host path of a Windows path text (rules above); an empty text when it cannot be resolved (empty
// text, unmapped drive, UNC name, no current folder), with lastError() 3.
std::string hostPath(std::string_view winPath);

// Whether the system can name the host path of a Windows path: every name in it at most NAME_MAX
// (255) bytes and the whole below PATH_MAX (4096) bytes, counted in the host's UTF-8 (an "ñ" is two
// bytes there). False, with lastError() 206 (or 3 when the path cannot be resolved), otherwise: every
// call on such a path would fail, and a program that checks the folders it was given can say why.
[[nodiscard]] bool hostPathFits(std::string_view winPath);

// The Windows text (Windows-1252, '\') of a host path: below the folder of a configured drive as
// that drive ("X:\..."), otherwise on the first drive that maps to the host root ("C:\tmp\x").
// A relative host path keeps being relative ("DBF01\EMPRESA.DBF").
std::string systemPath(std::string_view hostPath);

// A folder or file given on a command line, already in Windows-1252, in the system's form: a host
// path ("/tmp/x", as a shell completes it) becomes its Windows text ("C:\tmp\x"), so a path is shown
// and stored alike whether it was typed that way or chosen in a dialog; any other text is kept.
std::string typedPath(std::string_view text);

// The process's current folder as a Windows text ("C:\QZ\EXE"), as GetCurrentDirectory gives it.
std::string currentDirectory();
// Changes the process's current folder; false (error left) when the folder cannot be entered.
[[nodiscard]] bool setCurrentDirectory(std::string_view winPath);

// The path look-ups of one operation on files no other process names anew meanwhile (opening or
// converting a table: its data file, memo, index and marks, each looked up several times; a company's
// conversion, in folders the run holds alone), while an object lives in this thread. A
// look-up answered by a kept listing of the folder (rule 5) normally first reads the change notices,
// one system call each time. Within the scope they are read once; after that a kept listing answers
// as it stands until a name is made, renamed or erased through os/ (by any thread of this process),
// and then only a name the listing holds exactly as written is answered without reading them again:
// that answer is the path as written, which a fresh look-up gives too whether or not the file is
// still there (the operation on it then finds out). Whether a file or folder exists (fileExists,
// folderExists) is answered by the listing as it stands, without asking the system, only while no
// name was changed since the notices were read. Another process's change made during the scope
// races the operation anyway; it is seen by the first look-up after the scope. Scopes may nest.
class LookupScope {
 public:
  LookupScope();
  ~LookupScope();
  LookupScope(const LookupScope&) = delete;
  LookupScope& operator=(const LookupScope&) = delete;
};

// Whether two path texts name the same place on disk: both exist and are the same file or folder
// (symbolic links followed, so "C:\OLD" and a link to it agree); when either does not exist, whether
// their host paths are equal. An unresolvable path is the same place as nothing.
bool samePlace(std::string_view winPathA, std::string_view winPathB);
// GetShortPathName: long names work everywhere here, so a path is its own short form.
std::string shortPath(std::string_view winPath);

}  // namespace os
