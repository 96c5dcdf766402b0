// Files and folders by Windows path texts (contract in file.h).
//
// Sections: queries · copy · rename and erase · folders · removeTree · attributes
#include "os/file.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "os/ansi_p.h"
#include "os/calendar_p.h"
#include "os/error.h"
#include "os/error_p.h"
#include "os/file_p.h"
#include "os/io_p.h"
#include "os/kept_descriptors_p.h"
#include "os/path.h"
#include "os/path_p.h"
#include "os/share_p.h"
#include "os/syscall.h"
#include "os/winpath.h"

namespace os {
namespace {

std::optional<std::string> resolve(std::string_view winPath) {
  std::string host = hostPath(winPath);
  if (host.empty()) return std::nullopt;
  return host;
}

bool statOrFail(const std::string& host, struct stat& st) {
  if (::stat(host.c_str(), &st) == 0) return true;
  return detail::failErrno(errno, "stat", host);
}

// The stat of whether a file or folder exists, part of its path's look-up (through the table, as the
// look-up's own stats are).
bool statExisting(const std::string& host, struct stat& st) {
  if (syscalls().stat(host.c_str(), &st) == 0) return true;
  return detail::failErrno(errno, "stat", host);
}

// Closes a descriptor through the syscall table when the scope ends, unless released.
class DescriptorGuard {
 public:
  explicit DescriptorGuard(int fd) : fd_(fd) {}
  ~DescriptorGuard() {
    if (fd_ >= 0) syscalls().close(fd_);
  }
  DescriptorGuard(const DescriptorGuard&) = delete;
  DescriptorGuard& operator=(const DescriptorGuard&) = delete;
  int release() { return std::exchange(fd_, -1); }
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) syscalls().close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// True when the process's current folder is hostFolder or lies inside it.
bool holdsCurrentFolder(const std::string& hostFolder) {
  char current[PATH_MAX];
  char folder[PATH_MAX];
  if (::getcwd(current, sizeof current) == nullptr || ::realpath(hostFolder.c_str(), folder) == nullptr) {
    return false;
  }
  const std::string cwd = current;
  const std::string target = folder;
  return cwd == target || (cwd.size() > target.size() && cwd.compare(0, target.size(), target) == 0 &&
                           cwd[target.size()] == '/');
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------------

bool fileExists(std::string_view winPath) { return existingFileHostPath(winPath).has_value(); }

std::optional<std::string> existingFileHostPath(std::string_view winPath) {
  auto host = resolve(winPath);
  if (host && detail::knownAbsent(*host)) {  // a probe for a companion file that is not there
    detail::fail(errorCodeFromErrno(ENOENT), ENOENT, "stat", *host);
    return std::nullopt;
  }
  // A kept listing as current as a stat has just told what the name is.
  const detail::ListedKind kind = host ? detail::knownKind(*host) : detail::ListedKind::Unknown;
  struct stat st {};
  if (kind == detail::ListedKind::Unknown && (!host || !statExisting(*host, st))) return std::nullopt;
  if (kind == detail::ListedKind::Folder || (kind == detail::ListedKind::Unknown && S_ISDIR(st.st_mode))) {
    detail::fail(ERROR_FILE_NOT_FOUND, EISDIR, "stat", *host);
    return std::nullopt;
  }
  detail::succeed();
  return host;
}

bool folderExists(std::string_view winPath) {
  const auto host = resolve(winPath);
  if (host && detail::knownAbsent(*host)) return detail::failErrno(ENOENT, "stat", *host);
  const detail::ListedKind kind = host ? detail::knownKind(*host) : detail::ListedKind::Unknown;
  struct stat st {};
  if (kind == detail::ListedKind::Unknown && (!host || !statExisting(*host, st))) return false;
  if (kind == detail::ListedKind::NotFolder || (kind == detail::ListedKind::Unknown && !S_ISDIR(st.st_mode))) {
    return detail::fail(ERROR_PATH_NOT_FOUND, ENOTDIR, "stat", *host);
  }
  detail::succeed();
  return true;
}

std::optional<std::int64_t> fileSize(std::string_view winPath) {
  const auto host = resolve(winPath);
  struct stat st {};
  if (!host || !statOrFail(*host, st)) return std::nullopt;
  if (S_ISDIR(st.st_mode)) {
    detail::fail(ERROR_ACCESS_DENIED, EISDIR, "stat", *host);
    return std::nullopt;
  }
  detail::succeed();
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileStamp> fileStamp(std::string_view winPath) {
  const auto host = resolve(winPath);
  struct stat st {};
  if (!host || !statOrFail(*host, st)) return std::nullopt;
  const auto ns = [](const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::int64_t>(st.st_size);
  stamp.modifiedNs = ns(st.st_mtim);
  stamp.changedNs = ns(st.st_ctim);
  // File systems stamp changes with a clock that moves in ticks of a few milliseconds: a change this
  // close to the last one could leave the same times behind.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  constexpr std::int64_t kClockTickNs = 100'000'000;
  stamp.settled = ns(now) - stamp.changedNs > kClockTickNs && ns(now) - stamp.modifiedNs > kClockTickNs;
  detail::succeed();
  return stamp;
}

std::optional<FileTime> fileTime(std::string_view winPath) {
  const auto host = resolve(winPath);
  struct stat st {};
  if (!host || !statOrFail(*host, st)) return std::nullopt;
  const detail::LocalStamp stamp = detail::localStamp(st.st_mtime);
  detail::succeed();
  return FileTime{stamp.date, stamp.time, static_cast<std::int64_t>(st.st_mtime)};
}

// ---------------------------------------------------------------------------------------------------
// Copy
// ---------------------------------------------------------------------------------------------------

namespace detail {

namespace {

constexpr std::size_t kCopyChunk = 256 * 1024;

// Where copy_file_range is refused (another file system, a kernel or a file system without it,
// descriptors it cannot join), the bytes are read and written instead.
bool copyRangeRefused(int err) {
  return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EBADF;
}

// Copies the source's bytes to the start of out: by the system from file to file (no buffer of
// ours, and no copy at all where the file system shares the data), read and written where it
// refuses. A call that answers fewer bytes than asked once the copy reached the size the source had
// at its open is its end: a regular file answers short only there, so no call is spent to see
// nothing more comes; a source that grew since is copied on to its end.
// copied: the bytes written, when the copy succeeds.
bool copyBytes(int source, off_t sourceSize, int out, const std::string& from, const std::string& written, off_t& copied) {
  const Syscalls& sys = syscalls();
  bool ranges = true;
  std::unique_ptr<char[]> buffer;  // for reads: never zeroed, every byte written is read first
  std::size_t bufferSize = 0;
  for (off_t offset = 0;;) {
    ssize_t n = 0;
    std::size_t asked = kCopyChunk;
    if (ranges) {
      off_t in = offset;
      off_t at = offset;
      n = sys.copyRange(source, &in, out, &at, asked);
      if (n < 0 && errno == EINTR) continue;
      if ((n < 0 && copyRangeRefused(errno)) || (n == 0 && (offset < sourceSize || offset == 0))) {
        ranges = false;  // a read says whether the source really ends here
        continue;
      }
      if (n < 0) return failErrno(errno, "copy_file_range", written);
    } else {
      if (!buffer) {
        bufferSize = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kCopyChunk), sourceSize - offset + 1));
        bufferSize = std::max<std::size_t>(bufferSize, 1);
        buffer.reset(new char[bufferSize]);
      }
      asked = bufferSize;
      n = sys.pread(source, buffer.get(), asked, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return failErrno(errno, "pread", from);
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = sys.pwrite(out, buffer.get() + done, static_cast<std::size_t>(n - done), offset + done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return failErrno(w < 0 ? errno : ENOSPC, "pwrite", written);
        done += w;
      }
    }
    if (n == 0) {
      copied = offset;
      return true;
    }
    offset += n;
    if (static_cast<std::size_t>(n) < asked && offset >= sourceSize) {
      copied = offset;
      return true;
    }
  }
}

}  // namespace

namespace {

// A source a worker copied from a folder the workers read side by side (the destination's templates,
// copied into every company's folder): its descriptor is kept open for the worker's next copies of
// it, holding the read locks of such a reader (share_p.h). While they are held nobody can hold the
// file to write it or lock a range of it to write, so the file stays as it was when kept: the next
// copy neither opens it nor asks its size and times again. The descriptors go with the worker.
// A copy whose new file is kept open (kept_descriptors.h) hands its first bytes over with it: read
// from the source once, on the first such copy, and the same for every copy after it.
struct KeptSource {
  int fd = -1;
  struct stat st {};
  std::shared_ptr<const std::string> head;  // its first bytes (at most kKeptHeadBytes), once read
};

struct KeptSources {
  std::mutex mutex;
  std::unordered_map<std::string, KeptSource> byPath;
};

KeptSources& keptSources() {
  static KeptSources* kept = new KeptSources;  // never destroyed: the descriptors live to the exit
  return *kept;
}

// Enough for the templates of an installation, well below a worker's descriptors.
constexpr std::size_t kMostKeptSources = 1024;

std::optional<KeptSource> keptSource(const std::string& from) {
  KeptSources& kept = keptSources();
  std::lock_guard lock(kept.mutex);
  const auto it = kept.byPath.find(from);
  if (it == kept.byPath.end()) return std::nullopt;
  return it->second;
}

// Keeps the source just opened when it may be kept (its read locks taken); true when it was, and the
// descriptor is then the kept list's.
bool keepSource(const std::string& from, int fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  KeptSources& kept = keptSources();
  std::lock_guard lock(kept.mutex);
  if (kept.byPath.size() >= kMostKeptSources || kept.byPath.count(from) != 0) return false;
  if (!holdAsReaderBesideWorkers(fd)) return false;
  kept.byPath.emplace(from, KeptSource{fd, st, nullptr});
  return true;
}

// The first bytes of a kept source, read through fd the first time; null when they could not be read.
std::shared_ptr<const std::string> keptSourceHead(const std::string& from, int fd, off_t size) {
  KeptSources& kept = keptSources();
  {
    std::lock_guard lock(kept.mutex);
    const auto it = kept.byPath.find(from);
    if (it == kept.byPath.end() || it->second.fd != fd) return nullptr;
    if (it->second.head) return it->second.head;
  }
  auto head = std::make_shared<std::string>(static_cast<std::size_t>(std::min<off_t>(size, static_cast<off_t>(kKeptHeadBytes))), '\0');
  for (std::size_t done = 0; done < head->size();) {
    const ssize_t n = syscalls().pread(fd, head->data() + done, head->size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    done += static_cast<std::size_t>(n);
  }
  std::lock_guard lock(kept.mutex);
  const auto it = kept.byPath.find(from);
  if (it == kept.byPath.end() || it->second.fd != fd) return nullptr;
  if (!it->second.head) it->second.head = std::move(head);
  return it->second.head;
}

// Where a copy's new file may be kept open for the open that follows (kept_descriptors.h): where a
// fresh exclusive open of it would take its presence with a write lock on a read-write descriptor.
// A worker reads the common folders beside the others (a read lock), and has its writes refused in
// some: a file there is closed as ever.
bool keptTargetAllowed(const std::string& to) {
  return !readsBesideWorkers(to) && !(writesMayBeRefused() && writesRefusedFor(to));
}

// Keeps the copy's new file, linked as `to`, its presence held through `out`: what an exclusive open
// would learn of it is known now, its first bytes too when given (head: the source's, when the copy
// wrote exactly the source's size), and the times it owes its file (owed, when not set yet). False
// when it is not kept: out is still the caller's to close.
bool keepCopiedFile(int out, const std::string& to, const std::string* head, const struct timespec owed[2]) {
  struct stat st {};
  if (syscalls().fstat(out, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // A file not writable to us is opened read-only afresh, its presence a read lock: it is not kept.
  static const uid_t us = ::geteuid();  // asked once: the system answers it with a call each time
  if ((st.st_mode & S_IWUSR) == 0 || st.st_uid != us) return false;
  KeptIdentity identity;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.mode = st.st_mode;
  identity.size = static_cast<std::int64_t>(st.st_size);
  identity.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  if (head != nullptr && head->size() == std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kKeptHeadBytes)) {
    identity.head = *head;
  }
  for (int i = 0; owed != nullptr && i < 2; ++i) {
    identity.owedTimesNs[i] = static_cast<std::int64_t>(owed[i].tv_sec) * 1'000'000'000 + owed[i].tv_nsec;
  }
  return keepCopy(to, out, identity);
}

}  // namespace

bool copyHostFile(const std::string& from, const std::string& to, bool overwrite, bool checkSource) {
  const Syscalls& sys = syscalls();
  if (checkSource) releaseKept(from);
  const bool keepable = checkSource && readsBesideWorkers(from);
  const std::optional<KeptSource> kept = keepable ? keptSource(from) : std::nullopt;
  int source = -1;
  struct stat sourceStat {};
  DescriptorGuard sourceGuard(-1);
  if (kept) {
    source = kept->fd;
    sourceStat = kept->st;
  } else {
    source = sys.open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (source < 0) return failErrno(errno, "open", from);
    sourceGuard.reset(source);
    if (::fstat(source, &sourceStat) != 0) return failErrno(errno, "fstat", from);
    if (S_ISDIR(sourceStat.st_mode)) return fail(ERROR_ACCESS_DENIED, EISDIR, "open", from);
    // The read locks taken to keep it say that nobody holds it exclusively.
    if (keepable && keepSource(from, source, sourceStat)) {
      (void)sourceGuard.release();
    } else if (checkSource && isHeldExclusively(source) && (!releaseAllKept() || isHeldExclusively(source))) {
      // Held by a descriptor this process keeps under another spelling: free once they are closed.
      return fail(ERROR_SHARING_VIOLATION, 0, "probe", from, "the file is open exclusively");
    }
  }

  // A target the kept listing of its folder has just found absent (this thread's look-up of it) is
  // not asked about again: should it have come meanwhile, the link below finds it there.
  struct stat targetStat {};
  bool targetExists = !knownAbsent(to) && ::lstat(to.c_str(), &targetStat) == 0;
  if (targetExists && !overwrite) return fail(ERROR_FILE_EXISTS, EEXIST, "copy", to);
  if (targetExists && S_ISDIR(targetStat.st_mode)) return fail(ERROR_ACCESS_DENIED, EISDIR, "copy", to);

  // A name not there yet gets the copy written without a name and linked at it whole: no temporary
  // to make, rename and find again, and nothing left behind by a crash.
  std::string temp;
  // Made with the source's permissions; unless the umask takes some away, they need no change after.
  const mode_t mode = sourceStat.st_mode & 07777;
  int out = targetExists ? kNoUnnamedFiles : createUnnamedBeside(to, mode & 0777);
  if (out == -1) return false;
  const bool unnamed = out >= 0;
  if (!unnamed) out = createTempBeside(to, temp);
  if (out < 0) return false;
  const std::string& written = unnamed ? to : temp;  // the file the writes go to, for the errors
  DescriptorGuard outGuard(out);
  struct TempRemover {
    std::string* path;
    ~TempRemover() {
      if (path != nullptr) removeQuietly(*path);
    }
  } tempRemover{&temp};

  off_t copied = 0;
  if (!copyBytes(source, sourceStat.st_size, out, from, written, copied)) return false;
  const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
  const bool modeAsMade = unnamed && mode == (mode & 0777 & ~processUmask());
  if (!modeAsMade && ::fchmod(out, mode) != 0) return failErrno(errno, "fchmod", written);
  // A copy made for work that opens its file next keeps it open (kept_descriptors.h): the presence is
  // taken now, while nobody can see the file, and the file is not closed once linked. Where its sync
  // waits for the batch's too, its times are owed until its descriptor is closed (rule (6)): the
  // work that opens it mostly writes it.
  const bool keepTarget = unnamed && keepsCopies() && keptTargetAllowed(to) && holdPresence(out);
  const bool syncDeferred = deferFileSync(to);
  const bool owesTimes = keepTarget && syncDeferred;
  if (!owesTimes && ::futimens(out, times) != 0) return failErrno(errno, "futimens", written);
  if (!syncDeferred && sys.fsync(out) != 0) return failErrno(errno, "fsync", written);

  if (unnamed) {
    const int err = linkUnnamed(out, to);
    if (err == 0) {
      std::shared_ptr<const std::string> head;
      if (keepTarget && sourceGuard.get() < 0 && copied == sourceStat.st_size) head = keptSourceHead(from, source, sourceStat.st_size);
      if (keepTarget && keepCopiedFile(out, to, head.get(), owesTimes ? times : nullptr)) {
        (void)outGuard.release();
        syncFolder(parentFolder(to));
        succeed();
        return true;
      }
      if (owesTimes && ::futimens(out, times) != 0) {
        // The name is ours since the link: a copy whose times could not be set does not keep it.
        const int timesErr = errno;
        (void)sys.close(outGuard.release());
        removeQuietly(to);
        return failErrno(timesErr, "futimens", to);
      }
      if (sys.close(outGuard.release()) != 0) {
        // The name is ours since the link: a copy whose writing was not confirmed does not keep it.
        const int closeErr = errno;
        removeQuietly(to);
        return failErrno(closeErr, "close", to);
      }
      syncFolder(parentFolder(to));
      succeed();
      return true;
    }
    if (err != EEXIST) return failErrno(err, "linkat", to);
    if (!overwrite) return fail(ERROR_FILE_EXISTS, EEXIST, "link", to);
    // Another made the name meanwhile: the copy replaces it through a temporary name and a rename.
    if (!linkUnnamedAsTemp(out, to, temp)) return false;
    targetExists = true;
    if (owesTimes && ::futimens(out, times) != 0) return failErrno(errno, "futimens", temp);
  }
  if (sys.close(outGuard.release()) != 0) return failErrno(errno, "close", temp);

  PresenceProbe probe;
  if (targetExists && !probe.acquire(to)) return false;
  if (overwrite) {
    if (sys.rename(temp.c_str(), to.c_str()) != 0) return failErrno(errno, "rename", to);
  } else if (sys.linkat(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
    // link() refuses an existing target atomically; file systems without hard links fall back to a
    // check and a rename.
    const int err = errno;
    if (err == EEXIST) return fail(ERROR_FILE_EXISTS, EEXIST, "link", to);
    if (err != EPERM && err != ENOTSUP && err != EMLINK && err != ENOSYS) return failErrno(err, "link", to);
    if (::lstat(to.c_str(), &targetStat) == 0) return fail(ERROR_FILE_EXISTS, EEXIST, "copy", to);
    if (sys.rename(temp.c_str(), to.c_str()) != 0) return failErrno(errno, "rename", to);
  } else {
    removeQuietly(temp);
  }
  tempRemover.path = nullptr;
  syncFolder(parentFolder(to));
  succeed();
  return true;
}

}  // namespace detail

bool copyFile(std::string_view from, std::string_view to, bool overwrite) {
  const auto fromHost = resolve(from);
  if (!fromHost) return false;
  const auto toHost = resolve(to);
  if (!toHost) return false;
  return detail::copyHostFile(*fromHost, *toHost, overwrite);
}

// ---------------------------------------------------------------------------------------------------
// Rename and erase
// ---------------------------------------------------------------------------------------------------

namespace {

// A moved file's new name is made durable with its folder, and the old folder too when it differs;
// the move is then a success.
void syncAfterMove(const std::string& fromHost, const std::string& toHost) {
  (void)detail::deferFileSync(toHost);
  detail::syncFolder(detail::parentFolder(toHost));
  if (detail::parentFolder(toHost) != detail::parentFolder(fromHost)) detail::syncFolder(detail::parentFolder(fromHost));
  detail::succeed();
}

}  // namespace

bool renameFile(std::string_view from, std::string_view to) {
  const auto fromHost = resolve(from);
  if (!fromHost) return false;
  auto toHost = resolve(to);
  if (!toHost) return false;

  struct stat fromStat {};
  if (::lstat(fromHost->c_str(), &fromStat) != 0) return detail::failErrno(errno, "lstat", *fromHost);
  struct stat toStat {};
  if (::lstat(toHost->c_str(), &toStat) == 0) {
    if (!detail::sameFile(fromStat, toStat)) {
      return detail::fail(ERROR_ALREADY_EXISTS, EEXIST, "rename", *toHost);
    }
    // The target matched the file itself case-insensitively: a change of case of its name.
    std::string name = detail::splitWinPath(to).name;
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    *toHost = detail::joinPath(detail::parentFolder(*toHost), detail::ansiToUtf8(name));
    if (*toHost == *fromHost) {
      detail::succeed();
      return true;
    }
  }

  detail::PresenceProbe probe;
  if (S_ISREG(fromStat.st_mode) && !probe.acquire(*fromHost)) return false;
  if (syscalls().rename(fromHost->c_str(), toHost->c_str()) != 0) {
    const int err = errno;
    if (err != EXDEV) return detail::failErrno(err, "rename", *toHost);
    if (!S_ISREG(fromStat.st_mode)) return detail::fail(ERROR_NOT_SAME_DEVICE, err, "rename", *toHost);
    if (!detail::copyHostFile(*fromHost, *toHost, false, false)) return false;
    if (syscalls().unlink(fromHost->c_str()) != 0) return detail::failErrno(errno, "unlink", *fromHost);
  }
  // Inside a batch the file's data is synced under its new name.
  if (S_ISREG(fromStat.st_mode)) (void)detail::deferFileSync(*toHost);
  detail::syncFolder(detail::parentFolder(*toHost));
  if (detail::parentFolder(*toHost) != detail::parentFolder(*fromHost)) {
    detail::syncFolder(detail::parentFolder(*fromHost));
  }
  detail::succeed();
  return true;
}

bool replaceFile(std::string_view from, std::string_view to) {
  const auto fromHost = resolve(from);
  if (!fromHost) return false;
  const auto toHost = resolve(to);
  if (!toHost) return false;
  struct stat fromStat {};
  if (::lstat(fromHost->c_str(), &fromStat) != 0) return detail::failErrno(errno, "lstat", *fromHost);
  struct stat toStat {};
  const bool toExists = ::lstat(toHost->c_str(), &toStat) == 0;
  if (S_ISDIR(fromStat.st_mode) || (toExists && S_ISDIR(toStat.st_mode)))
    return detail::fail(ERROR_ACCESS_DENIED, EISDIR, "rename", *toHost);
  detail::PresenceProbe fromProbe;
  detail::PresenceProbe toProbe;
  if (!fromProbe.acquire(*fromHost)) return false;
  if (toExists && !toProbe.acquire(*toHost)) return false;
  if (syscalls().rename(fromHost->c_str(), toHost->c_str()) != 0) {
    const int err = errno;
    if (err == EXDEV) return detail::fail(ERROR_NOT_SAME_DEVICE, err, "rename", *toHost);
    return detail::failErrno(err, "rename", *toHost);
  }
  syncAfterMove(*fromHost, *toHost);
  return true;
}

namespace {

// The components of host below the folder rootHost ("" when host is rootHost itself); nullopt when
// host is not below it.
std::optional<std::string> belowRoot(const std::string& rootHost, const std::string& host) {
  if (rootHost == "/") return host.size() > 1 && host.front() == '/' ? std::optional(host.substr(1)) : std::nullopt;
  if (host == rootHost) return std::string();
  if (host.size() <= rootHost.size() || host.compare(0, rootHost.size(), rootHost) != 0 || host[rootHost.size()] != '/')
    return std::nullopt;
  return host.substr(rootHost.size() + 1);
}

// The folder that holds the host path `host` below rootHost, opened with each folder below the root
// opened without following a link; `name` receives the last component. -1 with the error left (5 when
// the path is not below the root, 1921 when a folder on the way is a link).
int openHolderBelow(const std::string& rootHost, const std::string& host, std::string& name) {
  const std::optional<std::string> rest = belowRoot(rootHost, host);
  if (!rest || rest->empty()) {
    (void)detail::fail(ERROR_ACCESS_DENIED, 0, "rename", host, "not inside the folder it is moved in");
    return -1;
  }
  int fd = ::open(rootHost.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    (void)detail::failErrno(errno, "open", rootHost);
    return -1;
  }
  std::string reached = rootHost;
  std::size_t start = 0;
  for (std::size_t end = rest->find('/'); end != std::string::npos; start = end + 1, end = rest->find('/', start)) {
    const std::string part = rest->substr(start, end - start);
    reached = detail::joinPath(reached, part);
    const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    ::close(fd);
    if (next < 0) {
      // A link opened with O_DIRECTORY may be told as "not a folder": say what it is.
      struct stat st {};
      const bool link = ::lstat(reached.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
      (void)detail::failErrno(link ? ELOOP : err, "openat", reached);
      return -1;
    }
    fd = next;
  }
  name = rest->substr(start);
  return fd;
}

}  // namespace

std::optional<std::string> linkOnTheWay(std::string_view root, std::string_view winPath) {
  const std::string rootHost = hostPath(root);
  const std::string host = hostPath(winPath);
  if (rootHost.empty() || host.empty()) return std::nullopt;
  const std::optional<std::string> rest = belowRoot(rootHost, host);
  // Outside the root: every component counts, from the host root.
  const std::string base = rest ? rootHost : std::string("/");
  const std::string below = rest ? *rest : host.substr(1);
  for (std::size_t end = below.find('/');; end = below.find('/', end + 1)) {
    const std::string part = below.substr(0, end);
    if (part.empty()) break;
    struct stat st {};
    if (::lstat(detail::joinPath(base, part).c_str(), &st) != 0) break;
    if (S_ISLNK(st.st_mode)) {
      if (!rest) return systemPath(detail::joinPath(base, part));
      return joinPath(withoutFinalSeparators(root), systemPath(part));
    }
    if (end == std::string::npos) break;
  }
  return std::nullopt;
}

bool renameBelow(std::string_view root, std::string_view from, std::string_view to) {
  const auto rootHost = resolve(root);
  if (!rootHost) return false;
  const auto fromHost = resolve(from);
  if (!fromHost) return false;
  const auto toHost = resolve(to);
  if (!toHost) return false;
  std::string fromName, toName;
  const int fromDir = openHolderBelow(*rootHost, *fromHost, fromName);
  if (fromDir < 0) return false;
  DescriptorGuard fromGuard(fromDir);
  const int toDir = openHolderBelow(*rootHost, *toHost, toName);
  if (toDir < 0) return false;
  DescriptorGuard toGuard(toDir);

  struct stat fromStat {};
  if (::fstatat(fromDir, fromName.c_str(), &fromStat, AT_SYMLINK_NOFOLLOW) != 0)
    return detail::failErrno(errno, "fstatat", *fromHost);
  if (!S_ISREG(fromStat.st_mode))
    return detail::fail(ERROR_ACCESS_DENIED, 0, "rename", *fromHost, "not a regular file");
  struct stat toStat {};
  if (::fstatat(toDir, toName.c_str(), &toStat, AT_SYMLINK_NOFOLLOW) == 0)
    return detail::fail(ERROR_ALREADY_EXISTS, EEXIST, "rename", *toHost);

  detail::PresenceProbe probe;
  if (!probe.acquireAt(fromDir, fromName.c_str(), *fromHost)) return false;
  if (syscalls().renameat(fromDir, fromName.c_str(), toDir, toName.c_str()) != 0) {
    const int err = errno;
    if (err != EXDEV) return detail::failErrno(err, "rename", *toHost);
    if (!detail::copyHostFile(*fromHost, *toHost, false, false)) return false;
    if (syscalls().unlink(fromHost->c_str()) != 0) return detail::failErrno(errno, "unlink", *fromHost);
  }
  syncAfterMove(*fromHost, *toHost);
  return true;
}

std::optional<std::int64_t> freeBytes(std::string_view winPath) {
  const auto host = resolve(winPath);
  if (!host) return std::nullopt;
  struct statvfs st {};
  if (::statvfs(host->c_str(), &st) != 0) {
    (void)detail::failErrno(errno, "statvfs", *host);
    return std::nullopt;
  }
  detail::succeed();
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

bool eraseFile(std::string_view winPath) {
  const auto host = resolve(winPath);
  if (!host) return false;
  struct stat st {};
  if (::lstat(host->c_str(), &st) != 0) return detail::failErrno(errno, "lstat", *host);
  if (S_ISDIR(st.st_mode)) return detail::fail(ERROR_ACCESS_DENIED, EISDIR, "unlink", *host);
  if (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
    return detail::fail(ERROR_ACCESS_DENIED, 0, "unlink", *host, "the file is read-only");
  }
  detail::PresenceProbe probe;
  if (S_ISREG(st.st_mode) && !probe.acquire(*host)) return false;
  if (syscalls().unlink(host->c_str()) != 0) return detail::failErrno(errno, "unlink", *host);
  detail::succeed();
  return true;
}

namespace {

// A file made new (createNew) that cannot be written whole goes again: nothing else knew it. One
// that was emptied stays as far as it was written, for what was there may have been another's.
bool writeBeside(const std::string& besideHostPath, std::string_view name, std::string_view data, bool createNew) {
  const std::string host = detail::joinPath(detail::parentFolder(besideHostPath), name);
  detail::releaseKept(host);
  const int fd = syscalls().open(host.c_str(), O_WRONLY | O_CREAT | (createNew ? O_EXCL : O_TRUNC) | O_CLOEXEC | O_NOFOLLOW,
                                 0666);
  if (fd < 0) return detail::failErrno(errno, "open", host);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = syscalls().pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      (void)syscalls().close(fd);
      if (createNew) detail::removeQuietly(host);
      return detail::failErrno(err, "pwrite", host);
    }
    done += static_cast<std::size_t>(n);
  }
  if (syscalls().close(fd) != 0) {
    const int err = errno;
    if (createNew) detail::removeQuietly(host);
    return detail::failErrno(err, "close", host);
  }
  detail::succeed();
  return true;
}

}  // namespace

bool createFileBeside(const std::string& besideHostPath, std::string_view name, std::string_view data) {
  return writeBeside(besideHostPath, name, data, true);
}

bool writeFileBeside(const std::string& besideHostPath, std::string_view name, std::string_view data) {
  return writeBeside(besideHostPath, name, data, false);
}

bool eraseFileBeside(const std::string& besideHostPath, std::string_view name) {
  const std::string host = detail::joinPath(detail::parentFolder(besideHostPath), name);
  detail::releaseKept(host);
  if (syscalls().unlink(host.c_str()) != 0 && errno != ENOENT) return detail::failErrno(errno, "unlink", host);
  detail::succeed();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------------------------------

bool makeFolder(std::string_view winPath) {
  const auto host = resolve(winPath);
  if (!host) return false;
  if (::mkdir(host->c_str(), 0777) != 0) {
    const int err = errno;
    if (err == EEXIST) return detail::fail(ERROR_ALREADY_EXISTS, err, "mkdir", *host);
    return detail::failErrno(err, "mkdir", *host);
  }
  detail::noteNameChange();  // a lookup scope answers what a listing holds only while nothing changed
  detail::succeed();
  return true;
}

bool makeFolders(std::string_view winPath) {
  const auto host = resolve(winPath);
  if (!host) return false;
  for (std::size_t i = 1; i <= host->size(); ++i) {
    if (i < host->size() && (*host)[i] != '/') continue;
    const std::string partial = host->substr(0, i);
    if (detail::isFolder(partial)) continue;
    const bool made = ::mkdir(partial.c_str(), 0777) == 0;
    if (made) detail::noteNameChange();
    if (!made && !(errno == EEXIST && detail::isFolder(partial))) return detail::failErrno(errno, "mkdir", partial);
  }
  detail::succeed();
  return true;
}

bool removeFolder(std::string_view winPath) {
  const auto host = resolve(winPath);
  if (!host) return false;
  struct stat st {};
  if (::lstat(host->c_str(), &st) != 0) return detail::failErrno(errno, "lstat", *host);
  if (!S_ISDIR(st.st_mode)) return detail::fail(ERROR_DIRECTORY, ENOTDIR, "rmdir", *host);
  if (holdsCurrentFolder(*host)) {
    return detail::fail(ERROR_SHARING_VIOLATION, EBUSY, "rmdir", *host, "the current folder");
  }
  if (::rmdir(host->c_str()) != 0) {
    const int err = errno;
    if (err == ENOTEMPTY || err == EEXIST) return detail::fail(ERROR_DIR_NOT_EMPTY, err, "rmdir", *host);
    return detail::failErrno(err, "rmdir", *host);
  }
  detail::noteNameChange();
  detail::succeed();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// removeTree
// ---------------------------------------------------------------------------------------------------

namespace {

// The first failure met while removing a tree; the walk goes on past it.
struct TreeOutcome {
  int code = 0;
  int err = 0;
  std::string call;
  std::string path;

  void note(int failureCode, int failureErrno, std::string_view failedCall, const std::string& where) {
    if (code != 0) return;
    code = failureCode;
    err = failureErrno;
    call = std::string(failedCall);
    path = where;
  }
};

// Removes everything inside the folder open as folderFd (which stays open).
void removeEntries(int folderFd, const std::string& folderPath, dev_t device, TreeOutcome& outcome) {
  const int listFd = ::dup(folderFd);
  DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
  if (dir == nullptr) {
    if (listFd >= 0) ::close(listFd);
    outcome.note(errorCodeFromErrno(errno), errno, "opendir", folderPath);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);

  for (const std::string& name : names) {
    const std::string path = detail::joinPath(folderPath, name);
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      outcome.note(errorCodeFromErrno(errno), errno, "fstatat", path);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      if (st.st_dev != device) {
        outcome.note(ERROR_ACCESS_DENIED, EXDEV, "removeTree", path);  // a mount point: not ours
        continue;
      }
      const int child = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) {
        outcome.note(errorCodeFromErrno(errno), errno, "openat", path);
        continue;
      }
      removeEntries(child, path, device, outcome);
      ::close(child);
      if (::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0) {
        outcome.note(errorCodeFromErrno(errno), errno, "rmdir", path);
      }
      continue;
    }
    detail::PresenceProbe probe;
    if (S_ISREG(st.st_mode) && !probe.acquireAt(folderFd, name.c_str(), path)) {
      outcome.note(ERROR_SHARING_VIOLATION, 0, "probe", path);
      continue;
    }
    if (::unlinkat(folderFd, name.c_str(), 0) != 0) {
      outcome.note(errorCodeFromErrno(errno), errno, "unlink", path);
    }
  }
}

}  // namespace

bool removeTree(std::string_view winPath) {
  const auto host = resolve(winPath);
  if (!host) return false;
  if (detail::isProtectedFolder(*host)) {
    return detail::fail(ERROR_ACCESS_DENIED, 0, "removeTree", *host, "a root or home folder is never removed");
  }
  struct stat st {};
  if (::lstat(host->c_str(), &st) != 0) return detail::failErrno(errno, "lstat", *host);
  if (!S_ISDIR(st.st_mode)) return detail::fail(ERROR_DIRECTORY, ENOTDIR, "removeTree", *host);
  if (holdsCurrentFolder(*host)) {
    return detail::fail(ERROR_SHARING_VIOLATION, EBUSY, "removeTree", *host, "holds the current folder");
  }
  detail::releaseKeptUnder(*host);
  const int folderFd = ::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return detail::failErrno(errno, "open", *host);
  TreeOutcome outcome;
  removeEntries(folderFd, *host, st.st_dev, outcome);
  detail::noteNameChange();  // names erased through the folders' descriptors, whatever the outcome
  ::close(folderFd);
  if (outcome.code != 0) return detail::fail(outcome.code, outcome.err, outcome.call, outcome.path);
  if (::rmdir(host->c_str()) != 0) return detail::failErrno(errno, "rmdir", *host);
  detail::succeed();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------------------------------

std::optional<std::uint32_t> fileAttributes(std::string_view winPath) {
  const auto host = resolve(winPath);
  struct stat st {};
  if (!host || !statOrFail(*host, st)) return std::nullopt;
  std::uint32_t attributes = S_ISDIR(st.st_mode) ? kAttributeDirectory : kAttributeArchive;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  if (detail::lastComponent(*host).starts_with('.')) attributes |= kAttributeHidden;
  detail::succeed();
  return attributes;
}

std::string attributeLetters(std::uint32_t attributes) {
  std::string letters;
  if (attributes & kAttributeReadOnly) letters += 'R';
  if (attributes & kAttributeHidden) letters += 'H';
  if (attributes & kAttributeSystem) letters += 'S';
  if (attributes & kAttributeArchive) letters += 'A';
  if (attributes & kAttributeDirectory) letters += 'D';
  return letters;
}

bool setReadOnly(std::string_view winPath, bool readOnly) {
  const auto host = resolve(winPath);
  struct stat st {};
  if (!host || !statOrFail(*host, st)) return false;
  mode_t mode = st.st_mode & 07777;
  if (readOnly) {
    mode &= ~static_cast<mode_t>(0222);
  } else {
    mode |= S_IWUSR | (0222 & ~detail::processUmask());
  }
  if (::chmod(host->c_str(), mode) != 0) return detail::failErrno(errno, "chmod", *host);
  detail::succeed();
  return true;
}

}  // namespace os
