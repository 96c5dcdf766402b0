// Work areas and the process's set of them (contract in workarea.h); navigation is in navigation.cpp.
#include "dbf/workarea.h"

#include <unistd.h>
#include <typeinfo>
#include <vector>

#include "base/text.h"
#include "dbf/indexorder.h"
#include "dbf/openerror.h"
#include "dbf/openerror_p.h"
#include "dbf/tablefiles.h"
#include "expr/expression.h"
#include "os/error.h"
#include "os/winpath.h"

namespace dbf {

// ---------------------------------------------------------------------------------------------
// One area
// ---------------------------------------------------------------------------------------------

WorkArea::WorkArea(int number, std::string alias, std::unique_ptr<Table> table)
    : number_(number), alias_(std::move(alias)), table_(std::move(table)), order_(std::make_unique<NaturalOrder>()) {}

WorkArea::~WorkArea() = default;

void WorkArea::setOrder(std::unique_ptr<RecordOrder> order) {
  order_ = order ? std::move(order) : std::make_unique<NaturalOrder>();
  const RecordOrder& now = *order_;
  orderKind_ = typeid(now) == typeid(NaturalOrder) ? OrderKind::Natural
               : typeid(now) == typeid(IndexOrder) ? OrderKind::Index
                                                   : OrderKind::Other;
}

void WorkArea::setFilter(std::shared_ptr<expr::Expression> filter) { filter_ = std::move(filter); }

std::uint32_t WorkArea::lastRec() {
  if (!table_->isExclusive()) (void)table_->refreshRecordCount();
  return table_->recordCount();
}

base::Value WorkArea::structure() const { return structureToValue(table_->structure()); }

int WorkArea::fieldPos(std::string_view name) const { return table_->fieldIndex(name) + 1; }

std::string WorkArea::fieldName(int pos) const {
  return pos >= 1 && pos <= fieldCount() ? table_->field(pos - 1).name : std::string();
}

char WorkArea::fieldType(int pos) const { return pos >= 1 && pos <= fieldCount() ? table_->field(pos - 1).type : 'U'; }
int WorkArea::fieldLen(int pos) const { return pos >= 1 && pos <= fieldCount() ? table_->field(pos - 1).length : 0; }
int WorkArea::fieldDec(int pos) const { return pos >= 1 && pos <= fieldCount() ? table_->field(pos - 1).decimals : 0; }

bool WorkArea::fieldGet(int pos, base::Value& out) {
  if (pos < 1 || pos > fieldCount()) {
    out = base::Value();
    return false;
  }
  table_->fieldValue(pos - 1, out);
  return true;
}

base::Value WorkArea::fieldGet(int pos) {
  base::Value v;
  (void)fieldGet(pos, v);
  return v;
}

bool WorkArea::fieldGet(std::string_view name, base::Value& out) { return fieldGet(fieldPos(name), out); }

bool WorkArea::fieldPut(int pos, const base::Value& value) {
  if (pos < 1 || pos > fieldCount()) return false;
  return table_->setFieldValue(pos - 1, value);
}

bool WorkArea::fieldPut(std::string_view name, const base::Value& value) { return fieldPut(fieldPos(name), value); }

bool WorkArea::append(bool keepLocks) {
  found_ = false;
  if (!table_->appendBlank(keepLocks)) return false;
  bof_ = eof_ = false;
  return true;
}

bool WorkArea::appendRecord(std::string_view image, bool keepLocks) {
  found_ = false;
  if (!table_->appendRecord(image, keepLocks)) return false;
  bof_ = eof_ = false;
  return true;
}

bool WorkArea::appendRecords(std::size_t count, const std::function<const char*(std::size_t)>& imageAt) {
  found_ = false;
  const std::uint32_t before = table_->recordCount();
  const bool ok = table_->appendRecords(count, imageAt);
  if (table_->recordCount() != before) bof_ = eof_ = false;
  return ok;
}

bool WorkArea::deleteRecord() { return table_->setDeleted(true); }
bool WorkArea::recall() { return table_->setDeleted(false); }
bool WorkArea::commit() { return table_->commit(); }

bool WorkArea::zap() {
  if (!table_->zap()) return false;
  (void)goTop();
  return true;
}

bool WorkArea::pack() {
  if (!table_->pack()) return false;
  (void)goTop();
  return true;
}

bool WorkArea::rLock(std::uint32_t recno, bool keepOthers) {
  if (recno == 0) {
    if (table_->isPhantom()) return false;
    recno = table_->recNo();
  }
  return table_->lockRecord(recno, keepOthers);
}

bool WorkArea::fLock() { return table_->lockFile(); }
bool WorkArea::unlock() { return table_->unlock(); }

// ---------------------------------------------------------------------------------------------
// The areas of the process
// ---------------------------------------------------------------------------------------------

namespace {

struct Workspace {
  std::vector<std::unique_ptr<WorkArea>> areas;  // index = area number; index 0 unused
  int current = 1;                               // Select()
  std::uint64_t generation = 1;                  // workAreaGeneration()
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

std::string aliasOfFile(std::string_view file) { return base::upper(os::withoutExtension(os::fileNameOf(file))); }

}  // namespace

std::uint64_t workAreaGeneration() { return workspace().generation; }

int currentAreaNumber() { return workspace().current; }

WorkArea* areaAt(int number) {
  Workspace& w = workspace();
  if (number < 1 || number >= static_cast<int>(w.areas.size())) return nullptr;
  return w.areas[static_cast<std::size_t>(number)].get();
}

WorkArea* currentArea() { return areaAt(workspace().current); }

WorkArea* areaOf(std::string_view alias) {
  // Upper-cased into a buffer of its own: an alias is looked up for nearly every field a program names.
  const std::string_view trimmed = base::allTrimmed(alias);
  if (trimmed.empty()) return nullptr;
  char buffer[64];
  std::string longer;
  std::string_view wanted;
  if (trimmed.size() <= sizeof buffer) {
    base::upperInto(trimmed, buffer);
    wanted = std::string_view(buffer, trimmed.size());
  } else {
    longer = base::upper(trimmed);
    wanted = longer;
  }
  for (const auto& a : workspace().areas) {
    if (a && a->alias() == wanted) return a.get();
  }
  return nullptr;
}

int areaNumberOf(std::string_view alias) {
  const WorkArea* a = areaOf(alias);
  return a ? a->number() : 0;
}

int freeAreaNumber() {
  const Workspace& w = workspace();
  for (std::size_t i = 1; i < w.areas.size(); ++i) {
    if (!w.areas[i]) return static_cast<int>(i);
  }
  const int next = std::max<int>(1, static_cast<int>(w.areas.size()));
  return next <= kMaxAreas ? next : 0;
}

bool selectArea(int number) {
  if (number == 0) number = freeAreaNumber();
  if (number < 1 || number > kMaxAreas) return false;
  Workspace& w = workspace();
  if (w.current != number) {
    w.current = number;
    ++w.generation;
  }
  return true;
}

bool selectAlias(std::string_view alias) {
  const int number = areaNumberOf(alias);
  return number != 0 && selectArea(number);
}

bool closeArea(int number) {
  Workspace& w = workspace();
  WorkArea* area = areaAt(number);
  if (!area) return true;
  const bool ok = area->table().close();
  w.areas[static_cast<std::size_t>(number)].reset();
  ++w.generation;
  return ok;
}

bool closeCurrentArea() { return closeArea(workspace().current); }

bool closeAllAreas() {
  bool ok = true;
  for (std::size_t i = 1; i < workspace().areas.size(); ++i) ok = closeArea(static_cast<int>(i)) && ok;
  return ok;
}

void refuseWritesToOpenAreas() {
  for (const std::unique_ptr<WorkArea>& area : workspace().areas) {
    if (area) area->table().refuseWrites();
  }
}

void resetWorkAreas() {
  (void)closeAllAreas();
  Workspace& w = workspace();
  w.areas.clear();
  w.current = 1;
  ++w.generation;
}

namespace {

// At the end of the process (a return from main, or std::exit from the error handler) the objects of
// the main thread, the last error of os/ among them, are destroyed before any static object, the
// work areas included; closing a table reports through that error. So the areas are closed by an
// object of the main thread made after the error object: destroyed in reverse order, it runs first,
// while everything a close uses is still there. Other threads never close the process's areas.
struct AreasCloser {
  AreasCloser() = default;
  AreasCloser(const AreasCloser&) = delete;
  AreasCloser& operator=(const AreasCloser&) = delete;
  ~AreasCloser() { (void)closeAllAreas(); }
};

void closeAreasAtExit() {
  // Once a thread: every table opened comes here, and the answer does not change (two calls to the
  // system each time were a tenth of what an update asked of it).
  thread_local bool settled = false;
  if (settled) return;
  settled = true;
  if (::gettid() != ::getpid()) return;
  (void)os::lastSystemError();  // made now if it was not yet, so it outlives the closer
  thread_local AreasCloser closer;
  (void)&closer;
}

}  // namespace

bool useTable(std::string_view path, const UseOptions& options) {
  closeAreasAtExit();
  Workspace& w = workspace();
  const std::string file = tableFilePath(path);
  const std::string alias = options.alias.empty() ? aliasOfFile(file) : base::upper(base::allTrim(options.alias));
  const int number = options.newArea ? freeAreaNumber() : w.current;
  if (number == 0) {
    detail::setOpenError(OpenFailureKind::TooManyFiles, file, "every work area is in use");
    return false;
  }
  // USE in the current area closes what is open there first, as the xBase runtime did.
  if (!options.newArea) (void)closeArea(number);
  if (alias.empty()) {
    detail::setOpenError(OpenFailureKind::AliasInUse, file, "empty alias");
    return false;
  }
  if (const WorkArea* other = areaOf(alias)) {
    detail::setOpenError(OpenFailureKind::AliasInUse, file,
                         "alias " + alias + " is in use in area " + std::to_string(other->number()));
    return false;
  }
  std::unique_ptr<Table> table = Table::open(file, OpenOptions{options.exclusive, options.readOnly, options.foreignIndex});
  if (!table) return false;
  if (static_cast<int>(w.areas.size()) <= number) w.areas.resize(static_cast<std::size_t>(number) + 1);
  w.areas[static_cast<std::size_t>(number)] = std::make_unique<WorkArea>(number, alias, std::move(table));
  w.current = number;
  ++w.generation;
  (void)w.areas[static_cast<std::size_t>(number)]->goTop();
  return true;
}

}  // namespace dbf
