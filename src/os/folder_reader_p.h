// The names in a folder, read straight from the system into a buffer of the reader's own.
//
// The C library's folder stream takes its 32 KiB buffer from the C allocator; in a forked worker that
// allocator's first large block sweeps the blocks the parent freed, writing into (and so copying)
// pages all over the parent's heap. A reader's buffer comes from operator new, which a worker answers
// from its own heap (worker_heap.h). Entries come in the order the folder stream would give them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace os::detail {

class FolderReader {
 public:
  struct Entry {
    const char* name;
    unsigned char type;  // DT_REG, DT_DIR ... or DT_UNKNOWN, as a dirent's d_type
  };

  // Opens folder (a host path); false with errno set when it cannot be read.
  bool open(const std::string& folder);
  ~FolderReader();
  FolderReader() = default;
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // The next entry ("." and ".." among them), or nullptr at the end or on a failed read.
  const Entry* next();
  // The descriptor of the open folder (-1 when none).
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t filled_ = 0;
  std::size_t at_ = 0;
  Entry entry_{};
};

}  // namespace os::detail
