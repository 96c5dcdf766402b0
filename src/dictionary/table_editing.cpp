// Saving, renaming and deleting a table's row of the dictionary (contract in table_editing.h).
#include "dictionary/table_editing.h"

#include <memory>

#include "base/text.h"
#include "dbf/workarea.h"
#include "dictionary/messages_p.h"
#include "dictionary/row_fields_p.h"
#include "dictionary/table_keeper.h"
#include "dictionary/tdictqz.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/record_copy.h"

namespace dictionary {

namespace {

using base::Value;
using detail::rowText;
using detail::sameName;
using detail::sayLocked;

// The live rows of an area whose field names cName, in record order.
std::vector<std::uint32_t> rowsNaming(dbf::WorkArea& area, std::string_view cField, std::string_view cName) {
  // Record numbers are gathered before the callers write, so a rename or delete that moves rows in
  // an index can't make the walk miss one or meet it twice.
  std::vector<std::uint32_t> rows;
  const std::uint32_t count = area.lastRec();
  // Goes by record number, so no tag on cField is needed; the area is left on the last record
  // visited.
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    if (!area.goTo(recno) || area.deleted()) continue;
    if (sameName(rowText(area, cField), cName)) rows.push_back(recno);
  }
  return rows;
}

// One table's rows to rename, locked.
struct LockedRows {
  // Not owned; it stays null until the row list is complete, and then the destructor has nothing
  // to release.
  dbf::WorkArea* area = nullptr;
  std::string field;
  std::vector<std::uint32_t> recnos;
  ~LockedRows() {
    if (area) (void)area->unlock();
  }
};

}  // namespace

bool TI_LCHGFIELDS(std::string_view cField, std::string_view cOld, std::string_view cNew,
                   const std::vector<std::pair<std::string, int>>& aAliases) {
  bool ok = true;
  for (const auto& [alias, order] : aAliases) {
    TableKeeper keep(alias);
    dbf::WorkArea* area = keep.area();
    // An alias that is not open, or that lacks the order or the field, is passed over without
    // making the result false.
    if (!area || !area->setOrderNumber(order)) continue;
    const int pos = area->fieldPos(cField);
    if (pos <= 0) continue;
    // In a field 10 wide, "cli" becomes "CLI" and seven blanks, which "CLIENTES" does not match.
    const Value key(base::padR(base::upper(base::allTrim(cOld)), area->fieldLen(pos)));
    // Seeks afresh instead of skipping: the rewritten row moves to its new key, so the next seek
    // lands on the next row still under the old value. This relies on cNew giving a different key
    // from cOld.
    while (area->seek(key, false)) {
      if (!frame::LNETRECLOCK()) {
        // Leaves this alias, because another seek would find the same held row again. Rows already
        // changed keep the new value, and the next alias is still tried.
        ok = false;
        break;
      }
      const bool written = area->fieldPut(pos, Value(std::string(cNew))) && area->commit();
      // The unlock is tested first so that it also runs after a failed write.
      if (!area->unlock() || !written) {
        ok = false;
        break;
      }
    }
  }
  return ok;
}

const std::vector<TableNameLink>& tableNameLinks() {
  // Relations appear twice because one row names a table at each end. Reports and their conditions
  // are left out: TI_SAVETABLE refuses the rename when they name the table.
  static const std::vector<TableNameLink> links = {
      {static_cast<int>(SetTable::Campos), "TABLA"},        {static_cast<int>(SetTable::Indices), "TABLA"},
      {static_cast<int>(SetTable::Relacion), "TABORIGEN"},  {static_cast<int>(SetTable::Relacion), "TABDESTINO"},
      {static_cast<int>(SetTable::RelTab), "TABORIGEN"},    {static_cast<int>(SetTable::RelTab), "TABDESTINO"},
      {static_cast<int>(SetTable::CampoRes), "TABLA"},      {static_cast<int>(SetTable::Expresio), "TABLA"},
      {static_cast<int>(SetTable::Entorno), "TABLA"},
  };
  return links;
}

