// The quick report's field callbacks (contract in report_fields.h).
#include "dictionary/report_fields.h"

#include "dbf/workarea.h"

namespace dictionary {

std::string FINFO1(std::string_view cAlias, int n) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  // Checked before the area is asked, since n counts from 1 up to and including fieldCount; a
  // closed alias takes the same exit.
  if (area == nullptr || n < 1 || n > area->fieldCount()) return {};
  return area->fieldName(n);
}

base::Value FINFO2(std::string_view cAlias, int n) {
  dbf::WorkArea* area = dbf::areaOf(cAlias);
  if (area == nullptr || n < 1 || n > area->fieldCount()) return {};
  return area->fieldGet(n);
}

}  // namespace dictionary
