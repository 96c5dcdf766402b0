// Record copies, the status pair and field access (contract in record_copy.h).
#include "frame/record_copy.h"

#include <algorithm>

#include "base/text.h"
#include "dbf/workarea.h"
#include "frame/timestamp.h"

namespace frame {

namespace {

base::Value blankOf(char type) {
  switch (type) {
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': return base::Value(0);
    case 'D':
    case 'T': return base::Value(base::Date{});
    case 'L': return base::Value(false);
    default: return base::Value("");
  }
}

dbf::WorkArea* areaNamed(std::string_view cAlias) {
  const std::string alias = base::allTrim(cAlias);
  return alias.empty() ? dbf::currentArea() : dbf::areaOf(alias);
}

}  // namespace

base::Value recordCopy(dbf::WorkArea& area) {
  base::Array values;
  values.reserve(static_cast<std::size_t>(area.fieldCount()));
  for (int i = 1; i <= area.fieldCount(); ++i) values.push_back(area.fieldGet(i));
  return base::Value::makeArray(std::move(values));
}

base::Value ACAMPOSLEE() {
  dbf::WorkArea* area = dbf::currentArea();
  return area ? recordCopy(*area) : base::Value::makeArray();
}

bool ACAMPOSGRABA(const base::Value& aValues, bool lStamp) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area || !aValues.isArray()) return false;
  bool allWritten = true;
  const base::Array& values = *aValues.array();
  const int count = std::min(area->fieldCount(), static_cast<int>(values.size()));
  for (int i = 1; i <= count; ++i)
    if (!area->fieldPut(i, values[static_cast<std::size_t>(i - 1)])) allWritten = false;
  return allWritten && (!lStamp || GRABATIMESTAMP());
}

base::Value blankCopy(const dbf::WorkArea& area) {
  base::Array values;
  for (int i = 1; i <= area.fieldCount(); ++i) values.push_back(blankOf(area.fieldType(i)));
  return base::Value::makeArray(std::move(values));
}

base::Value ACAMPOSBLANK() {
  const dbf::WorkArea* area = dbf::currentArea();
  return area ? blankCopy(*area) : base::Value::makeArray();
}

base::Value AGETFIELD(const base::Value& xKey, int nOrder, std::string_view cAlias) {
  dbf::WorkArea* area = areaNamed(cAlias);
  if (!area) return base::Value::makeArray();
  const TableStatus saved{area->recNo(), area->orderNumber()};
  base::Value copy;
  if (area->setOrderNumber(nOrder) && area->seek(xKey, false) && area->found() && !area->eof())
    copy = recordCopy(*area);
  else
    copy = blankCopy(*area);
  (void)area->setOrderNumber(saved.order);
  (void)area->goTo(saved.recno);
  return copy;
}

std::optional<TableStatus> ASETSTATUS(std::string_view cAlias) {
  dbf::WorkArea* area = areaNamed(cAlias);
  if (!area) return std::nullopt;
  return TableStatus{area->recNo(), area->orderNumber()};
}

bool GETSTATUS(std::string_view cAlias, const TableStatus& status) {
  dbf::WorkArea* area = areaNamed(cAlias);
  if (!area) return false;
  (void)area->setOrderNumber(status.order);
  (void)area->goTo(status.recno);
  return true;
}

base::Value UGETCAMPO(std::string_view cField) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return {};
  return UGETCAMPO(area->fieldPos(base::allTrim(cField)));
}

base::Value UGETCAMPO(int nField) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area || nField < 1 || nField > area->fieldCount()) return {};
  return area->fieldGet(nField);
}

bool UPUTCAMPO(std::string_view cField, const base::Value& value) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area) return false;
  return UPUTCAMPO(area->fieldPos(base::allTrim(cField)), value);
}

bool UPUTCAMPO(int nField, const base::Value& value) {
  dbf::WorkArea* area = dbf::currentArea();
  if (!area || nField < 1 || nField > area->fieldCount()) return false;
  return area->fieldPut(nField, value);
}

}  // namespace frame
