// The mark of an unfinished change: a small file beside a table ("Clientes.pnd") that says the table
// and its structural index may not agree on disk, written before a change that touches both and
// erased once both are written.
//
// Rules:
//   (1) The mark lives beside the table, never inside the DBF, FPT or CDX files, whose layout other
//       readers rely on. It holds the tag definitions of the index as they were when the change
//       began, so an index whose directory a crash left unreadable can still be built again.
//   (2) A change that rewrites files through temporaries (pack, a whole-index rebuild) leaves them
//       named ".~<file>.<suffix>" beside the table (os::SaveFile); the open that finds the mark
//       removes those of the table and its index.
//   (3) Kinds: Index (records and index may disagree: the index is built again) and Files (only
//       temporaries may be left: an index held in memory, or a table without tags).
//   (4) Text lines, the first "ZS-PENDING 1 <kind>", then one line per tag with its fields joined by
//       the unit separator 0x1F: name, key type letter, key length, unique, descending, key and FOR
//       expressions. A mark that cannot be read is taken as an Index mark without tags.
//   (5) The record mark ("Clientes.pnr") is the same for one record of a shared table: written under
//       the exclusive index lock before the record's keys change, erased once keys and record bytes
//       are both written, still under that lock, so another holder never sees a live one. It holds
//       the record number and its images before and after the change (hexadecimal text lines; "-"
//       for an append's missing old image): the repair takes the pairs of both images away and puts
//       back the pair of the record as the file holds it.
//   (6) A record mark belongs to its writer. Only one change at a time holds the index lock, so one
//       mark file is enough; a writer creates it new (createRecordMark) and erases only the mark it
//       created. A mark that a holder of the exclusive index lock finds already there was left by
//       a change whose writer is gone (killed, or stopped by a failure after its mark): that
//       holder settles it before it writes anything of its own (Table::settleLeftRecordMark).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/cdx.h"

namespace dbf {

enum class PendingKind { Index, Files };

struct PendingMark {
  PendingKind kind = PendingKind::Index;
  std::vector<TagInfo> tags;
};

// "C:\X\Clientes.dbf" -> "C:\X\Clientes.pnd" (case as the companions of tablefiles.h).
std::string pendingMarkPath(std::string_view tablePath);
bool hasPendingMark(std::string_view tablePath);
// Writes (or replaces) the mark; false (os error left) when it cannot be written.
[[nodiscard]] bool writePendingMark(std::string_view tablePath, const PendingMark& mark);
// The mark, or nullopt when there is none.
std::optional<PendingMark> readPendingMark(std::string_view tablePath);
// Erases the mark (none is a success).
[[nodiscard]] bool erasePendingMark(std::string_view tablePath);
// The same two for an open table, by its host path and the mark's file name (createRecordMarkBeside
// below): an exclusive table that commits after every few records writes and erases one each time.
[[nodiscard]] bool writePendingMarkBeside(const std::string& tableHostPath, std::string_view markName,
                                          const PendingMark& mark);
[[nodiscard]] bool erasePendingMarkBeside(const std::string& tableHostPath, std::string_view markName);
struct RecordMark {
  std::uint32_t recno = 0;                // 0: a mark that cannot be read
  std::optional<std::string> oldImage;    // none for an append
  std::string newImage;
};

enum class MarkWriteKind {
  Written,  // the mark is ours
  Exists,   // another change's mark is there (rule 6): nothing was written
  Failed,   // it cannot be written (os error left)
};

std::string recordMarkPath(std::string_view tablePath);
bool hasRecordMark(std::string_view tablePath);
// Writes (or replaces) the mark whatever is there (the fixtures of tests).
[[nodiscard]] bool writeRecordMark(std::string_view tablePath, const RecordMark& mark);
// Writes the mark of a change about to begin, only where no mark is (rule 6).
[[nodiscard]] MarkWriteKind createRecordMark(std::string_view tablePath, const RecordMark& mark);
std::optional<RecordMark> readRecordMark(std::string_view tablePath);
[[nodiscard]] bool eraseRecordMark(std::string_view tablePath);
// The same two for an open table, which knows its host path and the mark's file name: a shared
// change writes and erases a mark for every record, each in the fewest calls the system takes
// (os::createFileBeside: no look-up of the path; a new file written whole, then erased).
[[nodiscard]] MarkWriteKind createRecordMarkBeside(const std::string& tableHostPath, std::string_view markName,
                                                   const RecordMark& mark);
[[nodiscard]] bool eraseRecordMarkBeside(const std::string& tableHostPath, std::string_view markName);

// Removes the temporaries an interrupted rewrite of the table or its index left (rule 2).
void removeLeftTemporaries(std::string_view tablePath);

}  // namespace dbf
