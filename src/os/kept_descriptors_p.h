// Private to os/: the descriptors a KeptDescriptors scope keeps (see kept_descriptors.h).
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace os::detail {

// What identifies a kept descriptor's file: a path that no longer stats to it names another file.
struct KeptIdentity {
  // False for a file its holder made without a name and named itself, which it never asked for its
  // identity: the reopening asks the descriptor (one fstat) before it checks the path. Most such
  // files (the index a table's conversion builds) are not opened again, and ask nothing.
  bool known = true;
  dev_t device = 0;  // st_dev of the file
  ino_t inode = 0;   // st_ino of the file
  mode_t mode = 0;   // st_mode when opened: a file made unwritable meanwhile is opened afresh
  // What its holder knew of the file when it kept it: its size (-1 not known), the change time it had
  // when last looked at (-1 when the holder changed it since), and its first bytes (OpenFile's head),
  // given back with the descriptor while the file still has that size and that change time.
  std::int64_t size = -1;
  std::int64_t changedNs = -1;
  std::string head;
  // The access and modification times (ns) a copy owes its file, the source's: set when the
  // descriptor is closed, unless a write through it came first (kept_descriptors.h (6)). -1: none.
  std::array<std::int64_t, 2> owedTimesNs = {-1, -1};
};

// Sets the times a kept copy owes its file through its descriptor (nothing when none are owed):
// 0, or the errno of the failure.
int settleOwedTimes(int fd, const std::array<std::int64_t, 2>& owedNs) noexcept;

// The count of kept descriptors: the routines below are asked only when it is not 0, so a process
// that never keeps any pays one atomic load for the rule.
extern std::atomic<int> gKeptCount;
inline bool anyKept() { return gKeptCount.load(std::memory_order_acquire) != 0; }

// True when this thread is inside a KeptDescriptors scope.
bool keepsDescriptors();

// The most of a file's first bytes kept with its descriptor (a table's header, or the whole of a
// small table): a reopening of a kept descriptor reads them again otherwise.
inline constexpr std::size_t kKeptHeadBytes = 16 * 1024;

// Keeps fd (named, exclusive, read-write, its presence lock held) under hostPath for this thread's
// scope; false when there is no scope (or no room could be made), and fd stays the caller's.
bool keepDescriptor(const std::string& hostPath, int fd, const KeptIdentity& identity) noexcept;

// True when a copy made on this thread keeps its new file (a KeptCopies lives, for a hand-over or
// for a scope of this thread).
bool keepsCopies();
// Keeps fd, the new file of a copy now named hostPath (its presence lock held), as keepsCopies()
// says; false when it was not kept, and fd stays the caller's.
bool keepCopy(const std::string& hostPath, int fd, const KeptIdentity& identity) noexcept;

// The descriptor this thread's scope keeps under hostPath, handed over to the caller (-1 when none).
// One kept by another thread's scope is closed instead (rule (1)).
int takeKept(const std::string& hostPath, KeptIdentity* identity);

// Closes a descriptor taken back that was not used (its path names another file now); a failure
// goes to this thread's scope for end().
void dropTaken(int fd, const std::string& hostPath);

// Closes the descriptor kept under hostPath, by any thread (rule (1)). These three cost an atomic
// load when nothing is kept.
void releaseKept(const std::string& hostPath);
// Closes every descriptor kept under hostFolder (removeTree).
void releaseKeptUnder(const std::string& hostFolder);
// Closes every kept descriptor; true when there was any (rules (2) and (3)).
bool releaseAllKept();

}  // namespace os::detail
