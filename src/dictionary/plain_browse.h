// The plain browse of the current table (TI_BROWSE): every field in a column, with a button that
// closes it and one that prints the table.
#pragma once

#include <string_view>

namespace dictionary {

// TI_BROWSE(): a modal dialog titled cTitle over the selected table, from its current record: one
// column per field, titled with the field's name; "&Salir" closes, "&Imprimir" runs TI_REPORT (by
// name, when a layer registered it) and repaints the browse. Nothing when no table is selected.
void TI_BROWSE(std::string_view cTitle = "Browse");

}  // namespace dictionary