bool TI_SAVETABLE(const Value& aValues, std::string_view cOldName) {
  dbf::WorkArea* tablas = dbf::areaOf(TDictQZ::alias(SetTable::Tablas));
  if (!tablas || !aValues.isArray() || aValues.array()->empty()) return false;
  const int previous = dbf::currentAreaNumber();
  // Order and record of Tablas are kept here because the name seeks below move both; every return
  // from this point goes through restore().
  const auto tablasStatus = frame::ASETSTATUS(tablas->alias());
  auto restore = [&] {
    if (tablasStatus) (void)frame::GETSTATUS(tablas->alias(), *tablasStatus);
    (void)dbf::selectArea(previous);
  };
  const int namePos = tablas->fieldPos("TABLA");
  // Field positions count from 1 and array elements from 0, so the field at position 1 is element
  // 0.
  const Value& nameValue = (*aValues.array())[static_cast<std::size_t>(namePos - 1)];
  const std::string newName = nameValue.isText() ? base::allTrim(nameValue.text()) : std::string();
  // Saving under the same name skips the duplicate test, the report test and the link rows, and
  // only writes the Tablas row.
  const bool renamed = !sameName(newName, cOldName);

  if (renamed && detail::seekTableRow(*tablas, newName)) {
    (void)frame::MsgStop(Value(kDuplicateTableText), Value("Atención"));
    restore();
    return false;
  }
  if (renamed) {
    bool inReports = false;
    for (auto [table, field] : {std::pair{SetTable::Informes, "TABLAMAST"}, std::pair{SetTable::Condicio, "TABLA"}}) {
      // Built anew for each table, so its order and record are back in place before the next one
      // is scanned.
      TableKeeper keep(TDictQZ::alias(table));
      if (keep.area() && !rowsNaming(*keep.area(), field, cOldName).empty()) inReports = true;
    }
    if (inReports) {
      (void)frame::MsgStop(Value(kTableInReportsText), Value("Atención"));
      restore();
      return false;
    }
  }
  // The duplicate test may have moved the pointer, so the old name is sought again before locking.
  if (!detail::seekTableRow(*tablas, cOldName) || !tablas->rLock(0, true)) {
    // At end of file the row was not found and nothing is said; otherwise it was the lock that
    // failed.
    if (!tablas->eof()) sayLocked();
    restore();
    return false;
  }
  const std::uint32_t tableRow = tablas->recNo();

  // Every row that links to the table by name is locked before any is changed, so that a rename
  // never stops half way with some rows under each name.
  std::vector<std::unique_ptr<LockedRows>> links;
  bool locked = true;
  if (renamed) {
    for (const TableNameLink& link : tableNameLinks()) {
      dbf::WorkArea* area = dbf::areaOf(TDictQZ::alias(static_cast<SetTable>(link.nSetTable)));
      if (!area) continue;
      auto rows = std::make_unique<LockedRows>();
      rows->field = link.cField;
      rows->recnos = rowsNaming(*area, link.cField, cOldName);
      rows->area = area;
      // After the first refusal the && stops further lock attempts. The locks add up, so the
      // second pass over the relations keeps those of the first.
      for (std::uint32_t recno : rows->recnos) locked = locked && area->rLock(recno, true);
      // Stored before the break so that a partly locked set is released with the others.
      links.push_back(std::move(rows));
      if (!locked) break;
    }
  }
  if (!locked) {
    // Destroying the entries unlocks their areas, before the message, so no row stays held while
    // the user reads it.
    links.clear();
    (void)tablas->unlock();
    sayLocked();
    restore();
    return false;
  }
  bool ok = true;
  for (const auto& rows : links) {
    // The result so far stands last in the &&, so a failed row doesn't keep the rest from being
    // written. A relation from a table to itself is rewritten twice, once for each end.
    for (std::uint32_t recno : rows->recnos)
      ok = rows->area->goTo(recno) && rows->area->fieldPut(rows->field, Value(newName)) && ok;
    ok = rows->area->commit() && ok;
  }
  // Released only after every link table is committed: two entries can share one area, and
  // unlocking it for the first would drop the locks of the second.
  links.clear();
  (void)dbf::selectArea(tablas->number());
  // If the row can't be reached, the && keeps the values from being written over some other
  // record.
  ok = tablas->goTo(tableRow) && frame::ACAMPOSGRABA(aValues, false) && ok;
  ok = tablas->commit() && ok;
  ok = tablas->unlock() && ok;
  restore();
  return ok;
}

bool DeleteTable(std::string_view cTable) {
  if (!frame::MsgYesNo(Value(kDeleteTableAsk), Value("Atención"))) return false;
  TableKeeper keepTablas(TDictQZ::alias(SetTable::Tablas));
  dbf::WorkArea* tablas = keepTablas.area();
  if (!tablas || !detail::seekTableRow(*tablas, cTable)) return false;
  // The lock call names no area and works on the selected one, which the keeper has made Tablas.
  // This lock is held until the fields and tags are done.
  if (!frame::LNETRECLOCK()) return false;
  const std::uint32_t tableRow = tablas->recNo();
  bool ok = true;
  for (SetTable t : {SetTable::Campos, SetTable::Indices}) {
    // Selects the child table for the lock call below, and goes back to Tablas at the end of each
    // pass.
    TableKeeper keep(TDictQZ::alias(t));
    dbf::WorkArea* area = keep.area();
    if (!area) continue;
    for (std::uint32_t recno : rowsNaming(*area, "TABLA", cTable)) {
      if (!area->goTo(recno) || !frame::LNETRECLOCK()) {
        ok = false;
        // The remaining rows are still deleted, but the table's own row will stay, so the deletion
        // can be asked for again.
        continue;
      }
      const bool deleted = area->deleteRecord() && area->commit();
      // Unlocks first, so a failed delete doesn't leave the row held.
      ok = area->unlock() && deleted && ok;
    }
  }
  (void)dbf::selectArea(tablas->number());
  // A table whose fields or tags could not all go keeps its row, so that they are not orphans.
  if (ok && tablas->goTo(tableRow)) ok = tablas->deleteRecord() && tablas->commit();
  return tablas->unlock() && ok;
}

}  // namespace dictionary
