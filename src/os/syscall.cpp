// The syscall table and the planned failures of tests.
#include "os/syscall.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "os/folder_listings_p.h"
#include "os/io_p.h"

namespace os {
namespace {

// The calls that may make, rename or erase a name tell the kept folder listings once they have
// (lookup scopes then answer with the change without reading the change notices).
int systemOpen(const char* path, int flags, mode_t mode) {
  const int fd = ::open(path, flags, mode);
  // An open with O_CREAT gives no sign whether it made the file or found it, so the name is noted
  // in both cases. Noting only after success keeps the errno of a failed open as the system left
  // it.
  if (fd >= 0 && (flags & O_CREAT) != 0) detail::noteOwnNameChange(path, true);
  return fd;
}
int systemRename(const char* from, const char* to) {
  const int result = ::rename(from, to);
  // A rename changes two names: the flag false tells that the old one is gone, true that the new
  // one is there.
  if (result == 0) {
    detail::noteOwnNameChange(from, false);
    detail::noteOwnNameChange(to, true);
  }
  return result;
}
int systemUnlink(const char* path) {
  const int result = ::unlink(path);
  if (result == 0) detail::noteOwnNameChange(path, false);
  return result;
}
int systemLinkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  const int result = ::linkat(fromDir, from, toDir, to, flags);
  if (result == 0) {
    // Only a target relative to the working directory is a path that can be passed on. A name
    // relative to another open folder lacks that folder's path, so just the fact of a change is
    // told.
    if (toDir == AT_FDCWD) detail::noteOwnNameChange(to, true);
    else detail::noteNameChange();
  }
  return result;
}

int systemRenameat(int fromDir, const char* from, int toDir, const char* to) {
  const int result = ::renameat(fromDir, from, toDir, to);
  if (result == 0) detail::noteNameChange();
  return result;
}

int systemFstat(int fd, struct stat* st) { return ::fstat(fd, st); }
ssize_t systemCopyRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) {
  return ::copy_file_range(from, fromOffset, to, toOffset, size, 0);
}
int systemStat(const char* path, struct stat* st) { return ::stat(path, st); }
// fcntl takes variable arguments, so its address does not fit the table's entry; this wrapper
// gives it the fixed signature.
int systemLock(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

// Entries go by position and must follow the order of the fields in Syscalls. close, fsync and
// syncfs share one signature, so swapping two of them would still compile.
const Syscalls kSystem = {systemOpen, ::close,     ::pread,  ::pwrite, ::fsync,
                          ::ftruncate, systemRename, systemUnlink, ::syncfs, systemFstat, ::read, ::poll, systemStat,
                          systemLinkat, systemCopyRange, systemLock, systemRenameat, ::send};

// The counts are atomic: helper threads (copies made side by side) go through the table at once.
struct FailurePlan {
  std::atomic<int> calls = 0;  // calls of this kind since the plan was made
  // Unlike the count, the fields from here on are plain ints: set a plan before other threads
  // start making calls.
  int firstFail = 0;  // 1-based number of the first call that fails; 0 = none planned
  int lastFail = 0;   // number of the last call that fails
  int err = 0;        // errno the failing calls leave
};

// Equals the number of SyscallKind values, which index gPlans. A kind added to the enum needs this
// raised, or its plan lies beyond the array's end.
constexpr std::size_t kKinds = 16;
std::array<FailurePlan, kKinds> gPlans;
// A copy, so that replacing entries leaves kSystem whole for the counting wrappers and for
// resetSyscalls.
Syscalls gTable = kSystem;

std::atomic<int> gChangeCalls = 0;  // calls that change a file since counting started
int gKillAt = 0;       // the change call that kills the process; 0 = none

// Counts the call and answers true when it is one the plan makes fail (errno already set).
bool planFails(SyscallKind kind) {
  if (kind == SyscallKind::Pwrite || kind == SyscallKind::Ftruncate || kind == SyscallKind::Rename ||
      kind == SyscallKind::Unlink || kind == SyscallKind::Linkat) {
    // The count is raised before it is compared, so it starts at 1 and a gKillAt of 0 matches no
    // call. With 3, two changes reach the system and the process dies before the third is made.
    if (++gChangeCalls == gKillAt) ::kill(::getpid(), SIGKILL);
  }
  FailurePlan& plan = gPlans[static_cast<std::size_t>(kind)];
  const int number = ++plan.calls;
  // With firstFail 2 and lastFail 4, call 1 goes through, calls 2 to 4 fail and call 5 goes
  // through again. Failed calls are counted too, which is what ends the run of failures.
  if (plan.firstFail == 0 || number < plan.firstFail || number > plan.lastFail) return false;
  errno = plan.err;
  return true;
}

int countedOpen(const char* path, int flags, mode_t mode) {
  // The real call goes through kSystem, not gTable, whose entry may be this very wrapper and would
  // call itself without end. The name-change notes of systemOpen are kept this way as well.
  return planFails(SyscallKind::Open) ? -1 : kSystem.open(path, flags, mode);
}
int countedClose(int fd) {
  if (planFails(SyscallKind::Close)) {
    ::close(fd);  // a failed close still releases the descriptor on Linux
    // The real close may have changed errno, so the planned value is set once more.
    errno = gPlans[static_cast<std::size_t>(SyscallKind::Close)].err;
    return -1;
  }
  return kSystem.close(fd);
}
ssize_t countedPread(int fd, void* buffer, size_t size, off_t offset) {
  return planFails(SyscallKind::Pread) ? -1 : kSystem.pread(fd, buffer, size, offset);
}
ssize_t countedPwrite(int fd, const void* buffer, size_t size, off_t offset) {
  return planFails(SyscallKind::Pwrite) ? -1 : kSystem.pwrite(fd, buffer, size, offset);
}
int countedFsync(int fd) { return planFails(SyscallKind::Fsync) ? -1 : kSystem.fsync(fd); }
int countedFtruncate(int fd, off_t length) {
  return planFails(SyscallKind::Ftruncate) ? -1 : kSystem.ftruncate(fd, length);
}
int countedRename(const char* from, const char* to) {
  return planFails(SyscallKind::Rename) ? -1 : kSystem.rename(from, to);
}
int countedUnlink(const char* path) {
  return planFails(SyscallKind::Unlink) ? -1 : kSystem.unlink(path);
}
int countedSyncfs(int fd) { return planFails(SyscallKind::Syncfs) ? -1 : kSystem.syncfs(fd); }
int countedFstat(int fd, struct stat* st) { return planFails(SyscallKind::Fstat) ? -1 : kSystem.fstat(fd, st); }
ssize_t countedRead(int fd, void* buffer, size_t size) {
  return planFails(SyscallKind::Read) ? -1 : kSystem.read(fd, buffer, size);
}
int countedPoll(struct pollfd* fds, nfds_t count, int timeout) {
  return planFails(SyscallKind::Poll) ? -1 : kSystem.poll(fds, count, timeout);
}
int countedStat(const char* path, struct stat* st) { return planFails(SyscallKind::Stat) ? -1 : kSystem.stat(path, st); }
int countedLinkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return planFails(SyscallKind::Linkat) ? -1 : kSystem.linkat(fromDir, from, toDir, to, flags);
}
ssize_t countedCopyRange(int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) {
  return planFails(SyscallKind::Pwrite) ? -1 : kSystem.copyRange(from, fromOffset, to, toOffset, size);
}
int countedLock(int fd, int command, struct flock* lock) {
  return planFails(SyscallKind::Lock) ? -1 : kSystem.lock(fd, command, lock);
}
int countedRenameat(int fromDir, const char* from, int toDir, const char* to) {
  return planFails(SyscallKind::Rename) ? -1 : kSystem.renameat(fromDir, from, toDir, to);
}
ssize_t countedSend(int fd, const void* buffer, size_t size, int flags) {
  return planFails(SyscallKind::Send) ? -1 : kSystem.send(fd, buffer, size, flags);
}

