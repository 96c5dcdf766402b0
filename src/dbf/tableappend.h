// Moving records between tables of different structures: APPEND FROM by field name, and the record
// copy by field position that the data conversion uses where a field changed its type.
//
// By name: each target field takes the source field of the same name (case-insensitive) when their
// kinds agree: text (C, M and raw fields) into text, numbers (N, F, I, B, Y) into numbers, dates (D,
// T) into dates, logicals into logicals. Text is cut to the target's width, numbers are clamped to
// what it holds (base/number.h). A target field the source lacks, or whose kind differs, stays blank.
// The deleted flag goes with the record.
//
// By position (the conversion's copy rule), for each target field i:
//   (1) the source field is field i, or i + 1 for i > 1 when the source carries one extra field in
//       second place (the point-of-sale origin tables);
//   (2) the same type letter: the value is copied (cut or clamped as above);
//   (3) otherwise, when the names agree after their first letter (nCodigo and cCodigo) and the source
//       holds a number: the number written in two positions, trimmed, padded on the left with "0" to
//       four characters (7 gives "0007"; 123 does not fit two positions and gives "00**");
//   (4) otherwise the target field is left as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dbf {

class Table;

struct AppendOptions {
  // Only the source records for which this answers true (called with the source positioned on the
  // record); none = every record.
  std::function<bool(Table& source)> condition;
  // Called after each appended record (progress meters let window messages run here); returning
  // false stops the append.
  std::function<bool(std::uint32_t appended)> progress;
  // Source records marked deleted are skipped (SET DELETED ON); default: base::settings().deleted.
  int skipDeleted = -1;  // -1 = follow the setting, 0 = copy them, 1 = skip them
};

struct AppendResult {
  bool ok = true;              // false when an append or a write failed (message says which)
  std::uint32_t appended = 0;  // records appended
  std::string message;
};

// APPEND FROM: every source record (natural order) appended to target, fields matched by name. A
// shared target locks each appended record (appendBlank) and unlocks at the end.
AppendResult appendFromByName(Table& target, Table& source, const AppendOptions& options = {});

// Every source record appended to target through the copy by position.
AppendResult appendFromByPosition(Table& target, Table& source, bool shiftAfterFirst = false,
                                  const AppendOptions& options = {});

// The copy by position of the current source record into the current target record.
[[nodiscard]] bool copyRecordByPosition(Table& target, Table& source, bool shiftAfterFirst = false);

// The text of rule (3): a number in two positions, trimmed, padded left with "0" to four.
std::string codeFromNumber(double number);

}  // namespace dbf
