// The steps' preamble, field access, held tables and field-map pieces of the conversion steps
// (conversion_support_p.h).
#include "update2011/conversion_support_p.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/args.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/tableappend.h"
#include "dbf/workarea.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/winpath.h"
#include "update/conversion/run_state.h"
#include "update/conversion/table_conversion.h"

namespace update2011::support {

// The steps are written on the shared update layer.
using namespace update;

std::string commonFolderOf(const std::string& companyFolder) {
  return companyFolder.size() > 3 ? companyFolder.substr(0, companyFolder.size() - 3) + "\\" : companyFolder;
}

StepFolders stepFolders(const std::string& destinationCompany, const std::string& originCompany) {
  return {destinationCompany, commonFolderOf(destinationCompany), originCompany};
}

IndexTag tag(std::string name, std::string key, bool unique) { return {std::move(name), std::move(key), unique}; }

bool convert(const TableConversion& conversion, const StepFolders& f) {
  return convertTable(conversion, {f.company, f.originCompany});
}

TableFix everyRecord(const char* flag, std::function<void(dbf::WorkArea&)> each) {
  return {flag, [each](dbf::WorkArea& t) { forEachRecord(t, [&] { each(t); }); }};
}

DosField computed(std::string name, std::function<Value(dbf::WorkArea&)> value) { return {std::move(name), std::move(value)}; }

void registerStep(const char* name, std::size_t arguments, std::function<void(const std::vector<std::string>&)> step) {
  base::registerFunction(name, base::Effects::WritesTables, [arguments, step](base::Args a) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < arguments; ++i) texts.push_back(base::args::text(a, i));
    step(texts);
    return Value();
  });
}

bool isDosOrigin() {
  const int g = runState().originGeneration;
  return g >= kGenerationDos41 && g <= kGenerationDos6;
}

bool isWindowsOrigin() {
  const int g = runState().originGeneration;
  return g == kGenerationWindows || g == kGenerationWindowsMenu;
}

bool isGeneration9() { return runState().originGeneration == kGenerationWindowsMenu; }

Value field(dbf::WorkArea& area, std::string_view name) {
  Value value;
  if (!area.fieldGet(name, value)) return Value();
  return value;  // handed over, not copied: a text field's value allocates once
}

std::string text(dbf::WorkArea& area, std::string_view name) {
  Value value = field(area, name);
  return value.isText() ? std::move(value.text()) : std::string();
}
double number(dbf::WorkArea& area, std::string_view name) { return field(area, name).numberOr(0); }
bool logical(dbf::WorkArea& area, std::string_view name) { return field(area, name).logicalOr(false); }
bool hasField(dbf::WorkArea& area, std::string_view name) { return area.fieldPos(name) > 0; }

bool put(dbf::WorkArea& area, std::string_view name, const Value& value) {
  if (value.isNil()) return true;
  if (!hasField(area, name)) {
    update::noteMissingField(area, name);
    return true;
  }
  update::numberFitsOrFailed(area, name, value);
  update::storedOrFailed(area.fieldPut(name, value), area);
  return true;
}

bool appendRecord(dbf::WorkArea& area, std::initializer_list<std::pair<std::string_view, Value>> fields) {
  update::storedOrFailed(area.append(), area);
  for (const auto& [name, value] : fields) (void)put(area, name, value);  // put answers a refusal itself
  return true;
}

void forEachRecord(dbf::WorkArea& area, const std::function<void()>& each) {
  // The records are taken in the order first and then visited by number: a fix that writes a field
  // of the order's key moves its record to another place in the order (a series written into a line
  // sends it to the end, and the walk would end there), and one that appends a record stands on it.
  std::vector<std::uint32_t> records;
  for (area.goTop(); !area.eof(); area.skip()) records.push_back(area.recNo());
  for (std::uint32_t recno : records) {
    // A record the fix of an earlier one deleted (or moved out of a filter) is no longer visited.
    if (!area.goTo(recno) || !area.isVisible()) continue;
    each();
    LCAMBIAICO();
  }
  // As a walk ends: past the last record.
  (void)area.goTo(0);
}

bool seekKey(dbf::WorkArea& area, const Value& key) { return area.seek(key, false); }

HeldTable HeldTable::origin(const std::string& path, std::string_view alias, bool quiet) {
  if (quiet && !hasTable(os::folderOf(path), os::fileNameOf(path))) return HeldTable(0);
  if (!frame::openForReading(path, alias)) return HeldTable(0);
  // Walked in its natural order: the origin's index file may lack a tag or be gone, and a walk in
  // its first order would then visit the records in another order than with it.
  (void)dbf::currentArea()->setOrderNumber(0);
  return HeldTable(dbf::currentAreaNumber());
}

HeldTable HeldTable::reading(const std::string& path, std::string_view alias, bool quiet) {
  if (quiet && !hasTable(os::folderOf(path), os::fileNameOf(path))) return HeldTable(0);
  return HeldTable(frame::openOwnForReading(path, alias) ? dbf::currentAreaNumber() : 0);
}

HeldTable HeldTable::destination(const std::string& path, std::string_view alias) {
  return HeldTable(frame::LNETUSE(path, true, 2, alias) ? dbf::currentAreaNumber() : 0);
}

HeldTable::HeldTable(HeldTable&& other) noexcept : number_(other.number_) { other.number_ = 0; }

HeldTable::~HeldTable() {
  if (number_ != 0) {
    if (dbf::WorkArea* area = dbf::areaAt(number_)) (void)area->commit();
    dbf::closeArea(number_);
  }
}

dbf::WorkArea& HeldTable::area() const { return *dbf::areaAt(number_); }

int HeldTable::fieldCount() const { return number_ != 0 ? area().fieldCount() : 0; }

bool hasTable(const std::string& folder, std::string_view name) {
  std::string file = folder + std::string(name);
  if (!base::upper(file).ends_with(".DBF")) file += ".dbf";
  return os::fileExists(file);
}

DosField from(std::string fieldName, std::string originField) {
  return {std::move(fieldName), [originField](dbf::WorkArea& origin) { return field(origin, originField); }};
}

DosField fixed(std::string fieldName, Value value) {
  return {std::move(fieldName), [value](dbf::WorkArea&) { return value; }};
}

DosField atPositionOr(std::string fieldName, int position, Value fallback) {
  const std::string wanted = base::upper(fieldName);
  return {std::move(fieldName), [=](dbf::WorkArea& origin) {
            return base::upper(origin.fieldName(position)) == wanted ? origin.fieldGet(position) : fallback;
          }};
}

DosField codeOf(std::string fieldName, std::string originField) {
  return {std::move(fieldName),
          [originField](dbf::WorkArea& origin) { return Value(dbf::codeFromNumber(number(origin, originField))); }};
}

void callByName(std::string_view name, std::vector<Value> args) { (void)base::tryCallFunction(name, args); }

TableConversion conversionOf(std::string table, std::vector<IndexTag> tags) {
  TableConversion conversion;
  conversion.table = std::move(table);
  conversion.tags = std::move(tags);
  return conversion;
}

}  // namespace update2011::support
