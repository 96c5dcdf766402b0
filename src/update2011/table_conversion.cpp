// Converting one table (see table_conversion.h).
#include "update2011/table_conversion.h"

#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/process.h"
#include "update2011/progress_dialog.h"
#include "update2011/run_state.h"

namespace update2011 {
namespace {

using base::Value;

bool isDos(int generation) {
  return generation == kGenerationDos41 || generation == kGenerationDos51 || generation == kGenerationDos6;
}

// The origin table, opened for reading in a new area under a work alias; 0 when it cannot be
// opened (after its message).
int openOrigin(const std::string& path, std::string_view alias) {
  return frame::openForReading(path, alias) ? dbf::currentAreaNumber() : 0;
}

// Copies the table in one append call: matched by field name for ByName, by position for the other
// refill that convertTable sends here, a ByPosition without a map.
bool refillByName(dbf::WorkArea& target, dbf::WorkArea& origin, const TableConversion& conversion) {
  dbf::AppendOptions options;
  if (conversion.condition) {
    // The condition is judged with the origin as the current area. The area that was current
    // before is selected again before the answer goes back, so the append goes on where it was.
    options.condition = [&](dbf::Table&) {
      const int current = dbf::currentAreaNumber();
      (void)dbf::selectArea(origin.number());
      const bool take = conversion.condition(origin);
      (void)dbf::selectArea(current);
      return take;
    };
  }
  options.progress = [](std::uint32_t) { return LCAMBIAICO(); };
  if (conversion.refill == TableConversion::Refill::ByName) {
    return dbf::appendFromByName(target.table(), origin.table(), options).ok;
  }
  const bool shift = conversion.pointOfSaleShift && LORIGENTPV();
  return dbf::appendFromByPosition(target.table(), origin.table(), shift, options).ok;
}

// Record by record: a DOS table through its map, a Windows table through its map, or a Windows
// table copied by position and then completed through its map.
bool refillRecordByRecord(dbf::WorkArea& target, dbf::WorkArea& origin, const TableConversion& conversion, bool fromDos) {
  bool ok = true;
  // A DOS origin never takes the copy by position, even when the table asks for ByPosition; its
  // fields come from the defaults and the DOS map alone.
  const bool byPosition = !fromDos && conversion.refill == TableConversion::Refill::ByPosition;
  const std::vector<DosField>& map = fromDos ? conversion.dosMap : conversion.originMap;
  for (origin.goTop(); !origin.eof(); origin.skip()) {
    (void)dbf::selectArea(origin.number());
    if (conversion.condition && !conversion.condition(origin)) continue;
    // A failed append ends the refill at once and the records already added stay. A failed field
    // write only turns the final answer false, and the loop goes on.
    if (!target.append()) return false;
    if (byPosition) {
      ok = dbf::copyRecordByPosition(target.table(), origin.table(), conversion.pointOfSaleShift && LORIGENTPV()) && ok;
    }
    if (fromDos) {
      // Defaults are written before the map, so a field named in both ends with the mapped value.
      for (const auto& [field, value] : conversion.dosDefaults) ok = target.fieldPut(field, value) && ok;
    }
    // The origin is selected again before each value is worked out, so a mapping that reads the
    // current area finds the origin record. Mapped values also replace what the copy by position
    // left in the same field.
    for (const DosField& mapped : map) {
      (void)dbf::selectArea(origin.number());
      ok = target.fieldPut(mapped.field, mapped.value(origin)) && ok;
    }
    LCAMBIAICO();
  }
  (void)dbf::selectArea(target.number());
  return ok;
}

}  // namespace

// Builds the tag on whatever area is current, so the table must be selected first; with no current
// area it answers false.
bool INDEXDATA(std::string_view tag, std::string_view key, bool unique, bool descending) {
  dbf::WorkArea* area = dbf::currentArea();
  const bool created = area != nullptr && area->createTag(tag, key, {}, unique, descending);
  LCAMBIAICO();
  return created;
}

// Fills the current record of the current area and appends nothing, so the caller must already
// stand on the record to be written. The shift needs both the argument and a point-of-sale origin.
bool COPIAREG(std::string_view sourceAlias, bool pointOfSale) {
  dbf::WorkArea* target = dbf::currentArea();
  dbf::WorkArea* source = dbf::areaOf(sourceAlias);
  if (target == nullptr || source == nullptr) return false;
  return dbf::copyRecordByPosition(target->table(), source->table(), pointOfSale && LORIGENTPV());
}

void SETMTR() {
  RunState& run = runState();
  run.stepsMeter += 1;
  // The step is counted even when no dialog is shown; only the drawing of the meter is skipped.
  if (ProgressDialog* dialog = progressDialog(); dialog != nullptr && dialog->oMeterSteps) {
    dialog->oMeterSteps->Set(run.stepsMeter);
  }
  os::runPendingEvents();
}

bool LCAMBIAICO() {
  os::runPendingEvents();
  return true;
}

bool convertTable(const TableConversion& conversion, const ConversionFolders& folders) {
  // The destructor moves the meter on every way out, early failures included, so a table that
  // cannot be opened still counts as one step.
  struct MeterStep {
    bool counts;
    ~MeterStep() {
      if (counts) SETMTR();
    }
  } meterStep{conversion.meterStep};
  const int generation = runState().originGeneration;
  const bool dos = isDos(generation);
  using Scope = TableConversion::OriginScope;
  // With a DOS origin a Windows-scoped table is out of scope: it is still opened and indexed
  // below, but its records are kept and no fixes run.
  const bool inScope = conversion.scope == Scope::Every || (conversion.scope == Scope::Windows && !dos) ||
                       (conversion.scope == Scope::Generation9 && generation == kGenerationWindowsMenu);
  // A DOS origin uses only dosTable, and an empty name there means there is nothing to read.
  // Otherwise an empty source falls back to the destination's own table name.
  const std::string sourceName = dos ? conversion.dosTable : (conversion.source.empty() ? conversion.table : conversion.source);
  const std::string sourcePath = folders.origin + sourceName;
  const bool hasSource = conversion.refill != TableConversion::Refill::None && !sourceName.empty() &&
                         os::fileExists(dbf::tableFilePath(sourcePath));

  if (!frame::LNETUSE(folders.destination + conversion.table, true, 2, conversion.table)) return false;
  dbf::WorkArea& target = *dbf::currentArea();
  auto closeTarget = [&] { return dbf::closeArea(target.number()); };
  for (const IndexTag& tag : conversion.tags) {
    if (!INDEXDATA(tag.name, tag.key, tag.unique)) {
      closeTarget();
      return false;
    }
  }
  (void)target.setOrderNumber(conversion.tags.empty() ? 0 : 1);
  if (!inScope) return closeTarget();
  // The template records survive when keepTemplate is set, or when zapOnlyWithSource is set and
  // the origin lacks the table.
  if (!conversion.keepTemplate && (!conversion.zapOnlyWithSource || hasSource)) {
    if (!target.zap()) {
      closeTarget();
      return false;
    }
  }

  bool ok = true;
  // A missing origin table shows its open-error message, as any failed open does, unless the table
  // only takes records when the origin has it.
  const bool trySource = conversion.refill != TableConversion::Refill::None && !sourceName.empty() &&
                         (hasSource || !conversion.zapOnlyWithSource);
  if (trySource) {
    const int originArea = openOrigin(sourcePath, "ORIGEN");
    if (originArea == 0) {
      ok = false;
    } else {
      dbf::WorkArea& origin = *dbf::areaAt(originArea);
      const bool recordByRecord = dos || conversion.refill == TableConversion::Refill::ByMap ||
                                  (conversion.refill == TableConversion::Refill::ByPosition && !conversion.originMap.empty());
      ok = recordByRecord ? refillRecordByRecord(target, origin, conversion, dos) : refillByName(target, origin, conversion);
      dbf::closeArea(originArea);
    }
    (void)dbf::selectArea(target.number());
  }
  // Fixes run even after a failed refill. One that names a release flag is skipped when that flag
  // is set; one without a flag runs whenever this point is reached.
  for (const TableFix& fix : conversion.fixes) {
    if (fix.flag.empty() || !releaseFlag(fix.flag)) {
      (void)dbf::selectArea(target.number());
      target.goTop();
      fix.apply(target);
    }
  }
  // The commit and the close stand to the left of &&, so both are carried out even when an earlier
  // step has failed.
  ok = target.commit() && ok;
  return closeTarget() && ok;
}

}  // namespace update2011
