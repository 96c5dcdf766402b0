// Private to the conversion steps (TABLAS, MAESTROS, PROCESOS, PROCESOS2): the preamble they share
// (their folders, tags, fixes and registration), reading and writing fields of open tables by name,
// origin tables held open for reading, and the field-map pieces the steps' table descriptions are
// written with. A step's file says `using namespace support;` and reads as its list of tables. Not
// part of the update's interface.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "update/conversion/table_conversion.h"

namespace dbf {
class WorkArea;
}

namespace update2011::support {

using base::Value;
using update::DosField;
using update::IndexTag;
using update::TableConversion;
using update::TableFix;
using Refill = TableConversion::Refill;
using Scope = TableConversion::OriginScope;

// ---- The steps' preamble ---------------------------------------------------------------------------
// The folders of a company's step, each with its final separator.
struct StepFolders {
  std::string company;        // the destination company folder
  std::string common;         // the destination common folder, which holds the company folder
  std::string originCompany;  // the origin company folder (a DOS origin's root)
};
// The folder holding a company folder ("C:\APP\DBF01\" -> "C:\APP\DBF\"): the company code and its
// separator cut off.
std::string commonFolderOf(const std::string& companyFolder);
StepFolders stepFolders(const std::string& destinationCompany, const std::string& originCompany);

IndexTag tag(std::string name, std::string key, bool unique = false);
// Converts a table of the company from the origin company's.
bool convert(const TableConversion& conversion, const StepFolders& f);
// A fix that runs on every record of the converted table, when the origin lacks the flag.
TableFix everyRecord(const char* flag, std::function<void(dbf::WorkArea&)> each);
// A field of a map whose value is worked out from the origin record.
DosField computed(std::string name, std::function<Value(dbf::WorkArea&)> value);
// Registers a step by name; it is called with its arguments as texts ("" for one missing or not a
// text), as many as it takes.
void registerStep(const char* name, std::size_t arguments, std::function<void(const std::vector<std::string>&)> step);

// ---- What the origin is ----------------------------------------------------------------------------
bool isDosOrigin();
bool isWindowsOrigin();   // generation 7 or 9
bool isGeneration9();

// ---- Fields of an open table by name -----------------------------------------------------------------
// The value of a field; nil when the table has no such field.
base::Value field(dbf::WorkArea& area, std::string_view name);
std::string text(dbf::WorkArea& area, std::string_view name);    // "" when not a text
double number(dbf::WorkArea& area, std::string_view name);       // 0 when not a number
bool logical(dbf::WorkArea& area, std::string_view name);        // .F. when not a logical
bool hasField(dbf::WorkArea& area, std::string_view name);
// REPLACE: a write to a field the table lacks, or of a value an old origin's table lacks (nil),
// does nothing. A write the table refuses (a lock, a full disk) is the run's run-time error naming
// the table (update::storedOrFailed), and so is a number the field cannot hold, which the store would
// clamp (update::numberFitsOrFailed): no converted value is dropped or changed in silence. True
// otherwise.
bool put(dbf::WorkArea& area, std::string_view name, const base::Value& value);
// APPEND BLANK and the fields given; a refused append or write is the run-time error, as for put.
bool appendRecord(dbf::WorkArea& area, std::initializer_list<std::pair<std::string_view, base::Value>> fields);
// Every visible record in the current order as the walk starts, window messages let run between
// them: each may change the fields of the order's key or append records without moving the walk;
// a record deleted before its turn is passed over. The area ends past its last record.
void forEachRecord(dbf::WorkArea& area, const std::function<void()>& each);
// Seeks a key in the area's current order; the area stays where the seek left it.
bool seekKey(dbf::WorkArea& area, const base::Value& key);

// ---- Tables held open for a while ------------------------------------------------------------------
// A table opened for the time of a block: the origin's for reading (never changed; in its natural
// order, whatever its index file holds: a lookup through an order builds it from the records), the
// destination's exclusively (2 seconds, one attempt), or the destination's exclusively for reading
// only, through the index it already has. Not open: the open-error message was shown, or, with
// quiet, the file is simply missing.
class HeldTable {
 public:
  static HeldTable origin(const std::string& path, std::string_view alias, bool quiet = true);
  static HeldTable reading(const std::string& path, std::string_view alias, bool quiet = true);
  static HeldTable destination(const std::string& path, std::string_view alias);
  HeldTable(HeldTable&& other) noexcept;
  HeldTable& operator=(HeldTable&&) = delete;
  HeldTable(const HeldTable&) = delete;
  ~HeldTable();
  bool isOpen() const { return number_ != 0; }
  dbf::WorkArea& area() const;
  int fieldCount() const;  // 0 when not open

 private:
  explicit HeldTable(int number) : number_(number) {}
  int number_ = 0;
};

// The file (name with or without ".dbf") exists in the folder.
bool hasTable(const std::string& folder, std::string_view name);

// ---- Pieces of field maps --------------------------------------------------------------------------
// The origin's field of that name, as it is.
DosField from(std::string field, std::string originField);
// A constant.
DosField fixed(std::string field, base::Value value);
// The origin record's field at a position when it has that name there, else the default (old
// structures added fields at the end, one release at a time).
DosField atPositionOr(std::string field, int position, base::Value fallback);
// A number of the origin stored as a code: two positions, padded left with "0" to four ("0007").
DosField codeOf(std::string field, std::string originField);

// A routine of another part of the program, by name, when the program carries it.
void callByName(std::string_view name, std::vector<base::Value> args);

// ---- Tags ------------------------------------------------------------------------------------------
TableConversion conversionOf(std::string table, std::vector<IndexTag> tags);

}  // namespace update2011::support
