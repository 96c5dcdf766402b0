// Converting one table (see table_conversion.h).
#include "update/conversion/table_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/number.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/write_failure.h"
#include "os/error.h"
#include "os/file.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"

namespace update {
namespace {

using base::Value;

// The stop of a table's conversion: the box says, in the user's words, which table and why (the
// record and field when one is to blame), and the run-time error carries the same to Error.log.
[[noreturn]] void stopConversion(int genCode, std::string description, const std::string& table, std::string detail,
                                 const std::string& reason);

// The field's type and size as the dictionary writes them: N16.6.
std::string fieldShape(const dbf::Field& field) {
  return std::string(1, field.type) + std::to_string(field.length) + "." + std::to_string(field.decimals);
}

// ---- Numbers the destination's field cannot hold --------------------------------------------------
// The engine stores a number into a field through its clamping store: a value too large for the
// field becomes the largest the field holds. A conversion that did so would end as if it had carried
// the value, so every number it takes from the origin into a numeric field is checked first, and
// one that does not fit stops the run naming the table, the record, the field and the value (the
// decimals a field lacks are rounded, as any store rounds them: that is not a value lost).

bool isNumericField(char type) { return type == 'N' || type == 'F'; }

// The decimals a field keeps (clampToField's rule: a field narrower than its decimals and two
// positions keeps width - 2 of them, none below three positions).
int keptDecimals(int width, int decimals) {
  if (width >= decimals + 2) return decimals;
  return width >= 3 ? width - 2 : 0;
}

bool fitsField(double value, int width, int decimals) {
  if (!std::isfinite(value)) return false;
  const double stored = base::clampToField(value, width, decimals);
  return std::abs(stored - value) <= 0.5000001 * std::pow(10.0, -keptDecimals(width, decimals));
}

// The value as a person reads it: its decimals up to the last one that is not zero (nine at most).
std::string numberText(double value) {
  int decimals = 0;
  while (decimals < 9 && base::roundHalfAway(value, decimals) != value) ++decimals;
  return base::allTrim(base::str(value, 40, decimals));
}

[[noreturn]] void numberDoesNotFit(const dbf::WorkArea& target, const dbf::WorkArea& origin, std::uint32_t recno,
                                   int targetPos, double value) {
  const dbf::Field& field = target.table().field(targetPos - 1);
  const std::string originFile = os::fileNameOf(origin.table().path());
  stopConversion(base::EG_DATAWIDTH, "Data width error", target.table().path(),
                 "origin " + originFile + ", record " + std::to_string(recno) + ", field " + field.name + ": " +
                     numberText(value) + " does not fit " + fieldShape(field) + " (the value would be stored as " +
                     numberText(base::clampToField(value, field.length, field.decimals)) + ")",
                 "Registro " + std::to_string(recno) + " de " + originFile + " del origen, campo " + field.name +
                     ": el valor " + numberText(value) + " no cabe en " + fieldShape(field));
}

// A value the conversion is about to write into field targetPos of the target's current record.
void checkNumberFits(const dbf::WorkArea& target, const dbf::WorkArea& origin, int targetPos, const Value& value) {
  if (targetPos <= 0 || !value.isNumber() || !isNumericField(target.table().field(targetPos - 1).type)) return;
  const dbf::Field& field = target.table().field(targetPos - 1);
  if (!fitsField(value.number(), field.length, field.decimals)) numberDoesNotFit(target, origin, origin.recNo(), targetPos, value.number());
}

// The pairs (target position, origin position) of numeric fields through which a copy by name or by
// position carries numbers, leaving out those whose origin field cannot hold a value the target's
// cannot (its own largest and smallest values fit).
std::vector<std::pair<int, int>> riskyNumberPairs(const dbf::WorkArea& target, const dbf::WorkArea& origin, bool byName,
                                                  bool shift) {
  std::vector<std::pair<int, int>> pairs;
  const dbf::Table& t = target.table();
  const dbf::Table& o = origin.table();
  for (int i = 1; i <= t.fieldCount(); ++i) {
    const dbf::Field& to = t.field(i - 1);
    if (!isNumericField(to.type)) continue;
    int from = 0;
    if (byName) {
      for (int j = 1; j <= o.fieldCount() && from == 0; ++j) {
        if (base::upper(o.field(j - 1).name) == base::upper(to.name)) from = j;
      }
      if (from == 0 || !isNumericField(o.field(from - 1).type)) continue;
    } else {
      from = shift && i > 1 ? i + 1 : i;
      if (from > o.fieldCount() || o.field(from - 1).type != to.type) continue;
    }
    const dbf::Field& source = o.field(from - 1);
    const double largest = base::clampToField(1e300, source.length, source.decimals);
    const double smallest = base::clampToField(-1e300, source.length, source.decimals);
    if (fitsField(largest, to.length, to.decimals) && fitsField(smallest, to.length, to.decimals)) continue;
    pairs.emplace_back(i, from);
  }
  return pairs;
}

// Every origin record the refill copies by name or by position, looked at before the destination
// table is touched.
void checkCopiedNumbers(const dbf::WorkArea& target, dbf::WorkArea& origin, bool byName, bool shift,
                        const std::function<bool(dbf::WorkArea&)>& condition) {
  const std::vector<std::pair<int, int>> pairs = riskyNumberPairs(target, origin, byName, shift);
  if (pairs.empty()) return;
  const int current = dbf::currentAreaNumber();
  (void)dbf::selectArea(origin.number());
  const std::uint32_t count = origin.lastRec();
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    if (!origin.goTo(recno)) break;
    if (base::settings().deleted && origin.deleted()) continue;
    if (condition && !condition(origin)) continue;
    for (const auto& [to, from] : pairs) {
      const Value value = origin.fieldGet(from);
      if (value.isNumber() && !fitsField(value.number(), target.table().field(to - 1).length, target.table().field(to - 1).decimals)) {
        numberDoesNotFit(target, origin, recno, to, value.number());
      }
    }
  }
  (void)origin.goTo(0);
  (void)dbf::selectArea(current);
}

bool isDos(int generation) {
  return generation == kGenerationDos41 || generation == kGenerationDos51 || generation == kGenerationDos6;
}

// The origin table, opened for reading in a new area under a work alias; 0 when it cannot be
// opened (after its message).
int openOrigin(const std::string& path, std::string_view alias) {
  if (!frame::openForReading(path, alias)) return 0;
  // Refilled in its natural order, whatever the origin's index file holds (a tag, or nothing).
  (void)dbf::currentArea()->setOrderNumber(0);
  return dbf::currentAreaNumber();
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
struct RefillFailure {
  std::string detail;  // for Error.log
  std::string reason;  // for the user
};
std::optional<RefillFailure> refillRecordByRecord(dbf::WorkArea& target, dbf::WorkArea& origin,
                                                  const TableConversion& conversion, bool fromDos) {
  const bool byPosition = !fromDos && conversion.refill == TableConversion::Refill::ByPosition;
  const std::vector<DosField>& map = fromDos ? conversion.dosMap : conversion.originMap;
  auto failed = [&](std::string_view what, std::string_view shown) {
    (void)dbf::selectArea(target.number());
    const std::string recno = std::to_string(origin.recNo());
    return RefillFailure{"origin record " + recno + ", " + std::string(what) + ": " + target.table().lastFailure().message,
                         "Registro " + recno + " del origen, " + std::string(shown) + ": no se ha podido escribir"};
  };
  // The target's fields are found by name once for the table, not again for every record.
  std::vector<int> defaultAt;
  if (fromDos) {
    defaultAt.reserve(conversion.dosDefaults.size());
    for (const auto& entry : conversion.dosDefaults) defaultAt.push_back(target.fieldPos(entry.first));
  }
  std::vector<int> mappedAt;
  mappedAt.reserve(map.size());
  for (const DosField& mapped : map) mappedAt.push_back(target.fieldPos(mapped.field));
  for (origin.goTop(); !origin.eof(); origin.skip()) {
    (void)dbf::selectArea(origin.number());
    if (conversion.condition && !conversion.condition(origin)) continue;
    if (!target.append()) return failed("append", "alta del registro");
    if (byPosition &&
        !dbf::copyRecordByPosition(target.table(), origin.table(), conversion.pointOfSaleShift && LORIGENTPV())) {
      return failed("copy by position", "copia del registro");
    }
    if (fromDos) {
      std::size_t at = 0;
      for (const auto& [field, value] : conversion.dosDefaults) {
        const int pos = defaultAt[at++];
        if (pos != 0 && !target.fieldPut(pos, value)) return failed("field " + field, "campo " + field);
      }
    }
    for (std::size_t at = 0; at < map.size(); ++at) {
      const DosField& mapped = map[at];
      (void)dbf::selectArea(origin.number());
      // As in the appends by name, a field one side lacks carries nothing (an older origin's table
      // without the field gives nil); a value the field cannot hold is a failure.
      const base::Value value = mapped.value(origin);
      if (value.isNil()) continue;
      const int pos = mappedAt[at];
      if (pos == 0) {
        noteMissingField(target, mapped.field);
        continue;
      }
      checkNumberFits(target, origin, pos, value);
      if (!target.fieldPut(pos, value)) return failed("field " + mapped.field, "campo " + mapped.field);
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

namespace {

// Why a table's conversion stopped, when nothing more than the kind of failure is known.
std::string reasonOf(int genCode) {
  switch (genCode) {
    case base::EG_OPEN: return "No se ha podido abrir la tabla";
    case base::EG_CREATE: return "No se ha podido crear la tabla o uno de sus índices";
    case base::EG_READ: return "No se ha podido leer la tabla";
    case base::EG_WRITE: return "No se ha podido escribir en la tabla";
    case base::EG_DATAWIDTH: return "Un valor no cabe en su campo";
    default: return "Error en la tabla";
  }
}

[[noreturn]] void throwConversionError(int genCode, std::string description, const std::string& table, std::string detail) {
  base::RuntimeError error(genCode, "DBFCDX", 0, std::move(description), os::fileNameOf(table) + ": " + detail);
  error.fileName = dbf::tableFilePath(table);
  throw error;
}

// One box says why: the disk's own refusal when the disk caused a write or a create to fail (it names
// the cause and the folder to mend), else the stop with its reason.
void showStop(int genCode, const std::string& file, const std::string& reason, const os::SystemError& failure,
              int engineCode = 0) {
  const bool written = genCode == base::EG_WRITE || genCode == base::EG_CREATE;
  if (written && showDiskRefusal(failure, file, engineCode)) return;
  (void)frame::MsgStop(Value(conversionStopText(os::fileNameOf(file), reason)), Value("Atención"));
}

void stopConversion(int genCode, std::string description, const std::string& table, std::string detail,
                    const std::string& reason) {
  showStop(genCode, dbf::tableFilePath(table), reason, os::lastSystemError());
  throwConversionError(genCode, std::move(description), table, std::move(detail));
}

}  // namespace

std::string conversionStopText(std::string_view file, std::string_view reason) {
  return "Se ha detenido la conversión de la tabla " + std::string(file) + "\n\r" + std::string(reason);
}

bool showDiskRefusal(const os::SystemError& failure, std::string_view file, int engineCode) {
  int err = 0;
  std::string named(file);
  if (failure.code != 0 && (engineCode == 0 || failure.code == engineCode)) {
    err = frame::writeFailureErrno(failure);
    // The file the caller names (a table, not the temporary its new contents were written to), unless
    // it names a folder (a batch of syncs): then the file that failed.
    if ((named.empty() || os::folderExists(named)) && !failure.path.empty()) named = os::systemPath(failure.path);
  } else if (engineCode == os::ERROR_DISK_FULL) {
    err = frame::errnoOfCode(engineCode);
  }
  if (!frame::isDiskRefusal(err)) return false;
  frame::showWriteFailure(err, named);
  return true;
}

void conversionFailed(int genCode, std::string description, std::string table, std::string detail) {
  stopConversion(genCode, std::move(description), table, std::move(detail), reasonOf(genCode));
}

void diskWriteFailed(const os::SystemError& failure, std::string file) {
  showStop(base::EG_CREATE, file, reasonOf(base::EG_CREATE), failure);
  throwConversionError(base::EG_CREATE, "Create error", file, failure.message());
}

void storedOrFailed(bool stored, const dbf::WorkArea& area) {
  if (stored) return;
  const dbf::Failure& failure = area.table().lastFailure();
  showStop(base::EG_WRITE, dbf::tableFilePath(area.table().path()), reasonOf(base::EG_WRITE), os::lastSystemError(),
           failure.osCode);
  throwConversionError(base::EG_WRITE, "Write error", area.table().path(), failure.message);
}

bool INDEXDATA(std::string_view tag, std::string_view key, bool unique, bool descending) {
  dbf::WorkArea* area = dbf::currentArea();
  const bool created = area != nullptr && area->createTag(tag, key, {}, unique, descending);
  LCAMBIAICO();
  return created;
}

void INDEXDATA(std::span<const dbf::TagRequest> tags) {
  dbf::WorkArea* area = dbf::currentArea();
  for (std::size_t from = 0; from < tags.size();) {
    const std::size_t made = area == nullptr ? 0 : area->createTags(tags.subspan(from));
    for (std::size_t i = 0; i < made; ++i) LCAMBIAICO();
    from += made;
    if (from < tags.size()) {
      LCAMBIAICO();  // the tag that failed
      ++from;
    }
  }
}

void noteMissingField(const dbf::WorkArea& area, std::string_view field) {
  companyTurn().noteMissingField(area.table().path() + ": " + std::string(field));
}

void numberFitsOrFailed(const dbf::WorkArea& area, std::string_view field, const Value& value) {
  const int pos = area.fieldPos(field);
  if (pos <= 0 || !value.isNumber() || !isNumericField(area.table().field(pos - 1).type)) return;
  const dbf::Field& f = area.table().field(pos - 1);
  if (fitsField(value.number(), f.length, f.decimals)) return;
  stopConversion(base::EG_DATAWIDTH, "Data width error", area.table().path(),
                 "record " + std::to_string(area.recNo()) + ", field " + f.name + ": " + numberText(value.number()) +
                     " does not fit " + fieldShape(f) + " (the value would be stored as " +
                     numberText(base::clampToField(value.number(), f.length, f.decimals)) + ")",
                 "Registro " + std::to_string(area.recNo()) + ", campo " + f.name + ": el valor " +
                     numberText(value.number()) + " no cabe en " + fieldShape(f));
}

bool copyByPosition(dbf::WorkArea& target, dbf::WorkArea& source, bool shift) {
  for (const auto& [to, from] : riskyNumberPairs(target, source, false, shift)) checkNumberFits(target, source, to, source.fieldGet(from));
  return dbf::copyRecordByPosition(target.table(), source.table(), shift);
}

bool COPIAREG(std::string_view sourceAlias, bool pointOfSale) {
  dbf::WorkArea* target = dbf::currentArea();
  dbf::WorkArea* source = dbf::areaOf(sourceAlias);
  if (target == nullptr || source == nullptr) return false;
  return copyByPosition(*target, *source, pointOfSale && LORIGENTPV());
}

void SETMTR() {
  CompanyTurn& turn = companyTurn();
  turn.setStepsDone(turn.stepsDone() + 1);
  turn.stepsProgress().setValue(turn.stepsDone());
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
  // the writes. Nothing before the fixes reads the table through them. They are made together, the
  // records read once for all of them, as INDEXDATA would make them one after the other.
  const auto createTags = [&] {
    (void)dbf::selectArea(target.number());
    std::vector<dbf::TagRequest> requests;
    requests.reserve(conversion.tags.size());
    for (const IndexTag& tag : conversion.tags) requests.push_back(dbf::TagRequest{tag.name, tag.key, {}, tag.unique, false});
    const std::size_t made = target.createTags(requests);
    for (std::size_t i = 0; i < made; ++i) LCAMBIAICO();
    if (made < conversion.tags.size()) {
      const IndexTag& tag = conversion.tags[made];
      conversionFailed(base::EG_CREATE, "Create error", targetPath,
                       "tag " + tag.name + " (" + tag.key + "): " + target.table().lastFailure().message);
    }
    (void)target.setOrderNumber(conversion.tags.empty() ? 0 : 1);
  };
  if (!inScope) {
    createTags();
    return closeTarget.close();
  }
  // A missing origin table shows its open-error message, as any failed open does, unless the table
  // only takes records when the origin has it; the destination table then stays empty, which is all
  // the origin had. An origin table that is there but cannot be read stops the run. The origin is
  // opened, and the numbers it would carry are checked, before the destination table is emptied.
  const bool trySource = conversion.refill != TableConversion::Refill::None && !sourceName.empty() &&
                         (hasSource || !conversion.zapOnlyWithSource);
  int originArea = 0;
  if (trySource) {
    originArea = openOrigin(sourcePath, "ORIGEN");
    if (originArea == 0 && hasSource) conversionFailed(base::EG_OPEN, "Open error", sourcePath, "the origin table cannot be opened");
  }
  AreaCloser closeOrigin{originArea};
  if (originArea != 0 && !dos && conversion.refill != TableConversion::Refill::ByMap) {
    const bool byName = conversion.refill == TableConversion::Refill::ByName;
    checkCopiedNumbers(target, *dbf::areaAt(originArea), byName, !byName && conversion.pointOfSaleShift && LORIGENTPV(),
                       conversion.condition);
  }
  (void)dbf::selectArea(target.number());

  if (!conversion.keepTemplate && (!conversion.zapOnlyWithSource || hasSource)) {
    if (!target.zap()) conversionFailed(base::EG_WRITE, "Write error", targetPath, target.table().lastFailure().message);
  }

  bool ok = true;
  if (trySource) {
    if (originArea == 0) {
      ok = false;
    } else {
      dbf::WorkArea& origin = *dbf::areaAt(originArea);
      const bool recordByRecord = dos || conversion.refill == TableConversion::Refill::ByMap ||
                                  (conversion.refill == TableConversion::Refill::ByPosition && !conversion.originMap.empty());
      // Damage met while the origin's records are read (a memo that cannot be read as stored, a record
      // cut short) is listed with the origin table's problems and reads empty: the refill would carry
      // the record without it, so it fails the run, naming the record.
      const std::size_t knownProblems = origin.table().problems().size();
      std::optional<RefillFailure> failure;
      if (recordByRecord) {
        failure = refillRecordByRecord(target, origin, conversion, dos);
      } else if (!refillByName(target, origin, conversion)) {
        failure = RefillFailure{target.table().lastFailure().message, reasonOf(base::EG_WRITE)};
      }
      if (failure) {
        stopConversion(base::EG_WRITE, "Write error", targetPath, "refill from " + sourcePath + ": " + failure->detail,
                       failure->reason);
      }
      if (origin.table().problems().size() > knownProblems) {
        conversionFailed(base::EG_READ, "Read error", sourcePath, origin.table().problems()[knownProblems]);
      }
    }
    (void)closeOrigin.close();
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
