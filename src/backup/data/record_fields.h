// Private to the backup program: a field of a work area's current record read by name, or by the
// catalogue's format table, the way the copy, the restore and the report read their tables.
#pragma once

#include <string>
#include <string_view>

#include "backup/data/catalogue_format.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"

namespace backup::detail {

// A field of the current record by name, without its trailing blanks; "" when the table has no such field.
inline std::string fieldText(dbf::WorkArea& area, std::string_view name) {
  const int pos = area.fieldPos(name);
  return pos > 0 ? base::rTrim(area.fieldGet(pos).textOr("")) : std::string();
}
inline double fieldNumber(dbf::WorkArea& area, std::string_view name, double fallback = 0) {
  const int pos = area.fieldPos(name);
  return pos > 0 ? area.fieldGet(pos).numberOr(fallback) : fallback;
}
inline bool fieldLogical(dbf::WorkArea& area, std::string_view name) {
  const int pos = area.fieldPos(name);
  return pos > 0 && area.fieldGet(pos).logicalOr(false);
}

// The same for a field of the catalogue (or of a work table made from one).
inline std::string fieldText(dbf::WorkArea& area, catalogue::Field field) {
  return fieldText(area, catalogue::name(field));
}
inline double fieldNumber(dbf::WorkArea& area, catalogue::Field field, double fallback = 0) {
  return fieldNumber(area, catalogue::name(field), fallback);
}
inline bool fieldLogical(dbf::WorkArea& area, catalogue::Field field) {
  return fieldLogical(area, catalogue::name(field));
}
inline bool fieldPut(dbf::WorkArea& area, catalogue::Field field, const base::Value& value) {
  return area.fieldPut(catalogue::name(field), value);
}

}  // namespace backup::detail
