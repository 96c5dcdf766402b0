// The registrations of vaultcopy (see registration.h).
#include "backup/program/registration.h"

#include "backup/hooks.h"
#include "backup/program/access_report_listing.h"
#include "backup/registration.h"
#include "backup/zip_in_process.h"
#include "controls/registration.h"
#include "dictionary/registration.h"
#include "expr/expression.h"
#include "frame/exit.h"
#include "frame/registration.h"
#include "listings/registration.h"
#include "output/registration.h"
#include "services/registration.h"
#include "shell/registration.h"
#include "users/registration.h"

namespace backup {

void registerVaultcopyProgram() {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  controls::registerControlsFunctions();
  services::registerServicesFunctions();
  output::registerOutputFunctions();
  users::registerUsersFunctions();
  // The framework's table routines and the listing headers reindex the dictionary by name.
  dictionary::registerDictionaryFunctions();
  // The listing engine and the document routines of this program.
  listings::registerListingsFunctions();
  // The users window's access-log report is printed by this program's listing engine.
  users::setAccessReportLister(listAccessReport);
  // The shell: the user's colours and browse look by name, the window layouts and their tags.
  shell::registerShellFunctions();
  // The program's answers replace the framework's routines of the same names, so they come last.
  registerVaultcopyHooks();
  registerBackupFunctions();
  // The archives are packed and unpacked in this process rather than by a run of the zip program
  // each (the frame's registration above put the program back).
  useInProcessZip();
  // A backup asked for at the end of a run is made by a new run of this program, which waits for
  // this one to end (the frame's registration above left no backup program).
  frame::setBackupProgram("vaultcopy.exe");
}

}  // namespace backup
