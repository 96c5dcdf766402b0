// Small value helpers (contract in value_helpers.h).
#include "shell/layout/value_helpers.h"

#include <string>

#include "base/date.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"

namespace shell {

namespace {

using base::Value;

// The text form of a value as the comparison reads it: texts as they are, numbers as Str() shows
// them, dates in the date format, logicals ".T." / ".F.", anything else empty.
std::string textForm(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return base::allTrim(base::str(v.number()));
  if (v.isDate()) return base::dToC(v.date());
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  return {};
}

double numberForm(const Value& v) { return v.isNumber() ? v.number() : base::val(textForm(v)); }

}  // namespace

double NVALTON(const Value& v) { return v.isNumber() ? v.number() : 0.0; }

bool LVALTOL(const Value& v) { return v.isLogical() && v.logical(); }

bool LCOMPARE(const Value& a, const Value& b) {
  if (a.isText() || b.isText())
    return base::upper(base::allTrim(textForm(a))) == base::upper(base::allTrim(textForm(b)));
  if (a.isNumber() || b.isNumber()) return numberForm(a) == numberForm(b);
  if (a.kind() != b.kind()) return false;
  return base::exactlyEquals(a, b);
}

void registerValueHelpers() {
  base::registerFunction("NVALTON", base::Effects::None, [](base::Args a) { return Value(NVALTON(a.empty() ? Value() : a[0])); });
  base::registerFunction("LVALTOL", base::Effects::None, [](base::Args a) { return Value(LVALTOL(a.empty() ? Value() : a[0])); });
  base::registerFunction("LCOMPARE", base::Effects::None, [](base::Args a) {
    return Value(LCOMPARE(!a.empty() ? a[0] : Value(), a.size() > 1 ? a[1] : Value()));
  });
}

}  // namespace shell
