// The expressions editor: the expressions window over Expresio, the expression dialog with its
// result columns (ExprCol) edited in a scratch copy, the saving of an expression, its deletion and
// its duplication.
//
// The result columns are written only when the expression is saved: cancelling the dialog drops
// every change made to them. An expression's code is its identity: the rows of ExprCol carry it, so
// a saved expression never leaves result columns under an old code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"
#include "dictionary/action_kind.h"
#include "dictionary/visibility.h"

namespace dictionary {

inline constexpr int kExpressionDialog = 20114;
inline constexpr int kExpressionColumnDialog = 20111;
inline constexpr int kDuplicateExpressionDialog = 20116;

inline constexpr const char* kExpressionExistsText = "Expresión ya existe";
inline constexpr const char* kDuplicateExistsText = "Expresion ya existe";
inline constexpr const char* kIncorrectExpressionText = kBadExpressionText;
inline constexpr const char* kNoColumnsText = "Esta expresión no tiene ninguna columna.\n\rImposible duplicar";
inline constexpr const char* kDeleteExpressionText =
    "¿ Desea borrar esta expresión y todas las columnas de expresión asociadas";
inline constexpr const char* kEmptyCodeText = "Este valor no puede quedar vacío";
inline constexpr const char* kNoSuchValueText = "Este valor no existe en ficheros";
inline constexpr const char* kColumnWidthText = "Longitud no válida";
inline constexpr const char* kColumnDecimalsText = "Decimales no válidos";
inline constexpr const char* kColumnParameterText = "El parámetro debe ser mayor que 0";

// Positions (0-based) of the fields of an Expresio row copy.
enum ExpresioField : int {
  kExpCode = 0, kExpDescription, kExpTable, kExpFunction, kExpDataFunction, kExpColumnFunction, kExpEnvironment,
  kExpGroup, kExpProducts, kExpFieldCount,
};
// Positions (0-based) of the fields of an ExprCol row copy.
enum ExprColField : int {
  kColCode = 0, kColParameter, kColType, kColWidth, kColDecimals, kColMask, kColDescription, kColField, kColMaxWidth,
  kColCurrency, kColVisible, kColFieldCount,
};

// Controls of the expression dialog.
enum ExpressionControl : int {
  kExpCodeGet = 101, kExpDescriptionGet = 102, kExpTableGet = 103, kExpFunctionGet = 104, kExpDataGet = 105,
  kExpColumnGet = 106, kExpEnvironmentGet = 107, kExpGroupCheck = 108, kExpVisibleCheck = 109,
  kExpColumnsBrowse = 110, kExpProductsGet = 111, kExpAddColumn = 300, kExpEditColumn = 301, kExpDelColumn = 302,
  kExpEnvironmentPicker = 600, kExpTablePicker = 601,
};

// Expresiones(): opens (or shows) the expressions window (slot 5).
bool Expresiones();
// MngExpresiones(): nAction 1 add, 2 modify the current expression, 3 delete it. Add and modify:
// false when the scratch copy of the result columns cannot be made. Delete: whether the expression
// was deleted (false when the user kept it or a row could not be deleted).
bool MngExpresiones(ModelActionKind nAction);
// ExprColumnas(): nAction 1 add, 2 modify the current scratch row, 3 delete it (asked).
bool ExprColumnas(std::string_view cScratchAlias, ModelActionKind nAction);
// GUARDACOLUMNA(): a result column written into cAlias: a type given by its name becomes its code,
// ANCHOMAX takes LONGITUD; action 1 appends, any other rewrites the current row.
bool GUARDACOLUMNA(std::string_view cAlias, const base::Value& aValues, ModelActionKind nAction);
// GuardaExpresion(): an Expresio row copy saved (nAction 1 appends, 2 rewrites the current row) with
// the scratch rows as its result columns, each with the expression's code and VISIBLE "S" or "N".
// Refused, nothing written: an empty code, a new code that exists (kExpressionExistsText), a
// function name that does not compile as a call or names no known routine
// (kIncorrectExpressionText).
bool GuardaExpresion(const base::Value& aValues, ModelActionKind nAction, std::string_view cScratchAlias,
                     bool lVisible);
// DupExpresiones(): the current expression copied under a new code asked for.
bool DupExpresiones();
// The copy of DupExpresiones without the dialog: Expresio row and ExprCol rows under the new code.
// Refused (message, nothing written): no columns (kNoColumnsText), an empty or existing new code.
bool duplicateExpression(std::string_view cCode, std::string_view cNewCode);

// The call of a stored expression compiles (isStoredExpressionValid) and names a known routine.
bool expressionCallCompiles(std::string_view cName);
// Whether an expression of that code exists.
bool expressionExists(std::string_view cCode);
// The first table (ORDEN order) of an environment; nullopt when there is no such environment.
std::optional<std::string> environmentFirstTable(std::string_view cEnvironment);

// The field types of a result column: the names the dialog shows and the codes stored.
std::string columnTypeCode(std::string_view cName);
std::string columnTypeName(std::string_view cCode);
// The width and decimals rules of a result column of that type name; nullopt when they hold.
std::optional<std::string> columnSizeProblem(std::string_view cTypeName, int nWidth, int nDecimals);

}  // namespace dictionary
