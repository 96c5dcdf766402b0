// vaultcopy: backs up and restores the companies of the installation whose program folder it runs in.
//   vaultcopy [/PROC=<process id>] [<result file>] [/SILENCE] [/OUT=<folder>]
#include <malloc.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "backup/program.h"
#include "backup/program/registration.h"
#include "backup/program/web_engine_on_demand.h"
#include "base/call_stack.h"
#include "base/codepage.h"
#include "gui/application.h"
#include "listings/office.h"
#include "services/error_handler.h"
#include "shell/settings/appearance_store.h"

int main(int argc, char** argv) {
  // The archives are packed by threads of this process, each entry's compressor taking and freeing
  // the same large buffers. By default the C library hands such memory back to the system after each
  // entry (and every thread's processor is interrupted to forget the pages), then faults fresh pages
  // in for the next entry: that cost more than the compression. Freed memory is kept for reuse.
  (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
  (void)mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // Each archive read converts the times of its entries to local time; without TZ the C library
  // looks at /etc/localtime again for every one. The zone is the system's all the same.
  (void)::setenv("TZ", ":/etc/localtime", 0);
  // The help pages show in the web engine, which must be known before the application starts; it is
  // loaded when the first page is shown, not at every start.
  backup::useWebEngineOnDemand();
  gui::ensureApplication();
  backup::registerVaultcopyProgram();
  // The user's appearance comes from the shell's store: the login loads the user's colours and a
  // new colour table gets every user's default row.
  shell::installAppearanceStore();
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
