// ADDUSRTIMESTAMPFIELDS: gives a table the two time-stamp fields, keeping its records, memos and
// index tags.
#pragma once

#include <string_view>

namespace frame {

// ADDUSRTIMESTAMPFIELDS(): cFile is the table's file with its extension. The table is opened
// exclusively; .F. when it does not open. With both fields already there it is closed again: .T.
// Otherwise a new table (named by CTEMPFILE in the same folder) gets the structure plus CTIMESTAMP C19
// and then CUSRTMSTMP C2 (each when missing) at the end, and every record (fields matched by name,
// memo texts and deleted marks included). The old table, with its memo and index files, is renamed
// with "__" after each file's name (it stays beside the new one); the new table and its memo file take
// the table's names; the old index tags are built again on the new table. When a rename fails, the
// renames already made are undone and the answer is .F. The caller's current area stays current.
bool ADDUSRTIMESTAMPFIELDS(std::string_view cFile);

}  // namespace frame
