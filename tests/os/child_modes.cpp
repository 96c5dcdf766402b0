// The test program started again as a child by the process tests: a static initialiser looks at the
// command line before GoogleTest's main runs and, for one of these flags, does its small job and exits.
//   --os-child-echo FILE ARGS...   writes the current folder and each argument to FILE, each ended by
//                                  a NUL byte, and exits 0
//   --os-child-exit N              exits with code N (-1 becomes 255)
//   --os-child-sleep               waits until killed
//   --os-child-input FILE          copies its standard input to FILE and exits 0
//   --os-child-print TEXT N [CODE] writes TEXT N times on its standard output and exits CODE (0)
//   --os-child-held FILE           waits to be let go (os::waitToBeLetGo), then writes "suelto" to
//                                  FILE, or "retirado" when its starter dropped it, with whether the
//                                  variable of the held start is still in its environment; exits 0
//   --os-child-open-exclusive FILE opens FILE exclusively for reading and writing: exits 0, or 3
//                                  when the open is refused
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "os/process.h"
#include "os/share.h"

namespace {

std::vector<std::string> commandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string current;
  for (char c : raw) {
    if (c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return args;
}

int runChildMode() {
  const std::vector<std::string> args = commandLine();
  if (args.size() < 2) return 0;
  const std::string& mode = args[1];
  if (mode == "--os-child-echo" && args.size() >= 3) {
    std::ofstream out(args[2], std::ios::binary);
    char folder[4096] = {};
    if (::getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
    out << folder << '\0';
    for (std::size_t i = 3; i < args.size(); ++i) out << args[i] << '\0';
    out.close();
    ::_exit(0);
  }
  if (mode == "--os-child-input" && args.size() >= 3) {
    std::ofstream out(args[2], std::ios::binary);
    char buffer[4096];
    for (ssize_t got; (got = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) out.write(buffer, got);
    out.close();
    ::_exit(0);
  }
  if (mode == "--os-child-print" && args.size() >= 4) {
    for (int i = std::atoi(args[3].c_str()); i > 0; --i) {
      for (std::size_t done = 0; done < args[2].size();) {
        const ssize_t wrote = ::write(STDOUT_FILENO, args[2].data() + done, args[2].size() - done);
        if (wrote <= 0) ::_exit(9);
        done += static_cast<std::size_t>(wrote);
      }
    }
    ::_exit(args.size() >= 5 ? std::atoi(args[4].c_str()) : 0);
  }
  if (mode == "--os-child-open-exclusive" && args.size() >= 3) {
    const bool opened = os::OpenFile::openHost(args[2], os::AccessMode::ReadWrite, os::ShareMode::Exclusive).has_value();
    ::_exit(opened ? 0 : 3);
  }
  if (mode == "--os-child-exit" && args.size() >= 3) ::_exit(std::atoi(args[2].c_str()));
  if (mode == "--os-child-held" && args.size() >= 3) {
    const bool letGo = os::waitToBeLetGo();
    std::ofstream out(args[2], std::ios::binary);
    out << (letGo ? "suelto" : "retirado") << (std::getenv("ZS_STARTED_HELD") != nullptr ? " con la variable" : "");
    out.close();
    ::_exit(0);
  }
  if (mode == "--os-child-sleep") {
    for (;;) ::pause();
  }
  return 0;
}

[[maybe_unused]] const int kChildMode = runChildMode();

}  // namespace
