// The dialog of an index tag of the dictionary (MngIndice): the table, the tag, its key expression
// (with the expression builder) and its description. The key is tested on the table before the tag
// is saved (acceptIndex).
#pragma once

#include <string_view>

#include "dictionary/action_kind.h"

namespace dictionary {

inline constexpr int kIndexDialog = 20117;
enum IndexDialogControl : int {
  kIndexTableGet = 100, kIndexTagGet = 101, kIndexKeyGet = 102, kIndexDescriptionGet = 103,
  kIndexTablePicker = 600, kIndexKeyBuilder = 601,
};

// MngIndice(): nAction 1 adds a tag to cTable (default: the current Indices row's table), 2 edits
// the current Indices row. Titled "Añadir índice" or "Editar índice". The table and tag are typed
// only when adding. Accept (400) saves through acceptIndex and closes; a refusal keeps the dialog
// open; 401 closes. Indices keeps its state and the indexes window repaints. True when saved.
bool MngIndice(std::string_view cTable, ModelActionKind nAction);

// DelIndice(): the current Indices row deleted after asking (LDELRECORD, under its lock). True when
// it was deleted.
bool DelIndice();

}  // namespace dictionary
