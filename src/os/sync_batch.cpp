#include "os/sync_batch.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "os/error_p.h"
#include "os/io_p.h"
#include "os/syscall.h"

namespace os {
namespace {

struct Pending {
  std::mutex mutex;
  int depth = 0;
  std::set<std::string> files;
  std::set<std::string> folders;
};

Pending& pending() {
  static Pending state;
  return state;
}

// Makes the noted syncs: files first, then the folders that name them. nullopt when all went well,
// else the errno and path of the first file that failed.
// Files go in groups: the writing of every file of a group is started first, so the disk takes them
// together, and only then is each synced, which mostly finds its data written already.
std::optional<std::pair<int, std::string>> syncNoted(std::set<std::string> files, std::set<std::string> folders) {
  constexpr std::size_t kGroup = 256;  // files held open at once
  std::optional<std::pair<int, std::string>> failure;
  std::vector<std::pair<int, const std::string*>> group;
  const auto syncGroup = [&] {
    for (const auto& [fd, file] : group) {
      if (syscalls().fsync(fd) != 0 && !failure) failure = std::make_pair(errno, *file);
      ::close(fd);
    }
    group.clear();
  };
  for (const std::string& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // erased or renamed since: its new name was noted when it moved
    (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);  // a start only: fsync decides
    group.emplace_back(fd, &file);
    if (group.size() == kGroup) syncGroup();
  }
  syncGroup();
  for (const std::string& folder : folders) detail::syncFolderNow(folder);
  return failure;
}

}  // namespace

namespace detail {

bool deferFileSync(const std::string& hostPath) {
  Pending& state = pending();
  std::lock_guard lock(state.mutex);
  if (state.depth == 0) return false;
  state.files.insert(hostPath);
  return true;
}

bool deferFolderSync(const std::string& hostFolder) {
  Pending& state = pending();
  std::lock_guard lock(state.mutex);
  if (state.depth == 0) return false;
  state.folders.insert(hostFolder);
  return true;
}

}  // namespace detail

SyncBatch::SyncBatch() {
  Pending& state = pending();
  std::lock_guard lock(state.mutex);
  ++state.depth;
}

SyncBatch::~SyncBatch() {
  Pending& state = pending();
  std::set<std::string> files;
  std::set<std::string> folders;
  {
    std::lock_guard lock(state.mutex);
    if (--state.depth > 0) return;
    files.swap(state.files);
    folders.swap(state.folders);
  }
  (void)syncNoted(std::move(files), std::move(folders));
}

bool SyncBatch::flush() {
  Pending& state = pending();
  std::set<std::string> files;
  std::set<std::string> folders;
  {
    std::lock_guard lock(state.mutex);
    files.swap(state.files);
    folders.swap(state.folders);
  }
  if (const auto failure = syncNoted(std::move(files), std::move(folders))) {
    return detail::failErrno(failure->first, "fsync", failure->second);
  }
  detail::succeed();
  return true;
}

}  // namespace os
