// vaultcopy: backs up and restores the companies of the installation whose program folder it runs in.
//   vaultcopy [/PROC=<process id>] [<result file>] [/SILENCE] [/OUT=<folder>]
#include <string>
#include <vector>

#include "backup/program.h"
#include "backup/program/registration.h"
#include "base/call_stack.h"
#include "base/codepage.h"
#include "gui/application.h"
#include "listings/office.h"
#include "services/error_handler.h"

int main(int argc, char** argv) {
  gui::ensureApplication();
  backup::registerVaultcopyProgram();
  std::vector<std::string> args;
  // The command line comes in the host's UTF-8; the system works in Windows-1252.
  for (int i = 1; i < argc; ++i) args.push_back(base::utf8ToAnsi(argv[i]));
  // A run-time error anywhere ends in the error report and exit code 1.
  return services::runGuarded([&] {
    // The program's main step on the call stack the error report lists.
    ZS_ROUTINE("VAULTCOPY");
    const int code = backup::vaultcopyMain(args);
    // The documents opened for the user are released as the program ends.
    listings::DESTROYOLEDOCUMENTS();
    return code;
  });
}
