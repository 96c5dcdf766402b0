// The maker's two services of the help menu ("Zarn Responde", "Zarn Sugerencias") reach the
// dashboard program through the main window's link to it. The menu lives in a layer below the shell,
// so it calls the routines ZARNRESPONDE and ZARNSUGERENCIAS by name; the shell registers them and
// they ask whatever link is installed now. Without a dashboard (the classic look, or before it
// started) the routines do nothing and answer false: there is no program to open the service.
#pragma once

#include <functional>

namespace shell {

class DashboardLink;

// What the routines ask of the dashboard: each call answers whether the message went out (a user
// without the right gets the link's refusal).
struct DashboardServices {
  std::function<bool()> zarnResponde;
  std::function<bool()> zarnSugerencias;
};

// Installs the services of a link (nullptr: none). The link must outlive its installation; the
// main window uninstalls it before ending it.
void installDashboardLink(DashboardLink* link);
// Installs any services (tests install a fake link here).
void installDashboardServices(DashboardServices services);

// ZARNRESPONDE / ZARNSUGERENCIAS: the installed link's service; false without one.
bool ZARNRESPONDE();
bool ZARNSUGERENCIAS();

// Registers ZARNRESPONDE and ZARNSUGERENCIAS.
void registerDashboardServices();

}  // namespace shell
