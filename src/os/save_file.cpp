// SaveFile: write a temporary beside the target, sync, rename over it, sync the folder.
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
    if (n <= 0) return failWith(n < 0 ? errno : ENOSPC, "pwrite", temp_);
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

  struct stat targetStat {};
  const bool targetExists = ::stat(target_.c_str(), &targetStat) == 0;
  const mode_t mode = mode_ ? static_cast<mode_t>(*mode_)
                     : targetExists ? (targetStat.st_mode & 07777) : (0666 & ~detail::processUmask());
  if (::fchmod(fd_, mode) != 0) return failWith(errno, "fchmod", temp_);
  if (!detail::deferFileSync(target_) && syscalls().fsync(fd_) != 0) return failWith(errno, "fsync", temp_);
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
