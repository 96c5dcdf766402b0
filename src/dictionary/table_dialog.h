// The dialog of a table's description in the dictionary (EditTable), and the opening of a table's
// file from its description (OpenTable).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dictionary {

inline constexpr int kTableDialog = 20122;
enum TableDialogControl : int {
  kTableNameGet = 100, kTableDescriptionGet = 101, kTableFileGet = 102, kTableFolderGet = 103,
  kTableExactCheck = 104, kTableVisibleCheck = 105, kTableTemporaryCheck = 106, kTableProductsGet = 107,
  kTableRelativeButton = 410,
};
inline constexpr const char* kEmptyValueText = "Este valor no puede quedar vacío";

// EditTable(): the dialog over the Tablas row of cTable (default: the current row). The file is never
// typed; the folder only while "exact folder" is ticked, and button 410 then turns it into its form
// relative to the program (TI_CRUTARELATIVA; a folder without one stays). Accept refuses an empty
// name, description, or exact folder (kEmptyValueText, "Atención"), then saves through TI_SAVETABLE,
// which refuses a name that is taken; a refusal keeps the dialog open. True when saved.
bool EditTable(std::string_view cTable = {});

// OpenTable(): the file of the dictionary table cTable opened as a view with its compound index:
// from RUTA when EXACTA and RUTA is given, else from cFolder when given, else from the company's data
// folder. {alias} with order 1 selected, and *pView the view's number (to end with RESTOREVIEW); an
// empty list when it does not open. A table the dictionary does not know: "Tabla " + name + " no
// encontrada" and an empty list.
std::vector<std::string> OpenTable(std::string_view cTable, int* pView, std::string_view cFolder = {});

}  // namespace dictionary
