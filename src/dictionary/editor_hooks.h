// What the editors of relations, expressions, environments and charts take from the rest of the
// dictionary window and from the report layer: the test of an expression on a table, the
// expression builder and the pickers of codes. Each is a replaceable function; the programs (or
// the layer that owns the routine) install them at start.
//
// Without an installed routine: the expression test accepts, the builder and the pickers do
// nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace controls {
class TGet;
class TSay;
class TWindow;
}  // namespace controls

namespace dictionary {

// The test of an expression on a dictionary table without the success message (CheckExpresion):
// false only when the expression is incorrect (it has shown its message by then).
using ExpressionCheck = std::function<bool(std::string_view cTable, std::string_view cExpression)>;
void setExpressionCheck(ExpressionCheck check);
bool checkExpressionOnTable(std::string_view cTable, std::string_view cExpression);

// The expression builder (ExpBuilder) for a table, writing into a get.
using ExpressionBuilder = std::function<void(std::string_view cTable, controls::TGet* oGet)>;
void setExpressionBuilder(ExpressionBuilder builder);
void openExpressionBuilder(std::string_view cTable, controls::TGet* oGet);

// A picker of a code over a table: the rows of cAlias in order nOrder (only those whose cCondField
// equals xCondValue when given); the chosen row's cField goes into the get, its description into
// the say.
struct PickerRequest {
  std::string cTitle;
  std::string cAlias;
  std::string cField;
  int nOrder = 1;
  std::string cCondField;
  base::Value xCondValue;
  controls::TGet* oGet = nullptr;
  controls::TSay* oSay = nullptr;
  controls::TWindow* oDlg = nullptr;
};
using CodePicker = std::function<void(const PickerRequest&)>;
void setCodePicker(CodePicker picker);
void pickCode(const PickerRequest& request);
// The "+" key of a code field runs bPick (its picker, as its bitmap button does) instead of being
// typed; any other key is typed as usual.
void pickOnPlusKey(controls::TGet& oGet, std::function<void()> bPick);

// Back to no installed routines (tests).
void resetEditorHooks();

}  // namespace dictionary
