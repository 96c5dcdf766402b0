// Helpers on host paths and descriptors shared by the modules of os/.
#include "os/io_p.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <unistd.h>

#include "os/error.h"
#include "os/error_p.h"
#include "os/folder_listings_p.h"
#include "os/syscall.h"

namespace os::detail {

std::string parentFolder(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

std::string lastComponent(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string joinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

bool isFolder(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isLocalFileSystemType(unsigned long type) {
  switch (type) {
    case 0xEF53UL:      // ext2/3/4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // f2fs
    case 0x794C7630UL:  // overlay
      return true;
    default:
      return false;
  }
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

mode_t processUmask() {
  static const mode_t mask = [] {
    // /proc/self/status has "Umask:\t0022" since Linux 4.7; older kernels need the set-and-restore.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t old = ::umask(022);
    ::umask(old);
    return old;
  }();
  return mask;
}

void syncFolder(const std::string& hostFolder) {
  if (!deferFolderSync(hostFolder)) syncFolderNow(hostFolder);
}

void syncFolderNow(const std::string& hostFolder) {
  const int fd = ::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)syscalls().fsync(fd);
  ::close(fd);
}

namespace {

std::string tempNameBeside(const std::string& targetHost) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%06llx", static_cast<unsigned long long>(random() & 0xFFFFFF));
  return joinPath(parentFolder(targetHost), ".~" + lastComponent(targetHost) + "." + suffix);
}

}  // namespace

int createTempBeside(const std::string& targetHost, std::string& tempHost) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempHost = tempNameBeside(targetHost);
    const int fd = syscalls().open(tempHost.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      failErrno(errno, "open", tempHost);
      return -1;
    }
  }
  fail(ERROR_FILE_EXISTS, EEXIST, "open", tempHost);
  return -1;
}

int createUnnamedBeside(const std::string& targetHost, mode_t mode) {
  // The name is given through /proc/self/fd (linkat's AT_EMPTY_PATH asks for a privilege): a
  // system without /proc has, for us, no unnamed files.
  static const bool namesThroughProc = ::access("/proc/self/fd", X_OK) == 0;
  if (!namesThroughProc) return kNoUnnamedFiles;
  const int fd = syscalls().open(parentFolder(targetHost).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  // EOPNOTSUPP: a file system without unnamed files; EISDIR or EINVAL: a kernel without O_TMPFILE,
  // which takes the flag for O_DIRECTORY.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return kNoUnnamedFiles;
  // The error names the file asked for; a missing folder is 3, as the temporary's way reports it.
  failErrno(errno, "open", targetHost);
  return -1;
}

namespace {
std::atomic<bool> gLinkByDescriptorRefused{false};
}  // namespace

void forgetLinkByDescriptorRefusal() { gLinkByDescriptorRefused.store(false, std::memory_order_relaxed); }

int linkUnnamed(int fd, const std::string& hostPath) {
  // The descriptor itself names the file where the kernel lets us (AT_EMPTY_PATH: a privilege, or,
  // on newer kernels, a file this process opened): that spares the look-up of /proc/self/fd/N, a
  // walk through /proc at every table written. Refused, the kernel answers ENOENT, which a missing
  // folder answers too: only a link through /proc that then succeeds shows it was the refusal, and
  // from then on every name goes through /proc.
  if (!gLinkByDescriptorRefused.load(std::memory_order_relaxed)) {
    if (syscalls().linkat(fd, "", AT_FDCWD, hostPath.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT) return errno;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (syscalls().linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hostPath.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
  gLinkByDescriptorRefused.store(true, std::memory_order_relaxed);
  return 0;
}

bool linkUnnamedAsTemp(int fd, const std::string& targetHost, std::string& tempHost) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempHost = tempNameBeside(targetHost);
    const int err = linkUnnamed(fd, tempHost);
    if (err == 0) return true;
    if (err != EEXIST) {
      failErrno(err, "linkat", tempHost);
      tempHost.clear();
      return false;
    }
  }
  fail(ERROR_FILE_EXISTS, EEXIST, "linkat", tempHost);
  tempHost.clear();
  return false;
}

std::optional<std::string> readHostFile(const std::string& hostPath) {
  const int fd = syscalls().open(hostPath.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    failErrno(errno, "open", hostPath);
    return std::nullopt;
  }
  std::string content;
  char buffer[65536];
  for (off_t offset = 0;;) {
    const ssize_t n = syscalls().pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      failErrno(errno, "pread", hostPath);
      syscalls().close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  syscalls().close(fd);
  return content;
}

void removeQuietly(const std::string& hostPath) {
  if (!hostPath.empty() && ::unlink(hostPath.c_str()) == 0) noteOwnNameChange(hostPath.c_str(), false);
}

}  // namespace os::detail
