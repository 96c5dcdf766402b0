// Adding the time-stamp fields to a table (contract in timestamp_fields.h).
#include "frame/timestamp_fields.h"

#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "frame/table_routines.h"
#include "os/file.h"

namespace frame {

namespace {

constexpr const char* kSourceAlias = "QZSTAMPSRC";
constexpr const char* kTargetAlias = "BASE";

bool openExclusive(const std::string& path, const char* alias) {
  dbf::UseOptions options;
  options.alias = alias;
  options.exclusive = true;
  return dbf::useTable(path, options);
}

// Renames that can be undone in reverse order.
class Renames {
 public:
  bool move(const std::string& from, const std::string& to) {
    if (!os::fileExists(from)) return true;
    if (!os::renameFile(from, to)) return false;
    done_.emplace_back(from, to);
    return true;
  }
  void undo() {
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) (void)os::renameFile(it->second, it->first);
    done_.clear();
  }

 private:
  std::vector<std::pair<std::string, std::string>> done_;
};

bool copyRecords(dbf::WorkArea& from, dbf::WorkArea& to) {
  const std::uint32_t count = from.lastRec();
  for (std::uint32_t r = 1; r <= count; ++r) {
    if (!from.goTo(r)) continue;
    if (!to.append()) return false;
    for (int i = 1; i <= from.fieldCount(); ++i) {
      const int target = to.fieldPos(from.fieldName(i));
      if (target != 0 && !to.fieldPut(target, from.fieldGet(i))) return false;
    }
    if (from.deleted() && !to.deleteRecord()) return false;
  }
  return true;
}

}  // namespace

bool ADDUSRTIMESTAMPFIELDS(std::string_view cFile) {
  const std::string table = base::allTrim(cFile);
  const int previous = dbf::currentAreaNumber();
  auto finish = [previous](bool result) {
    (void)dbf::selectArea(previous);
    return result;
  };
  if (!openExclusive(table, kSourceAlias)) return finish(false);
  dbf::WorkArea* source = dbf::currentArea();
  const int sourceArea = source->number();
  const bool hasStamp = source->fieldPos("CTIMESTAMP") != 0;
  const bool hasUser = source->fieldPos("CUSRTMSTMP") != 0;
  if (hasStamp && hasUser) {
    dbf::closeArea(sourceArea);
    return finish(true);
  }
  std::vector<dbf::FieldSpec> fields = source->table().structure();
  if (!hasStamp) fields.push_back({"CTIMESTAMP", 'C', 19, 0});
  if (!hasUser) fields.push_back({"CUSRTMSTMP", 'C', 2, 0});
  const std::vector<dbf::WorkArea::OrderInfo> orders = source->orders();

  const std::string temp = CTEMPFILE(folderOf(table), "dbf");
  if (!dbf::createTable(temp, fields)) {
    dbf::closeArea(sourceArea);
    return finish(false);
  }
  bool copied = openExclusive(temp, kTargetAlias);
  if (copied) {
    dbf::WorkArea* target = dbf::currentArea();
    const int targetArea = target->number();
    copied = copyRecords(*dbf::areaAt(sourceArea), *target);
    copied = dbf::closeArea(targetArea) && copied;
  }
  dbf::closeArea(sourceArea);
  if (!copied) {
    (void)dbf::eraseTable(temp);
    return finish(false);
  }

  // The old table keeps its memo and index beside it; the new one takes the names.
  const std::string memo = dbf::companionPath(table, "fpt");
  const std::string index = indexFileOf(table);
  for (const std::string& stale : {table + "__", memo + "__", index + "__"}) (void)os::eraseFile(stale);
  Renames renames;
  const bool moved = renames.move(table, table + "__") && renames.move(memo, memo + "__") &&
                     renames.move(index, index + "__") && renames.move(temp, table) &&
                     renames.move(dbf::companionPath(temp, "fpt"), memo);
  if (!moved) {
    renames.undo();
    (void)dbf::eraseTable(temp);
    return finish(false);
  }

  if (!orders.empty() && openExclusive(table, kTargetAlias)) {
    dbf::WorkArea* rebuilt = dbf::currentArea();
    const int rebuiltArea = rebuilt->number();
    for (const dbf::WorkArea::OrderInfo& o : orders)
      (void)rebuilt->createTag(o.name, o.key, o.forExpr, o.unique, o.descending);
    dbf::closeArea(rebuiltArea);
  }
  return finish(true);
}

}  // namespace frame
