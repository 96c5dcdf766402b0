// Private to the report run's sources (report_run.cpp, record_reader.cpp): a run's columns as its
// reading needs them, the kinds of source a column has, and the small rules of values the run and
// its reading share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/value.h"
#include "reports/definitions/run_definition.h"

namespace dbf {
class WorkArea;
}
namespace expr {
class Expression;
}

namespace reports {

class QuickCalc;

// One step of a lookup chain.
struct ChainStep {
  std::string cTabla;
  std::string cTag;
  std::string cExpr;
  int nOrden = 0;
};
// The column kinds that share a source: the value of a routine (an expression's), worked out on the
// row, translated through coded values, a master field, a lookup chain.
inline bool callsExpression(int kind) { return kind == kColumnExpression || kind == kColumnFunction; }
inline bool isCalculation(int kind) { return kind == kColumnCalculated || kind == kColumnAccumulated; }
inline bool isCoded(int kind) { return kind == kColumnCodedField || kind == kColumnCodedLookup; }
inline bool readsMasterField(int kind) { return kind == kColumnField || kind == kColumnCodedField; }
inline bool looksUp(int kind) { return kind == kColumnLookup || kind == kColumnCodedLookup; }

// The blank of a result field's type, and whether a value has that type.
base::Value blankOf(char type);
bool fitsType(const base::Value& v, char type);
// Orders two values of one type: numbers as numbers, dates by day, texts by the collation in upper case.
int compareValues(const base::Value& a, const base::Value& b);
// A number too large for a column whose first too large number is nLimit.
bool tooLarge(double value, double nLimit);
// The names of a " + "-joined list, trimmed, the empty ones left out.
std::vector<std::string> splitNames(const std::string& cList);
// A value as the trimmed text the coded values are compared with (logicals as ".T." / ".F.").
std::string valueText(const base::Value& v);
bool isLogicalText(const std::string& s);
// ChangeValues(): the coded value's text for a raw value (the value itself when none matches).
base::Value ChangeValues(const std::vector<std::pair<std::string, std::string>>& aCoded, const base::Value& value);

// A column as the reading loop needs it.
struct LiveColumn {
  const RunColumn* column = nullptr;
  int nResultPos = 0;  // field position in the result table
  char cType = 'C';    // the result field's type
  int nIntDigits = 0;  // integer digits a number may have
  double nLimit = 1;   // the first number too large for them (10 to the nIntDigits)
  double nCalcLimit = 1;  // kinds 4 and 5: the first result too large (ANCHOMAX - DECIMAL - 1 digits)
  int nSourcePos = 0;  // kinds 1 and 7: the master field
  std::shared_ptr<expr::Expression> search;  // kinds 2 and 8: the start of the chain
  std::vector<std::pair<ChainStep, std::shared_ptr<expr::Expression>>> steps;
  std::vector<std::pair<std::string, std::string>> coded;  // kinds 7 and 8
  std::vector<std::string> codedTexts;
  std::shared_ptr<expr::Expression> calc;  // kinds 4 and 5
  std::string cCalcText;                   // kinds 4 and 5: the expression as compiled
  std::shared_ptr<const QuickCalc> quick;  // kinds 4 and 5: the same worked out on the row's numbers
  std::vector<int> operands;               // kinds 4 and 5: result fields the expression names
  std::string cFunction;                   // kinds 3 and 6: the registered routine of the expression
  base::Value aParams = base::Value::makeArray();  // kinds 3 and 6: the expression's parameters
  base::Value aDbfs, aTablas;                       // kinds 3 and 6: the expression's environment
  bool lTrimText = false;  // kinds 3 and 6 with a mask: a text answer is kept without its outer blanks
};

// The column's place in the result table and in the master table: its result field and type, the
// limits of its numbers, and for a master field (kinds 1 and 7) its source field.
void placeColumn(LiveColumn& l, dbf::WorkArea& result, dbf::WorkArea& master);

}  // namespace reports
