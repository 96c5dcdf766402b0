// Starting programs with posix_spawn and waiting for them.
#include "os/process.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "os/ansi_p.h"
#include "os/clock.h"
#include "os/clock_p.h"
#include "os/error.h"
#include "os/error_p.h"
#include "os/folder_reader_p.h"
#include "os/io_p.h"
#include "os/kept_descriptors_p.h"
#include "os/outside_names.h"
#include "os/process_p.h"
#include "os/share_p.h"
#include "os/path.h"
#include "os/path_p.h"

extern char** environ;

namespace os {
namespace {

// A program started held (startProgramHeld) finds the end of its line as this descriptor, named by
// this variable of its environment.
constexpr int kHeldDescriptor = 3;
constexpr const char* kHeldVariable = "ZS_STARTED_HELD";

std::function<void()>& pendingEventsHook() {
  static std::function<void()> hook;
  return hook;
}

// The thread that installed the hook: the window kit's events may only run there. Another thread
// (one that waits for a child of its own while the first keeps the windows alive) runs none.
std::thread::id& pendingEventsThread() {
  static std::thread::id thread;
  return thread;
}

// Exit codes of children collected by isProcessRunning before anyone waited for them.
std::mutex gReapedMutex;
std::map<int, int> gReaped;


bool isExecutableFile(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(host.c_str(), X_OK) == 0;
}

// The program named name in folder: the exact name, else the smallest executable matching it
// case-insensitively.
std::optional<std::string> programIn(const std::string& folder, const std::string& name) {
  if (name.empty()) return std::nullopt;
  const std::string exact = detail::joinPath(folder, name);
  if (isExecutableFile(exact)) return exact;
  detail::FolderReader dir;
  if (!dir.open(folder)) return std::nullopt;
  std::optional<std::string> best;
  const std::string wanted = detail::utf8ToAnsi(name);
  while (const detail::FolderReader::Entry* entry = dir.next()) {
    const std::string candidate = entry->name;
    if (!detail::equalsFolded(detail::utf8ToAnsi(candidate), wanted)) continue;
    if (!isExecutableFile(detail::joinPath(folder, candidate))) continue;
    if (!best || candidate < *best) best = candidate;
  }
  if (!best) return std::nullopt;
  return detail::joinPath(folder, *best);
}

// The collected exit code of a child, or nullopt while it runs; -1 when pid is not our child.
std::optional<int> collect(int pid) {
  {
    std::lock_guard lock(gReapedMutex);
    if (auto found = gReaped.find(pid); found != gReaped.end()) return found->second;
  }
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == pid) {
    std::lock_guard lock(gReapedMutex);
    gReaped[pid] = detail::exitCodeOf(status);
    return gReaped[pid];
  }
  if (result == 0) return std::nullopt;
  // Not our child: running while it can be signalled.
  if (::kill(pid, 0) == 0 || errno == EPERM) return std::nullopt;
  return -1;
}

// An anonymous in-memory file holding bytes, read from its start; -1 (errno left) when it cannot be
// made. Closed on exec: the child gets it only as the copy made onto its standard input.
int inputFile(std::string_view bytes) {
  const int fd = ::memfd_create("input", MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  if (done != bytes.size() || ::lseek(fd, 0, SEEK_SET) != 0) {
    const int err = done != bytes.size() && errno == 0 ? EIO : errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::string> findProgram(std::string_view windowsName) {
  const detail::WinPathParts parts = detail::splitWinPath(windowsName);
  std::string folder;
  if (parts.folder.empty()) {
    folder = runningProgramFolder();
  } else {
    folder = hostPath(parts.folder);
    if (folder.empty()) return std::nullopt;
  }
  return programIn(folder, programFileName(parts.name));
}

namespace {

// Starts a program as startProgram describes; inputFd and outputFd, when not -1, become the child's
// standard input and output. Answers the child's process id, or nullopt (error left).
std::optional<int> spawnProgram(std::string_view program, const std::vector<std::string>& args,
                                std::string_view workingDir, int inputFd, int outputFd, int heldFd = -1) {
  // Which file runs.
  std::string executable;
  bool searchPath = false;
  const bool hasFolder = program.find_first_of("\\/") != std::string_view::npos ||
                         (program.size() >= 2 && program[1] == ':');
  if (hasFolder) {
    executable = hostPath(program);
    if (executable.empty()) return std::nullopt;
    if (!isExecutableFile(executable)) {
      if (auto found = findProgram(program)) executable = *found;
    }
  } else if (auto found = findProgram(program)) {
    executable = *found;
  } else if (programFileName(program) != detail::ansiToUtf8(program)) {
    // A Windows program name ("x.exe") stands for a program of ours: no PATH search for it.
    const std::string wanted = detail::joinPath(runningProgramFolder(), programFileName(program));
    detail::fail(ERROR_FILE_NOT_FOUND, ENOENT, "findProgram", wanted);
    return std::nullopt;
  } else {
    executable = detail::ansiToUtf8(program);
    searchPath = true;
  }

  std::string folder;
  if (!workingDir.empty()) {
    folder = hostPath(workingDir);
    if (folder.empty()) return std::nullopt;
    if (!detail::isFolder(folder)) {
      detail::fail(ERROR_PATH_NOT_FOUND, ENOENT, "chdir", folder);
      return std::nullopt;
    }
  }

  std::vector<char*> argv;
  argv.push_back(executable.data());
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (inputFd >= 0) ::posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  if (outputFd >= 0) ::posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  // A program started held also gets the end of the line it is let go through, as descriptor 3,
  // and the variable that tells it so (waitToBeLetGo).
  std::vector<char*> environment;
  std::string heldVariable;
  char** envp = environ;
  if (heldFd >= 0) {
    ::posix_spawn_file_actions_adddup2(&actions, heldFd, kHeldDescriptor);
    const std::string prefix = std::string(kHeldVariable) + "=";
    heldVariable = prefix + std::to_string(kHeldDescriptor);
    for (char** e = environ; *e != nullptr; ++e) {
      if (!std::string_view(*e).starts_with(prefix)) environment.push_back(*e);
    }
    environment.push_back(heldVariable.data());
    environment.push_back(nullptr);
    envp = environment.data();
  }
  // The program gets standard input, output and error only. Closing the rest before the exec (not
  // at it, as close-on-exec does, after this thread has gone on) means that by the time posix_spawn
  // returns, no lock of ours lives on in the program's copies of our descriptors.
  ::posix_spawn_file_actions_addclosefrom_np(&actions, (heldFd >= 0 ? kHeldDescriptor : STDERR_FILENO) + 1);
  // The program may open the files this process keeps open between its own opens: they are closed
  // before it starts (kept_descriptors.h (3)).
  (void)detail::releaseAllKept();
  pid_t pid = 0;
  int err = 0;
  {
    // posix_spawn returns once the program runs, its copies of our descriptors closed.
    detail::StartingProgram starting;
    err = searchPath ? ::posix_spawnp(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp)
                     : ::posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp);
  }
  ::posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    detail::fail(err == ENOENT ? ERROR_FILE_NOT_FOUND : errorCodeFromErrno(err), err, "posix_spawn",
                 executable);
    return std::nullopt;
  }
  return static_cast<int>(pid);
}

}  // namespace

std::optional<ProgramRun> startProgram(std::string_view program, const std::vector<std::string>& args,
                                       bool wait, std::string_view workingDir,
                                       std::optional<std::string_view> standardInput) {
  int input = -1;
  if (standardInput) {
    input = inputFile(*standardInput);
    if (input < 0) {
      detail::fail(errorCodeFromErrno(errno), errno, "memfd_create", std::string(program));
      return std::nullopt;
    }
  }
  const std::optional<int> pid = spawnProgram(program, args, workingDir, input, -1);
  if (input >= 0) ::close(input);
  if (!pid) return std::nullopt;

  ProgramRun run;
  run.pid = *pid;
  if (wait) run.exitCode = waitForProcess(*pid, -1);
  detail::succeed();
  return run;
}

HeldProgram::HeldProgram(HeldProgram&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), line_(std::exchange(other.line_, -1)) {}

HeldProgram& HeldProgram::operator=(HeldProgram&& other) noexcept {
  if (this != &other) {
    drop();
    pid_ = std::exchange(other.pid_, 0);
    line_ = std::exchange(other.line_, -1);
  }
  return *this;
}

HeldProgram::~HeldProgram() { drop(); }

void HeldProgram::drop() {
  if (line_ >= 0) ::close(std::exchange(line_, -1));
}

bool HeldProgram::letGo() {
  if (line_ < 0) return detail::fail(ERROR_INVALID_PARAMETER, EBADF, "send", "held program");
  const char go = 'g';
  ssize_t sent;
  do {
    sent = ::send(line_, &go, 1, MSG_NOSIGNAL);  // a program that ended meanwhile is no signal to us
  } while (sent < 0 && errno == EINTR);
  const int err = errno;
  ::close(std::exchange(line_, -1));
  if (sent != 1) return detail::failErrno(err, "send", "held program");
  detail::succeed();
  return true;
}

std::optional<HeldProgram> startProgramHeld(std::string_view program, const std::vector<std::string>& args,
                                            std::string_view workingDir) {
  int ends[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    detail::fail(errorCodeFromErrno(errno), errno, "socketpair", std::string(program));
    return std::nullopt;
  }
  const std::optional<int> pid = spawnProgram(program, args, workingDir, -1, -1, ends[1]);
  ::close(ends[1]);  // the program holds its own end
  if (!pid) {
    ::close(ends[0]);
    return std::nullopt;
  }
  HeldProgram held;
  held.pid_ = *pid;
  held.line_ = ends[0];
  detail::succeed();
  return held;
}

bool waitToBeLetGo() {
  const char* named = std::getenv(kHeldVariable);
  if (named == nullptr) return true;
  const int line = std::atoi(named);
  ::unsetenv(kHeldVariable);  // not for the programs this one starts
  char got = 0;
  ssize_t read;
  do {
    read = ::read(line, &got, 1);
  } while (read < 0 && errno == EINTR);
  ::close(line);
  return read == 1 && got == 'g';
}

std::optional<std::string> readProgramOutput(std::string_view program, const std::vector<std::string>& args,
                                             std::int64_t timeoutMs) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    detail::fail(errorCodeFromErrno(errno), errno, "pipe2", std::string(program));
    return std::nullopt;
  }
  const std::optional<int> pid = spawnProgram(program, args, {}, -1, ends[1]);
  ::close(ends[1]);  // the child holds its own copy: the pipe ends when the child closes it
  if (!pid) {
    ::close(ends[0]);
    return std::nullopt;
  }