const Syscalls kCounted = {countedOpen,      countedClose,  countedPread,  countedPwrite,
                           countedFsync,     countedFtruncate, countedRename, countedUnlink,
                           countedSyncfs,    countedFstat,  countedRead,   countedPoll,
                           countedStat,      countedLinkat, countedCopyRange, countedLock,
                           countedRenameat,  countedSend};

// Every entry goes through the counting wrappers from now on, so syscallCount works for all kinds;
// entries a test replaced by hand stay replaced.
void installCounting() {
  // An entry that already counts differs from the system's, so installing twice changes nothing.
  // An entry replaced by hand is left out of counts and plans. Each new field of Syscalls needs
  // its own line below.
  const auto swapIfSystem = [](auto& entry, auto system, auto counted) {
    if (entry == system) entry = counted;
  };
  swapIfSystem(gTable.open, kSystem.open, kCounted.open);
  swapIfSystem(gTable.close, kSystem.close, kCounted.close);
  swapIfSystem(gTable.pread, kSystem.pread, kCounted.pread);
  swapIfSystem(gTable.pwrite, kSystem.pwrite, kCounted.pwrite);
  swapIfSystem(gTable.fsync, kSystem.fsync, kCounted.fsync);
  swapIfSystem(gTable.ftruncate, kSystem.ftruncate, kCounted.ftruncate);
  swapIfSystem(gTable.rename, kSystem.rename, kCounted.rename);
  swapIfSystem(gTable.unlink, kSystem.unlink, kCounted.unlink);
  swapIfSystem(gTable.syncfs, kSystem.syncfs, kCounted.syncfs);
  swapIfSystem(gTable.fstat, kSystem.fstat, kCounted.fstat);
  swapIfSystem(gTable.read, kSystem.read, kCounted.read);
  swapIfSystem(gTable.poll, kSystem.poll, kCounted.poll);
  swapIfSystem(gTable.stat, kSystem.stat, kCounted.stat);
  swapIfSystem(gTable.linkat, kSystem.linkat, kCounted.linkat);
  swapIfSystem(gTable.copyRange, kSystem.copyRange, kCounted.copyRange);
  swapIfSystem(gTable.lock, kSystem.lock, kCounted.lock);
  swapIfSystem(gTable.renameat, kSystem.renameat, kCounted.renameat);
  swapIfSystem(gTable.send, kSystem.send, kCounted.send);
}

}  // namespace

