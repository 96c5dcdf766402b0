// The common file and folder dialogs: open, save and choose a folder, built as dialog windows of the
// kit so every run goes through the modal seam (modal.h) and a test answers it by control number.
//
// Paths in and out are the system's Windows texts in Windows-1252 ("C:\QZ\EXE", "..\DBF01"); the
// folders are read through os/ (path mapping, directory listing). A path answered is the mapped
// path written back as a Windows text (os::systemPath), without a trailing backslash for folders.
//
// Controls of the three dialogs, by number:
//   kPathEdit    101  edit: the name or path typed; a relative name counts from the folder shown
//   kEntryList   102  list box: the folder's entries, sub-folders first written as "name\", then the
//                     files that match the filter (none in the folder chooser); ".." leads up.
//                     Choosing an entry copies it into the edit; a double click enters a folder or
//                     accepts a file
//   kFilterCombo 103  combo box of the filter's descriptions (open and save dialogs only)
//   kFolderLabel 104  label: the folder shown
//   kPromptLabel 105  label: "Carpeta:" or "Nombre:"
//   IDOK           1  "Aceptar" (default button)
//   IDCANCEL       2  "Cancelar"
// "Aceptar" with a typed folder (or ".."), in the open and save dialogs, enters that folder and
// clears the edit; a typed wildcard pattern ("*.dbf") becomes the filter. The dialog ends when:
//   chooseFolder    the text (or, when empty, the folder shown) names an existing folder;
//   chooseOpenFile  the text names an existing file (the file must exist);
//   chooseSaveFile  the text names a file in an existing folder (the path must exist).
// Otherwise "Aceptar" only beeps and the dialog stays. Cancel, Esc and the close box answer "".
// Without a handler and without a screen nobody can answer: the run closes the dialog, answering "".
//
// Filters are the Windows common dialog's: "description|patterns|description|patterns...", each
// patterns part one or more wildcards joined by ";"; a text without "|" is a bare pattern list
// ("*.dbf;*.cdx"). An empty filter is "*.*".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui {

// The shell's name of the "My Computer" folder: the start folder the programs give a dialog when they
// keep none of their own. The dialogs here start it at the computer's top: the host root ("C:\").
inline constexpr std::string_view kMyComputerFolder = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

inline constexpr int kPathEdit = 101;
inline constexpr int kEntryList = 102;
inline constexpr int kFilterCombo = 103;
inline constexpr int kFolderLabel = 104;
inline constexpr int kPromptLabel = 105;

// Folder chooser: the folder chosen, "" when cancelled. Texts are Windows-1252. A start folder that
// does not exist (other than kMyComputerFolder) starts in the user's home folder.
std::string chooseFolder(std::string_view title, std::string_view startFolder);

// Open dialog: an existing file, "" when cancelled. filterIndex (1-based) picks the filter shown first.
std::string chooseOpenFile(std::string_view title, std::string_view filter, std::string_view startFolder,
                           int filterIndex = 1);

// Save dialog: a file name in an existing folder (the file itself may or may not exist), "" when
// cancelled. defaultName fills the edit at the start.
std::string chooseSaveFile(std::string_view title, std::string_view filter, std::string_view startFolder,
                           std::string_view defaultName, int filterIndex = 1);

// ---- The rules of the dialogs, apart from the windows ----

struct FileFilter {
  std::string description;            // what the combo box shows
  std::vector<std::string> patterns;  // wildcards, each matched by os::matchesWildcard
};

// The filters of a filter text (see above); never empty.
std::vector<FileFilter> parseFileFilter(std::string_view filter);

// The Windows text that a typed name stands for, seen from `folder`: an absolute text (a drive, a
// leading separator) as typed, otherwise joined to the folder; then mapped and written back
// (os::systemPath of os::hostPath). "" when it cannot be mapped.
std::string resolveTypedPath(std::string_view folder, std::string_view typed);

}  // namespace gui
