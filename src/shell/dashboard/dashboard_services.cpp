// The help menu's services through the dashboard link (contract in dashboard_services.h).
#include "shell/dashboard/dashboard_services.h"

#include <utility>

#include "base/registry.h"
#include "shell/dashboard/dashboard_link.h"

namespace shell {

namespace {
// Keeps one set of service callbacks in a function-local static, which the registered routines
// look up at each call, so a link installed or removed later takes effect without registering
// again. Installing replaces both callbacks together.
DashboardServices& installed() {
  static DashboardServices services;
  return services;
}
}  // namespace

void installDashboardServices(DashboardServices services) { installed() = std::move(services); }

void installDashboardLink(DashboardLink* link) {
  if (link == nullptr) {
    // Empty callbacks drop the captured raw pointer to the link.
    installed() = {};
    return;
  }
  installed() = {[link] { return link->SendGoToZarnRespondeNotification(); },
                 [link] { return link->SendGoToZarnSugerenciasNotification(); }};
}

// The test comes first because calling an empty std::function throws std::bad_function_call.
bool ZARNRESPONDE() { return installed().zarnResponde ? installed().zarnResponde() : false; }
bool ZARNSUGERENCIAS() { return installed().zarnSugerencias ? installed().zarnSugerencias() : false; }

void registerDashboardServices() {
  base::registerFunction("ZARNRESPONDE", base::Effects::StartsPrograms, [](base::Args) { return base::Value(ZARNRESPONDE()); });
  base::registerFunction("ZARNSUGERENCIAS", base::Effects::StartsPrograms, [](base::Args) { return base::Value(ZARNSUGERENCIAS()); });
}

}  // namespace shell
