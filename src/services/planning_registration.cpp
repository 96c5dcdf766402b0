// The planning calendar's routines by name: the menu action, the tables' creation and the agenda's
// index rebuild the framework's reindex calls, and the date helpers of a plan's year.
#include "base/args.h"
#include "base/registry.h"
#include "services/planning.h"
#include "services/planning_window.h"
#include "services/registration.h"

namespace services {

void registerPlanningFunctions() {
  using base::Args;
  using base::Value;
  using base::args::number;
  using base::args::text;
  base::registerFunction("PLANNWIN", base::Effects::ShowsWindows, [](Args) { return Value(PLANNWIN()); });
  base::registerFunction("CREAPLANNWIN", base::Effects::ShowsWindows, [](Args) { return Value(CREAPLANNWIN()); });
  base::registerFunction("AADCONCEP", base::Effects::ShowsWindows, [](Args) { return Value(AADCONCEP()); });
  base::registerFunction("NTXAGENDA", base::Effects::WritesTables, [](Args) { return Value(NTXAGENDA()); });
  // DFECHA(nDay, nMonth, [cYear]) and CDEVLETRA(nDay, nMonth): the year defaults to the plan being
  // painted.
  auto year = [](Args a, std::size_t i) {
    if (base::args::arg(a, i).isText()) return base::args::arg(a, i).text();
    return planDialog() ? planDialog()->values.cAnio : std::string();
  };
  base::registerFunction("DFECHA", base::Effects::None, [year](Args a) {
    return Value(DFECHA(static_cast<int>(number(a, 0)), static_cast<int>(number(a, 1)), year(a, 2)));
  });
  base::registerFunction("CDEVLETRA", base::Effects::None, [year](Args a) {
    return Value(CDEVLETRA(static_cast<int>(number(a, 0)), static_cast<int>(number(a, 1)), year(a, 2)));
  });
}

}  // namespace services
