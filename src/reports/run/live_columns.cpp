// The run's columns as its reading needs them (private header live_columns.h).
#include "reports/run/live_columns.h"

#include <algorithm>
#include <cmath>

#include "base/collate.h"
#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"

namespace reports {

// The blank of a result field's type.
base::Value blankOf(char type) {
  switch (type) {
    case 'N': return base::Value(0);
    case 'D': return base::Value(base::Date());
    case 'L': return base::Value(false);
    default: return base::Value(std::string());
  }
}

// Whether a value has the type of a result field.
bool fitsType(const base::Value& v, char type) {
  switch (type) {
    case 'N': return v.isNumber();
    case 'D': return v.isDate();
    case 'L': return v.isLogical();
    default: return v.isText();
  }
}

// Orders two values of one type: numbers as numbers, dates by day, texts by the collation in upper case.
int compareValues(const base::Value& a, const base::Value& b) {
  if (a.isNumber() && b.isNumber()) return a.number() < b.number() ? -1 : (a.number() > b.number() ? 1 : 0);
  if (a.isDate() && b.isDate()) return base::dToS(a.date()).compare(base::dToS(b.date()));
  if (a.isLogical() && b.isLogical()) return static_cast<int>(a.logical()) - static_cast<int>(b.logical());
  return base::collateCompare(base::upper(valueText(a)), base::upper(valueText(b)));
}

bool tooLarge(double value, double nLimit) { return std::fabs(value) >= nLimit; }

std::vector<std::string> splitNames(const std::string& cList) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= cList.size()) {
    const std::size_t plus = cList.find('+', start);
    const std::string part = base::allTrim(cList.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    if (!part.empty()) out.push_back(part);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return out;
}

// A value as the trimmed text the coded values are compared with (logicals as ".T." / ".F.").
std::string valueText(const base::Value& v) {
  if (v.isText()) return base::allTrim(v.text());
  if (v.isNumber()) return base::allTrim(base::str(v.number()));
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  if (v.isDate()) return base::dToC(v.date());
  return {};
}

bool isLogicalText(const std::string& s) {
  const std::string u = base::upper(s);
  return u == ".T." || u == ".F.";
}

// ChangeValues(): the coded value's text for a raw value (the value itself when none matches).
base::Value ChangeValues(const std::vector<std::pair<std::string, std::string>>& aCoded, const base::Value& value) {
  std::string text = valueText(value);
  const bool logical = isLogicalText(text);
  if (logical) text = base::upper(text);
  for (const auto& [valor, resulta] : aCoded) {
    const std::string v = logical || isLogicalText(valor) ? base::upper(valor) : valor;
    if (v == text) return base::Value(resulta);
  }
  return value;
}

void placeColumn(LiveColumn& l, dbf::WorkArea& result, dbf::WorkArea& master) {
  const RunColumn& c = *l.column;
  l.nResultPos = result.fieldPos(c.cCampo);
  l.cType = result.fieldType(l.nResultPos);
  l.nIntDigits = c.nDecimal > 0 ? 20 - c.nDecimal - 1 : std::max(c.nAnchoMax, 1);
  l.nLimit = std::pow(10.0, l.nIntDigits);
  l.nCalcLimit = std::pow(10.0, std::max(c.nAnchoMax - c.nDecimal - 1, 1));
  if (readsMasterField(c.nTipoCol)) l.nSourcePos = master.fieldPos(c.cCampoRel);
}

}  // namespace reports
