// Private to update/: a text field of the current record read by name, as the company run and the
// update routines read their tables' codes and names.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"
#include "dbf/workarea.h"

namespace update::detail {

// The field's text as stored (blanks kept); "" when the table has no such field or it holds no text.
inline std::string fieldText(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) && v.isText() ? v.text() : std::string();
}

}  // namespace update::detail
