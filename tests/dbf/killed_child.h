// The harness of the kill-at-every-write tests: a change runs in a forked child that the os/ fault
// hook kills at its nth change of a file, and tells the parent through a pipe, one byte each, how
// many of its commits returned before that.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <utility>

namespace dbftest {

// Told to the change: call committed() after each commit that returned.
class CommitReport {
 public:
  explicit CommitReport(int fd) : fd_(fd) {}
  void committed() const {
    const char c = 'c';
    if (::write(fd_, &c, 1) != 1) ::_exit(3);
  }

 private:
  int fd_;
};

// Runs `child` in a forked process (it opens what it changes, arms os::killAtNthChange and makes its
// change; false when the change failed). Answers whether the child was killed, and how many commits it
// reported; a child that was not killed must have ended its change well.
inline std::pair<bool, int> runInKilledChild(const std::function<bool(const CommitReport&)>& child) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::_exit(child(CommitReport(fds[1])) ? 0 : 2);
  }
  ::close(fds[1]);
  int commits = 0;
  char c;
  while (::read(fds[0], &c, 1) == 1) ++commits;
  ::close(fds[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    return {true, commits};
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the change failed without a crash";
  return {false, commits};
}

}  // namespace dbftest
