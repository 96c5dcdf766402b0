// Folder names read with getdents64 (folder_reader_p.h).
#include "os/folder_reader_p.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace os::detail {
namespace {

// As the C library's stream reads them: a folder of hundreds of names in a call or two.
constexpr std::size_t kBufferBytes = 32 * 1024;

// The layout getdents64 writes (linux_dirent64).
struct RawEntry {
  std::uint64_t ino;
  std::int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

}  // namespace

bool FolderReader::open(const std::string& folder) {
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  return fd_ >= 0;
}

FolderReader::~FolderReader() {
  if (fd_ >= 0) ::close(fd_);
}

const FolderReader::Entry* FolderReader::next() {
  if (fd_ < 0) return nullptr;
  if (at_ >= filled_) {
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferBytes);
    long got = 0;
    do {
      got = ::syscall(SYS_getdents64, fd_, buffer_.get(), kBufferBytes);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return nullptr;
    filled_ = static_cast<std::size_t>(got);
    at_ = 0;
  }
  const char* raw = buffer_.get() + at_;
  unsigned short length = 0;
  std::memcpy(&length, raw + offsetof(RawEntry, reclen), sizeof length);
  at_ += length;
  entry_.name = raw + offsetof(RawEntry, name);
  entry_.type = static_cast<unsigned char>(raw[offsetof(RawEntry, type)]);
  return &entry_;
}

}  // namespace os::detail
