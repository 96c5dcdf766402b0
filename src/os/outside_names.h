// Where the outside components the system names by Windows file names live on this host.
//
// The one place that maps those names. The system names its outside libraries and programs as
// Windows files ("Pelvasto.dll", "upgrade2012.exe", sometimes with a folder). Our stand-ins are
// built beside the running program:
//   library  "Pelvasto.dll" → "libpelvasto.so": the last component, ".dll" dropped in any case, ASCII
//            letters lowered, "lib" put before and ".so" after. Searched in libraryFolder() only
//            (the running program's folder, or the folder tests set), by that exact name.
//   program  "upgrade2012.exe" → "upgrade2012": the last component with ".exe" dropped in any case.
//            Searched in the folder the name gives (mapped by hostPath) or else the running program's
//            folder: the exact name first, then any executable file whose name matches it
//            case-insensitively. startProgram() looks on the PATH only for names without ".exe".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

std::string libraryFileName(std::string_view windowsName);
std::string programFileName(std::string_view windowsName);

// The folder of the running program (from /proc/self/exe), or the one set for tests.
std::string runningProgramFolder();
// Sets the folder runningProgramFolder answers; empty goes back to the running program's.
void setProgramFolder(std::string hostFolder);

}  // namespace os
