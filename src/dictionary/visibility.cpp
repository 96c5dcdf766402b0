// Visibility of dictionary rows and the form of stored expressions (contract in visibility.h).
#include "dictionary/visibility.h"

#include "base/registry.h"
#include "base/text.h"
#include "expr/expression.h"

namespace dictionary {

bool isRowVisible(std::string_view cProductos, bool lDebug) {
  if (lDebug) return true;
  const std::string text = base::allTrim(cProductos);
  if (text.empty()) return true;
  const base::Value result = expr::evaluate(text);
  // A result that is not logical hides the row: an expression yielding the number 1 or a text
  // counts as .F., with no error raised.
  return result.isLogical() && result.logical();
}

bool isExpressionOffered(std::string_view cFunction, const base::Value& xInfMaster, bool lDebug) {
  if (lDebug) return true;
  const std::string name = base::allTrim(cFunction);
  if (name.empty()) return true;
  base::Value arg = xInfMaster;
  // The routine is handed a one-element argument list over the local copy, and its name in upper
  // case. As in isRowVisible, only a logical .T. offers the expression.
  const base::Value result = base::callStoredName(base::upper(name), base::Args(&arg, 1));
  return result.isLogical() && result.logical();
}

std::string storedExpressionCall(std::string_view cName) {
  return "{ | cAlias, aArray1, aArray2, aParams | " + base::allTrim(cName) + "( cAlias, aArray1, aArray2, aParams ) }";
}

// The name is tested inside its complete call, so one that breaks the syntax there gives "UE" and
// is rejected.
bool isStoredExpressionValid(std::string_view cName) {
  const std::string type = expr::typeOf(storedExpressionCall(cName));
  return type != "U" && type != "UI" && type != "UE";
}

std::string bareFunctionName(std::string_view cText) {
  // "Total(x)" gives "Total" and a text without "(" comes back whole. Nothing is trimmed: "Total
  // (x)" keeps its trailing space.
  const std::size_t open = cText.find('(');
  return std::string(open == std::string_view::npos ? cText : cText.substr(0, open));
}

}  // namespace dictionary
