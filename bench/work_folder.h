// The temporary folder of a table benchmark and the run that removes it. The folder is removed by the
// program's main() before it returns, never from an exit handler: the file layer keeps state per
// thread that the end of the process destroys before any exit handler or static destructor runs, so
// no file routine may be called from those.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "dbf/workarea.h"
#include "os/file.h"

namespace bench {

inline std::string*& workFolderSlot() {
  static std::string* folder = nullptr;
  return folder;
}

// The folder, made from the mkdtemp pattern on first use.
inline const std::string& workFolder(const char* pattern) {
  std::string*& folder = workFolderSlot();
  if (folder == nullptr) {
    auto* made = new std::string(pattern);
    if (::mkdtemp(made->data()) == nullptr) std::abort();
    folder = made;
  }
  return *folder;
}

// Runs the benchmarks asked for, closes the tables and removes the folder.
inline int runBenchmarksAndRemoveWorkFolder(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  dbf::resetWorkAreas();
  if (std::string* folder = workFolderSlot()) (void)os::removeTree(*folder);
  return 0;
}

}  // namespace bench
