// Tables as files: creating one from a structure, copying a structure, and renaming, erasing or
// copying a table together with its memo (.fpt), production index (.cdx) and the marks of an
// unfinished change (.pnd, .pnr; pendingmark.h).
//
// Paths are the system's Windows texts, mapped by os/. A table path without an extension names the
// ".dbf" file. Companion files take the table's name with their own extension, written in the case of
// the table's extension ("EMP.DBF" goes with "EMP.FPT", "emp.dbf" with "emp.fpt"); on disk they are
// found whatever their case.
//
// createTable leaves the reason of a failure in lastOpenError() (the framework treats a failed create
// as a failed open); rename, erase and copy leave os::lastError() as the file routines of os/ do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "dbf/dbfheader.h"

namespace dbf {

class Table;

// "C:\X\EMP" -> "C:\X\EMP.dbf"; a path with an extension stays as it is.
std::string tableFilePath(std::string_view path);
// The companion file of a table with extension ext ("fpt", "cdx").
std::string companionPath(std::string_view tablePath, std::string_view ext);
// The same for a table whose file was found at tableHostPath (as hostPath mapped it just now): an
// open table names its companions without looking its own file up again. "" when it was not found.
std::string companionPathBeside(std::string_view tablePath, const std::string& tableHostPath, std::string_view ext);

enum class TableFormat {
  Automatic,     // FoxPro 2 unless a field needs Visual FoxPro (I, B, Y, T)
  FoxPro2,       // version 0x03 / 0xF5, memo pointers as 10 digits
  VisualFoxPro,  // version 0x30, memo pointers of 4 bytes, the 263-byte backlink
};

struct CreateOptions {
  TableFormat format = TableFormat::Automatic;
  std::uint8_t codePage = kCodePage1252;               // code page mark, byte 29
  std::uint32_t memoBlockSize = 64;                    // block size of a new memo file
};

// Creates (or replaces, atomically) a table with the structure, and its memo file when a field is a
// memo. False with lastOpenError() when the structure is invalid or a file cannot be written; a table
// open elsewhere is not replaced (code 32).
[[nodiscard]] bool createTable(std::string_view path, std::span<const FieldSpec> fields,
                               const CreateOptions& options = {});
// The same from a structure array as DbStruct() gives it: {{name, type, length, decimals}, ...}.
[[nodiscard]] bool createTable(std::string_view path, const base::Value& structure,
                               const CreateOptions& options = {});

// A structure array {{name, type, length, decimals}, ...} read into field specs; nullopt with *error
// when an element is not of that shape.
std::optional<std::vector<FieldSpec>> structureFromValue(const base::Value& structure, std::string* error = nullptr);
base::Value structureToValue(std::span<const FieldSpec> fields);

// COPY STRUCTURE: an empty table with the structure of an open one, in the same format.
[[nodiscard]] bool copyStructure(const Table& from, std::string_view path);

// Renames the .dbf, then its .fpt and .cdx when they exist; when a companion cannot follow, the files
// already renamed are renamed back. Fails (os error left) while any of them is open.
[[nodiscard]] bool renameTable(std::string_view from, std::string_view to);
// Erases the .dbf, then its .fpt and .cdx. Refuses (32) while the table is open anywhere.
[[nodiscard]] bool eraseTable(std::string_view path);
// Copies the .dbf and its companions; the copies replace what the target names hold.
[[nodiscard]] bool copyTable(std::string_view from, std::string_view to);

// Clears the production-index flag of a closed table (CHECKMDX: a table whose .cdx is gone opens
// without it). False (os error left) when the file cannot be opened exclusively.
[[nodiscard]] bool clearProductionIndexFlag(std::string_view path);

}  // namespace dbf
