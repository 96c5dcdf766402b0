// Texts in named shared memory (contract in shared_text.h).
#include "os/shared_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace os {

namespace {

// The blocks this process made, removed when it ends.
struct MadeBlocks {
  std::set<std::string> names;
  ~MadeBlocks() {
    for (const std::string& n : names) (void)::shm_unlink(n.c_str());
  }
};
MadeBlocks& madeBlocks() {
  static MadeBlocks blocks;
  return blocks;
}

// A block is ours to use when this user owns it and no one else may open it.
bool isOwnersOnly(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::string sharedTextName(std::string_view name) {
  return "/zarn-" + std::string(name) + "-" + std::to_string(::geteuid());
}

std::optional<SharedTextFailure> putSharedText(std::string_view name, std::string_view text) {
  const std::string host = sharedTextName(name);
  const int fd = ::shm_open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return SharedTextFailure{SharedTextStepKind::Create, errno};
  if (!isOwnersOnly(fd)) {
    ::close(fd);
    return SharedTextFailure{SharedTextStepKind::Create, EACCES};
  }
  madeBlocks().names.insert(host);
  if (::ftruncate(fd, static_cast<off_t>(kSharedTextSize)) != 0) {
    const int err = errno;
    ::close(fd);
    return SharedTextFailure{SharedTextStepKind::Map, err};
  }
  void* view = ::mmap(nullptr, kSharedTextSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  const int err = errno;
  ::close(fd);
  if (view == MAP_FAILED) return SharedTextFailure{SharedTextStepKind::Map, err};
  // The terminating zero always stays inside the block.
  const std::size_t n = std::min(text.size(), kSharedTextSize - 1);
  std::memset(view, 0, kSharedTextSize);
  std::memcpy(view, text.data(), n);
  ::munmap(view, kSharedTextSize);
  return std::nullopt;
}

SharedTextRead readSharedText(std::string_view name) {
  SharedTextRead read;
  const std::string host = sharedTextName(name);
  const int fd = ::shm_open(host.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    read.failure = SharedTextFailure{SharedTextStepKind::Open, errno};
    return read;
  }
  struct stat st {};
  if (!isOwnersOnly(fd) || ::fstat(fd, &st) != 0) {
    ::close(fd);
    read.failure = SharedTextFailure{SharedTextStepKind::Open, EACCES};
    return read;
  }
  // A block shorter than its size (made by someone else) is read as far as it goes.
  const std::size_t size = std::min(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), kSharedTextSize);
  if (size == 0) {
    ::close(fd);
    return read;
  }
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  const int err = errno;
  ::close(fd);
  if (view == MAP_FAILED) {
    read.failure = SharedTextFailure{SharedTextStepKind::Read, err};
    return read;
  }
  const char* bytes = static_cast<const char*>(view);
  read.text.assign(bytes, strnlen(bytes, size));
  ::munmap(view, size);
  return read;
}

bool removeSharedText(std::string_view name) {
  const std::string host = sharedTextName(name);
  madeBlocks().names.erase(host);
  return ::shm_unlink(host.c_str()) == 0;
}

}  // namespace os
