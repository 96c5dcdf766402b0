// upgrade2012: updates every company of an installation in place to the 2012 release.
//   upgrade2012 <installation program folder> [/V]
#include <string>
#include <vector>

#include "base/call_stack.h"
#include "base/codepage.h"
#include "gui/application.h"
#include "os/process.h"
#include "services/error_handler.h"
#include "shell/settings/appearance_store.h"
#include "update2012/program.h"
#include "update2012/program/registration.h"

int main(int argc, char** argv) {
  gui::ensureApplication();
  update2012::registerUpgrade2012Program();
  // The appearance comes from the shell's store: a colour table made by the users' upkeep gets
  // every user's default row, and the browses read the store's look.
  shell::installAppearanceStore();
  std::vector<std::string> args;
  // The command line comes in the host's UTF-8; the system works in Windows-1252.
  for (int i = 1; i < argc; ++i) args.push_back(base::utf8ToAnsi(argv[i]));
  // Started held by upgrade2011 (os::startProgramHeld): loaded and set up, it waits here, before it
  // touches the installation, until the update before it has finished; if that update stopped
  // instead, it ends having done nothing.
  if (!os::waitToBeLetGo()) return 0;
  // A run-time error anywhere ends in the error report and exit code 1.
  return services::runGuarded([&] {
    // The program's main step on the call stack the error report lists.
    ZS_ROUTINE("UPGRADE2012");
    return update2012::upgrade2012Main(args);
  });
}
