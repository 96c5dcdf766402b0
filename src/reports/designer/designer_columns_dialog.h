// The column designer's windows: the designer of a report's columns (Columnas), the column dialog
// (EditColumna, also for new calculated and accumulated columns) and the expression dialog of a
// calculated column (CalcExpresion). They edit work copies in memory; only the designer's accept
// writes the report's Columnas, Recol and CnfColum rows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "reports/designer/designer_columns.h"

namespace controls {
class TDialog;
}

namespace reports {

inline constexpr const char* kColumnsDialog = "20165";
inline constexpr const char* kColumnDialog = "20148";
inline constexpr const char* kExpressionDialog = "20142";
// The designer.
inline constexpr int kColumnsTables = 201, kColumnsFields = 200, kColumnsExpressions = 202, kColumnsBrowse = 203;
inline constexpr int kColumnsAdd = 300, kColumnsDelete = 301, kColumnsEdit = 414, kColumnsCalculated = 412,
                     kColumnsAccumulated = 413, kColumnsUp = 415, kColumnsDown = 416, kColumnsPreview = 417,
                     kColumnsHelp = 540;
// The column dialog.
inline constexpr int kColKindText = 120, kColDescLabel = 91, kColTitle = 100, kColDescription = 101, kColLine = 102,
                     kColStart = 103, kColWidth = 104, kColDecimals = 105, kColAlign = 106, kColTotal = 107,
                     kColPicture = 108, kColPrint = 113, kColRestart = 115, kColVisible = 114, kColMagnifier = 600;
// The column's font samples (title, line, subtotal, total) and their choosers.
inline constexpr int kColFontSample = 109, kColFontChooser = 410;
// The expression dialog.
inline constexpr int kExprText = 100, kExprOperator = 410, kExprColumns = 110, kExprAddColumn = 421, kExprCheck = 420;

inline constexpr const char* kColumnsNotSavedText =
    "No se han podido guardar las columnas del informe: otro usuario está modificándolas";

// The designer's preview button: prints the work copy's columns as they stand (DoPreview, which
// needs the printing of reports and is installed with the report engine's routines). Without one
// the button does nothing.
using ColumnsPreview = std::function<void(const ColumnsWork&)>;
void setColumnsPreview(ColumnsPreview preview);

// Columnas(): the designer of report cCode (needs level "2"; not for a direct listing). True when
// the user accepted and the columns were written.
bool Columnas(std::string_view cCode, controls::TDialog* oOwner = nullptr);
// EditColumna(): the column at nIndex, or a new column of kind nNewKind (4 calculated, 5
// accumulated) when nIndex is empty. True when the work copy changed.
bool EditColumna(ColumnsWork& work, std::optional<std::size_t> nIndex, int nNewKind = 0,
                 controls::TDialog* oOwner = nullptr);
// AddColumna(): adds the chosen field (oField) of table cTable, or the chosen expression result
// (oResult), as a new column: a master-table field directly; a field of another table through the
// path of relations from the master (the user picks among several first relations), refused without
// one or when the same field through the same first search expression is already a column; an
// expression result whose routine the program has. In debug mode a field not selectable for reports
// is refused. The new column's index, or nullopt (the refusal shown).
std::optional<std::size_t> AddColumna(ColumnsWork& work, std::string_view cMaster, std::string_view cTable,
                                      const DesignRow* oField, const DesignRow* oResult,
                                      controls::TDialog* oOwner = nullptr);
// CalcColumna(): nAction 1 adds a calculated (nKind 4) or accumulated (5) column, refused when the
// report has no column to calculate with; 2 edits the calculated or accumulated column at nIndex.
// True when the work copy changed.
bool CalcColumna(ColumnsWork& work, std::optional<std::size_t> nIndex, int nKind, int nAction,
                 controls::TDialog* oOwner = nullptr);
// CalcExpresion(): edits the expression over the usable columns (the column at nExcept left out);
// accepted only when the expression passes its check. True when accepted (cExpr holds it).
bool CalcExpresion(const ColumnsWork& work, std::string& cExpr, std::optional<std::size_t> nExcept = std::nullopt,
                   controls::TDialog* oOwner = nullptr);

}  // namespace reports
