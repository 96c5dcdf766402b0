// Saving an index tag's row of the dictionary: the checks of the tag dialog and TI_LSAVEINDICE.
#pragma once

#include <string>
#include <string_view>

namespace dictionary {

inline constexpr const char* kDuplicateTagText = "Tag ya Existe";

// What the tag dialog edits.
struct IndexValues {
  std::string cTabla;
  std::string cTag;
  std::string cExpresion;
  std::string cDescripc;
  bool lUnico = false;
};

// TI_LSAVEINDICE(): writes the values: when adding, ORDEN = the table's highest + 1 and a row is
// appended; when editing, over the current Indices row, under its lock. Indices keeps its state.
// False when the row could not be locked or written.
bool TI_LSAVEINDICE(const IndexValues& values, bool lAdd);

// The accept button of the tag dialog: the table must be a table of Tablas and the key not empty;
// when adding, the tag not empty and not one the table has (kDuplicateTagText); then the key is
// tested on the table (CheckExpresion without the success message) and the tag saved only when the
// test does not fail. Refusals say why, titled "Atención". True when saved.
bool acceptIndex(const IndexValues& values, bool lAdd);

}  // namespace dictionary
