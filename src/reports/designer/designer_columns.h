// The columns of a report as the column designer edits them: work copies of the report's Columnas,
// Recol and CnfColum rows held in memory, the rules of adding, moving, deleting and calculating
// columns, and the write-back when the user accepts (nothing reaches the report before that).
//
// Expressions of calculated columns are data: they are checked here against the report's own
// column names and compiled by the expression language only.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "reports/definitions/conditions.h"

namespace reports {

// ---- Messages -----------------------------------------------------------------------------------
inline constexpr const char* kColumnsDeniedText = "No dispone de acceso para modificar las columnas de este informe.";
inline constexpr const char* kColumnsDeniedTitle = " Acceso denegado";
inline constexpr const char* kColumnsDirectText = "Las columnas de este informe no son configurables";
inline constexpr const char* kDeleteUsedByCalcText =
    "No puede eliminar una columna que forma parte de una columna calculada o acumulada. Antes debe eliminar la "
    "columna calculada o acumulada.";
inline constexpr const char* kDeleteUsedByConditionText =
    "No puede eliminar una columna que forma parte de una condición del listado. Revise las condiciones del listado "
    "( Orden y Subtotales ) antes de eliminar la columna";
inline constexpr const char* kDeleteColumnText = " ¿ Desea eliminar esta columna del informe ?";
inline constexpr const char* kNoCalcColumnsText =
    "Sólo se pueden añadir columnas calculadas si el informe contiene columnas con datos numéricos o columnas de "
    "expresiones";
inline constexpr const char* kHoursText =
    "Uno o más operandos de la expresión son de tipo horas/minutos. \n\r¿ Desea que el resultado se imprima con ese "
    "formato ?";
inline constexpr const char* kNoPreviewColumnsText = "Debe definir alguna columna";
inline constexpr const char* kNoPrinterText =
    "Imposible previsualizar, el sistema no tiene instalada ninguna impresora";
inline constexpr const char* kFieldNotSelectableText = "No puede añadir este campo como columna de su informe";
// A calculated column naming a column the report does not have would fail at every run: refused
// while it is designed, naming the column.
inline std::string unknownColumnText(std::string_view cName) {
  return "La columna " + std::string(cName) + " no existe en este informe";
}
inline std::string notNumericColumnText(std::string_view cName) {
  return "La columna " + std::string(cName) + " no contiene datos numéricos";
}

// ---- Work copies --------------------------------------------------------------------------------

// One row of a dictionary table by field name (any case: names are kept in upper case).
class DesignRow {
 public:
  std::string text(std::string_view cField) const;   // trimmed text, "" when absent
  int number(std::string_view cField) const;         // 0 when absent
  bool logical(std::string_view cField) const;       // false when absent
  void set(std::string_view cField, base::Value v);
  // Every field of the row, by upper-case name.
  const std::map<std::string, base::Value>& fields() const { return fields_; }

 private:
  const base::Value* find(std::string_view cField) const;

