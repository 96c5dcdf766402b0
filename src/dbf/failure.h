// The one failure vocabulary of the table engine: what went wrong as a kind the caller can act on,
// with a one-line message for people, carried as a value from the index engine and the memo file
// through the table's index to the table itself. No layer finds out a kind by reading a message.
//
// Who answers which kinds:
//   - CdxIndex (cdx.h) answers Io, Damaged, NoSuchTag, InvalidArgument, ReadOnly, UnknownKeyType and
//     Closed in its results.
//   - MemoFile (memo.h) leaves Io, LockConflict, ReadOnly or Limit in lastFailure().
//   - TableIndex (tableindex.h) leaves the failure of the index engine as it came, or its own
//     (InvalidArgument for a key or tag it cannot take, NoSuchTag, Io, LockConflict) in lastFailure().
//   - Table (table.h) answers its own kinds; a failure of its index is kind Index, with the index's
//     own failure kept as the cause, so a caller that only asks "was it the index?" keeps working and
//     one that needs to know why does not parse the message.
#pragma once

#include <string>

namespace dbf {

enum class FailureKind {
  None,
  // ---- the table ----
  LockConflict,    // another holder has the record, the file, the header or the memo file (os error 33)
  NotLocked,       // a write to a record of a shared table this table has not locked
  ReadOnly,        // the table, memo file or index was opened read-only
  NeedsExclusive,  // zap, pack and tag changes need an exclusive open (or the file lock)
  DataType,        // the value's type does not suit the field
  NoRecord,        // no current record (end of file) or no such field
  NoMemoFile,      // a memo write on a table whose memo file could not be opened
  Io,              // a read or write of a file failed (osCode and the message tell which)
  Limit,           // the table or memo file is full
  Closed,          // the table is no longer open; an index closed (or its tag deleted) under a cursor
  Index,           // a tag could not be created, found or kept up to date (cause tells why)
  // ---- the index engine ----
  Damaged,          // the index file is not a valid index; rebuild it
  NoSuchTag,        // no tag of that name or order
  InvalidArgument,  // a tag description, tag name or key the engine cannot take
  UnknownKeyType,   // a tag of another engine's file: read its directory and rebuild it
};

struct Failure {
  FailureKind kind = FailureKind::None;
  std::string message;                    // one line naming the file ("Clientes.dbf: record 12 is not locked")
  int osCode = 0;                         // Windows-style code of an I/O failure, 0 otherwise
  FailureKind cause = FailureKind::None;  // for kind Index: the index's own kind; None otherwise
};

}  // namespace dbf
