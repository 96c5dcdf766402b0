/*
 * Adds a line to a log by reading the whole file, then atomically rewriting it with the line at
 * the end.
 */
#include "backup/data/new_files_log.h"

#include <cstdint>
#include <optional>

#include "os/file.h"
#include "os/save_file.h"
#include "os/share.h"

namespace backup {

namespace {
constexpr const char* kNewFilesLog = ".\\newfiles.txt";
}

bool appendNewFilesLine(const std::string& line) {
  std::string contents;
  if (std::optional<os::OpenFile> f = os::OpenFile::open(kNewFilesLog, os::AccessMode::ReadOnly, os::ShareMode::Shared)) {
    const std::optional<std::int64_t> size = f->size();
    if (!size) return false;
    contents.assign(static_cast<std::size_t>(*size), '\0');
    const std::optional<std::size_t> read = f->readAt(0, contents.data(), contents.size());
    if (!read || *read != contents.size()) return false;
  } else if (os::fileExists(kNewFilesLog)) {
    // An existing file that won't open must not count as empty, or the rewrite would drop its
    // earlier lines.
    return false;
  }
  // No line break is added; the caller's text must carry its own.
  return os::writeFileAtomically(kNewFilesLog, contents + line);
}

}  // namespace backup
