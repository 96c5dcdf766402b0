// Helpers of the frame's tests that start outside programs: small shell-script stand-ins written into
// a private program folder, and a clock that advances by what the code sleeps while letting the
// started program really run for a moment at each sleep.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>

#include "fixtures/tables.h"
#include "os/clock.h"

namespace frame::testing {

// Writes an executable script `name` with the body (after "#!/bin/sh") into folder.
inline void writeScript(const std::string& folder, const std::string& name, const std::string& body) {
  const std::string file = folder + "/" + name;
  fixtures::writeBytes(file, "#!/bin/sh\n" + body + "\n");
  ::chmod(file.c_str(), 0755);
}

// Time as the code under test sees it: each sleep advances it by the time asked and lets a real
// millisecond pass, so a started program gets on while a 30-second wait costs well under a second.
class SteppingClock {
 public:
  SteppingClock() {
    os::setClock(os::ClockFunctions{[this] { return ticks_; }, [] { return os::LocalDateTime{2011, 6, 15, 10}; },
                                    [this](std::int64_t ms) {
                                      ticks_ += ms;
                                      ::usleep(1000);
                                    }});
  }
  ~SteppingClock() { os::resetClock(); }
  SteppingClock(const SteppingClock&) = delete;
  SteppingClock& operator=(const SteppingClock&) = delete;

  std::int64_t elapsedMs() const { return ticks_ - kStart; }

 private:
  static constexpr std::int64_t kStart = 1'000'000;
  std::int64_t ticks_ = kStart;
};

// Waits (really, in short steps, at most about five seconds) until a file exists; whether it does.
inline bool waitForFile(const std::string& hostPath) {
  struct stat st {};
  for (int i = 0; i < 5000; ++i) {
    if (::stat(hostPath.c_str(), &st) == 0 && st.st_size > 0) return true;
    ::usleep(1000);
  }
  return false;
}

// The processes this test process has started and not yet collected (running or ended), read from
// the kernel's list of children of each of our threads.
inline std::set<int> childProcesses() {
  std::set<int> pids;
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return pids;
  while (const dirent* task = ::readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream list(std::string("/proc/self/task/") + task->d_name + "/children");
    for (int pid = 0; list >> pid;) pids.insert(pid);
  }
  ::closedir(tasks);
  return pids;
}

// Ends the children started since `before` was taken and collects them, so a stand-in that would go
// on running (and keep the test runner's output pipe open) does not outlive its test.
inline void endChildrenStartedSince(const std::set<int>& before) {
  for (const int pid : childProcesses()) {
    if (before.count(pid)) continue;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
}

}  // namespace frame::testing
