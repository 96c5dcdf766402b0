// The zip program's work done inside vaultcopy: the framework's drive of the program (frame/zip_drive.h)
// given a runner that reads the same arguments and input the program would and does what the
// program does, through the program's own code (outside/zarnzip), in the calling thread.
//
// A backup packs an archive per company item, several at once; starting the program for each cost
// more processor time than the packing itself (loading and relocating its libraries each time). The
// archives made are the same: the same entries in the same order, the same compression, the same
// encryption under a password. As with the program, the caller judges the work by what it leaves (an
// archive missing a file, an unpacked file missing or short), never by an answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace backup {

// What the program would do with these arguments and this standard input; its exit code (0 done,
// 1 failed, 2 a wrong command line). Safe to call from several threads at once, each for its own
// archive. Nothing escapes it: a failure of any kind is exit code 1.
int runZipInProcess(const std::vector<std::string>& args, std::string_view input);

// Makes the framework's zip routines (_ZIPFILES, _UNZIPFILES) run in this process from now on.
void useInProcessZip();

}  // namespace backup
