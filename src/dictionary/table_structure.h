// A table's description in the dictionary brought up to date from its real file (ActualTabla and
// ActualIndices), and the import of a file as a new table (DoImport): the Campos and Indices rows
// they write, and the differences table an update shows.
//
// Every routine here works on the open dictionary set (TDictQZ::alias) and answers false, with the
// dictionary as it was, when it cannot do its whole job.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/tdictqz.h"

namespace dictionary {

// A field as a Campos row and the differences table describe it.
struct FieldRow {
  int nOrden = 0;
  std::string cCampo;
  std::string cTipo;
  int nLongitud = 0;
  int nDecimal = 0;
  friend bool operator==(const FieldRow&, const FieldRow&) = default;
};

// One row of the differences table: the old field of a position on the left, the new on the right.
struct DifferenceRow {
  std::string cTabla;
  std::optional<FieldRow> oldField;
  std::optional<FieldRow> newField;
  friend bool operator==(const DifferenceRow&, const DifferenceRow&) = default;
};

// The differences of a table's old and new fields, position by position: one row per position up
// to the larger count, the side that has no field at that position empty.
std::vector<DifferenceRow> structureDifferences(std::string_view cTable, const std::vector<FieldRow>& oldFields,
                                                const std::vector<FieldRow>& newFields);

// The structure of a table file: its fields in file order and its tags in tag order.
struct FileStructure {
  std::vector<FieldRow> fields;
  std::vector<TagDescription> tags;
};

// The structure of the file cFichero (no folder, no extension) of cFolder ("" for the company's data
// folder), opened as a view with its compound index and closed again; nullopt when it cannot be
// opened (with lSilent false, the view layer has said why).
std::optional<FileStructure> readFileStructure(std::string_view cFichero, std::string_view cFolder,
                                               bool lSilent = false);

// The core of ActualTabla: the table's Campos and Indices rows replaced by the structure of its file
// cFichero in cFolder. The file is opened first: when it cannot be, nothing is touched. The old rows
// are then locked (all of them, or nothing changes: the lock routine has said which one is held),
// the new rows appended beside them, and only when every new row is written are the old ones
// deleted: a failure on the way removes the new rows again. A field or tag that keeps its name keeps
// what the specialist wrote about it (description, mask, visibility, currency, title function,
// products, coded-values flag; a tag's description and uniqueness) instead of the file's bare name;
// its display width too, unless it was the old width. The differences of the fields go to *diffs.
bool replaceTableDescription(std::string_view cTable, std::string_view cFichero, std::string_view cFolder,
                             std::vector<DifferenceRow>* diffs = nullptr);

// The texts of the update.
inline constexpr const char* kActualTablaAsk = "¿ Desea actualizar la estructura del fichero y sus indices ?";
inline constexpr const char* kActualIndicesAsk = "¿ Desea actualizar la los indices de la tabla?";
inline constexpr const char* kWrongFileText = "El fichero no existe o no tiene el mismo nombre";
inline constexpr const char* kDifferencesTitle = "Diferencias";
// The differences could not be written to their scratch table: they are not shown.
inline constexpr const char* kDifferencesNotWrittenText = "No se han podido escribir las diferencias en la tabla temporal.";
// A description change failed and its new rows could not be taken back either.
inline constexpr const char* kRowsNotUndoneText =
    "No se ha podido completar ni deshacer el cambio de la descripción: revise los campos e índices de la tabla.";

// ActualTabla(): asks, asks for the file (CGETFILEEX "*.dbf" "Seleccione fichero" from the folder
// remembered under "tdictqz.actualtabla"), refuses a file that does not exist or is not the table's
// FICHERO, remembers its folder and replaces the description (replaceTableDescription). The
// differences are written to a scratch table of cTempPath, kept on disk, and shown in the plain
// browse titled "Diferencias". Answers whether the description was replaced.
bool ActualTabla(std::string_view cTable);

// ActualIndices(): the table's Indices rows replaced by the tags of its file, asked for in the same
// way (key "tdictqz.actualindices"); the same safety as replaceTableDescription.
bool ActualIndices(std::string_view cTable);

// ---- Importing a table -------------------------------------------------------------------------

inline constexpr const char* kFileMissingText = "Fichero no existe";

// The table name of a file: its name without folder and extension, trimmed, in capitals; in the
// accounting data layout (LDREMTAL) without its last two characters (the company code those files
// carry) unless the file's folder holds "PRODUCTO.EXE".
std::string importedTableName(std::string_view cFile);

// DoImport(): adds the table of the file cFile (folder, name and extension): nothing when the file
// does not exist; "Ya existe una tabla con el nombre ..." when Tablas has it; the open error's
// message when it cannot be opened. Otherwise its Campos rows (one per field in file order:
// DESCRIPC the name, VISIBLE "S", ANCHOMAX the width) and Indices rows (one per tag of its compound
// index) are written, then its Tablas row (FICHERO the table name, RUTA the folder in capitals,
// DESCRIPC the name with a capital first letter, VISIBLE "S"). True when the table was added.
bool DoImport(std::string_view cFile);

// Import1Table(): asks for a file (CGETFILEEX "*.DBF" "Seleccione un fichero" from the folder
// remembered under "tdictqz.import1table"); nothing chosen: false; a name that is no file:
// kFileMissingText and false; else remembers its folder and imports it (DoImport).
bool Import1Table();

}  // namespace dictionary
