// The read-only view of a file (contract in read_mapping.h).
//
// A copy out of the view runs under a guard: a bus error raised while it runs (the file was cut
// below the bytes it reads) jumps back to the copy, which answers false. The handler is installed
// once, with the first view; a bus error anywhere else goes to the handler that was there before,
// or ends the process as it would have.
#include "os/read_mapping.h"

#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "os/error_p.h"
#include "os/syscall.h"

namespace os {

namespace {

// The guard of the copy running on this thread (the handler runs on the thread that faulted).
// Initial-exec so the handler reads it without any call the signal could interrupt.
thread_local sigjmp_buf* tGuard __attribute__((tls_model("initial-exec"))) = nullptr;

struct sigaction gPrevious {};

void onBusError(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = tGuard) {
    tGuard = nullptr;
    siglongjmp(*jump, 1);
  }
  if ((gPrevious.sa_flags & SA_SIGINFO) != 0 && gPrevious.sa_sigaction != nullptr) {
    gPrevious.sa_sigaction(signal, info, context);
    return;
  }
  if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(signal);
    return;
  }
  ::signal(SIGBUS, SIG_DFL);
  ::raise(SIGBUS);  // not during a copy: the error it always was
}

void installHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    // Not blocked while it runs, so the jump out of it leaves the signal unblocked.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPrevious);
  });
}

// Views parked with their descriptors (contract (6)): a few at a time, looked up by descriptor.
struct Parked {
  int fd;
  std::string hostPath;
  std::pair<std::uint64_t, std::uint64_t> identity;  // the file's device and inode
  ReadMapping view;
};
std::mutex gParkedMutex;
std::vector<Parked>& parkedViews() {
  static std::vector<Parked>* parked = new std::vector<Parked>;  // never destroyed: closes run while exiting
  return *parked;
}
// How many are parked: a close with none parked (nearly every close) takes no lock.
std::atomic<int> gParkedCount{0};

}  // namespace

void ReadMapping::park(const OpenFile& file, ReadMapping view) {
  if (file.descriptor() < 0 || view.base_ == nullptr || file.identity().second == 0) return;
  ReadMapping older;  // let go outside the lock
  std::lock_guard lock(gParkedMutex);
  std::vector<Parked>& parked = parkedViews();
  for (Parked& p : parked) {
    if (p.fd == file.descriptor()) {
      older = std::exchange(p.view, std::move(view));
      p.hostPath = file.hostPath();
      p.identity = file.identity();
      return;
    }
  }
  parked.push_back(Parked{file.descriptor(), file.hostPath(), file.identity(), std::move(view)});
  gParkedCount.fetch_add(1, std::memory_order_release);
}

std::optional<ReadMapping> ReadMapping::take(const OpenFile& file, std::int64_t length) {
  if (gParkedCount.load(std::memory_order_acquire) == 0 || !allowed()) return std::nullopt;
  ReadMapping found;
  {
    std::lock_guard lock(gParkedMutex);
    std::vector<Parked>& parked = parkedViews();
    for (auto it = parked.begin(); it != parked.end(); ++it) {
      if (it->fd != file.descriptor()) continue;
      // Another file behind the same descriptor number is another open: its view is not this file's.
      const bool same = it->hostPath == file.hostPath() && it->identity == file.identity();
      found = std::move(it->view);
      parked.erase(it);
      gParkedCount.fetch_sub(1, std::memory_order_release);
      if (!same) return std::nullopt;
      break;
    }
  }
  if (found.base_ == nullptr || found.length_ != length) return std::nullopt;  // goes here, outside the lock
  return found;
}

void ReadMapping::dropParked(int fd) {
  if (gParkedCount.load(std::memory_order_acquire) == 0) return;
  ReadMapping found;  // let go outside the lock, before the caller closes fd
  std::lock_guard lock(gParkedMutex);
  std::vector<Parked>& parked = parkedViews();
  for (auto it = parked.begin(); it != parked.end(); ++it) {
    if (it->fd != fd) continue;
    found = std::move(it->view);
    parked.erase(it);
    gParkedCount.fetch_sub(1, std::memory_order_release);
    return;
  }
}

bool ReadMapping::allowed() { return syscalls().pread == defaultSyscalls().pread; }

std::optional<ReadMapping> ReadMapping::map(const OpenFile& file, std::int64_t length) {
  if (!allowed()) return std::nullopt;  // contract (3)
  if (length <= 0 || file.descriptor() < 0) return std::nullopt;
  void* base = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, file.descriptor(), 0);
  if (base == MAP_FAILED) {
    detail::failErrno(errno, "mmap", file.hostPath());
    return std::nullopt;
  }
  installHandler();
  detail::succeed();
  return ReadMapping(static_cast<const char*>(base), length, file.hostPath());
}

bool ReadMapping::grow(std::int64_t length) {
  if (base_ == nullptr || length < length_) return false;
  if (length == length_) return true;
  // The pages shown so far move with the mapping wherever the system puts it.
  void* base = ::mremap(const_cast<char*>(base_), static_cast<std::size_t>(length_), static_cast<std::size_t>(length),
                        MREMAP_MAYMOVE);
  if (base == MAP_FAILED) return detail::failErrno(errno, "mremap", hostPath_);
  base_ = static_cast<const char*>(base);
  length_ = length;
  detail::succeed();
  return true;
}

ReadMapping::ReadMapping(const char* base, std::int64_t length, std::string hostPath)
    : base_(base), length_(length), hostPath_(std::move(hostPath)) {}

ReadMapping::ReadMapping(ReadMapping&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      hostPath_(std::move(other.hostPath_)) {}

ReadMapping& ReadMapping::operator=(ReadMapping&& other) noexcept {
  if (this != &other) {
    release();
    base_ = std::exchange(other.base_, nullptr);
    length_ = std::exchange(other.length_, 0);
    hostPath_ = std::move(other.hostPath_);
  }
  return *this;
}

ReadMapping::~ReadMapping() { release(); }

void ReadMapping::release() {
  if (base_ != nullptr) ::munmap(const_cast<char*>(base_), static_cast<std::size_t>(length_));
  base_ = nullptr;
  length_ = 0;
}

bool ReadMapping::copy(std::int64_t offset, char* out, std::size_t size) const {
  sigjmp_buf jump;
  if (sigsetjmp(jump, 0) != 0) {  // contract (2): the handler came back here
    tGuard = nullptr;
    return detail::failErrno(EIO, "read", hostPath_);
  }
  tGuard = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);  // the copy stays inside the guard
  std::memcpy(out, base_ + offset, size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tGuard = nullptr;
  detail::succeed();
  return true;
}

void ReadMapping::prefetch(std::int64_t offset, std::size_t size) const {
  constexpr std::size_t kLine = 64;
  const char* const end = base_ + offset + size;
  for (const char* line = base_ + offset; line < end; line += kLine) __builtin_prefetch(line);
  __builtin_prefetch(end - 1);  // the last line, when the bytes do not start on a line
}

}  // namespace os
