// A quick look at a table's files before anything relies on them: the header against the size of
// the file, the field descriptors, and the header of the memo file. Meant for tables another program
// wrote (an origin installation), where a damaged file must stop the work before it starts rather
// than be read as if it were short or empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbf/dbfheader.h"

namespace os {
class OpenFile;
}

namespace dbf {

// The layout the header of an open table file declares, read from the header alone (no record is
// read). nullopt with *why: "its header cannot be read (...)", or what makes the header unreadable.
[[nodiscard]] std::optional<TableLayout> readLayout(os::OpenFile& file, std::string* why);

// What is damaged in the table at a Windows path (with or without ".dbf"), in one line that names
// the file ("Clientes.dbf: the header counts 20 records, the file holds 9"); nullopt when the table
// and its memo file can be read whole. Every memo of a record not marked deleted is looked at (its
// block header, not its data): one that cannot be read as stored names its record and field
// ("Notas.dbf: record 2, field MNOTAS: memo at block 40 claims 2147483648 bytes, ..."). A file that cannot be read at all (missing, held exclusively
// elsewhere) answers its reason too. Nothing is written and no lock is taken.
[[nodiscard]] std::optional<std::string> damageOf(std::string_view path);
// The same look through an exclusive open of the table file (its memo file is still opened shared),
// for a caller that must also know that no other program has the table open: one open answers both.
// When another program has it open (the open refused with 32 or 33) nothing is looked at: *heldElsewhere
// is set and nullopt answered.
[[nodiscard]] std::optional<std::string> damageOfUnheld(std::string_view path, bool* heldElsewhere);

}  // namespace dbf
