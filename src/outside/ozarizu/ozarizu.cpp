// The stand-in launcher: answers the requests of the user's programs on the session's local link
// until it is ended. Each thing it does or refuses is one line on its standard error.
#include <QCoreApplication>

#include <cstdio>

#include "gui/application.h"
#include "os/local_link.h"
#include "outside/ozarizu/launcher_core.h"

int main() {
  gui::ensureApplication();
  const std::optional<std::string> path = os::launcherSocketPath();
  if (!path) {
    std::fprintf(stderr, "ozarizu: no private runtime folder for the link\n");
    return 1;
  }
  ozarizu::LauncherCore core;
  core.onLog = [](const std::string& line) { std::fprintf(stderr, "ozarizu: %s\n", line.c_str()); };
  if (!core.listen(*path)) return 1;
  return QCoreApplication::exec();
}
