// A report's definition as its run reads it: the kinds of column and condition the report files
// store, the Columnas and Condicio rows of a report, the result table's structure, a calculated
// column's expression over the report's columns, and the refusal of a routine the report names that
// may not run from it. The run, its printing and the column designer all read the definition
// through these.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace base {
class RuntimeError;
}

namespace reports {

// A routine the report names that does more than compute: the run, the print or the designer's step
// stops before it starts, naming it.
inline std::string refusedFunctionText(std::string_view cName) {
  return "No se permite ejecutar la función " + std::string(cName) + " desde un informe.";
}

// ---- The definition as the run reads it ----------------------------------------------------------

// The kinds of column (TIPOCOL of Columnas): the numbers the report files store.
enum RunColumnKind : int {
  kColumnField = 1,            // a field of the master table
  kColumnLookup = 2,           // a value reached through a lookup chain
  kColumnExpression = 3,       // an element of a stored expression's answer, once per record
  kColumnCalculated = 4,       // worked out on the row's other columns
  kColumnAccumulated = 5,      // the same, printed as a running total
  kColumnFunction = 6,         // a stored expression called with the column's own description
  kColumnCodedField = 7,       // a master field translated through its coded values
  kColumnCodedLookup = 8,      // a lookup value translated through its coded values
  kColumnGroupExpression = 9,  // a routine that writes a group header
};

// The types of condition row (TIPO of Condicio): the letters the report files store.
enum RunConditionKind : char {
  kConditionSort = 'A',
  kConditionGroup = 'B',
  kConditionFilter = 'C',
  kConditionEnd = 'D',
};

// The type of a condition row (its cFldTipo) that tests a value against a list (initial functions).
inline constexpr const char* kRangeFieldType = "A";

// One Columnas row.
struct RunColumn {
  int nIdCol = 0;
  int nTipoCol = kColumnField;  // a RunColumnKind, or any number a file holds
  std::string cTitulo;
  std::string cDatos;
  std::string cCampo;  // the result field: "Colum" + number
  std::string cTipo;
  std::string cCodExpr;
  std::string cCampoRel;
  std::string cDivisa;
  int nDecimal = 0;
  int nAnchoMax = 0;
  int nLinea = 1;
  int nPInicial = 0;
  int nParametro = 0;  // kinds 3 and 6: the element of the expression's result
  std::string cFunDatos;  // kinds 3 and 6: the routine that gives the expression's parameters
  std::string cMascara;   // the mask of the field (MASCARA)
  std::string cDescripc;  // the description (a kind 6 column hands it to its expression)
  bool lPicture = false;  // format the value with a picture of its printed width and decimals
  int nAncho = 0;         // printed width
  int nNumDecimal = 0;    // printed decimals
};

// One Condicio row of a report (of a RunConditionKind).
struct RunCondition {
  std::string cOrden;
  int nEnlace = 1;  // link to the next row: 1 none, 2 "and", 3 "or"
  std::string cCampo;
  int nOperador = 1;  // position in the operator list, 1 to 10
  std::string cValor;
  std::string cFldTipo;
  std::string cColumna;
  std::string cTextoTit;
  std::string cTextoPie;
  std::string cImprime;
  std::string cFuncion;             // extra conditions: routine applied to the value before comparing
  std::string cParent;              // extra conditions: "(" opens a term that the row with ")" closes
  std::vector<base::Value> aRango;  // type "A": the values the value must be one of
  // The stored value read as a number, and the text it was read from (numeric comparisons).
  mutable std::optional<double> nValorLeido;
  mutable std::string cValorLeido;
};

// The report's columns in column-number order.
std::vector<RunColumn> readRunColumns(std::string_view cColumnas, std::string_view cCode);
// The report's conditions of one type, in ORDEN order.
std::vector<RunCondition> readRunConditions(std::string_view cCondicio, std::string_view cCode, char cTipo);

// CREATINFORME(): the result table's structure: per column its name, its type ("H" stored as "N"),
// width 20 for numbers and ANCHOMAX otherwise, decimals 6 for a "P" currency column without decimals
// and DECIMAL otherwise; then lTotaliza L1.
base::Value CREATINFORME(const std::vector<RunColumn>& aColumns);

// TI_EXPTON(): a calculated column's expression with each character column name "ColumN" read as
// "Val( ColumN)". In currency-safe mode (lSafe) a character column is read as a number written in
// Spanish format, "Val( _uS( ColumN ) )", or, when aMasks gives it a mask, through that mask first,
// "Val( _uS( Transform( ColumN , 'mask' ) ) )"; a mask that holds both kinds of quotes is not
// applied (its text never becomes part of the expression unquoted). Number columns stay as they are.
// A name that is not a column of the report is refused: nullopt, cUnknown the name.
std::optional<std::string> TI_EXPTON(std::string_view cExpr, const std::vector<RunColumn>& aColumns,
                                     std::string* cUnknown = nullptr, bool lSafe = false,
                                     const std::map<std::string, std::string>& aMasks = {});

// The routine a run-time error refuses because a stored text or name reached it, or nullopt when the
// error is another.
std::optional<std::string> refusedRoutine(const base::RuntimeError& e);

}  // namespace reports
