// The rules that say which dictionary rows users are offered, and the form of a stored expression.
//
// The PRODUCTOS field of Tablas, Campos, Relacion, RelTab, Informes, Categor and SubCat holds an
// expression of the table language, evaluated every time its row is considered (each application of
// the family writes its own conditions there). In Expresio it holds the name of a function that is
// given the report's master code. In debug mode every row is shown.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace dictionary {

// A row with this PRODUCTOS expression is shown: in debug mode, when the text is blank, or when it
// evaluates to .T. An expression that cannot be evaluated is the run-time error that describes it.
bool isRowVisible(std::string_view cProductos, bool lDebug = false);

// A stored expression with this PRODUCTOS function name is offered for a report whose INFMASTER is
// xInfMaster: in debug mode, when the name is blank, or when the function answers .T. The name is
// read from the table: a function that does more than compute is the run-time refusal naming it.
bool isExpressionOffered(std::string_view cFunction, const base::Value& xInfMaster, bool lDebug = false);

// The call a stored expression stands for: "{ | cAlias, aArray1, aArray2, aParams | " + the trimmed
// name + "( cAlias, aArray1, aArray2, aParams ) }".
std::string storedExpressionCall(std::string_view cName);

// A stored expression is accepted only when its call compiles: its type (xBase Type()) is neither
// "U", "UI" nor "UE". Otherwise the editor says kBadExpressionText titled "Atención" and saves nothing.
bool isStoredExpressionValid(std::string_view cName);
inline constexpr const char* kBadExpressionText = "Expresión incorrecta";

// FUNDATOS, FUNCOLUMNA and EXPRESION are stored as bare names: what follows the first "(" is cut.
std::string bareFunctionName(std::string_view cText);

}  // namespace dictionary
