// The one channel through which a failed open or create of a table tells why: the open-error code
// the framework's error handler turns into NERRORCODE, the operating-system code, the path and a
// message for error reports.
//
// Every routine of the engine that opens or creates a table (Table::open, createTable, useTable)
// answers false or nullptr on failure, never throws, and leaves the reason here; a success clears it.
//
// Open-error codes (what the framework shows for each):
//   2   file not found
//   3   folder not found (the path's folder is missing or cannot be resolved)
//   4   too many open files
//   5   access denied; also a lock the open needed was refused
//   32  sharing violation: an exclusive open while others have the table, or any open while another
//       has it exclusively
// Another code of os/error.h passes through unchanged (a disk error, 1117); 0 with a kind other than
// None is a refusal of the engine itself (a damaged header, an alias already in use, a bad structure).
#pragma once

#include <string>
#include <string_view>

namespace dbf {

enum class OpenFailureKind {
  None,
  FileMissing,       // 2
  FolderMissing,     // 3
  TooManyFiles,      // 4
  AccessDenied,      // 5
  SharingViolation,  // 32
  Damaged,           // the file is not a table we can map (code 0)
  AliasInUse,        // another work area has the alias (code 0)
  BadStructure,      // a create with an invalid structure (code 0)
  RefusedIndex,      // a tag of its index calls a routine with effects (code 0)
  Other,             // another operating-system failure (its code)
};

struct OpenError {
  OpenFailureKind kind = OpenFailureKind::None;
  int code = 0;         // open-error code (table above); 0 when none or the engine's own refusal
  int osCode = 0;       // the Windows-style code os/ reported (os/error.h); 0 when os/ did not fail
  int sysErrno = 0;     // errno of the failed system call, 0 when none
  std::string path;     // the table's path as the caller gave it
  std::string message;  // one line: "Clientes.dbf: open: the file is open exclusively elsewhere [code 32]"
};

// The reason of the last failed open or create; kind None after a success.
const OpenError& lastOpenError();
void clearOpenError();

// The open-error code of an os/ failure code (2, 3, 4, 5, 32; 33 as 5; others unchanged).
int openErrorCodeFor(int osCode);

}  // namespace dbf
