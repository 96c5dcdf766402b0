// The 23 tables of the data dictionary in the report folder: their files, field structures and index
// tags, as one typed list and as the arrays AFICHEROS, ASTRUFICHEROS and AINDEXFICHEROS give them.
//
// Invariants of the list:
//   (1) the order is fixed: the first 22 tables are indexed, MtrDirec (the model of a direct
//       listing's line table) is last and has no index file;
//   (2) every tag is built with the condition ".NOT. DELETED()" and none is unique;
//   (3) an indexed table keeps its tags in one compound index file, the table name + ".CDX".
#pragma once

#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/dbfheader.h"

namespace dictionary {

// One index tag of a dictionary table.
struct DictionaryTag {
  std::string name;  // tag name as written ("Tabla")
  std::string key;   // key expression
};

// One dictionary table.
struct DictionaryTable {
  std::string name;                    // file name without folder and extension ("Tablas")
  bool indexed = true;                 // has a compound index file
  std::vector<dbf::FieldSpec> fields;  // structure, in field order
  std::vector<DictionaryTag> tags;     // tags, in creation order (empty when not indexed)
};

// The 23 tables in their fixed order.
const std::vector<DictionaryTable>& dictionaryTables();

// The condition every dictionary tag carries.
inline constexpr const char* kTagCondition = ".NOT. DELETED()";

// AFICHEROS(): {{file name, indexed flag}, ...} for the 23 tables.
base::Value AFICHEROS();
// ASTRUFICHEROS(): the 23 structures, each {{field name, type, width, decimals}, ...}.
base::Value ASTRUFICHEROS();
// AINDEXFICHEROS(): the 22 tag lists of the indexed tables, each {{tag name, key}, ...}.
base::Value AINDEXFICHEROS();

// The 22 indexed tables as the dictionary object opens them, one view, in the order of its aliases
// (aDbfs): the report engine and the editors address them by these positions.
enum class SetTable : int {
  Tablas = 1,
  Campos,
  Indices,
  Relacion,
  CampoRes,
  Expresio,
  ExprCol,
  Entorno,
  Informes,
  Condicio,
  Columnas,
  Recol,
  CnfColum,
  Inicial,
  Graficos,
  GrafCat,
  RelTab,
  CabeH,
  CabeD,
  Categor,
  Fonts,
  SubCat,
};
inline constexpr int kSetSize = 22;

// The file names of the set, by position 1..22 (element 0 is Tablas).
const std::vector<std::string>& setTableNames();

}  // namespace dictionary
