// The one mechanism that converts a table of a company (or a common table): the destination's
// empty template opened exclusively, its tags created, emptied, refilled from the origin (by field
// name, by position, or from an old DOS table through a field map) and fixed for what the origin's
// release lacks. The steps of the update describe their tables with TableConversion.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace dbf {
class WorkArea;
struct TagRequest;
}
namespace os {
struct SystemError;
}

namespace update {

struct IndexTag {
  std::string name;
  std::string key;     // key expression of the table language
  bool unique = false;
};

// One field of a destination record filled from the current record of an old DOS table.
struct DosField {
  std::string field;
  std::function<base::Value(dbf::WorkArea& dos)> value;
};

// A fix of a converted table, run when the origin lacks the release flag (an empty flag: always).
struct TableFix {
  std::string flag;
  std::function<void(dbf::WorkArea& table)> apply;
};

struct TableConversion {
  std::string table;                 // file name without extension, in the destination folder
  std::vector<IndexTag> tags;         // created in this order; order 1 is the first
  // ByMap: each origin record of a Windows origin appends a record filled through originMap.
  enum class Refill { ByName, ByPosition, ByMap, None };
  Refill refill = Refill::ByName;
  // Which origins refill the table; for the others it only takes its tags and keeps the
  // template's records (no emptying, no refill, no fixes).
  enum class OriginScope { Every, Windows, Generation9 };
  OriginScope scope = OriginScope::Every;
  bool meterStep = true;             // some tables do not count on the steps meter
  bool pointOfSaleShift = false;     // by position: the origin's point-of-sale table has an extra field
  bool zapOnlyWithSource = false;    // keep the template's records when the origin has no such table
  bool keepTemplate = false;         // never emptied: the refill adds to the template's records
  std::string source;                // the origin table's name when it differs ("" = the same)
  // Only the origin records for which this answers .T. (called with the origin area current).
  std::function<bool(dbf::WorkArea& origin)> condition;
  // DOS origins: the old table's name ("" = no DOS source: the table stays empty) and its field
  // map; fields outside the map take the defaults, or stay blank.
  std::string dosTable;
  std::vector<DosField> dosMap;
  std::vector<std::pair<std::string, base::Value>> dosDefaults;
  // Windows origins: the map of Refill::ByMap, or, with Refill::ByPosition, the fields taken from
  // the origin record after each record's copy by position.
  std::vector<DosField> originMap;
  std::vector<TableFix> fixes;
};

// Where a conversion reads and writes: folders with their final separator.
struct ConversionFolders {
  std::string destination;  // the destination company folder (or common folder)
  std::string origin;       // the origin company folder (or common folder, or a DOS origin's root)
};

// Converts one table. False when the destination table could not be opened while the origin has no
// such table either (the open-error message was shown and the table was skipped), or when the origin
// table is missing (its message was shown and the destination table stays empty). Every failure that
// would leave the origin's records behind (a destination table that cannot be opened for an origin
// table that exists, a tag that cannot be built, an origin table that cannot be read, a refill or a
// write that fails) is a run-time error naming the table (conversionFailed): the run cannot go on
// as if the table had been converted. The steps meter advances in every case (unless the table does
// not count on it).
bool convertTable(const TableConversion& conversion, const ConversionFolders& folders);

// A number the origin holds that the destination's numeric field cannot hold (the engine's store would
// clamp it) is such a failure too: the run stops, naming the table, the origin record, the field and
// the value, before the destination table is emptied when the refill copies by name or by position.
//
// The run-time error of a table whose conversion failed: genCode and description as the runtime
// names them, the table's path, and what failed ("tag lFacClT10 (...): ...").
// Before the error is raised the stop is shown, once: for a write or a create (EG_WRITE, EG_CREATE)
// that the disk refused (the failure os/ left on this thread: a full disk, a read-only disk, no
// permission), the disk's cause as every program shows it (showDiskRefusal), since the run-time error
// alone tells the user nothing to mend; otherwise conversionStopText of the table's file and the
// reason in the user's words (the record, field and value for a number that does not fit; the kind
// of failure otherwise), titled "Atención".
[[noreturn]] void conversionFailed(int genCode, std::string description, std::string table, std::string detail);
// "Se ha detenido la conversión de la tabla " + file, and the reason on a line of its own.
std::string conversionStopText(std::string_view file, std::string_view reason);

// A file of the destination that could not be made (a copy, a create): the cause of the failure is
// shown when the disk refused it (showDiskRefusal), then the run-time error "Create error" naming the
// file.
[[noreturn]] void diskWriteFailed(const os::SystemError& failure, std::string file);

// Shows the box of frame/write_failure.h for a failure the disk caused (ENOSPC, EDQUOT, EACCES, EPERM,
// EROFS), naming file (when file is empty or a folder: the file that failed); true when it did. engineCode: the
// Windows-style code the table engine kept with its own failure (0 when none); failure is taken only
// when it is that failure, else a full disk (112) is told by the code alone.
bool showDiskRefusal(const os::SystemError& failure, std::string_view file, int engineCode);

// A write of the update that the table refused (a record another holder locked, a full disk) is the
// run-time error of conversionFailed naming the table and the engine's reason: the run never goes on,
// nor ends in success, with a value the user expects converted left unwritten.
void storedOrFailed(bool stored, const dbf::WorkArea& area);

// INDEXDATA(cTag, cKey, lUnique, lDescending): creates the tag over every record of the current work
// area's table (opened exclusively), without a condition.
bool INDEXDATA(std::string_view tag, std::string_view key, bool unique = false, bool descending = false);
// The tags of the list on the current work area's table, made as INDEXDATA makes them one after the
// other (a tag that cannot be made is passed over and the next one made, the meter's icon turned for
// each), the records read once for all of them.
void INDEXDATA(std::span<const dbf::TagRequest> tags);

// COPIAREG(cAlias, lPointOfSale): the current record of the alias into the current record of the
// current area, field by field by position: the same type copies the value; a field whose name
// agrees after its first letter takes a number as a code ("0007"); anything else stays as it is.
// With lPointOfSale, on a point-of-sale origin the source fields after the first are one further on.
bool COPIAREG(std::string_view sourceAlias, bool pointOfSale = false);

// The copy by position of COPIAREG between two open areas (shift: the source's fields after the
// first are one further on). A number of the source that the target's field cannot hold is the
// run-time error of conversionFailed naming the table, the origin record, the field and the value,
// and nothing of the record is copied: the engine's store would clamp it in silence.
bool copyByPosition(dbf::WorkArea& target, dbf::WorkArea& source, bool shift);

// A number about to be written into a numeric field of the area's current record that the field
// cannot hold: the run-time error of conversionFailed naming the table, the record, the field and
// the value. Anything else (another kind of field or value, a field the table lacks) passes.
void numberFitsOrFailed(const dbf::WorkArea& area, std::string_view field, const base::Value& value);

// Notes in the company's turn (its missing fields) that a value for the field was dropped because the table of
// the work area lacks it.
void noteMissingField(const dbf::WorkArea& area, std::string_view field);

// SETMTR(): the steps meter one step on, pending window messages run.
void SETMTR();
// LCAMBIAICO(): lets pending window messages run; .T. (the condition of every long loop).
bool LCAMBIAICO();

}  // namespace update
