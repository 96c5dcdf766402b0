// Saving a table's row of the dictionary under a new or the same name (TI_SAVETABLE), the
// replacement of a value through a tag (TI_LCHGFIELDS), and the deletion of a table (DeleteTable).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"

namespace dictionary {

inline constexpr const char* kDuplicateTableText = "Nombre duplicado";
inline constexpr const char* kTableInReportsText =
    "No se puede cambiar el nombre de la tabla: la usan informes del diccionario";
inline constexpr const char* kDeleteTableAsk =
    "¿ Desea eliminar esta tabla ? ( Se eliminarán todos los campos e indices )";

// TI_LCHGFIELDS(): for each {alias, order} of aAliases, while a seek of the old value (capitals,
// padded to the field's width so that a longer name that starts with it is not taken) finds a row:
// lock it and put the new value into cField, which must be the field the order's key starts with.
// Each alias keeps its state. False when a row could not be locked (it keeps the old value).
bool TI_LCHGFIELDS(std::string_view cField, std::string_view cOld, std::string_view cNew,
                   const std::vector<std::pair<std::string, int>>& aAliases);

// The places where a table's name is written in the dictionary as the link to that table, which a
// rename carries over: {set table, field}.
struct TableNameLink {
  int nSetTable;       // position in the set (SetTable)
  const char* cField;  // the field holding the name
};
const std::vector<TableNameLink>& tableNameLinks();

// TI_SAVETABLE(): writes aValues (a Tablas row copy in field order) over the row of cOldName.
//   1. A new name that Tablas already holds: MsgStop kDuplicateTableText "Atención"; false.
//   2. A new name that a report names (its master table, a condition): MsgStop kTableInReportsText;
//      false: the report would stop finding its table.
//   3. With a new name, every row of tableNameLinks() that names the old one is locked first, all
//      of them or none (the lock routine says which row is held; false, nothing changed), and then
//      rewritten with the new name together with the Tablas row: the table's fields, tags, coded
//      values, stored expressions, environments and both ends of its relations follow it.
// True when the row was written.
bool TI_SAVETABLE(const base::Value& aValues, std::string_view cOldName);

// DeleteTable(): asks kDeleteTableAsk; on yes, when the table's Tablas row is found and locked, its
// Campos and Indices rows are deleted (each locked), then the row. Relations, coded values,
// expressions and reports that name it are kept. True when the table was deleted.
bool DeleteTable(std::string_view cTable);

}  // namespace dictionary
