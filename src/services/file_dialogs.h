// The framework's open, save and folder dialogs: the kit's common dialogs (gui/common_dialogs.h), or
// the maker's newer-style dialogs of "Quendor.dll" when the system is newer than Windows Server 2003
// and the start folder does not exist.
//
// This system stands for a Windows newer than those (6.1), so the kit's dialog is taken whenever the
// start folder exists. A missing "Quendor.dll" or export answers "", which callers take as a
// cancelled dialog.
#pragma once

#include <string>
#include <string_view>

#include "gui/common_dialogs.h"

namespace services {

// The "My Computer" folder a start folder that does not exist becomes.
using gui::kMyComputerFolder;

// CGETFILEEX(cMask = "*.*", cTitle = "", nFilterIndex = 1, cInitDir = "", lSave = .F., cDefaultName = ""):
// the chosen full file name, "" when cancelled.
std::string CGETFILEEX(std::string_view cMask = "*.*", std::string_view cTitle = {}, int nFilterIndex = 1,
                       std::string_view cInitDir = {}, bool lSave = false, std::string_view cDefaultName = {});
// CGETFOLDEREX(cTitle = "", cInitDir = ""): the chosen folder, "" when cancelled.
std::string CGETFOLDEREX(std::string_view cTitle = {}, std::string_view cInitDir = {});

// ---- The rules, apart from the dialogs ----

// The mask as the dialogs get it: trimmed, "" as "*.*", and "*.ext" as "Ficheros ( *.ext ) | *.ext".
std::string fileDialogMask(std::string_view cMask);
// The kit's dialog is used on Windows up to 5.2, or when the start folder exists.
bool usesKitDialog(int windowsMajor, int windowsMinor, bool startFolderExists);
// The Windows version the rule reads on this system, and a test's replacement (0, 0 puts it back).
void setWindowsVersionForTests(int major, int minor);

}  // namespace services
