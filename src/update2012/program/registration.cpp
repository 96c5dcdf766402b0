// The registrations of upgrade2012 (see registration.h).
#include "update2012/program/registration.h"

#include "controls/registration.h"
#include "dictionary/registration.h"
#include "expr/expression.h"
#include "frame/exit.h"
#include "frame/registration.h"
#include "output/registration.h"
#include "reports/registration.h"
#include "services/registration.h"
#include "shell/registration.h"
#include "update/documents/totals.h"
#include "update2012/program.h"
#include "users/registration.h"

namespace update2012 {

void registerUpgrade2012Program() {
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
  // What the shared update layer gives this program: the document totals and their valuation.
  update::registerDocumentTotalsFunctions();
  // The program's own layer, its answers to the framework's hooks included, comes last.
  registerUpdate2012Functions();
  // A backup asked for at the end of a run (CIERRE) is made by the installation's backup program,
  // which waits for this one to end (the frame's registration above left none).
  frame::setBackupProgram("vaultcopy.exe");
}

}  // namespace update2012
