// The journal of a restore and the roll back of a killed one (contract in restore_journal.h).
#include "backup/data/restore_journal.h"

#include <algorithm>

#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/share.h"

namespace backup {

namespace {

constexpr std::string_view kRestoreJournalHead = "QZRESTAURA 1";

std::vector<std::string> splitJournalLine(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The whole content of a small file; nullopt when it cannot be read.
std::optional<std::string> readRestoreJournal(const std::string& path) {
  std::optional<os::OpenFile> file = os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return std::nullopt;
  return file->readAll(std::int64_t{64} << 20);
}

// The journal is read back as outside input: a parked or unpacked file must lie in the run's own
// folder, and a place in the installation may not climb out of it past its leading "..".
bool insideFolder(const std::string& path, const std::string& folder) {
  const std::string prefix = folder + "\\";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  for (const std::string& part : splitJournalLine(path.substr(prefix.size()), '\\'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}
bool isInstallationPath(const std::string& path) {
  bool leading = true;
  for (const std::string& part : splitJournalLine(path, '\\')) {
    if (part == "..") {
      if (!leading) return false;
      continue;
    }
    leading = false;
    if (part == ".") continue;
  }
  return !leading;
}

// Rolls back the journal of a killed run in `folder`. True when everything it changed is back.
bool rollBack(const std::string& text, const std::string& folder) {
  std::vector<std::string> lines = splitJournalLine(text, '\n');
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  if (lines.empty() || lines.front() != kRestoreJournalHead) return false;
  bool whole = true;
  // Undone in the reverse order of the doing: the moves, then the folders they needed, the company
  // table at the very end (its copy was taken first).
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const std::vector<std::string> f = splitJournalLine(*it, '\t');
    if (f.empty() || f[0].empty() || *it == kRestoreJournalHead) continue;
    if (f[0] == "M" && f.size() == 4) {
      const std::string& target = f[1];
      const std::string& parked = f[2];
      const std::string& from = f[3];
      if (!isInstallationPath(target) || !insideFolder(from, folder) || (!parked.empty() && !insideFolder(parked, folder))) {
        whole = false;
        continue;
      }
      if (!parked.empty()) {
        // Parked means moved away: whatever stands in its place now is the restore's.
        if (os::fileExists(parked) && !os::replaceFile(parked, target)) whole = false;
      } else if (!os::fileExists(from) && os::fileExists(target)) {
        // A file the installation did not have, already moved in.
        if (!os::eraseFile(target)) whole = false;
      }
    } else if (f[0] == "C" && f.size() == 2) {
      // Only an empty folder goes: one the restore made and that nothing else filled.
      if (isInstallationPath(f[1]) && os::folderExists(f[1])) (void)os::removeFolder(f[1]);
    } else if (f[0] == "E" && f.size() == 3) {
      if (!isInstallationPath(f[1]) || !insideFolder(f[2], folder)) {
        whole = false;
        continue;
      }
      if (os::fileExists(f[2]) && !os::replaceFile(f[2], f[1])) whole = false;
    } else {
      whole = false;
    }
  }
  return whole;
}

// Whether a restore still runs in the folder: it holds its running file open.
bool stillRunning(const std::string& folder) {
  const std::string running = folder + "\\" + kRestoreRunningName;
  if (!os::fileExists(running)) return false;
  return !os::OpenFile::open(running, os::AccessMode::ReadWrite, os::ShareMode::Exclusive).has_value();
}

}  // namespace

void RestoreJournal::add(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (std::string_view field : fields) {
    // A name the journal cannot hold would be a change it could not undo: nothing moves then.
    if (field.find_first_of("\t\r\n") != std::string_view::npos) unrecordable_ = true;
    line += (line.empty() ? "" : "\t") + std::string(field);
  }
  lines_.push_back(std::move(line));
}

void RestoreJournal::keptCopy(const std::string& target, const std::string& copy) { add({"E", target, copy}); }

void RestoreJournal::madeFolder(const std::string& folder) { add({"C", folder}); }

void RestoreJournal::moved(const std::string& target, const std::string& parked, const std::string& from) {
  add({"M", target, parked, from});
}

bool RestoreJournal::write() {
  if (unrecordable_) return false;
  std::string text(kRestoreJournalHead);
  text += "\r\n";
  for (const std::string& line : lines_) text += line + "\r\n";
  return os::writeFileAtomically(folder_ + "\\" + kRestoreJournalName, text);
}

bool RestoreJournal::erase() {
  const std::string path = folder_ + "\\" + kRestoreJournalName;
  return !os::fileExists(path) || os::eraseFile(path);
}

std::string rollBackFailedText(const std::string& folder) {
  return "La última recuperación de datos no llegó a terminar y no ha podido deshacerse del todo. Los ficheros "
         "que reemplazó siguen en " +
         folder + ".";
}

std::optional<std::string> rollBackKilledRestores(const std::string& temporaryFolder) {
  std::optional<std::string> said;
  if (!os::folderExists(temporaryFolder)) return said;
  for (const os::DirectoryEntry& entry : os::directory(temporaryFolder + "\\~RST*", "D")) {
    if (entry.attributes.find('D') == std::string::npos) continue;
    const std::string folder = temporaryFolder + "\\" + entry.name;
    if (stillRunning(folder)) continue;
    const std::string journal = folder + "\\" + kRestoreJournalName;
    if (os::fileExists(journal)) {
      const std::optional<std::string> text = readRestoreJournal(journal);
      if (!text || !rollBack(*text, folder)) {
        // What could not be put back stays in the folder, and the user is told where.
        said = rollBackFailedText(folder);
        continue;
      }
      if (!os::eraseFile(journal)) {
        said = rollBackFailedText(folder);
        continue;
      }
      if (!said) said = kRolledBackText;
    }
    // Before its first move a killed run had changed nothing: its folder is only a leftover.
    (void)os::removeTree(folder);
  }
  return said;
}

}  // namespace backup
