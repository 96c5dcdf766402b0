// The fonts of a report's columns (contract in column_fonts.h).
#include "reports/designer/column_fonts.h"

#include <algorithm>

#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/tdictqz.h"
#include "frame/msgbox.h"
#include "reports/definitions/common.h"

namespace reports {

namespace {

using dictionary::SetTable;
using dictionary::TDictQZ;

// The stored names of the four fonts, in the order of ColumnFonts.
constexpr std::array<const char*, 4> kFontFields = {"FNT_TIT", "FNT_LIN", "FNT_SUB", "FNT_TOT"};

}  // namespace

// Resolves, edits and clears the per-column exceptions to a report's four fonts. A column without
// a row falls back to the report's fonts, so a missing row is a normal state. Lookup and editing
// work on rows in memory, while reading by report code and clearing go to the CnfColum table.
// kFontFields ties each field to its place in ColumnFonts, so the two orders must stay equal.
ColumnFonts COLORCOLUMNA(const std::vector<DesignRow>& aCnfColum, const ColumnFonts& aReportFonts, int nIdCol) {
  for (const DesignRow& r : aCnfColum)
    if (r.number("IDCOL") == nIdCol)
      return {r.number(kFontFields[0]), r.number(kFontFields[1]), r.number(kFontFields[2]), r.number(kFontFields[3])};
  return aReportFonts;
}

void setColumnFonts(ColumnsWork& work, int nIdCol, const ColumnFonts& aFonts) {
  auto at = std::find_if(work.aCnfColum.begin(), work.aCnfColum.end(),
                         [nIdCol](const DesignRow& r) { return r.number("IDCOL") == nIdCol; });
  // A row that repeats the report's fonts would pin the column to them, and a later change of the
  // report's fonts would not reach it.
  if (aFonts == work.aReportFonts) {
    if (at != work.aCnfColum.end()) work.aCnfColum.erase(at);
    return;
  }
  if (at == work.aCnfColum.end()) {
    DesignRow row;
    row.set("INFORME", base::Value(work.cCode));
    row.set("IDCOL", base::Value(nIdCol));
    work.aCnfColum.push_back(std::move(row));
    // push_back may move the vector's storage, so the iterator found earlier is taken again.
    at = work.aCnfColum.end() - 1;
  }
  for (std::size_t i = 0; i < kFontFields.size(); ++i) at->set(kFontFields[i], base::Value(aFonts[i]));
}

std::map<int, ColumnFonts> readColumnFonts(std::string_view cCode) {
  std::map<int, ColumnFonts> out;
  const std::string code = base::upper(base::allTrim(cCode));
  AreaKeeper keep(TDictQZ::alias(SetTable::CnfColum));
  if (!keep.isOpen()) return out;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(0);
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip(1)) {
    if (area->deleted() || fieldKey("INFORME") != code) continue;
    ColumnFonts fonts{};
    for (std::size_t i = 0; i < kFontFields.size(); ++i)
      fonts[i] = static_cast<int>(fieldValue(kFontFields[i]).numberOr(0));
    // When two rows carry the same column number, the later record wins.
    out[static_cast<int>(fieldValue("IDCOL").numberOr(0))] = fonts;
  }
  return out;
}

bool TI_CNFCOLUMN(std::string_view cCode) {
  const std::string code = base::upper(base::allTrim(cCode));
  if (!frame::MsgYesNo(base::Value(kApplyFontsText), base::Value(kApplyFontsTitle))) return false;
  AreaKeeper keep(TDictQZ::alias(SetTable::CnfColum));
  if (!keep.isOpen()) return false;
  dbf::WorkArea* area = dbf::currentArea();
  (void)area->setOrderNumber(0);
  // Record numbers are gathered first, so the walk is over before any row is locked or deleted.
  std::vector<std::uint32_t> rows;
  for (bool ok = area->goTop(); ok && !area->eof(); ok = area->skip(1))
    if (!area->deleted() && fieldKey("INFORME") == code) rows.push_back(area->recNo());
  // Every row is locked before any goes, so the report never keeps half of its column fonts.
  for (std::uint32_t r : rows)
    if (!area->rLock(r, true)) {
      (void)area->unlock();
      frame::MsgStop(base::Value(kApplyFontsFailedText), base::Value("Atención"));
      return false;
    }
  bool ok = true;
  // With ok tested last, a failed row does not stop the deletion of the rest.
  for (std::uint32_t r : rows) ok = area->goTo(r) && area->deleteRecord() && ok;
  ok = area->unlock() && ok;
  return area->commit() && ok;
}

}  // namespace reports
