// OpenFile and the presence probe: the share modes of Windows over open-file-description locks
// (protocol in share.h).
//
// Sections: opening · data · range locks · the presence probe
#include "os/share.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <shared_mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "os/error.h"
#include "os/error_p.h"
#include "os/io_p.h"
#include "os/kept_descriptors_p.h"
#include "os/path.h"
#include "os/path_p.h"
#include "os/read_mapping.h"
#include "os/share_p.h"
#include "os/syscall.h"

namespace os {
namespace {

// F_OFD_SETLK(W) on [offset, offset + length); answers 0 or -1 with errno.
int setLock(int fd, short type, std::int64_t offset, std::int64_t length, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = length;
  lock.l_pid = 0;  // must be 0 for OFD locks
  int result;
  do {
    result = syscalls().lock(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result != 0 && wait && errno == EINTR);
  return result;
}

// True when another description holds a lock that would conflict with a lock of this type.
bool conflictExists(int fd, short type, std::int64_t offset, std::int64_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = length;
  lock.l_pid = 0;
  if (syscalls().lock(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool isLockConflict(int err) { return err == EAGAIN || err == EACCES; }

// The most of a file's first bytes an exclusive open keeps (kept_descriptors_p.h).
constexpr std::size_t kHeadBytes = detail::kKeptHeadBytes;

std::int64_t changedNsOf(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

// errno values that mean "this file is not writable to us" rather than "it is not there".
bool isNotWritable(int err) { return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------------

std::optional<OpenFile> OpenFile::open(std::string_view winPath, AccessMode access, ShareMode share,
                                       CreateKind create) {
  const std::string host = os::hostPath(winPath);
  if (host.empty()) return std::nullopt;
  if (create == CreateKind::OpenExisting && detail::knownAbsent(host)) {
    detail::fail(errorCodeFromErrno(ENOENT), ENOENT, "open", host);
    return std::nullopt;
  }
  return openHost(host, access, share, create);
}

std::optional<OpenFile> OpenFile::openHost(const std::string& hostPath, AccessMode access,
                                           ShareMode share, CreateKind create) {
  if (hostPath.empty()) {
    detail::fail(ERROR_PATH_NOT_FOUND, 0, "open", hostPath);
    return std::nullopt;
  }
  if (detail::anyKept()) {
    // A descriptor kept for this thread is taken back by the open that closed it would have been;
    // any other open of the path first closes it, so that this process does not refuse itself.
    if (share == ShareMode::Exclusive && create != CreateKind::CreateNew && detail::keepsDescriptors()) {
      bool failed = false;
      std::optional<OpenFile> kept = takeKept(hostPath, access, create, &failed);
      if (kept || failed) return kept;
    } else {
      detail::releaseKept(hostPath);
    }
  }
  const bool creating = create != CreateKind::OpenExisting;
  const bool readOnly = access == AccessMode::ReadOnly;
  // A file held exclusively only to be read is opened for writing too, where that is allowed: its
  // presence is then locked through the one descriptor, not a second one opened for the lock alone.
  // Nothing is written through it (readOnly_).
  // In a worker the file is opened to be read only: its presence is a read lock (readsBesideWorkers).
  bool writableReader = readOnly && !creating && share == ShareMode::Exclusive && !detail::readsBesideWorkers(hostPath);
  int flags = O_CLOEXEC | ((readOnly && !creating && !writableReader) ? O_RDONLY : O_RDWR);
  if (creating) flags |= O_CREAT;
  if (create == CreateKind::CreateNew) flags |= O_EXCL;

  // A few attempts: each one that finds the path renamed or erased under it opens again; one that
  // meets a refusal while descriptors are kept closes them and tries once more (kept_descriptors.h).
  bool keptReleased = false;
  const auto releaseKeptOnce = [&keptReleased] {
    if (keptReleased || !detail::releaseAllKept()) return false;
    keptReleased = true;
    return true;
  };
  for (int attempt = 0; attempt < 4; ++attempt) {
    OpenFile file;
    file.hostPath_ = hostPath;
    file.readOnly_ = readOnly;
    file.exclusive_ = share == ShareMode::Exclusive;
    if (!file.openDescriptor(flags, writableReader)) {
      const int err = errno;
      if ((err == EMFILE || err == ENFILE) && releaseKeptOnce()) continue;
      detail::failErrno(err, "open", hostPath);
      return std::nullopt;
    }
    struct stat opened {};
    if (syscalls().fstat(file.fd_, &opened) != 0) {
      detail::failErrno(errno, "fstat", hostPath);
      return std::nullopt;
    }
    if (S_ISDIR(opened.st_mode)) {
      detail::fail(ERROR_ACCESS_DENIED, EISDIR, "open", hostPath);
      return std::nullopt;
    }
    if (!file.takePresence()) {
      if (lastError() == ERROR_SHARING_VIOLATION && releaseKeptOnce()) continue;
      return std::nullopt;
    }

    struct stat now {};
    if (::stat(hostPath.c_str(), &now) != 0 || !detail::sameFile(now, opened)) continue;

    // A file found empty once its presence is held (one just created, most often) is not
    // truncated: on ext4 any truncation to nothing marks the file for a write-back at its close,
    // which made every small mark written and erased cost a wait on the disk.
    if (create == CreateKind::CreateAlways && now.st_size != 0 && syscalls().ftruncate(file.fd_, 0) != 0) {
      detail::failErrno(errno, "ftruncate", hostPath);
      return std::nullopt;
    }
    file.openedSize_ = create == CreateKind::CreateAlways ? 0 : static_cast<std::int64_t>(now.st_size);
    if (file.exclusive_) file.knownSize_ = file.openedSize_;
    if (create != CreateKind::CreateAlways || now.st_size == 0) file.changedNs_ = changedNsOf(now);
    file.knowIdentity(opened);
    detail::succeed();
    return file;
  }
  detail::fail(ERROR_SHARING_VIOLATION, 0, "open", hostPath, "the file keeps being replaced");
  return std::nullopt;
}

bool OpenFile::openDescriptor(int& flags, bool& writableReader) {
  dataWritable_ = (flags & O_RDWR) != 0;
  fd_ = syscalls().open(hostPath_.c_str(), flags, 0666);
  if (fd_ < 0 && writableReader && isNotWritable(errno)) {
    // Not writable to us: read-only, and the exclusive lock taken as such a file allows.
    writableReader = false;
    flags = (flags & ~O_RDWR) | O_RDONLY;
    dataWritable_ = false;
    fd_ = syscalls().open(hostPath_.c_str(), flags, 0666);
  }
  if (fd_ < 0) return false;
  // Where writes are refused (a worker's, worker.h) a read-write open may have been made read-only:
  // the locks go through the descriptor its real mode allows.
  if (dataWritable_ && detail::writesMayBeRefused()) dataWritable_ = !detail::writesRefusedFor(hostPath_);
  return true;
}

bool OpenFile::isHeldElsewhere(std::string_view winPath) {
  const std::string host = os::hostPath(winPath);
  if (host.empty()) return false;
  // A descriptor this process keeps is taken back, or let go, by the open itself: looked at as ever.
  if (detail::anyKept()) {
    if (open(winPath, AccessMode::ReadOnly, ShareMode::Exclusive)) return false;
    return lastError() == ERROR_SHARING_VIOLATION || lastError() == ERROR_LOCK_VIOLATION;
  }
  // The presence taken as the exclusive open only to read takes it (openHost, takePresence). The
  // object has no identity: its close never keeps the descriptor.
  OpenFile file;
  file.hostPath_ = host;
  file.readOnly_ = true;
  file.exclusive_ = true;
  bool writableReader = !detail::readsBesideWorkers(host);
  int flags = O_CLOEXEC | (writableReader ? O_RDWR : O_RDONLY);
  if (!file.openDescriptor(flags, writableReader)) {
    detail::failErrno(errno, "open", host);
    return false;
  }
  if (file.takePresence()) {
    detail::succeed();
    return false;
  }
  return lastError() == ERROR_SHARING_VIOLATION || lastError() == ERROR_LOCK_VIOLATION;
}

std::optional<OpenFile> OpenFile::takeKept(const std::string& hostPath, AccessMode access, CreateKind create,
                                           bool* failed) {
  detail::KeptIdentity identity;
  const int fd = detail::takeKept(hostPath, &identity);
  if (fd < 0) return std::nullopt;
  // A descriptor not taken back (its file cannot be asked, or is no longer the path's) is closed,
  // with the times its copy owed the file set first.
  const auto drop = [&] {
    (void)detail::settleOwedTimes(fd, identity.owedTimesNs);
    detail::dropTaken(fd, hostPath);
  };
  if (!identity.known) {
    struct stat held {};
    if (syscalls().fstat(fd, &held) != 0) {
      drop();
      return std::nullopt;
    }
    identity.device = held.st_dev;
    identity.inode = held.st_ino;
    identity.mode = held.st_mode;
  }
  // The path must still name the file kept (kept_descriptors.h (4)); the stat that checks it also
  // gives the size a fresh open would see. It is the reopening's one call: through the table.
  struct stat now {};
  if (syscalls().stat(hostPath.c_str(), &now) != 0 || now.st_dev != identity.device || now.st_ino != identity.inode ||
      now.st_mode != identity.mode) {
    drop();
    return std::nullopt;
  }
  // What a fresh exclusive open of a file writable to us makes: one read-write descriptor holding the
  // presence with a write lock, writes refused when only reading was asked for.
  OpenFile file;
  file.hostPath_ = hostPath;
  file.fd_ = fd;
  file.exclusive_ = true;
  file.dataWritable_ = true;
  file.readOnly_ = access == AccessMode::ReadOnly;
  file.owedTimesNs_ = create == CreateKind::CreateAlways && now.st_size != 0 ? kNoTimesOwed : identity.owedTimesNs;
  if (create == CreateKind::CreateAlways && now.st_size != 0 && syscalls().ftruncate(fd, 0) != 0) {
    detail::failErrno(errno, "ftruncate", hostPath);
    *failed = true;
    return std::nullopt;  // the descriptor is closed with the object
  }
  file.openedSize_ = create == CreateKind::CreateAlways ? 0 : static_cast<std::int64_t>(now.st_size);
  file.knownSize_ = file.openedSize_;
  if (create != CreateKind::CreateAlways || now.st_size == 0) file.changedNs_ = changedNsOf(now);
  // The first bytes its holder knew, while nobody changed the file since it last looked at it.
  if (create != CreateKind::CreateAlways && identity.size == static_cast<std::int64_t>(now.st_size) &&
      identity.changedNs >= 0 && identity.changedNs == changedNsOf(now) &&
      identity.head.size() <= static_cast<std::size_t>(identity.size)) {
    file.head_ = std::move(identity.head);
    file.headTakenBack_ = !file.head_.empty();
  }
  file.knowIdentity(now);  // the kept file's, as just checked
  detail::succeed();
  return file;
}

void OpenFile::knowIdentity(const struct stat& st) {
  identityKnown_ = true;
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
  mode_ = static_cast<std::uint32_t>(st.st_mode);
}

bool OpenFile::keep(std::int64_t knownSize) noexcept {
  // Only what an exclusive open of the path takes back: a read-write descriptor of a file of that
  // name that holds no lock but its presence (kept_descriptors.h). An exclusive open only for
  // reading has one too, where the file is writable to us (see openHost).
  if (fd_ < 0 || (!identityKnown_ && !namedHere_) || unnamed_ || !exclusive_ || !dataWritable_ ||
      writeLockFd_ >= 0 || rangeLocked_ || !detail::keepsDescriptors()) {
    return false;
  }
  detail::KeptIdentity identity;
  identity.known = identityKnown_;
  identity.device = static_cast<dev_t>(device_);
  identity.inode = static_cast<ino_t>(inode_);
  identity.mode = static_cast<mode_t>(mode_);
  identity.size = knownSize;
  identity.changedNs = changedNs_;
  if (knownSize >= 0 && changedNs_ >= 0) identity.head.swap(head_);
  identity.owedTimesNs = owedTimesNs_;
  if (!detail::keepDescriptor(hostPath_, fd_, identity)) {
    head_.clear();
    return false;
  }
  fd_ = -1;
  owedTimesNs_ = kNoTimesOwed;
  return true;
}

std::optional<OpenFile> OpenFile::createUnnamed(std::string_view winPath) {
  const std::string host = os::hostPath(winPath);
  if (host.empty()) return std::nullopt;
  OpenFile file;
  file.hostPath_ = host;
  file.exclusive_ = true;
  file.dataWritable_ = true;
  file.unnamed_ = true;
  file.knownSize_ = 0;
  file.fd_ = detail::createUnnamedBeside(host, 0666);
  if (file.fd_ == detail::kNoUnnamedFiles) {
    detail::failErrno(EOPNOTSUPP, "open(O_TMPFILE)", host);
    file.fd_ = -1;
  }
  if (file.fd_ < 0) return std::nullopt;
  // Nobody can open a file without a name; the lock is for the time it has one.
  if (!file.takePresence()) return std::nullopt;
  detail::succeed();
  return file;
}

bool OpenFile::giveName() {
  if (fd_ < 0) return detail::fail(ERROR_INVALID_PARAMETER, EBADF, "linkat", hostPath_);
  if (!unnamed_) {
    detail::succeed();
    return true;
  }
  if (const int err = detail::linkUnnamed(fd_, hostPath_); err != 0) return detail::failErrno(err, "linkat", hostPath_);
  unnamed_ = false;
  namedHere_ = true;
  detail::succeed();
  return true;
}

bool OpenFile::takePresence() {
  if (!exclusive_) {
    if (setLock(fd_, F_RDLCK, kPresenceOffset, 1, false) == 0) return true;
    const int err = errno;
    return detail::fail(isLockConflict(err) ? ERROR_SHARING_VIOLATION : errorCodeFromErrno(err), err,
                        "fcntl(F_OFD_SETLK)", hostPath_);
  }
  if (readOnly_ && detail::readsBesideWorkers(hostPath_)) {
    // The workers of one run read the same templates and common tables side by side: a reader keeps
    // out whoever holds the file to write it (a write lock on the presence byte), and holds every
    // range the engine locks to write with a read lock, so that a shared holder that comes meanwhile
    // can read but never write.
    // The presence byte lies right after the ranges: one read lock covers both.
    if (setLock(fd_, F_RDLCK, 0, kPresenceOffset + 1, false) == 0) return true;
    const int err = errno;
    return detail::fail(isLockConflict(err) ? ERROR_SHARING_VIOLATION : errorCodeFromErrno(err), err,
                        "fcntl(F_OFD_SETLK)", hostPath_);
  }
  const int lockFd = lockDescriptorFor(true);
  if (lockFd < 0) {
    // Not writable to us: nobody can take the write lock, so check and take a read lock.
    if (conflictExists(fd_, F_WRLCK, kPresenceOffset, 1)) {
      return detail::fail(ERROR_SHARING_VIOLATION, 0, "fcntl(F_OFD_GETLK)", hostPath_);
    }
    if (setLock(fd_, F_RDLCK, kPresenceOffset, 1, false) == 0) return true;
  } else if (setLock(lockFd, F_WRLCK, kPresenceOffset, 1, false) == 0) {
    return true;
  }
  const int err = errno;
  return detail::fail(isLockConflict(err) ? ERROR_SHARING_VIOLATION : errorCodeFromErrno(err), err,
                      "fcntl(F_OFD_SETLK)", hostPath_);
}

// The description locks go through: the data descriptor when it is writable; for a read-only open
// a read-write description opened once, or, when the file is not writable to us, the data
// descriptor for shared locks and none (-1) for exclusive ones.
int OpenFile::lockDescriptorFor(bool exclusive) {
  if (dataWritable_) return fd_;
  if (!writeLockTried_) {
    writeLockTried_ = true;
    writeLockFd_ = ::open(hostPath_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    struct stat data {}, lockFile {};
    if (writeLockFd_ >= 0 && (::fstat(fd_, &data) != 0 || ::fstat(writeLockFd_, &lockFile) != 0 ||
                              !detail::sameFile(data, lockFile))) {
      detail::closeLockHolder(writeLockFd_, false);
      writeLockFd_ = -1;
    }
  }
  if (writeLockFd_ >= 0) return writeLockFd_;
  return exclusive ? -1 : fd_;
}

OpenFile::OpenFile(OpenFile&& other) noexcept { *this = std::move(other); }

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  if (this != &other) {
    release();
    hostPath_ = std::move(other.hostPath_);
    fd_ = std::exchange(other.fd_, -1);
    writeLockFd_ = std::exchange(other.writeLockFd_, -1);
    writeLockTried_ = other.writeLockTried_;
    dataWritable_ = other.dataWritable_;
    readOnly_ = other.readOnly_;
    exclusive_ = other.exclusive_;
    unnamed_ = other.unnamed_;
    knownSize_ = std::exchange(other.knownSize_, -1);
    openedSize_ = other.openedSize_;
    head_ = std::move(other.head_);
    other.head_.clear();
    changedNs_ = other.changedNs_;
    headTakenBack_ = other.headTakenBack_;
    rangeLocked_ = other.rangeLocked_;
    identityKnown_ = std::exchange(other.identityKnown_, false);
    namedHere_ = std::exchange(other.namedHere_, false);
    owedTimesNs_ = std::exchange(other.owedTimesNs_, kNoTimesOwed);
    device_ = other.device_;
    inode_ = other.inode_;
    mode_ = other.mode_;
  }
  return *this;
}

OpenFile::~OpenFile() { release(); }

void OpenFile::release() {
  const std::int64_t known = std::exchange(knownSize_, -1);
  if (writeLockFd_ >= 0) detail::closeLockHolder(std::exchange(writeLockFd_, -1), false);
  if (fd_ >= 0 && !keep(known)) {
    (void)detail::settleOwedTimes(fd_, owedTimesNs_);
    detail::closeLockHolder(std::exchange(fd_, -1), true);
  }
  owedTimesNs_ = kNoTimesOwed;
  head_.clear();
}

bool OpenFile::close() {
  const std::int64_t known = std::exchange(knownSize_, -1);
  if (writeLockFd_ >= 0) detail::closeLockHolder(std::exchange(writeLockFd_, -1), false);
  if (fd_ < 0) {
    head_.clear();
    return true;
  }
  if (keep(known)) {
    detail::succeed();
    return true;
  }
  head_.clear();
  const int timesErr = detail::settleOwedTimes(fd_, std::exchange(owedTimesNs_, kNoTimesOwed));
  if (detail::closeLockHolder(std::exchange(fd_, -1), true) != 0) return detail::failErrno(errno, "close", hostPath_);
  if (timesErr != 0) return detail::failErrno(timesErr, "futimens", hostPath_);
  detail::succeed();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Data
// ---------------------------------------------------------------------------------------------------

std::optional<std::size_t> OpenFile::readAt(std::int64_t offset, char* data, std::size_t size) {
  // An exclusive open knows where the file ends: no read past it to find out.
  if (knownSize_ >= 0 && offset >= 0)
    size = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(size), std::max<std::int64_t>(knownSize_ - offset, 0)));
  // A reopening of a kept descriptor reads the file's start again (a table's header): answered by
  // the head kept with it. Every other read goes to the file.
  if (headTakenBack_ && knownSize_ >= 0 && offset == 0 && size <= head_.size()) {
    if (size > 0) std::memcpy(data, head_.data(), size);
    detail::succeed();
    return size;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = syscalls().pread(fd_, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      detail::failErrno(errno, "pread", hostPath_);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (offset == 0 && knownSize_ >= 0 && done <= kHeadBytes && done > head_.size()) head_.assign(data, done);
  detail::succeed();
  return done;
}

std::optional<std::size_t> OpenFile::readAt(std::int64_t offset, char* data, std::size_t size,
                                            std::size_t atLeast) {
  const std::optional<std::size_t> got = readAt(offset, data, size);
  if (got && *got < std::min(atLeast, size)) {
    detail::failErrno(EIO, "read", hostPath_);
    return std::nullopt;
  }
  return got;
}

bool OpenFile::writeAt(std::int64_t offset, std::string_view data) {
  if (readOnly_) return detail::fail(ERROR_ACCESS_DENIED, EBADF, "pwrite", hostPath_);
  changedNs_ = -1;
  if (!data.empty()) owedTimesNs_ = kNoTimesOwed;  // the write sets the file's modification time
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = syscalls().pwrite(fd_, data.data() + done, data.size() - done,
                                        static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      knownSize_ = -1;  // part of it may be written
      head_.clear();
      return detail::failErrno(errno, "pwrite", hostPath_);
    }
    if (n == 0) {
      knownSize_ = -1;
      head_.clear();
      return detail::failErrno(ENOSPC, "pwrite", hostPath_);
    }
    done += static_cast<std::size_t>(n);
  }
  if (offset >= 0 && static_cast<std::uint64_t>(offset) < head_.size()) {
    const std::size_t at = static_cast<std::size_t>(offset);
    std::memcpy(head_.data() + at, data.data(), std::min(data.size(), head_.size() - at));
  }
  if (knownSize_ >= 0) knownSize_ = std::max<std::int64_t>(knownSize_, offset + static_cast<std::int64_t>(data.size()));
  detail::succeed();
  return true;
}

std::optional<std::string> OpenFile::readAll(std::int64_t mostBytes) {
  const std::optional<std::int64_t> bytes = size();
  if (!bytes || *bytes < 0 || *bytes > mostBytes) return std::nullopt;
  std::string data(static_cast<std::size_t>(*bytes), '\0');
  const std::optional<std::size_t> got = readAt(0, data.data(), data.size());
  if (!got || *got != data.size()) return std::nullopt;
  return data;
}

std::optional<std::int64_t> OpenFile::size() const {
  if (knownSize_ >= 0) {
    detail::succeed();
    return knownSize_;
  }
  struct stat st {};
  if (syscalls().fstat(fd_, &st) != 0) {
    detail::failErrno(errno, "fstat", hostPath_);
    return std::nullopt;
  }
  detail::succeed();
  return static_cast<std::int64_t>(st.st_size);
}

bool OpenFile::truncate(std::int64_t size) {
  if (readOnly_) return detail::fail(ERROR_ACCESS_DENIED, EBADF, "ftruncate", hostPath_);
  // A file held exclusively whose length is known already has the length asked for: nothing to cut
  // (emptying a table that holds no records asks for just that, table after table).
  if (knownSize_ >= 0 && size == knownSize_) {
    detail::succeed();
    return true;
  }
  changedNs_ = -1;
  owedTimesNs_ = kNoTimesOwed;  // as a write
  if (syscalls().ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    knownSize_ = -1;
    head_.clear();
    return detail::failErrno(errno, "ftruncate", hostPath_);
  }
  if (knownSize_ >= 0) knownSize_ = size;
  if (size >= 0 && static_cast<std::uint64_t>(size) < head_.size()) head_.resize(static_cast<std::size_t>(size));
  detail::succeed();
  return true;
}

bool OpenFile::sync() {
  if (!detail::deferFileSync(hostPath_) && syscalls().fsync(fd_) != 0) return detail::failErrno(errno, "fsync", hostPath_);
  detail::succeed();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Range locks
// ---------------------------------------------------------------------------------------------------

bool OpenFile::lockRange(std::int64_t offset, std::int64_t length, bool exclusive, bool wait) {
  if (offset < 0 || length <= 0 || length > kPresenceOffset - offset) {
    return detail::fail(ERROR_INVALID_PARAMETER, EINVAL, "lockRange", hostPath_);
  }
  const int lockFd = lockDescriptorFor(exclusive);
  if (lockFd < 0) return detail::fail(ERROR_ACCESS_DENIED, EBADF, "lockRange", hostPath_);
  if (setLock(lockFd, exclusive ? F_WRLCK : F_RDLCK, offset, length, wait) != 0) {
    const int err = errno;
    return detail::fail(isLockConflict(err) ? ERROR_LOCK_VIOLATION : errorCodeFromErrno(err), err,
                        wait ? "fcntl(F_OFD_SETLKW)" : "fcntl(F_OFD_SETLK)", hostPath_);
  }
  rangeLocked_ = true;
  detail::succeed();
  return true;
}

bool OpenFile::unlockRange(std::int64_t offset, std::int64_t length) {
  if (offset < 0 || length <= 0 || length > kPresenceOffset - offset) {
    return detail::fail(ERROR_INVALID_PARAMETER, EINVAL, "unlockRange", hostPath_);
  }
  const int lockFd = lockDescriptorFor(false);
  if (setLock(lockFd, F_UNLCK, offset, length, false) != 0) {
    return detail::failErrno(errno, "fcntl(F_OFD_SETLK)", hostPath_);
  }
  detail::succeed();
  return true;
}

bool OpenFile::hasMoved() const {
  struct stat opened {}, now {};
  if (syscalls().fstat(fd_, &opened) != 0) return true;
  return ::stat(hostPath_.c_str(), &now) != 0 || !detail::sameFile(opened, now);
}

// ---------------------------------------------------------------------------------------------------
// The presence probe
// ---------------------------------------------------------------------------------------------------

namespace detail {

namespace {
// Set once in a worker before its work starts, read from then on.
std::vector<std::string>& sharedReadFolders() {
  static std::vector<std::string> folders;
  return folders;
}
}  // namespace

namespace {
std::atomic<bool> g_writesMayBeRefused{false};
}  // namespace

bool holdPresence(int fd) { return setLock(fd, F_WRLCK, kPresenceOffset, 1, false) == 0; }

void noteWritesMayBeRefused() { g_writesMayBeRefused.store(true, std::memory_order_relaxed); }
bool writesMayBeRefused() { return g_writesMayBeRefused.load(std::memory_order_relaxed); }

void readBesideWorkers(std::vector<std::string> hostFolders) { sharedReadFolders() = std::move(hostFolders); }

bool readsBesideWorkers(const std::string& hostPath) {
  const std::vector<std::string>& folders = sharedReadFolders();
  if (folders.empty()) return false;
  const std::string folder = parentFolder(hostPath);
  return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

namespace {
std::shared_mutex& programStarts() {
  static std::shared_mutex* starts = new std::shared_mutex;  // never destroyed: closes run while exiting
  return *starts;
}
}  // namespace

StartingProgram::StartingProgram() { programStarts().lock(); }
StartingProgram::~StartingProgram() { programStarts().unlock(); }

int closeLockHolder(int fd, bool throughTable) {
  // A view parked with the descriptor holds its open description, and so its locks: it goes first
  // (read_mapping.h, contract (6)).
  ReadMapping::dropParked(fd);
  std::shared_lock starts(programStarts());
  return throughTable ? syscalls().close(fd) : ::close(fd);
}

PresenceProbe::PresenceProbe(PresenceProbe&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

PresenceProbe& PresenceProbe::operator=(PresenceProbe&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) closeLockHolder(fd_, false);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

PresenceProbe::~PresenceProbe() {
  if (fd_ >= 0) closeLockHolder(fd_, false);
}

namespace {

// Takes the probe lock on a descriptor opened read-write, or checks with F_OFD_GETLK on one opened
// read-only; answers false (error 32 left) while an OpenFile holds the file.
bool probeDescriptor(int fd, bool writable, const std::string& hostPath) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  if (writable) {
    if (setLock(fd, F_WRLCK, kPresenceOffset, 1, false) == 0) return true;
    if (!isLockConflict(errno)) return true;
  } else if (!conflictExists(fd, F_WRLCK, kPresenceOffset, 1)) {
    return true;
  }
  return fail(ERROR_SHARING_VIOLATION, 0, "probe", hostPath, "the file is open in another program");
}

}  // namespace

bool PresenceProbe::acquire(const std::string& hostPath) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  if (fd_ >= 0) closeLockHolder(std::exchange(fd_, -1), false);
  releaseKept(hostPath);
  bool writable = true;
  fd_ = ::open(hostPath.c_str(), O_RDWR | kFlags);
  if (fd_ < 0 && isNotWritable(errno)) {
    writable = false;
    fd_ = ::open(hostPath.c_str(), O_RDONLY | kFlags);
  }
  if (fd_ < 0) return true;
  return probeDescriptor(fd_, writable, hostPath) || (releaseAllKept() && probeDescriptor(fd_, writable, hostPath));
}

bool PresenceProbe::acquireAt(int dirFd, const char* name, const std::string& hostPathForReport) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  if (fd_ >= 0) closeLockHolder(std::exchange(fd_, -1), false);
  releaseKept(hostPathForReport);
  bool writable = true;
  fd_ = ::openat(dirFd, name, O_RDWR | kFlags);
  if (fd_ < 0 && isNotWritable(errno)) {
    writable = false;
    fd_ = ::openat(dirFd, name, O_RDONLY | kFlags);
  }
  if (fd_ < 0) return true;
  return probeDescriptor(fd_, writable, hostPathForReport) ||
         (releaseAllKept() && probeDescriptor(fd_, writable, hostPathForReport));
}

bool isHeldExclusively(int fd) { return conflictExists(fd, F_RDLCK, kPresenceOffset, 1); }

bool holdAsReaderBesideWorkers(int fd) { return setLock(fd, F_RDLCK, 0, kPresenceOffset + 1, false) == 0; }

}  // namespace detail
}  // namespace os
