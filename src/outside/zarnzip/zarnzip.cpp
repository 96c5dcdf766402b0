// Zarn.Zip: the maker's command-line zip program, as the framework drives it.
//
//   Zarn.Zip -C -F<archive> <files>... [-P] packs every file that each <files> names (a file or a
//                                           wildcard pattern in its last component) into the archive
//                                           in one pass, in the order given, replacing entries of the
//                                           same name
//   Zarn.Zip -U -F<archive> <folder> [-P]   unpacks every entry into the folder
//
// -P asks for a password-protected archive. The password itself is never on the command line, where
// every user of the machine could read it in the process list: it is the whole of the standard input
// (every byte up to its end, none dropped), which the framework fills from a descriptor only the
// child inherits. A -P with an empty standard input, or a password written after -P, is a wrong
// command line. What packing and unpacking do is in zip_archive.h.
// Exit code 0 when everything was done, 1 when anything failed, 2 for a wrong command line.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/zarnzip/zip_command.h"

namespace {

// Every byte of the standard input; nullopt when it cannot be read.
std::optional<std::string> readStandardInput() {
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return all;
    all.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Each entry's compressor takes and frees the same large buffers. By default the C library gives
  // them back to the system after every entry and faults fresh pages in for the next one, which cost
  // more than the compression itself on archives of many small tables: keep freed memory for reuse.
  (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
  (void)mallopt(M_TRIM_THRESHOLD, 256 << 20);
  const std::optional<zarnzip::Command> command =
      zarnzip::readCommand(std::vector<std::string>(argv + 1, argv + argc));
  if (!command) {
    std::fprintf(stderr, "%s\n", zarnzip::kUsageText);
    return zarnzip::kExitWrongCommand;
  }
  // The input is read only when it holds the password; one that cannot be read holds none.
  const std::string input = command->withPassword ? readStandardInput().value_or(std::string()) : std::string();
  return zarnzip::runCommand(*command, input);
}
