// The report definitions after the origin's were copied over the destination's: factory reports that
// changed in the releases the origin lacks come back from the pristine copy (DInfo1 to DInfo8 of the
// destination's INF folder), obsolete conditions go, missing categories return, the product lists are
// refreshed and report columns whose numbers grew are widened.
//
// Every routine here works on the report folder it is given (with its final separator) and does
// nothing when its tables cannot be opened: the views open silently, a single table shows its
// open-error message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace update2011 {

// The working report table each pristine table restores, in the order DInfo1 to DInfo8.
inline constexpr const char* kWorkingReportTables[] = {"INFORMES", "CONDICIO", "COLUMNAS", "RECOL",
                                                       "CNFCOLUM", "INICIAL",  "CATEGOR",  "SUBCAT"};

// RECUPERAINF(aInformes): each report of the list the pristine tables hold replaces the working one
// (its columns, conditions, initial functions, column settings and relations with it); a report the
// working tables lack is added. False when the view of the sixteen tables could not be opened.
bool RECUPERAINF(const std::vector<std::string>& codes, const std::string& reportsFolder);

// One entry of DELCONDICIOINF: the conditions of `report` of type `conditionType` on `table` whose
// field type is `fieldType`.
struct ConditionRemoval {
  std::string report;
  std::string table;
  std::string fieldType;
  std::string conditionType;
};
bool DELCONDICIOINF(const std::vector<ConditionRemoval>& removals, const std::string& reportsFolder);

// RECUPERACATSUBCAT: {code, 1} restores a category, {code, 2} a subcategory, when missing.
struct CategoryRestore {
  std::string code;
  int kind = 1;  // 1 category, 2 subcategory
};
bool RECUPERACATSUBCAT(const std::vector<CategoryRestore>& entries, const std::string& reportsFolder);

// RECUPERAINF_PRODUCTO: the product lists of reports, categories and subcategories from the pristine
// tables.
bool RECUPERAINF_PRODUCTO(const std::string& reportsFolder);

// ---- Columns whose numbers grew ---------------------------------------------------------------------

// How much a column must grow for its data, 0 when it need not.
struct ColumnFacts {
  std::string datos;     // DATOS
  std::string codexpr;   // CODEXPR
  std::string camporel;  // CAMPOREL
  int parametro = 0;     // PARAMETRO
  int longitud = 0;      // LONGITUD
};
int columnIncrease(const ColumnFacts& column);

// A column that was widened, remembered until the columns after it are moved.
struct WidenedColumn {
  std::uint32_t recno = 0;  // its record in Columnas
  int increase = 0;         // what its width grew by
};

// ACTUALIZARCOLUMNA: widens the columns of Columnas and remembers them for ACTUALIZARPOSICIONES.
std::vector<WidenedColumn> ACTUALIZARCOLUMNA(const std::string& reportsFolder);
// ACTUALIZARPOSICIONES: the later columns of each widened column's report and line move right by its
// increase. The remembered columns are forgotten afterwards.
void ACTUALIZARPOSICIONES(const std::string& reportsFolder, const std::vector<WidenedColumn>& widened);

// ---- After all companies ----------------------------------------------------------------------------

// The reports to re-install for an origin, in their order (by its DBF folder and the release flags).
std::vector<std::string> reportsToRestore(const std::string& originRoot);

// ACTUALIZARINFORMES(cDestination, cOrigin): the roots of the two installations.
void ACTUALIZARINFORMES(const std::string& destinationRoot, const std::string& originRoot);

// Registers RECUPERAINF, DELCONDICIOINF, RECUPERACATSUBCAT, RECUPERAINF_PRODUCTO, ACTUALIZARCOLUMNA,
// ACTUALIZARPOSICIONES, ACTUALIZARINFORMES, ACTUPERMISOS, ACTUPEGRUPOS and ACTUALIZAPRINTER.
void registerMigrationFunctions();

}  // namespace update2011