  // The output is read while the program runs, so that a program writing more than a pipe holds
  // is never left blocked on a full pipe. The wait on the pipe is real time, so it is measured on the
  // system's steady clock whatever clock a test installed.
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  const auto elapsedMs = [&start] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  bool open = true;
  while (open) {
    const std::int64_t left = timeoutMs - elapsedMs();
    if (left <= 0) break;
    pollfd ready{ends[0], POLLIN, 0};
    const int result = ::poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left, 50)));
    if (result < 0 && errno != EINTR) break;
    if (result > 0) {
      char buffer[4096];
      const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
      if (got > 0) output.append(buffer, static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR) open = false;
    }
    runPendingEvents();
  }
  ::close(ends[0]);

  const std::int64_t left = std::max<std::int64_t>(0, timeoutMs - elapsedMs());
  std::optional<int> code = open ? std::nullopt : waitForProcess(*pid, left);
  if (!code) {
    ::kill(*pid, SIGKILL);
    (void)waitForProcess(*pid, -1);
    return std::nullopt;
  }
  if (*code != 0) return std::nullopt;
  detail::succeed();
  return output;
}

int currentProcessId() { return static_cast<int>(::getpid()); }

bool isProcessRunning(int pid) {
  if (pid <= 0) return false;
  return !collect(pid).has_value();
}

