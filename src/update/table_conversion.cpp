// Converting one table (see table_conversion.h).
#include "update/table_conversion.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"
#include "update/progress.h"
#include "update/run_state.h"

namespace update {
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

bool refillByName(dbf::WorkArea& target, dbf::WorkArea& origin, const TableConversion& conversion) {
  dbf::AppendOptions options;
  if (conversion.condition) {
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
// table copied by position and then completed through its map. What failed, naming the origin record
// and the field, or nullopt.
std::optional<std::string> refillRecordByRecord(dbf::WorkArea& target, dbf::WorkArea& origin,
                                                const TableConversion& conversion, bool fromDos) {
  const bool byPosition = !fromDos && conversion.refill == TableConversion::Refill::ByPosition;
  const std::vector<DosField>& map = fromDos ? conversion.dosMap : conversion.originMap;
  auto failed = [&](std::string_view what) {
    (void)dbf::selectArea(target.number());
    return "origin record " + std::to_string(origin.recNo()) + ", " + std::string(what) + ": " +
           target.table().lastFailure().message;
  };
  for (origin.goTop(); !origin.eof(); origin.skip()) {
    (void)dbf::selectArea(origin.number());
    if (conversion.condition && !conversion.condition(origin)) continue;
    if (!target.append()) return failed("append");
    if (byPosition &&
        !dbf::copyRecordByPosition(target.table(), origin.table(), conversion.pointOfSaleShift && LORIGENTPV())) {
      return failed("copy by position");
    }
    if (fromDos) {
      for (const auto& [field, value] : conversion.dosDefaults) {
        if (target.fieldPos(field) != 0 && !target.fieldPut(field, value)) return failed("field " + field);
      }
    }
    for (const DosField& mapped : map) {
      (void)dbf::selectArea(origin.number());
      // As in the appends by name, a field one side lacks carries nothing (an older origin's table
      // without the field gives nil); a value the field cannot hold is a failure.
      const base::Value value = mapped.value(origin);
      if (value.isNil()) continue;
      if (target.fieldPos(mapped.field) == 0) {
        noteMissingField(target, mapped.field);
        continue;
      }
      if (!target.fieldPut(mapped.field, value)) return failed("field " + mapped.field);
    }
    LCAMBIAICO();
  }
  (void)dbf::selectArea(target.number());
  return std::nullopt;
}

// Closes a work area when the conversion leaves it, whether it ends or fails.
class AreaCloser {
 public:
  explicit AreaCloser(int number) : number_(number) {}
  AreaCloser(const AreaCloser&) = delete;
  AreaCloser& operator=(const AreaCloser&) = delete;
  ~AreaCloser() { (void)close(); }
  bool close() {
    const int number = std::exchange(number_, 0);
    return number == 0 || dbf::closeArea(number);
  }

 private:
  int number_;
};

}  // namespace

void conversionFailed(int genCode, std::string description, std::string table, std::string detail) {
  base::RuntimeError error(genCode, "DBFCDX", 0, std::move(description), os::fileNameOf(table) + ": " + detail);
  error.fileName = dbf::tableFilePath(table);
  throw error;
}

void storedOrFailed(bool stored, const dbf::WorkArea& area) {
  if (!stored) conversionFailed(base::EG_WRITE, "Write error", area.table().path(), area.table().lastFailure().message);
}

bool INDEXDATA(std::string_view tag, std::string_view key, bool unique, bool descending) {
  dbf::WorkArea* area = dbf::currentArea();
  const bool created = area != nullptr && area->createTag(tag, key, {}, unique, descending);
  LCAMBIAICO();
  return created;
}

void noteMissingField(const dbf::WorkArea& area, std::string_view field) {
  std::string entry = area.table().path() + ": " + std::string(field);
  std::vector<std::string>& missing = runState().missingFields;
  if (std::find(missing.begin(), missing.end(), entry) == missing.end()) missing.push_back(std::move(entry));
}

bool COPIAREG(std::string_view sourceAlias, bool pointOfSale) {
  dbf::WorkArea* target = dbf::currentArea();
  dbf::WorkArea* source = dbf::areaOf(sourceAlias);
  if (target == nullptr || source == nullptr) return false;
  return dbf::copyRecordByPosition(target->table(), source->table(), pointOfSale && LORIGENTPV());
}

void SETMTR() {
  RunState& run = runState();
  run.stepsMeter += 1;
  stepsProgress().setValue(run.stepsMeter);
  os::runPendingEventsPaced();
}

bool LCAMBIAICO() {
  os::runPendingEventsPaced();
  return true;
}

bool convertTable(const TableConversion& conversion, const ConversionFolders& folders) {
  // The table's files, and its origin's, are looked up again at each open, tag and close.
  const os::LookupScope lookups;
  struct MeterStep {
    bool counts;
    ~MeterStep() {
      if (counts) SETMTR();
    }
  } meterStep{conversion.meterStep};
  const int generation = runState().originGeneration;
  const bool dos = isDos(generation);
  using Scope = TableConversion::OriginScope;
  const bool inScope = conversion.scope == Scope::Every || (conversion.scope == Scope::Windows && !dos) ||
                       (conversion.scope == Scope::Generation9 && generation == kGenerationWindowsMenu);
  const std::string sourceName = dos ? conversion.dosTable : (conversion.source.empty() ? conversion.table : conversion.source);
  const std::string sourcePath = folders.origin + sourceName;
  const bool hasSource = conversion.refill != TableConversion::Refill::None && !sourceName.empty() &&
                         os::fileExists(dbf::tableFilePath(sourcePath));
  const std::string targetPath = folders.destination + conversion.table;

  if (!frame::LNETUSE(targetPath, true, 2, conversion.table)) {
    // Without its destination table the origin's records would be left behind: only a table the
    // origin does not have either may be passed over.
    if (hasSource && inScope) conversionFailed(base::EG_OPEN, "Open error", targetPath, "the table cannot be opened");
    return false;
  }
  dbf::WorkArea& target = *dbf::currentArea();
  AreaCloser closeTarget{target.number()};
  // The tags are built once over the records the table ends with, after the refill, instead of
  // taking every appended record one key at a time: the same keys in the same tags, in a fraction of
  // the writes. Nothing before the fixes reads the table through them.
  const auto createTags = [&] {
    (void)dbf::selectArea(target.number());
    for (const IndexTag& tag : conversion.tags) {
      if (!INDEXDATA(tag.name, tag.key, tag.unique)) {
        conversionFailed(base::EG_CREATE, "Create error", targetPath,
                         "tag " + tag.name + " (" + tag.key + "): " + target.table().lastFailure().message);
      }
    }
    (void)target.setOrderNumber(conversion.tags.empty() ? 0 : 1);
  };
  if (!inScope) {
    createTags();
    return closeTarget.close();
  }
  if (!conversion.keepTemplate && (!conversion.zapOnlyWithSource || hasSource)) {
    if (!target.zap()) conversionFailed(base::EG_WRITE, "Write error", targetPath, target.table().lastFailure().message);
  }

  bool ok = true;
  // A missing origin table shows its open-error message, as any failed open does, unless the table
  // only takes records when the origin has it; the destination table then stays empty, which is all
  // the origin had. An origin table that is there but cannot be read stops the run.
  const bool trySource = conversion.refill != TableConversion::Refill::None && !sourceName.empty() &&
                         (hasSource || !conversion.zapOnlyWithSource);
  if (trySource) {
    const int originArea = openOrigin(sourcePath, "ORIGEN");
    if (originArea == 0) {
      if (hasSource) conversionFailed(base::EG_OPEN, "Open error", sourcePath, "the origin table cannot be opened");
      ok = false;
    } else {
      AreaCloser closeOrigin{originArea};
      dbf::WorkArea& origin = *dbf::areaAt(originArea);
      const bool recordByRecord = dos || conversion.refill == TableConversion::Refill::ByMap ||
                                  (conversion.refill == TableConversion::Refill::ByPosition && !conversion.originMap.empty());
      // Damage met while the origin's records are read (a memo that cannot be read as stored, a record
      // cut short) is listed with the origin table's problems and reads empty: the refill would carry
      // the record without it, so it fails the run, naming the record.
      const std::size_t knownProblems = origin.table().problems().size();
      std::optional<std::string> failure;
      if (recordByRecord) {
        failure = refillRecordByRecord(target, origin, conversion, dos);
      } else if (!refillByName(target, origin, conversion)) {
        failure = target.table().lastFailure().message;
      }
      if (failure) conversionFailed(base::EG_WRITE, "Write error", targetPath, "refill from " + sourcePath + ": " + *failure);
      if (origin.table().problems().size() > knownProblems) {
        conversionFailed(base::EG_READ, "Read error", sourcePath, origin.table().problems()[knownProblems]);
      }
    }
    (void)dbf::selectArea(target.number());
  }
  createTags();
  for (const TableFix& fix : conversion.fixes) {
    if (fix.flag.empty() || !releaseFlag(fix.flag)) {
      (void)dbf::selectArea(target.number());
      target.goTop();
      fix.apply(target);
    }
  }
  if (!target.commit() || !closeTarget.close()) {
    conversionFailed(base::EG_WRITE, "Write error", targetPath, "the converted table cannot be written");
  }
  return ok;
}

}  // namespace update
