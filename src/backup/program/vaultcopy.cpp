// vaultcopy: backs up and restores the companies of the installation whose program folder it runs in.
//   vaultcopy [/PROC=<process id>] [<result file>] [/SILENCE] [/OUT=<folder>]
#include <string>
#include <vector>

#include "backup/program.h"
#include "backup/registration.h"
#include "base/codepage.h"
#include "expr/expression.h"
#include "frame/program_hooks.h"
#include "frame/registration.h"
#include "gui/application.h"
#include "services/error_handler.h"
#include "services/registration.h"
#include "users/registration.h"

int main(int argc, char** argv) {
  gui::ensureApplication();
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  services::registerServicesFunctions();
  users::registerUsersFunctions();
  // The program's answers replace the framework's routines of the same names, so they come last.
  frame::registerVaultcopyHooks();
  backup::registerBackupFunctions();
  std::vector<std::string> args;
  // The command line comes in the host's UTF-8; the system works in Windows-1252.
  for (int i = 1; i < argc; ++i) args.push_back(base::utf8ToAnsi(argv[i]));
  // A run-time error anywhere ends in the error report and exit code 1.
  return services::runGuarded([&] { return backup::vaultcopyMain(args); });
}