  std::map<std::string, base::Value> fields_;
};

struct ColumnsWork {
  std::string cCode;               // the report
  int nLineasR = 1;                // print lines per record
  bool lDebug = false;
  std::vector<DesignRow> aColumns; // the report's columns
  std::vector<DesignRow> aRecol;   // lookup steps of kind "I"
  std::vector<DesignRow> aCnfColum;
  std::vector<ConditionRow> aConditions;  // the report's conditions, for the delete checks
  std::array<int, 4> aReportFonts{};       // the report's fonts: title, line, subtotal, total
};

// The work copies of report cCode from the open dictionary set.
ColumnsWork loadColumnsWork(std::string_view cCode);
// TI_TEMPTOMASTER() for the three tables: the report's rows are deleted (each locked) and the work
// rows appended, then committed. False when a row could not be locked or written.
[[nodiscard]] bool saveColumnsWork(const ColumnsWork& work);

// The columns in the browse's order: visible, line and start position; outside debug mode only the
// visible ones. Indexes into aColumns.
std::vector<std::size_t> browseOrder(const ColumnsWork& work);

// ---- Routines -----------------------------------------------------------------------------------

// TI_TIPOCOL(): the text of a column kind ("" for a number outside 1..9).
std::string TI_TIPOCOL(int nKind);
// TI_LENCAMPO(): the printed width of a number of width w, with room for thousands separators.
int TI_LENCAMPO(int nWidth);
// CALCULAINICIAL(): the next free start position on a line.
int CALCULAINICIAL(int nLine, const ColumnsWork& work);
// TI_LDELETE(): true when the name does not occur in the expression as a whole "Colum"+digits token.
bool TI_LDELETE(std::string_view cExpr, std::string_view cName);
// LIMPRIMECOL(): whether the print flag of the column named cName (of kind nKind) may change: not
// for a group expression (kind 9), nor for a column that a grouping prints in its header.
bool LIMPRIMECOL(const ColumnsWork& work, std::string_view cName, int nKind);
// _US(): a number written in Spanish format in plain form ("1.234,5" gives "1234.5").
std::string _US(std::string_view cText);
// TI_CPICTURE(): the picture of a number of that width and decimals.
std::string TI_CPICTURE(int nWidth, int nDecimals, bool lZeroBlank = false);
// TI_MASCARA(): the display picture of a column. A mask is a picture, applied with Transform; its
// text is never run, whatever characters it holds.
std::string TI_MASCARA(std::string_view cMask, bool lPicture, int nWidth, int nDecimals, std::string_view cType);
// A value shown through a column's picture (Transform).
std::string showWithMask(const base::Value& xValue, std::string_view cPicture);

// The refusal of deleting the column at index (the message), or nullopt.
std::optional<std::string> deleteProblem(const ColumnsWork& work, std::size_t nIndex);
// DelColumna() without its question: the column, its Recol and CnfColum rows go.
void deleteColumn(ColumnsWork& work, std::size_t nIndex);
// UpColumn(), DownColumn(): nPos is the position in browseOrder(); the new position (the same one
// when nothing moved).
std::size_t UpColumn(ColumnsWork& work, std::size_t nPos);
std::size_t DownColumn(ColumnsWork& work, std::size_t nPos);

// The columns a calculated expression may name (numeric, hours, and expression results of type "N"
// or "C"), as indexes into aColumns; the column being edited is left out.
std::vector<std::size_t> usableColumns(const ColumnsWork& work, std::optional<std::size_t> nExcept = std::nullopt);
// The check of a calculated column's expression: every "ColumN" is one of the usable columns
// (else unknownColumnText, or notNumericColumnText for a column of
// the report that cannot be calculated with), and the expression rewritten by TI_EXPTON compiles and evaluates over a
// scratch table with one field per usable column. The message of the failure, or nullopt.
std::optional<std::string> calcExpressionProblem(const ColumnsWork& work, std::string_view cExpr,
                                                 std::optional<std::size_t> nExcept = std::nullopt);
// TI_TIPOHORAS()'s test: the expression names an hours column.
bool namesHoursColumn(const ColumnsWork& work, std::string_view cExpr);
// A new calculated (4) or accumulated (5) column at the end: number highest + 1, "Colum" + number,
// width 30 unless given, line 1 at the next free position, LONGITUD 20, DECIMAL 6, ANCHOMAX 20,
// type "N" or "H". Its index.
std::size_t addCalculated(ColumnsWork& work, int nKind, std::string_view cTitle, std::string_view cExpr, bool lHours);
// A new column of a master-table field (kind 1, or 7 with coded values) from its Campos row values.
// Its index.
std::size_t addMasterField(ColumnsWork& work, std::string_view cTable, const DesignRow& field);

// TI_MASTERTOTEMP(): the live rows of the dictionary table open as cAlias whose field cKey (and,
// when given, cKey2) equal the values (texts compared trimmed, in upper case), as work rows.
std::vector<DesignRow> TI_MASTERTOTEMP(std::string_view cAlias, std::string_view cKey, const base::Value& xValue,
                                       std::string_view cKey2 = {}, const base::Value& xValue2 = {});
// TI_TEMPTOMASTER(): those rows replaced by the work rows (keys set to the values), then committed.
// Every old row is locked first; when one cannot be, nothing changes and the answer is false.
[[nodiscard]] bool TI_TEMPTOMASTER(std::string_view cAlias, const std::vector<DesignRow>& aWork, std::string_view cKey,
                                   const base::Value& xValue, std::string_view cKey2 = {},
                                   const base::Value& xValue2 = {});

// TI_LCHECKEXPRESION(): whether an expression evaluates on the table open as cAlias: an empty one is
// correct; one that does not evaluate is correct when every part between "/" does. With lTell it
// says "Expresión correcta" (title "Información") or "Expresión incorrecta" (title "Atención").
bool TI_LCHECKEXPRESION(std::string_view cAlias, std::string_view cExpr, bool lTell = true);

}  // namespace reports
