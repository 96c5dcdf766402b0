// The zip program's work done inside vaultcopy (contract in zip_in_process.h).
#include "backup/zip_in_process.h"

#include <cstdio>
#include <optional>

#include "frame/zip_drive.h"
#include "outside/zarnzip/zip_command.h"

namespace backup {

int runZipInProcess(const std::vector<std::string>& args, std::string_view input) {
  try {
    const std::optional<zarnzip::Command> command = zarnzip::readCommand(args);
    if (!command) {
      std::fprintf(stderr, "%s\n", zarnzip::kUsageText);
      return zarnzip::kExitWrongCommand;
    }
    return zarnzip::runCommand(*command, input);
  } catch (...) {
    // Out of memory, most likely: the archive is left as a failed run leaves it, and the caller's
    // check of it tells.
    return zarnzip::kExitFailed;
  }
}

void useInProcessZip() {
  frame::setZipRunner(
      frame::ZipRunner([](std::string_view, const std::vector<std::string>& args, std::string_view input) {
        (void)runZipInProcess(args, input);
      }));
}

}  // namespace backup
