// Registration of the window classes' named routines.
#include "controls/registration.h"

#include "base/registry.h"
#include "controls/calendar.h"
#include "controls/looks.h"
#include "controls/tget.h"

namespace controls {

namespace {
std::optional<bool> logicalArg(base::Args a) {
  if (a.empty() || !a[0].isLogical()) return std::nullopt;
  return a[0].logical();
}
}  // namespace

void registerControlsFunctions() {
  using base::Args;
  using base::Value;
  base::registerFunction("_SETLOOK", [](Args a) {
    return Value(_SETLOOK(a.empty() ? 0 : static_cast<int>(a[0].numberOr(0))));
  });
  base::registerFunction("LBLACKLOOK", [](Args) { return Value(LBLACKLOOK()); });
  base::registerFunction("LSPEED", [](Args a) { return Value(LSPEED(logicalArg(a))); });
  base::registerFunction("LDIRECTMODE", [](Args a) { return Value(LDIRECTMODE(logicalArg(a))); });
  base::registerFunction("NRES", [](Args) { return Value(NRES()); });
  base::registerFunction("QZ_MSGDATE", [](Args a) {
    const Value date = a.empty() ? Value() : a[0];
    const std::string title = a.size() > 1 && a[1].isText() ? a[1].text() : std::string();
    TGet* get = a.size() > 2 && a[2].isObject() ? dynamic_cast<TGet*>(a[2].object().get()) : nullptr;
    return QZ_MSGDATE(date, title, get);
  });
  base::registerFunction("DDATETOSTRING", [](Args a) {
    return Value(DDATETOSTRING(!a.empty() && a[0].isDate() ? a[0].date() : base::Date{}));
  });
}

}  // namespace controls
