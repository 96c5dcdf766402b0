// Private to dictionary/: reading a field of the current row of a dictionary table, and finding a
// table's row in Tablas by its whole name.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"

namespace dictionary::detail {

inline std::string rowText(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isText() ? v.text() : std::string();
}
inline double rowNumber(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isNumber() ? v.number() : 0;
}
inline bool rowLogical(dbf::WorkArea& area, std::string_view name) {
  base::Value v;
  return area.fieldGet(name, v) && v.isLogical() && v.logical();
}
// Two names of the dictionary compared as it stores them: trimmed, in capitals.
inline bool sameName(std::string_view a, std::string_view b) {
  return base::upper(base::allTrim(a)) == base::upper(base::allTrim(b));
}

// Puts Tablas (order 1, "Upper( Tabla )") on the row of the table named cTable, compared whole:
// a seek alone would stop on "CLIENTES" for "CLI". False, at end of file, when there is none.
inline bool seekTableRow(dbf::WorkArea& tablas, std::string_view cTable) {
  const std::string wanted = base::upper(base::allTrim(cTable));
  if (wanted.empty() || !tablas.setOrderNumber(1)) return false;
  if (!tablas.seek(base::Value(wanted), false)) return false;
  while (!tablas.eof()) {
    const std::string name = base::upper(base::allTrim(rowText(tablas, "TABLA")));
    if (name == wanted) return true;
    if (name.compare(0, wanted.size(), wanted) != 0) break;
    if (!tablas.skip(1)) break;
  }
  (void)tablas.goBottom();
  (void)tablas.skip(1);
  return false;
}

}  // namespace dictionary::detail
