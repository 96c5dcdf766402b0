// The import of the tables of a folder into the dictionary (ImportTables): the folder's files listed
// with a tick each, and the ticked ones imported one by one (DoImport).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

inline constexpr int kImportDialog = 20118;
enum ImportDialogControl : int {
  kImportBrowse = 100, kImportMeter = 101, kImportAll = 403, kImportNone = 404,
};
inline constexpr const char* kNoTablesInFolderText = "No se han encontrado bases de datos en el directorio ";

// One file of the list and its tick.
struct ImportLine {
  std::string cFile;
  bool lTicked = true;
};

// The table files ("*.Dbf", any case) of cFolder (ending in "\"), each ticked, in name order.
std::vector<ImportLine> importLines(std::string_view cFolder);

// The ticked files of the list imported in list order (DoImport of folder + name); onStep(n) after
// the n-th line. The count of tables added.
int importTicked(std::string_view cFolder, const std::vector<ImportLine>& aLines,
                 const std::function<void(int)>& onStep = {});

// ImportTables(): asks for a folder ("Seleccione directorio", from "C:\"); none: false. A folder
// without table files: kNoTablesInFolderText + folder, "Atención", false. Otherwise the dialog
// titled "Seleccione ficheros a importar. Directorio" + folder: a double click toggles a line's tick,
// 403 ticks all, 404 clears all, 400 imports the ticked files with the meter following and closes;
// 401 and 402 close. The tables window goes to its first row. True once the dialog was shown.
bool ImportTables();

}  // namespace dictionary
