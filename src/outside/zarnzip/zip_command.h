// The command line of the zip program Zarn.Zip, read and run apart from its process, so that a
// program that packs many archives can do the program's work in itself, with the same arguments and
// the same result, instead of starting the program for each.
//
//   -C -F<archive> <files>... [-P]   packs every file that each <files> names (a file or a wildcard
//                                    pattern in its last component) into the archive in one pass, in
//                                    the order given, replacing entries of the same name
//   -U -F<archive> <folder> [-P]     unpacks every entry into the folder
//
// -P asks for a password-protected archive. The password itself is never among the arguments, which
// every user of the machine could read in the process list: it is the whole of the program's input
// (every byte, none dropped). A -P with an empty input, or a password written after -P, is a wrong
// command line. What packing and unpacking do is in zip_archive.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnzip {

// The program's exit codes.
inline constexpr int kExitDone = 0;          // everything was done
inline constexpr int kExitFailed = 1;        // anything failed (the old archive is then left as it was)
inline constexpr int kExitWrongCommand = 2;  // a wrong command line: nothing was done

struct Command {
  bool pack = false;                 // -C; otherwise -U
  std::string archive;               // after -F
  std::vector<std::string> targets;  // the files to pack (one or more), or the one folder to unpack into
  bool withPassword = false;         // -P: the password is the input
};

// The command the arguments (those after the program's name) give; nullopt for a wrong command line.
std::optional<Command> readCommand(const std::vector<std::string>& args);

// Runs a command read by readCommand, input being the program's standard input (read only with -P).
// The exit code.
int runCommand(const Command& command, std::string_view input);

// The usage line shown for a wrong command line.
inline constexpr const char* kUsageText =
    "usage: Zarn.Zip -C -F<archive> <files>... [-P]   or   Zarn.Zip -U -F<archive> <folder> [-P]"
    "   (password on standard input)";

}  // namespace zarnzip