namespace {

// Waits up to ms for the child to end, waking the moment it does: on the system's clocks the wait
// blocks on a descriptor of the process, so the end of a child is noticed at once rather than at the
// next poll. Otherwise (a test clock, or a system without process descriptors) it sleeps through
// the clock.
void pauseForChild(int pid, std::int64_t ms) {
#ifdef SYS_pidfd_open
  if (detail::systemClockInUse()) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
      pollfd ready{fd, POLLIN, 0};
      int result;
      do {
        result = ::poll(&ready, 1, static_cast<int>(ms));
      } while (result < 0 && errno == EINTR);
      ::close(fd);
      return;
    }
  }
#endif
  sleepMs(ms);
}

}  // namespace

std::optional<int> waitForProcess(int pid, std::int64_t timeoutMs) {
  const std::int64_t start = ticks();
  std::int64_t interval = 1;
  for (;;) {
    if (std::optional<int> code = collect(pid)) {
      std::lock_guard lock(gReapedMutex);
      gReaped.erase(pid);  // read once: the id may be given to another process later
      return code;
    }
    if (timeoutMs >= 0 && ticks() - start >= timeoutMs) return std::nullopt;
    runPendingEvents();
    std::int64_t pause = interval;
    if (timeoutMs >= 0) pause = std::min(pause, std::max<std::int64_t>(1, timeoutMs - (ticks() - start)));
    pauseForChild(pid, pause);
    interval = std::min<std::int64_t>(interval * 2, 50);
  }
}

void setPendingEventsHook(std::function<void()> hook) {
  pendingEventsHook() = std::move(hook);
  pendingEventsThread() = std::this_thread::get_id();
}

void runPendingEvents() {
  if (std::this_thread::get_id() != pendingEventsThread()) return;
  if (const std::function<void()>& hook = pendingEventsHook()) hook();
}

void runPendingEventsPaced() {
  static std::atomic<std::int64_t> last{INT64_MIN};
  const std::int64_t now = ticks();
  std::int64_t before = last.load();
  // A clock set back (a test clock installed afresh) counts as time passed.
  if (before != INT64_MIN && now >= before && now - before < kEventsPaceMs) return;
  if (!last.compare_exchange_strong(before, now)) return;
  runPendingEvents();
}

namespace detail {

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

}  // namespace detail

}  // namespace os
