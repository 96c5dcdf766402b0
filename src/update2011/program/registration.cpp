// The registrations of upgrade2011 (see registration.h).
#include "update2011/program/registration.h"

#include "controls/registration.h"
#include "dictionary/registration.h"
#include "expr/expression.h"
#include "frame/exit.h"
#include "frame/registration.h"
#include "output/registration.h"
#include "reports/registration.h"
#include "services/registration.h"
#include "shell/registration.h"
#include "update2011/program.h"
#include "users/registration.h"

namespace update2011 {

void registerUpgrade2011Program() {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  controls::registerControlsFunctions();
  services::registerServicesFunctions();
  output::registerOutputFunctions();
  dictionary::registerDictionaryFunctions();
  users::registerUsersFunctions();
  reports::registerReportsFunctions();
  // The shell: the user's colours and browse look by name, the window layouts and their tags.
  shell::registerShellFunctions();
  // The program's own layer, its answers to the framework's hooks included, comes last.
  registerUpdate2011Functions();
  // A backup asked for at the end of a run (CIERRE) is made by the installation's backup program,
  // which waits for this one to end (the frame's registration above left none).
  frame::setBackupProgram("vaultcopy.exe");
}

}  // namespace update2011
