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

#include "outside/zarnzip/zip_archive.h"

namespace {

struct Command {
  bool pack = false;
  std::string archive;
  std::vector<std::string> targets;  // the files to pack (one or more), or the one folder to unpack into
  bool withPassword = false;
};

std::optional<Command> readCommand(int argc, char** argv) {
  if (argc < 4) return std::nullopt;
  Command c;
  const std::string_view mode = argv[1];
  if (mode != "-C" && mode != "-U") return std::nullopt;
  c.pack = mode == "-C";
  const std::string_view archive = argv[2];
  if (archive.size() < 3 || archive.substr(0, 2) != "-F") return std::nullopt;
  c.archive = std::string(archive.substr(2));
  int end = argc;
  if (std::string_view(argv[argc - 1]) == "-P") {
    c.withPassword = true;
    --end;
  }
  for (int i = 3; i < end; ++i) {
    // No switch stands among the files: one there is a wrong command line, and so is a password
    // written after -P ("-Pclave"), which must never be taken for a file name and echoed.
    if (argv[i][0] == '-') return std::nullopt;
    c.targets.emplace_back(argv[i]);
  }
  if (c.targets.empty() || (!c.pack && c.targets.size() != 1)) return std::nullopt;
  return c;
}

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
  const std::optional<Command> command = readCommand(argc, argv);
  if (!command) {
    std::fprintf(stderr,
                 "usage: Zarn.Zip -C -F<archive> <files>... [-P]   or   Zarn.Zip -U -F<archive> <folder> [-P]"
                 "   (password on standard input)\n");
    return 2;
  }
  std::string password;
  if (command->withPassword) {
    std::optional<std::string> input = readStandardInput();
    if (!input || input->empty()) {
      std::fprintf(stderr, "Zarn.Zip: -P given, but no password on the standard input\n");
      return 2;
    }
    password = std::move(*input);
  }
  return command->pack ? zarnzip::packFiles(command->archive, command->targets, password)
                       : zarnzip::unpackFile(command->archive, command->targets.front(), password);
}
