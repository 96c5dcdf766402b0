// Relations between dictionary tables and the table of chained relations (RelTab) derived from them.
//
// RelTab holds every way from one table to another: a single relation (IDDIRECTA 0), or a first
// relation (IDREL) followed by the RelTab row that goes on from its destination (IDDIRECTA: that
// row's first relation). A relation marked DIRECTA is never chained: it gets its own row only.
#pragma once

#include <string_view>

#include "base/value.h"

namespace dictionary {

// Positions (0-based) of the fields of a Relacion row copy, in field order.
enum RelacionField : int {
  kRelOrigin = 0,      // TABORIGEN
  kRelSearch = 1,      // EXPBUSCAR
  kRelDestination = 2, // TABDESTINO
  kRelTag = 3,         // INDDESTINO
  kRelDescription = 4, // DESCRIPC
  kRelId = 5,          // IDREL
  kRelDirect = 6,      // DIRECTA
  kRelProducts = 7,    // PRODUCTOS
  kRelFieldCount = 8,
};

// TI_GUARDARELACION(): saves a relation (aValues: a Relacion row copy in field order) into the table
// open as cAliasRel and, with lChain, its chains into the table open as cAliasRelTab.
//   1. A new row (lExisting false) takes IDREL = the highest IDREL of Relacion + 1 (1 for an empty
//      table), written into aValues too, and is appended; an existing row is written over the
//      current record of Relacion, locked first (LNETRECLOCK; false and nothing written when it
//      cannot be locked).
//   2. With lChain: RelTab gets the row {origin, destination, IDREL, 0, PRODUCTOS} unless it has it
//      (tag "RelTab").
//   3. With lChain and a relation not DIRECTA: every RelTab row that goes on from this destination
//      (tag "OrigDes", while its origin is the destination and its destination is not this origin)
//      and every row that arrives at this origin (tag "TabDe", while its destination is the origin
//      and its origin is not this destination), whose first relation exists and is not direct, gives
//      a chained row: {origin, row destination, IDREL, row IDREL} and {row origin, destination, row
//      IDREL, IDREL}, each appended unless RelTab has a row starting with its origin, destination
//      and first relation. Its PRODUCTOS is the row's, trimmed, with this relation's joined by
//      " .and. " when it is not already in it.
//   4. Relacion keeps its order and, for an existing row, its record.
// Answers false when a table is not open or a row cannot be written.
bool TI_GUARDARELACION(std::string_view cAliasRel, std::string_view cAliasRelTab, const base::Value& aValues,
                       bool lExisting, bool lChain = false);

}  // namespace dictionary
