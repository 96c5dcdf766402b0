// The pickers the dictionary editors offer on their code fields, given to them by this layer, which
// owns the list of a table's rows behind a code field.
#pragma once

namespace reports {

// Installs TI_UFIND as the dictionary editors' code picker.
void installEditorPickers();

}  // namespace reports
