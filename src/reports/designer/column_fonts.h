// The fonts of a report's columns: a column keeps a CnfColum row only while its fonts differ from the
// report's four fonts; the designer edits them in its work copy, the report's definition can hand its
// fonts back to every column (TI_CNFCOLUMN), and the printing gives each column its own.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reports/designer/designer_columns.h"

namespace reports {

inline constexpr const char* kApplyFontsText =
    "¿Desea aplicar las fuentes seleccionadas a todas las columnas del informe ? \n\r( Si personalizó las fuentes "
    "de alguna columna, deberá volver a hacerlo )";
inline constexpr const char* kApplyFontsTitle = " Atención";
inline constexpr const char* kApplyFontsFailedText =
    "No se han podido aplicar las fuentes: otro usuario está modificando las columnas del informe";

// A column's fonts as numbers of Fonts rows, in the order the designer shows them: title, line,
// subtotal, total.
using ColumnFonts = std::array<int, 4>;

// COLORCOLUMNA(): the fonts of column nIdCol, from its CnfColum row or else the report's.
ColumnFonts COLORCOLUMNA(const std::vector<DesignRow>& aCnfColum, const ColumnFonts& aReportFonts, int nIdCol);

// Stores a column's fonts in the work copy: fonts equal to the report's remove the column's CnfColum
// row; others are written into it (appended when missing).
void setColumnFonts(ColumnsWork& work, int nIdCol, const ColumnFonts& aFonts);

// The CnfColum rows of report cCode in the open set, by column number.
std::map<int, ColumnFonts> readColumnFonts(std::string_view cCode);

// TI_CNFCOLUMN(): asks whether the report's fonts go to every column; yes deletes every CnfColum row of
// the report (each locked first, so a row another user holds leaves them all). Whether they were
// deleted.
bool TI_CNFCOLUMN(std::string_view cCode);

}  // namespace reports
