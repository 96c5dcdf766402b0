// The upgrade2012 program: every company of one installation updated in place to the 2012 release,
// in a progress dialog.  upgrade2012 <installation program folder> [/V]
#pragma once

#include <string>
#include <vector>

namespace update {
struct ProgressDialog;
}

namespace update2012 {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 2;  // no installation given, a folder the system cannot name, its
                                        // company table cannot be opened, or no company of it has its folder

inline constexpr const char* kNoFolderText =
    "Es necesario indicar el directorio de programa de la instalación a actualizar.\n\rProceso cancelado";

// The message of an installation none of whose companies has its folder (root as given).
std::string noCompanyFolderText(const std::string& root);

// ACTUA: every company of Empresa in order, updated when its folder exists, removed from Empresa
// otherwise; with "/V" the recorded origin of the 2011 update is blanked meanwhile and put back.
bool ACTUA(update::ProgressDialog& dialog, const std::string& root, bool vSwitch);

// The help file of the update (ACTUALIZA.CHM beside the program) and the topics of its windows, given
// to the help service; the progress dialog's topic is F1's there.
void registerHelp();

int upgrade2012Main(const std::vector<std::string>& args);
void registerUpdate2012Functions();

}  // namespace update2012
