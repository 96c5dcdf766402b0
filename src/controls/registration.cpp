// Registration of the window classes' named routines.
#include "controls/registration.h"

#include "base/registry.h"
#include "controls/button_atlas.h"
#include "controls/looks.h"
#include "controls/tmdi.h"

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
  // The main frame and the button pictures.
  base::registerFunction("CANFULLSCREEN", [](Args a) { return Value(CANFULLSCREEN(logicalArg(a))); });
  base::registerFunction("LHAYVENTANASINACTIVAS", [](Args) { return Value(LHAYVENTANASINACTIVAS()); });
  base::registerFunction("SETDASHBOARDOFF", [](Args) {
    SETDASHBOARDOFF();
    return Value();
  });
  base::registerFunction("CREABMPBTN", [](Args) { return Value(CREABMPBTN()); });
  base::registerFunction("DELBMPBTN", [](Args) {
    DELBMPBTN();
    return Value();
  });
  base::registerFunction("LOADBMP", [](Args a) {
    if (a.empty()) return Value(0);
    return Value(a[0].isNumber() ? LOADBMP(static_cast<int>(a[0].numberOr(0))) : LOADBMP(a[0].textOr("")));
  });
}

}  // namespace controls
