// Record copies (a record's values as an array in field order), the status pair of an alias, and
// field access by name or position on the current record.
//
// The routines read and write the current work area unless an alias is named. A record copy is a
// base::Value array, as the system passes it around.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/value.h"

namespace dbf {
class WorkArea;
}

namespace frame {

// ACAMPOSLEE(): the record copy of the current record; an empty array without a current table.
base::Value ACAMPOSLEE();
// The record copy of an area's current record.
base::Value recordCopy(dbf::WorkArea& area);

// ACAMPOSGRABA(): element n goes into field n of the current record, for every element (elements
// beyond the last field are ignored; fields beyond the last element keep their values); then, unless
// lStamp is false, the record is stamped (GRABATIMESTAMP). False when a field refused its value (a
// value of another type, a record not locked; the other fields are still written, the record is not
// stamped) or when the stamp was not stored.
bool ACAMPOSGRABA(const base::Value& aValues, bool lStamp = true);

// ACAMPOSBLANK(): a record copy of blank values: "" for texts and memos, 0 for numbers, the empty
// date, .F.
base::Value ACAMPOSBLANK();
base::Value blankCopy(const dbf::WorkArea& area);

// AGETFIELD(): the record copy of the record found by xKey in order nOrder of cAlias (default the
// current area), or the blank copy when none is found; the alias's order and record are restored.
// An empty array when the alias is not open.
base::Value AGETFIELD(const base::Value& xKey, int nOrder = 1, std::string_view cAlias = {});

// The status pair of an alias: its record number and index order number.
struct TableStatus {
  std::uint32_t recno = 0;  // record number
  int order = 0;            // index order number, 0 = natural order
};
// ASETSTATUS(): the pair of cAlias (default the current area); nullopt when it is not open.
std::optional<TableStatus> ASETSTATUS(std::string_view cAlias = {});
// GETSTATUS(): puts order, then record, back; nothing when the alias is not open. False then.
bool GETSTATUS(std::string_view cAlias, const TableStatus& status);

// UGETCAMPO(): a field of the current record by name (trimmed, any case) or by 1-based position;
// nil when there is no such field.
base::Value UGETCAMPO(std::string_view cField);
base::Value UGETCAMPO(int nField);
// UPUTCAMPO(): writes one field of the current record; false when the field does not exist or
// refuses the value.
bool UPUTCAMPO(std::string_view cField, const base::Value& value);
bool UPUTCAMPO(int nField, const base::Value& value);

}  // namespace frame
