// The relative form of a table's folder, counted from the folder of the running program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dictionary {

inline constexpr const char* kNoRelativeFolderText =
    "No se puede establecer una ruta relativa entre ficheros en unidades distintas, o con un fichero que no "
    "presenta letra de unidad";

// The relative folder of cFolder from cProgramFolder (both Windows texts with a drive letter),
// without messages. nullopt when their drives differ or either has none. Components are compared
// as the file system compares them (os/ path rules: letter case does not matter, so C:\App\Exe and
// C:\APP\EXE are one folder); the common leading components are dropped; nothing left of either:
// ".\"; cFolder below the program's folder: ".\" + the rest; otherwise "..\" once per component left
// of the program's folder, + the rest of cFolder. The answer ends in "\" and is in capitals.
std::optional<std::string> relativeFolder(std::string_view cFolder, std::string_view cProgramFolder);

// TI_CRUTARELATIVA(): relativeFolder from the running program's folder; when there is none,
// MsgStop kNoRelativeFolderText "Atención" and "".
std::string TI_CRUTARELATIVA(std::string_view cFolder);

}  // namespace dictionary
