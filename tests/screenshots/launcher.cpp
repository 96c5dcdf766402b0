// Pictures of the launcher link's dialogs: the wait for a program run and the forced close.
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "gui/local_link.h"
#include "services/launcher_link.h"

#include "shots.h"

using shots::pressFirst;
using shots::saveAs;

ZS_SCREENSHOTS(launcher) {
  // A launcher that takes the request and never answers, so the waiting dialog stays up.
  char pattern[] = "/tmp/zs-shots-XXXXXX";
  if (::mkdtemp(pattern) != nullptr) {
    const std::string socket = std::string(pattern) + "/launcher";
    gui::LocalLinkServer silent;
    if (silent.listen(socket)) {
      services::setLauncherSocketPath(socket);
      services::INITEXECSYSTEM();
      gui::ScopedModalHandler h(saveAs("launcher_wait", [](gui::ModalRun& run) { run.timeOut(); }));
      (void)services::OEXECSPOOL()->NewExe32("tool", ".\\", "", true, {}, true);
      services::resetLauncherLink();
    }
    silent.close();
    ::rmdir(pattern);
  }
  gui::ScopedModalHandler h(saveAs("launcher_forced_close", pressFirst));
  services::QZCC_CLOSEAPP();
}
