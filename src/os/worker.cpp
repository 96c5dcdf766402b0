// Workers forked from this process (see worker.h).
#include "os/worker.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "os/error.h"
#include "os/error_p.h"
#include "os/folder_listings_p.h"
#include "os/folder_reader_p.h"
#include "os/path.h"
#include "os/process.h"
#include "os/process_p.h"
#include "os/io_p.h"
#include "os/ordered_runner.h"
#include "os/share_p.h"
#include "os/sync_batch_p.h"
#include "os/syscall.h"
#include "os/worker_heap.h"

namespace os {
namespace {

std::atomic<bool> g_inWorker{false};
std::atomic<unsigned> g_forkGeneration{0};

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = syscalls().send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return detail::failErrno(errno, "send", "worker channel");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// 1 read whole, 0 at the other end's close before anything was read, -1 on an error.
int readAll(int fd, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::recv(fd, data + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      detail::failErrno(errno, "recv", "worker channel");
      return -1;
    }
    if (n == 0) {
      if (done == 0) return 0;
      detail::fail(ERROR_GEN_FAILURE, 0, "recv", "worker channel", "the message was cut short");
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  return 1;
}

// Every connection the worker inherited but its own channel (the screen's among them) is replaced by
// the null device: what the worker might write there reaches nobody, and the parent's conversations
// are left to the parent.
bool dropInheritedConnections(int channelFd) {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return false;
  std::vector<int> candidates;
  if (detail::FolderReader fds; fds.open("/proc/self/fd")) {
    while (const detail::FolderReader::Entry* entry = fds.next()) {
      char* end = nullptr;
      const long fd = std::strtol(entry->name, &end, 10);
      if (end != entry->name && *end == '\0' && fd != fds.descriptor()) candidates.push_back(static_cast<int>(fd));
    }
  } else {
    // Without /proc every descriptor number the process may hold is asked.
    rlimit limit{};
    const rlim_t most = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min<rlim_t>(limit.rlim_cur, 65536) : 1024;
    for (int fd = 3; static_cast<rlim_t>(fd) < most; ++fd) candidates.push_back(fd);
  }
  bool ok = true;
  for (const int fd : candidates) {
    struct stat st {};
    if (fd == channelFd || fd == null || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    ok = ::dup3(null, fd, O_CLOEXEC) == fd && ok;
  }
  ::close(null);
  return ok;
}

[[noreturn]] void runWorker(const std::function<int(WorkerChannel&)>& work, int fd, pid_t parent) {
  // A worker does not outlive its parent: a run that was stopped leaves nobody writing behind it.
  (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(kWorkerOrphaned);
  g_inWorker.store(true, std::memory_order_relaxed);
  g_forkGeneration.fetch_add(1, std::memory_order_relaxed);
  // What the worker allocates from here on is kept off its parent's pages.
  detail::startWorkerHeap();
  // The syncs the parent noted before the fork are the parent's to make.
  detail::abandonNotedSyncs();
  // A worker that could not let go of its parent's connections does nothing.
  if (!dropInheritedConnections(fd)) ::_exit(kWorkerThrew);
  // Whatever ends the worker's work without an answer ends the worker, never in a window of its own.
  std::set_terminate([] { ::_exit(kWorkerThrew); });
  setPendingEventsHook({});
  int code = kWorkerThrew;
  {
    WorkerChannel channel(fd);
    try {
      code = work(channel);
    } catch (...) {
      code = kWorkerThrew;
    }
    std::fflush(nullptr);
  }
  // Nothing of the parent's is torn down here: its tables, windows and files are the parent's.
  ::_exit(code);
}

// The folders refuseWritesIn keeps, as host paths, and the calls the refusal passes the others to.
// Never destroyed: a destructor to run at exit would be registered when a worker first asks, and
// that registration takes a block of the C allocator, whose first such block in a worker gathers up
// every small block the parent had freed, writing into pages the worker would otherwise share.
std::vector<std::string>& refusedFolders() {
  static auto* folders = new std::vector<std::string>;
  return *folders;
}
Syscalls& passedTo() {
  static Syscalls calls = defaultSyscalls();
  return calls;
}

bool isRefusedFolder(std::string_view folder) {
  const std::vector<std::string>& folders = refusedFolders();
  return std::find(folders.begin(), folders.end(), folder) != folders.end();
}
bool isRefusedFile(const char* path) { return path != nullptr && isRefusedFolder(detail::parentFolder(path)); }

// The folders that exist of these Windows paths, as host paths.
std::vector<std::string> hostFolders(const std::vector<std::string>& folders) {
  std::vector<std::string> hosts;
  for (const std::string& folder : folders) {
    if (std::string host = hostPath(folder); !host.empty()) hosts.push_back(std::move(host));
  }
  return hosts;
}

int refuse() {
  errno = EACCES;
  return -1;
}

int openRefusing(const char* path, int flags, mode_t mode) {
  // An unnamed file is made in its folder.
  if ((flags & O_TMPFILE) == O_TMPFILE) return isRefusedFolder(path) ? refuse() : passedTo().open(path, flags, mode);
  if (!isRefusedFile(path) || (flags & O_ACCMODE) == O_RDONLY) return passedTo().open(path, flags, mode);
  if ((flags & (O_CREAT | O_TRUNC)) != 0) return refuse();
  // A table opened to be shared is opened read-write even to be read: it is opened to be read only,
  // and what would be written through it fails.
  return passedTo().open(path, (flags & ~O_ACCMODE) | O_RDONLY, mode);
}
int renameRefusing(const char* from, const char* to) {
  return isRefusedFile(from) || isRefusedFile(to) ? refuse() : passedTo().rename(from, to);
}
int unlinkRefusing(const char* path) { return isRefusedFile(path) ? refuse() : passedTo().unlink(path); }
int linkatRefusing(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return toDir == AT_FDCWD && isRefusedFile(to) ? refuse() : passedTo().linkat(fromDir, from, toDir, to, flags);
}

}  // namespace

namespace detail {
bool writesRefusedFor(const std::string& hostPath) { return isRefusedFile(hostPath.c_str()); }
}  // namespace detail

WorkerChannel::~WorkerChannel() {
  if (fd_ < 0) return;
  (void)flush();
  ::close(fd_);
}

namespace {

// Above this a message is sent by itself rather than copied behind the words before it.
constexpr std::size_t kJoinedBytes = 64 * 1024;

// True (error left) when the message may not be sent.
bool refusedForSending(std::string_view message, bool broken) {
  if (broken) {
    detail::fail(ERROR_GEN_FAILURE, EPIPE, "send", "worker channel", "the channel is broken");
    return true;
  }
  if (message.size() > kMaxWorkerMessage) {
    detail::fail(ERROR_INVALID_PARAMETER, EMSGSIZE, "send", "worker channel", "the message is too large");
    return true;
  }
  return false;
}

void appendHeader(std::string& out, std::size_t bytes) {
  const std::uint32_t size = static_cast<std::uint32_t>(bytes);
  char header[sizeof size];
  std::memcpy(header, &size, sizeof size);
  out.append(header, sizeof header);
}

}  // namespace

bool WorkerChannel::queue(std::string_view message) {
  if (refusedForSending(message, broken_)) return false;
  appendHeader(queued_, message.size());
  queued_.append(message);
  detail::succeed();
  return true;
}

bool WorkerChannel::flush() {
  if (queued_.empty()) {
    detail::succeed();
    return true;
  }
  const bool sent = writeAll(fd_, queued_.data(), queued_.size());
  queued_.clear();
  if (sent) detail::succeed();
  return sent;
}

bool WorkerChannel::send(std::string_view message) {
  if (refusedForSending(message, broken_)) return false;
  // A word of the common size goes with its header, and the words queued before it, in one send: one
  // call, and the other end wakes once for them all. A large message is not copied for that.
  if (message.size() <= kJoinedBytes) {
    appendHeader(queued_, message.size());
    queued_.append(message);
    return flush();
  }
  std::string header;
  appendHeader(header, message.size());
  if (!flush() || !writeAll(fd_, header.data(), header.size()) || !writeAll(fd_, message.data(), message.size())) {
    return false;
  }
  detail::succeed();
  return true;
}

int WorkerChannel::take(char* data, std::size_t size) {
  // Up to this much is read at once: a burst of meter words, or the start of a large message.
  constexpr std::size_t kReadChunk = 64 * 1024;
  std::size_t done = 0;
  while (done < size) {
    if (taken_ < read_.size()) {
      const std::size_t n = std::min(size - done, read_.size() - taken_);
      std::memcpy(data + done, read_.data() + taken_, n);
      taken_ += n;
      done += n;
      continue;
    }
    read_.clear();
    taken_ = 0;
    polledReady_ = false;  // what the poll saw is being read now
    // The rest of a large message goes straight to its place, as one read of its own would.
    if (size - done >= kReadChunk) {
      const int whole = readAll(fd_, data + done, size - done);
      if (whole == 0 && done > 0) {
        detail::fail(ERROR_GEN_FAILURE, 0, "recv", "worker channel", "the message was cut short");
        return -1;
      }
      return whole;
    }
    read_.resize(kReadChunk);
    ssize_t n = 0;
    do {
      n = ::recv(fd_, read_.data(), read_.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      read_.clear();
      detail::failErrno(errno, "recv", "worker channel");
      return -1;
    }
    read_.resize(static_cast<std::size_t>(n));
    if (n == 0) {
      if (done == 0) return 0;
      detail::fail(ERROR_GEN_FAILURE, 0, "recv", "worker channel", "the message was cut short");
      return -1;
    }
  }
  return 1;
}

bool WorkerChannel::receive(std::string& message) {
  std::uint32_t size = 0;
  char header[sizeof size];
  if (broken_) return detail::fail(ERROR_GEN_FAILURE, 0, "recv", "worker channel", "the channel is broken");
  // What this end queued is what the other end may be waiting on before it answers.
  if (!flush()) return false;
  if (take(header, sizeof header) != 1) return false;
  std::memcpy(&size, header, sizeof size);
  if (size > kMaxWorkerMessage) {
    // The other end sends no such message: what follows cannot be read as messages any more, and
    // the other end learns at its next word that nobody listens.
    broken_ = true;
    read_.clear();
    taken_ = 0;
    (void)::shutdown(fd_, SHUT_RDWR);
    detail::fail(ERROR_GEN_FAILURE, EMSGSIZE, "recv", "worker channel", "a message header announces too many bytes");
    return false;
  }
  message.resize(size);
  if (size > 0 && take(message.data(), size) != 1) return false;
  detail::succeed();
  return true;
}

void WorkerChannel::closeSending() {
  (void)flush();
  (void)::shutdown(fd_, SHUT_WR);
}

Worker::~Worker() {
  if (!collected_) (void)kill();
}

int Worker::wait() {
  if (collected_) return status_;
  int status = 0;
  pid_t waited = -1;
  do {
    waited = ::waitpid(pid_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  collected_ = true;
  // A worker that cannot be waited for (collected elsewhere) tells nothing of how it ended: 255.
  status_ = waited < 0 ? 255 : detail::exitCodeOf(status);
  return status_;
}

int Worker::kill() {
  if (!collected_) (void)::kill(pid_, SIGKILL);
  return wait();
}

namespace {

// The ranges left out of the workers now (whole pages), and what names them before each fork.
std::vector<std::pair<void*, std::size_t>>& keptOut() {
  static std::vector<std::pair<void*, std::size_t>> ranges;
  return ranges;
}

std::function<void()>& beforeFork() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void keepOutOfWorkers(const std::vector<std::pair<const void*, std::size_t>>& ranges) {
  for (const auto& [at, bytes] : keptOut()) (void)::madvise(at, bytes, MADV_DOFORK);
  keptOut().clear();
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  for (const auto& [at, bytes] : ranges) {
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t from = (start + page - 1) / page * page;
    const std::uintptr_t to = (start + bytes) / page * page;
    if (to <= from) continue;
    void* first = reinterpret_cast<void*>(from);
    if (::madvise(first, to - from, MADV_DONTFORK) == 0) keptOut().emplace_back(first, to - from);
  }
}

void setBeforeWorkerFork(std::function<void()> hook) { beforeFork() = std::move(hook); }

std::unique_ptr<Worker> startWorker(const std::function<int(WorkerChannel&)>& work) {
  // A fork copies only the thread that makes it: whatever a helper thread held at that moment (the
  // allocator's lock, a table's) would stay held in the worker for good. No worker is made while a
  // helper of an ordered runner is alive.
  if (OrderedRunner::liveHelpers() != 0) {
    detail::failErrno(EBUSY, "fork", "worker: helper threads are running");
    return nullptr;
  }
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    detail::failErrno(errno, "socketpair", "worker channel");
    return nullptr;
  }
  // What this process has buffered for its output is written once, by itself.
  std::fflush(nullptr);
  if (beforeFork()) beforeFork()();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    detail::failErrno(errno, "fork", "worker");
    ::close(fds[0]);
    ::close(fds[1]);
    return nullptr;
  }
  if (pid == 0) {
    ::close(fds[0]);
    runWorker(work, fds[1], parent);
  }
  ::close(fds[1]);
  detail::succeed();
  return std::make_unique<Worker>(pid, fds[0]);
}

bool inWorker() { return g_inWorker.load(std::memory_order_relaxed); }

void leaveLastWork() { detail::forgetListings(); }

unsigned forkGeneration() { return g_forkGeneration.load(std::memory_order_relaxed); }

void refuseWritesIn(const std::vector<std::string>& folders) {
  for (std::string& host : hostFolders(folders)) refusedFolders().push_back(std::move(host));
  detail::noteWritesMayBeRefused();
  Syscalls& calls = syscalls();
  if (calls.open == openRefusing) return;
  passedTo() = calls;
  calls.open = openRefusing;
  calls.rename = renameRefusing;
  calls.unlink = unlinkRefusing;
  calls.linkat = linkatRefusing;
}

void readBesideOtherWorkers(const std::vector<std::string>& folders) { detail::readBesideWorkers(hostFolders(folders)); }

std::optional<std::size_t> waitForChannel(std::span<WorkerChannel* const> channels,
                                          std::optional<std::chrono::milliseconds> timeout) {
  // A message already read answers before any word still in the descriptors, and a channel the
  // last poll found readable before a new poll.
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (channels[i]->hasWaiting()) return i;
  }
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (channels[i]->polledReady_) return i;
  }
  std::vector<pollfd> polled;
  polled.reserve(channels.size());
  for (WorkerChannel* channel : channels) polled.push_back(pollfd{channel->fd(), POLLIN, 0});
  const int wait = timeout ? static_cast<int>(timeout->count()) : -1;
  for (;;) {
    const int n = syscalls().poll(polled.data(), polled.size(), wait);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    break;
  }
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < polled.size(); ++i) {
    if (polled[i].revents == 0) continue;
    channels[i]->polledReady_ = true;
    if (!first) first = i;
  }
  return first;
}

}  // namespace os
