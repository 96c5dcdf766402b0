// SaveFile: write a temporary beside the target, sync, rename over it, sync the folder; a file new to
// its folder is written without a name and linked at it whole.
#include "os/save_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

#include "os/error_p.h"
#include "os/io_p.h"
#include "os/path.h"
#include "os/share_p.h"
#include "os/syscall.h"

namespace os {

std::optional<SaveFile> SaveFile::open(std::string_view winPath) {
  const std::string host = hostPath(winPath);
  if (host.empty()) return std::nullopt;
  return openHost(host);
}

std::optional<SaveFile> SaveFile::openHost(const std::string& hostPath) {
  SaveFile file;
  file.target_ = hostPath;
  // A name not there yet is written without a name and named whole at the commit: no temporary to
  // make, rename and find again, and nothing left behind by a crash. Such a file is open with an
  // empty temp_.
  struct stat existing {};
  if (::lstat(hostPath.c_str(), &existing) != 0 && errno == ENOENT) {
    file.fd_ = detail::createUnnamedBeside(hostPath, 0666);
    if (file.fd_ >= 0) {
      detail::succeed();
      return file;
    }
    if (file.fd_ != detail::kNoUnnamedFiles) return std::nullopt;
  }
  file.fd_ = detail::createTempBeside(hostPath, file.temp_);
  if (file.fd_ < 0) {
    file.temp_.clear();
    return std::nullopt;
  }
  detail::succeed();
  return file;
}

SaveFile::SaveFile(SaveFile&& other) noexcept { *this = std::move(other); }

SaveFile& SaveFile::operator=(SaveFile&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
    fd_ = std::exchange(other.fd_, -1);
    written_ = other.written_;
    firstFailure_ = std::move(other.firstFailure_);
    mode_ = other.mode_;
  }
  return *this;
}

SaveFile::~SaveFile() { discard(); }

void SaveFile::discard() {
  if (fd_ >= 0) syscalls().close(std::exchange(fd_, -1));
  if (!temp_.empty()) detail::removeQuietly(std::exchange(temp_, {}));
}

bool SaveFile::failWith(int err, const char* call, const std::string& path) {
  detail::failErrno(err, call, path);
  if (!firstFailure_) firstFailure_ = lastSystemError();
  return false;
}

bool SaveFile::write(std::string_view data) {
  if (firstFailure_) {
    const SystemError& first = *firstFailure_;
    return detail::fail(first.code, first.sysErrno, first.call, first.path, first.detail);
  }
  if (fd_ < 0) return detail::fail(ERROR_INVALID_PARAMETER, EBADF, "write", target_, "already committed");
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = syscalls().pwrite(fd_, data.data() + done, data.size() - done,
                                        static_cast<off_t>(written_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failWith(n < 0 ? errno : ENOSPC, "pwrite", temp_.empty() ? target_ : temp_);
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
  detail::succeed();
  return true;
}

bool SaveFile::commit() {
  struct Spend {  // whatever happens, the object is spent and an uncommitted temporary goes
    SaveFile* file;
    ~Spend() { file->discard(); }
  } spend{this};

  if (firstFailure_) {
    const SystemError& first = *firstFailure_;
    return detail::fail(first.code, first.sysErrno, first.call, first.path, first.detail);
  }
  if (fd_ < 0) return detail::fail(ERROR_INVALID_PARAMETER, EBADF, "commit", target_, "already committed");

  bool synced = false;
  if (temp_.empty()) {
    // Unnamed: it was made with 0666 less the umask, which a new file keeps unless told otherwise.
    if (mode_ && ::fchmod(fd_, static_cast<mode_t>(*mode_)) != 0) return failWith(errno, "fchmod", target_);
    if (!detail::deferFileSync(target_) && syscalls().fsync(fd_) != 0) return failWith(errno, "fsync", target_);
    synced = true;
    const int err = detail::linkUnnamed(fd_, target_);
    if (err == 0) {
      if (syscalls().close(std::exchange(fd_, -1)) != 0) {
        // The name is ours since the link: a file whose writing was not confirmed does not keep it.
        const int closeErr = errno;
        detail::removeQuietly(target_);
        return failWith(closeErr, "close", target_);
      }
      detail::syncFolder(detail::parentFolder(target_));
      detail::succeed();
      return true;
    }
    if (err != EEXIST) return failWith(err, "linkat", target_);
    // Another made the name meanwhile: the file replaces it as any replacement does, through a
    // temporary name and a rename.
    if (!detail::linkUnnamedAsTemp(fd_, target_, temp_)) return false;
  }

  struct stat targetStat {};
  const bool targetExists = ::stat(target_.c_str(), &targetStat) == 0;
  const mode_t mode = mode_ ? static_cast<mode_t>(*mode_)
                     : targetExists ? (targetStat.st_mode & 07777) : (0666 & ~detail::processUmask());
  if (::fchmod(fd_, mode) != 0) return failWith(errno, "fchmod", temp_);
  if (!synced && !detail::deferFileSync(target_) && syscalls().fsync(fd_) != 0) return failWith(errno, "fsync", temp_);
  if (syscalls().close(std::exchange(fd_, -1)) != 0) return failWith(errno, "close", temp_);

  detail::PresenceProbe probe;
  if (targetExists && !probe.acquire(target_)) return false;
  if (syscalls().rename(temp_.c_str(), target_.c_str()) != 0) return failWith(errno, "rename", target_);
  temp_.clear();
  detail::syncFolder(detail::parentFolder(target_));
  detail::succeed();
  return true;
}

bool writeHostFileAtomically(const std::string& hostPath, std::string_view contents) {
  std::optional<SaveFile> file = SaveFile::openHost(hostPath);
  return file && file->write(contents) && file->commit();
}

bool writeFileAtomically(std::string_view winPath, std::string_view contents) {
  const std::string host = hostPath(winPath);
  return !host.empty() && writeHostFileAtomically(host, contents);
}

}  // namespace os
