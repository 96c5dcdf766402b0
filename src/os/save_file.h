// Whole-file replacement that a crash or a failed write never leaves half done.
//
// SaveFile writes a temporary file in the target's folder; commit() syncs it, renames it over the
// target and syncs the folder. Until the rename the target is untouched; a SaveFile destroyed
// without a successful commit removes its temporary. A name not there yet is written as a file without
// a name in that folder and linked at the name whole by commit (a crash leaves nothing); should
// another make the name meanwhile, it is replaced as above. As QSaveFile, the writer remembers its first
// failure: later writes do nothing and commit fails with that failure's code. The replaced file keeps
// the permissions of the file it replaces (a new one gets 0666 less the umask). Replacing a file that
// a program of ours holds open through OpenFile fails with 32 (share.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/error.h"

namespace os {

class SaveFile {
 public:
  // Starts replacing the file at a Windows path (mapped by hostPath) or a host path; nullopt (error
  // left) when the temporary cannot be created, e.g. 3 when the folder is missing.
  [[nodiscard]] static std::optional<SaveFile> open(std::string_view winPath);
  [[nodiscard]] static std::optional<SaveFile> openHost(const std::string& hostPath);

  SaveFile(SaveFile&& other) noexcept;
  SaveFile& operator=(SaveFile&& other) noexcept;
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;
  ~SaveFile();

  // Appends data; false (error left) after any failure, this one or an earlier one.
  [[nodiscard]] bool write(std::string_view data);
  // Makes the written content the target's; false (error left, target untouched, temporary
  // removed) when any step failed. The object is spent either way.
  [[nodiscard]] bool commit();
  // Drops the temporary; the target stays as it was.
  void discard();
  // The permissions the target gets at commit, in place of those of the file it replaces.
  void setMode(unsigned mode) { mode_ = mode; }

  const std::string& targetPath() const { return target_; }

 private:
  SaveFile() = default;
  bool failWith(int err, const char* call, const std::string& path);

  std::string target_;       // host path of the file being replaced
  std::string temp_;         // host path of the temporary; empty once committed or discarded
  int fd_ = -1;              // descriptor of the temporary
  std::int64_t written_ = 0; // bytes written so far
  std::optional<SystemError> firstFailure_;  // the first failure, which commit reports
  std::optional<unsigned> mode_;             // set by setMode
};

// Replaces the whole content of a file at a Windows path through a SaveFile.
[[nodiscard]] bool writeFileAtomically(std::string_view winPath, std::string_view contents);
[[nodiscard]] bool writeHostFileAtomically(const std::string& hostPath, std::string_view contents);

}  // namespace os
