// Row access and row changes of the dictionary editors (contract in editor_rows_p.h).
#include "dictionary/editor_rows_p.h"

#include "base/text.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/locks.h"
#include "frame/record_copy.h"

namespace dictionary::editors {

// Reads and changes rows of open dictionary tables on behalf of the editors. Codes go through
// codeKey before they are compared, so padding and case make no difference. A scan first collects
// record numbers, and the caller then passes that list to deleteRows or readRows, so no row is
// changed while an order is being walked. The frame routines work on the selected area, which is
// why appendRow and rewriteCurrentRow select the table first and go back to the previous area at
// the end.
std::string fieldText(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) && v.isText() ? v.text() : std::string();
}

std::string fieldKey(dbf::WorkArea& area, std::string_view field) { return codeKey(fieldText(area, field)); }

double fieldNumber(dbf::WorkArea& area, std::string_view field) {
  base::Value v;
  return area.fieldGet(field, v) && v.isNumber() ? v.number() : 0;
}

std::string codeKey(std::string_view code) { return base::upper(base::allTrim(code)); }

std::string textAt(const base::Value& values, std::size_t i) {
  if (!values.isArray() || i >= values.array()->size()) return {};
  const base::Value& v = (*values.array())[i];
  return v.isText() ? v.text() : std::string();
}

std::vector<std::uint32_t> rowsWhile(std::string_view alias, int nOrder, const std::string& seekKey,
                                     const std::function<bool(dbf::WorkArea&)>& matches) {
  std::vector<std::uint32_t> rows;
  TableKeeper keep(alias);
  dbf::WorkArea* area = keep.area();
  if (area == nullptr || !area->setOrderNumber(nOrder)) return rows;
  // The soft seek may answer false and still stop on the next higher key, so the scan starts
  // unless the table is at its end, and matches decides whether that row counts.
  for (bool more = area->seek(base::Value(seekKey), true) || !area->eof(); more && !area->eof(); more = area->skip(1)) {
    // The first row that fails ends the scan, so the wanted rows must lie together in order
    // nOrder. Deleted rows are tested too, but not collected.
    if (!matches(*area)) break;
    if (!area->deleted()) rows.push_back(area->recNo());
  }
  return rows;
}

bool anyRowWhile(std::string_view alias, int nOrder, const std::string& seekKey,
                 const std::function<bool(dbf::WorkArea&)>& matches) {
  return !rowsWhile(alias, nOrder, seekKey, matches).empty();
}

bool deleteRows(std::string_view alias, const std::vector<std::uint32_t>& rows) {
  TableKeeper keep(alias);
  dbf::WorkArea* area = keep.area();
  if (area == nullptr) return false;
  bool ok = true;
  for (std::uint32_t recno : rows) {
    // A row that cannot be reached or is already deleted is passed over without turning the answer
    // false.
    if (!area->goTo(recno) || area->deleted()) continue;
    if (!frame::LNETRECLOCK(1)) {
      ok = false;
      continue;
    }
    // The call stands before "&& ok" so that it still runs after an earlier row has failed.
    ok = area->deleteRecord() && ok;
    ok = area->unlock() && ok;
  }
  return ok;
}

bool appendRow(std::string_view alias, const base::Value& values) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  const int previous = dbf::currentAreaNumber();
  if (area == nullptr || !dbf::selectArea(area->number())) return false;
  bool ok = frame::LNETRECADD(1);
  if (ok) {
    ok = frame::ACAMPOSGRABA(values, false);
    ok = area->unlock() && ok;
  }
  (void)dbf::selectArea(previous);
  return ok;
}

bool rewriteCurrentRow(std::string_view alias, const base::Value& values) {
  dbf::WorkArea* area = dbf::areaOf(alias);
  const int previous = dbf::currentAreaNumber();
  if (area == nullptr || area->eof() || !dbf::selectArea(area->number())) return false;
  bool ok = frame::LNETRECLOCK(1);
  if (ok) {
    ok = frame::ACAMPOSGRABA(values, false);
    // The unlock runs even when the write failed, so the row is not left locked.
    ok = area->unlock() && ok;
  }
  (void)dbf::selectArea(previous);
  return ok;
}

std::vector<base::Value> readRows(std::string_view alias, const std::vector<std::uint32_t>& rows) {
  std::vector<base::Value> out;
  TableKeeper keep(alias);
  dbf::WorkArea* area = keep.area();
  if (area == nullptr) return out;
  // Unreachable records are left out, so the result can be shorter than rows.
  for (std::uint32_t recno : rows)
    if (area->goTo(recno)) out.push_back(frame::recordCopy(*area));
  return out;
}

bool findTable(std::string_view cTable, std::string* storedName, std::string* description) {
  const std::string key = codeKey(cTable);
  if (key.empty()) return false;
  TableKeeper keep(TDictQZ::alias(SetTable::Tablas));
  dbf::WorkArea* area = keep.area();
  if (area == nullptr || !area->setOrderNumber(1)) return false;
  // The soft seek can stop on another table: "CLI" may land on "CLIENTES", and comparing the whole
  // key refuses it.
  if (!area->seek(base::Value(key), true) || area->eof() || fieldKey(*area, "TABLA") != key) return false;
  if (storedName) *storedName = base::allTrim(fieldText(*area, "TABLA"));
  if (description) *description = base::allTrim(fieldText(*area, "DESCRIPC"));
  return true;
}

}  // namespace dictionary::editors