// This is the live table itself: an entry assigned through the reference serves the calls made
// from then on.
Syscalls& syscalls() { return gTable; }

const Syscalls& defaultSyscalls() { return kSystem; }

void resetSyscalls() {
  gTable = kSystem;
  // Cleared field by field because the atomic count makes a FailurePlan impossible to assign as a
  // whole.
  for (FailurePlan& plan : gPlans) {
    plan.calls = 0;
    plan.firstFail = 0;
    plan.lastFail = 0;
    plan.err = 0;
  }
  gChangeCalls = 0;
  gKillAt = 0;
  detail::forgetLinkByDescriptorRefusal();
}

void countSyscalls() {
  installCounting();
  // Only the counts restart. A failure or kill already planned stays, and its number is counted
  // from here.
  for (FailurePlan& plan : gPlans) plan.calls = 0;
  gChangeCalls = 0;
}

// If a counted run made 5 changes, 1 to 5 each stop a repeat of it at a different point, and 6
// lets it finish. The counts per kind are left alone.
void killAtNthChange(int nth) {
  installCounting();
  gChangeCalls = 0;
  gKillAt = nth;
}

// Includes changes that a plan made fail, since they are counted before the plan is looked at.
int changeCallCount() { return gChangeCalls; }

void failNthCall(SyscallKind kind, int nth, int errnoValue, int count) {
  installCounting();
  FailurePlan& plan = gPlans[static_cast<std::size_t>(kind)];
  plan.calls = 0;
  plan.firstFail = nth;
  // The last failing call is included: nth 2 with count 3 gives 4, and count 1 makes first and
  // last the same. A new plan replaces the earlier one of its kind, and an nth of 0 leaves none.
  plan.lastFail = nth + count - 1;
  plan.err = errnoValue;
}

int syscallCount(SyscallKind kind) { return gPlans[static_cast<std::size_t>(kind)].calls; }

}  // namespace os
