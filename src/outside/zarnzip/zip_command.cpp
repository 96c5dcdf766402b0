// Reading and running the zip program's command line (contract in zip_command.h).
#include "outside/zarnzip/zip_command.h"

#include <cstdio>

#include "outside/zarnzip/zip_archive.h"

namespace zarnzip {

std::optional<Command> readCommand(const std::vector<std::string>& args) {
  if (args.size() < 3) return std::nullopt;
  Command c;
  const std::string_view mode = args[0];
  if (mode != "-C" && mode != "-U") return std::nullopt;
  c.pack = mode == "-C";
  const std::string_view archive = args[1];
  if (archive.size() < 3 || archive.substr(0, 2) != "-F") return std::nullopt;
  c.archive = std::string(archive.substr(2));
  std::size_t end = args.size();
  if (args.back() == "-P") {
    c.withPassword = true;
    --end;
  }
  for (std::size_t i = 2; i < end; ++i) {
    // No switch stands among the files: one there is a wrong command line, and so is a password
    // written after -P ("-Pclave"), which must never be taken for a file name and echoed.
    if (args[i].empty() || args[i][0] == '-') return std::nullopt;
    c.targets.push_back(args[i]);
  }
  if (c.targets.empty() || (!c.pack && c.targets.size() != 1)) return std::nullopt;
  return c;
}

int runCommand(const Command& command, std::string_view input) {
  std::string password;
  if (command.withPassword) {
    if (input.empty()) {
      std::fprintf(stderr, "Zarn.Zip: -P given, but no password on the standard input\n");
      return kExitWrongCommand;
    }
    password = std::string(input);
  }
  return command.pack ? packFiles(command.archive, command.targets, password)
                      : unpackFile(command.archive, command.targets.front(), password);
}

}  // namespace zarnzip
