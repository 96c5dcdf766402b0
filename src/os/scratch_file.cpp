// Scratch files (contract in scratch_file.h).
#include "os/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "os/error_p.h"
#include "os/io_p.h"
#include "os/syscall.h"

namespace os {

namespace {

std::string temporaryFolder() {
  const char* named = std::getenv("TMPDIR");
  if (named && *named && detail::isFolder(named)) return named;
  return "/tmp";
}

}  // namespace

std::optional<ScratchFile> ScratchFile::createBeside(const std::string& hostPath) {
  const std::string beside = hostPath.empty() ? detail::joinPath(temporaryFolder(), "build") : hostPath;
  ScratchFile file;
  // A file without a name where the file system makes them: a program killed at any moment leaves
  // nothing behind, not even in the instant between making a named one and removing its name.
  file.fd_ = detail::createUnnamedBeside(beside, 0600);
  if (file.fd_ >= 0) {
    file.path_ = beside;
    detail::succeed();
    return file;
  }
  if (file.fd_ != detail::kNoUnnamedFiles) return std::nullopt;
  file.fd_ = detail::createTempBeside(beside, file.path_);
  if (file.fd_ < 0) return std::nullopt;
  // Its name goes at once: the descriptor keeps the bytes, and a killed program leaves nothing.
  detail::removeQuietly(file.path_);
  detail::succeed();
  return file;
}

ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

ScratchFile::~ScratchFile() { release(); }

void ScratchFile::release() {
  if (fd_ >= 0) (void)::close(fd_);  // straight to the system: a test's planned failures are not ours
  fd_ = -1;
}

bool ScratchFile::writeAt(std::int64_t offset, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n =
        syscalls().pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return detail::failErrno(errno, "pwrite", path_);
    }
    if (n == 0) return detail::failErrno(ENOSPC, "pwrite", path_);
    done += static_cast<std::size_t>(n);
  }
  detail::succeed();
  return true;
}

bool ScratchFile::readAt(std::int64_t offset, char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = syscalls().pread(fd_, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return detail::failErrno(errno, "pread", path_);
    }
    if (n == 0) return detail::failErrno(EIO, "pread", path_);  // shorter than written: a fault
    done += static_cast<std::size_t>(n);
  }
  detail::succeed();
  return true;
}

}  // namespace os
