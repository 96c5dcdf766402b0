// A file of scratch bytes that lives only as long as the object that made it: the sorted runs of a
// large index build, written once and read back once. It is created beside a file the work serves
// (the same disk, so a build that fits there fits its runs too), or in the system's temporary folder
// for work that has no file yet, and its name is removed as soon as it is open: the bytes stay
// reachable through the descriptor alone, so nothing is left behind whatever ends the program. Reads
// and writes go through the syscall table (syscall.h), so a test can make them fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace os {

class ScratchFile {
 public:
  // A new scratch file in the folder of hostPath, or in the system's temporary folder (TMPDIR when
  // it names a folder, else /tmp) when hostPath is empty; nullopt (error left) when it cannot be made.
  [[nodiscard]] static std::optional<ScratchFile> createBeside(const std::string& hostPath);

  ScratchFile(ScratchFile&& other) noexcept;
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // Writes all of data at offset; false (error left) on any failure, a full disk among them.
  [[nodiscard]] bool writeAt(std::int64_t offset, std::string_view data);
  // Reads size bytes at offset; false (error left) on a failure or when fewer are there.
  [[nodiscard]] bool readAt(std::int64_t offset, char* data, std::size_t size);

 private:
  ScratchFile() = default;
  void release();

  int fd_ = -1;
  std::string path_;  // where it was made, for the error reports
};

}  // namespace os
