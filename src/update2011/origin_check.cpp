// Checking the origin before the run changes anything (see origin_check.h).
#include "update2011/origin_check.h"

#include <algorithm>

#include "dbf/tablecheck.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "os/winpath.h"
#include "update/company_folder.h"
#include "update/run_state.h"

namespace update2011 {

// The steps are written on the shared update layer.
using namespace update;

bool isValidCompanyCode(std::string_view code) {
  if (code.size() != 2) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

std::vector<std::string> originTableFolders(std::string_view origin, int generation,
                                            const std::vector<std::string>& companyCodes) {
  if (generation == kGenerationDos41 || generation == kGenerationDos51 || generation == kGenerationDos6) {
    return {std::string(origin)};
  }
  std::vector<std::string> folders = {os::joinPath(origin, "DBF"), os::joinPath(origin, "INF")};
  if (generation == kGenerationWindowsMenu) {
    for (const std::string& code : companyCodes) {
      const std::string folder = os::joinPath(origin, companyFolderName(code));
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
  }
  return folders;
}

std::optional<OriginFault> damagedOriginTable(const std::vector<std::string>& folders) {
  // Each table and memo file is looked up by name just after the folder was listed, and the check
  // makes no file: the change notices are read once for the whole look, not at every look-up.
  const os::LookupScope lookups;
  for (const std::string& folder : folders) {
    if (!os::folderExists(folder)) continue;
    for (const os::DirectoryEntry& entry : os::directory(os::joinPath(folder, "*.dbf"))) {
      const std::string file = os::joinPath(folder, entry.name);
      if (std::optional<std::string> problem = dbf::damageOf(file)) return OriginFault{file, *problem};
    }
  }
  return std::nullopt;
}

std::string originFaultText(const OriginFault& fault) {
  return "Un fichero del origen de actualización está dañado:\n\r" + fault.file + "\n\r" + fault.problem +
         "\n\rRepare o recupere el fichero antes de actualizar.\n\rProceso cancelado";
}

std::string invalidCompanyCodeText(std::string_view code) {
  return "El origen de actualización tiene una empresa con un código no válido: \"" + std::string(code) +
         "\".\n\rUn código de empresa tiene dos caracteres: letras, números o espacios.\n\rProceso cancelado";
}

}  // namespace update2011
