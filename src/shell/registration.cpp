// Registration of the shell's named routines (see registration.h).
#include "shell/registration.h"

#include "shell/about_box.h"
#include "shell/dashboard/dashboard_link.h"
#include "shell/dashboard/dashboard_services.h"
#include "shell/dashboard/tdashbord.h"
#include "shell/layout/value_helpers.h"
#include "shell/layout/window_layout_save.h"
#include "shell/layout/window_restore.h"
#include "shell/settings/appearance_store.h"
#include "shell/shell_left.h"

namespace shell {

// Puts the shell's named routines in place by calling one registering function for each area of
// the shell. Nothing is returned or checked, so a new group of routines becomes known by name only
// once its call is added here.
void registerShellFunctions() {
  registerDashboardLinkFunctions();
  registerAppearanceFunctions();
  registerShellLayoutFunctions();
  registerAboutFunctions();
  registerDashboardServices();
  registerDashboardFunctions();
  registerWindowLayoutSave();
  registerWindowRestore();
  registerValueHelpers();
}

}  // namespace shell
