#include "os/sync_batch.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "os/error_p.h"
#include "os/io_p.h"
#include "os/sync_batch_p.h"
#include "os/syscall.h"

namespace os {
namespace {

// The syncs a thread's batch has noted. Each thread has its own: a batch answers for the writes of
// the thread that started it, so helper threads that each write inside their own batch (archives
// unpacked side by side) never see one thread's flush take another's files and report them synced
// while it is still syncing them, and a thread without a batch syncs at once even while another
// thread's batch is open.
struct Pending {
  int depth = 0;
  std::set<std::string> files;
  std::set<std::string> folders;
  // The early write-back (see startEarlyWriteBack): files adopted since the last one began, and the
  // child that runs it, with the folder it syncs the file system of (open until the child is collected).
  std::size_t adoptedSinceWriteBack = 0;
  pid_t writeBackChild = -1;
  int writeBackFolder = -1;
};

Pending& pending() {
  thread_local Pending state;
  return state;
}

// A batch with at least this many files on one local file system syncs that file system whole, once,
// instead of each file and folder: one journal commit and one flush of the disk's cache instead of
// thousands, and the same guarantee, since every file and folder the batch wrote there is on it.
constexpr std::size_t kWholeFileSystemFrom = 32;

// One file system that files of the batch are on: a folder of it (open while syncing) and its files.
struct FileSystem {
  std::string folder;  // a host folder on it, from which it is opened
  std::size_t files = 0;
  int fd = -1;  // open on `folder` when the file system is synced whole
  bool whole() const { return fd >= 0; }
};

// Opens the file systems that hold enough of the batch's files to be synced whole: local ones only,
// whose whole sync is known to reach the disk, and reached through a folder really on them.
void openWholeSyncs(std::map<dev_t, FileSystem>& fileSystems) {
  for (auto& [device, fs] : fileSystems) {
    if (fs.files < kWholeFileSystemFrom) continue;
    const int fd = ::open(fs.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    struct statfs kind {};
    if (::fstat(fd, &st) == 0 && st.st_dev == device && ::fstatfs(fd, &kind) == 0 &&
        detail::isLocalFileSystemType(static_cast<unsigned long>(kind.f_type))) {
      fs.fd = fd;
    } else {
      ::close(fd);
    }
  }
}

// Makes the noted syncs: files first, then the folders that name them. nullopt when all went well,
// else the errno and path of the first file (or file system) that failed.
// The files of a file system that holds many of them are synced by one sync of that file system.
// The others go in groups: the writing of every file of a group is started first, so the disk takes
// them together, and only then is each synced, which mostly finds its data written already.
std::optional<std::pair<int, std::string>> syncNoted(std::set<std::string> files, std::set<std::string> folders) {
  constexpr std::size_t kGroup = 256;  // files held open at once
  std::optional<std::pair<int, std::string>> failure;

  // Each file is taken to be on its folder's file system, so a folder is asked once for all the files
  // it holds (a batch of a whole installation names tens of thousands of files in a few hundred
  // folders); only a file bind-mounted on its own could lie elsewhere, and nothing writes through one.
  std::map<dev_t, FileSystem> fileSystems;
  std::map<std::string, std::optional<dev_t>, std::less<>> folderDevices;
  const auto deviceOfFolder = [&](const std::string& folder) -> std::optional<dev_t> {
    auto it = folderDevices.find(folder);
    if (it == folderDevices.end()) {
      struct stat st {};
      std::optional<dev_t> device;
      if (syscalls().stat(folder.c_str(), &st) == 0) device = st.st_dev;
      it = folderDevices.emplace(folder, device).first;
    }
    return it->second;
  };
  std::vector<std::pair<dev_t, const std::string*>> present;
  for (const std::string& file : files) {
    const std::string folder = detail::parentFolder(file);
    const std::optional<dev_t> device = deviceOfFolder(folder);
    if (!device) continue;  // its folder is gone: its new name was noted when it moved
    FileSystem& fs = fileSystems[*device];
    if (fs.folder.empty()) fs.folder = folder;
    ++fs.files;
    present.emplace_back(*device, &file);
  }
  openWholeSyncs(fileSystems);
  const auto syncedWhole = [&](dev_t device) {
    const auto it = fileSystems.find(device);
    return it != fileSystems.end() && it->second.whole();
  };

  std::vector<std::pair<int, const std::string*>> group;
  const auto syncGroup = [&] {
    for (const auto& [fd, file] : group) {
      if (syscalls().fsync(fd) != 0 && !failure) failure = std::make_pair(errno, *file);
      ::close(fd);
    }
    group.clear();
  };
  for (const auto& [device, file] : present) {
    if (syncedWhole(device)) continue;
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // erased or renamed since: its new name was noted when it moved
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // a start only: fsync decides
    group.emplace_back(fd, file);
    if (group.size() == kGroup) syncGroup();
  }
  syncGroup();
  for (auto& [device, fs] : fileSystems) {
    if (fs.whole() && syscalls().syncfs(fs.fd) != 0 && !failure) failure = std::make_pair(errno, fs.folder);
  }
  for (const std::string& folder : folders) {
    const std::optional<dev_t> device = deviceOfFolder(folder);
    if (device && syncedWhole(*device)) continue;
    detail::syncFolderNow(folder);
  }
  for (auto& [device, fs] : fileSystems) {
    if (fs.whole()) ::close(fs.fd);
  }
  return failure;
}

// A batch that others hand many files to (a walk of companies, each converted by a worker of its own)
// would leave them all in the system's cache until its flush: the system writes back on its own only
// far above what a whole installation writes, so the disk idles while the companies are converted
// and the flush then waits for all of it. Once enough files were handed over, the batch has their file
// system written back in the background, by a child that syncs it and ends: the flush then finds
// little left to write. The child is never waited for before the flush; its outcome tells nothing (the
// flush syncs everything again and answers for it), and the flush collects it.
constexpr std::size_t kWriteBackEvery = 2000;  // files handed over since the last one began: some tens of MB

// The child's stack: a copy of this process's memory runs on it, so the process itself never touches it.
alignas(64) char g_writeBackStack[64 * 1024];

int writeBackAndEnd(void* folder) {
  (void)syscalls().syncfs(*static_cast<int*>(folder));
  return 0;
}

// Collects the child of the last early write-back; `wait`: even if it still runs. True when none is left.
bool collectWriteBack(Pending& state, bool wait) {
  if (state.writeBackChild < 0) return true;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(state.writeBackChild, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return false;  // still writing
  state.writeBackChild = -1;
  ::close(state.writeBackFolder);
  state.writeBackFolder = -1;
  return true;
}

// Starts the write-back of the file system that holds `folder` when it is a local one. False while
// the last write-back still runs: the disk is busy with it, and the next one waits for its end.
bool startEarlyWriteBack(Pending& state, const std::string& folder) {
  if (!collectWriteBack(state, false)) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  struct statfs kind {};
  if (::fstatfs(fd, &kind) != 0 || !detail::isLocalFileSystemType(static_cast<unsigned long>(kind.f_type))) {
    ::close(fd);
    return true;
  }
  state.writeBackFolder = fd;
  // The child shares this process's descriptors instead of copying them: a copy would keep each file
  // open, and its locks held, after this process closed it, for as long as the child writes.
  const int pid = ::clone(writeBackAndEnd, g_writeBackStack + sizeof g_writeBackStack, CLONE_FILES | SIGCHLD,
                          &state.writeBackFolder);
  if (pid < 0) {
    ::close(fd);
    state.writeBackFolder = -1;
    return true;
  }
  state.writeBackChild = pid;
  return true;
}

}  // namespace

namespace detail {

bool deferFileSync(const std::string& hostPath) {
  Pending& state = pending();
  if (state.depth == 0) return false;
  state.files.insert(hostPath);
  return true;
}

bool deferFolderSync(const std::string& hostFolder) {
  Pending& state = pending();
  if (state.depth == 0) return false;
  state.folders.insert(hostFolder);
  return true;
}

}  // namespace detail

SyncBatch::SyncBatch() { ++pending().depth; }

SyncBatch::~SyncBatch() {
  Pending& state = pending();
  std::set<std::string> files;
  std::set<std::string> folders;
  if (--state.depth > 0) return;
  files.swap(state.files);
  folders.swap(state.folders);
  (void)syncNoted(std::move(files), std::move(folders));
  (void)collectWriteBack(state, true);
}

bool SyncBatch::flush() {
  Pending& state = pending();
  std::set<std::string> files;
  std::set<std::string> folders;
  files.swap(state.files);
  folders.swap(state.folders);
  const auto failure = syncNoted(std::move(files), std::move(folders));
  (void)collectWriteBack(state, true);
  if (failure) return detail::failErrno(failure->first, "fsync", failure->second);
  detail::succeed();
  return true;
}

void detail::abandonNotedSyncs() {
  Pending& state = pending();
  // The parent's early write-back is the parent's to collect.
  if (state.writeBackFolder >= 0) ::close(state.writeBackFolder);
  state.writeBackChild = -1;
  state.writeBackFolder = -1;
  state.adoptedSinceWriteBack = 0;
  struct Abandoned {
    NotedSyncs noted;
    const Abandoned* earlier;  // what the worker this one was forked from abandoned in its turn
  };
  // Kept reachable, so that a leak check does not count it.
  static const Abandoned* abandoned = nullptr;
  abandoned = new Abandoned{{std::exchange(state.files, {}), std::exchange(state.folders, {})}, abandoned};
}

NotedSyncs SyncBatch::takeNoted() {
  Pending& state = pending();
  NotedSyncs noted;
  noted.files.swap(state.files);
  noted.folders.swap(state.folders);
  return noted;
}

bool SyncBatch::adoptNoted(NotedSyncs noted) {
  Pending& state = pending();
  if (state.depth > 0) {
    state.adoptedSinceWriteBack += noted.files.size();
    // The file system written back is that of the files just handed over (merging leaves in `noted`
    // only the names noted before).
    std::string folder;
    if (state.adoptedSinceWriteBack >= kWriteBackEvery && !noted.files.empty()) {
      folder = detail::parentFolder(*noted.files.begin());
    }
    state.files.merge(noted.files);
    state.folders.merge(noted.folders);
    if (!folder.empty() && startEarlyWriteBack(state, folder)) state.adoptedSinceWriteBack = 0;
    return true;
  }
  if (const auto failure = syncNoted(std::move(noted.files), std::move(noted.folders))) {
    return detail::failErrno(failure->first, "fsync", failure->second);
  }
  detail::succeed();
  return true;
}

}  // namespace os
