// The test of an expression against a dictionary table: it must compile, call only routines the
// program knows, and evaluate on the table's current record.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace dictionary {

// Texts of the test.
inline constexpr const char* kExpressionCorrectText = "Expresión correcta";
inline constexpr const char* kExpressionWrongText = "Expresión incorrecta";
inline constexpr const char* kExpressionUncheckedText = "La expresión no ha podido ser comprobada";

// What is wrong with an expression's text before any table is opened, in the user's words: the
// compiler's message in Spanish followed by " (posición N)", its column, when it does not compile,
// or "Función no definida: NAME" for the first call of a routine nobody registered; "" when neither. An expression that calls an unknown routine would
// fail on every record, so it is refused even when its table cannot be opened.
std::string expressionTextFault(std::string_view cExpression);

// The outcome of the test, without messages.
struct ExpressionVerdict {
  bool lOk = true;        // false only for an expression known to be wrong
  bool lChecked = false;  // the table was opened and the expression evaluated on it
  std::string cType;      // the type letter of the result ("U" when not checked or wrong)
  std::string cFault;     // why it is wrong ("" when not known)
};

// The test itself: an empty expression passes at once. The table is sought in Tablas (order 1,
// trimmed, capitals) and its file opened as a silent view, from RUTA when EXACTA, else from the
// company's data folder. The text is refused first by expressionTextFault; then the type of
// alias->(expression) decides: "U", "UE" and "UI" are wrong. A table that cannot be opened leaves
// the expression unchecked, which passes. Works on the open dictionary set (Tablas by its alias).
ExpressionVerdict testExpressionOnTable(std::string_view cTable, std::string_view cExpression);

// CheckExpresion(): the test with its messages: MsgInfo kExpressionCorrectText when lShowOk;
// MsgStop kExpressionWrongText (followed by the fault on a new line when known); MsgAlert
// kExpressionUncheckedText; all titled "Atención". Answers the logical or, with lPair, {logical,
// type}.
base::Value CheckExpresion(std::string_view cTable, std::string_view cExpression, bool lShowOk = true,
                           bool lPair = false);

}  // namespace dictionary
