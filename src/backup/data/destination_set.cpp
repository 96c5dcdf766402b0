// The switch of a backup's set in its destination folder (contract in destination_set.h).
#include "backup/data/destination_set.h"

#include <optional>

#include "backup/data/product.h"
#include "base/text.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/winpath.h"

namespace backup {

namespace {

constexpr std::string_view kJournalHead = "QZCAMBIO 1";

std::string hiddenName(std::string_view destination, int product, std::string_view what) {
  return os::withFinalSeparator(destination) + ".~QZ" + productLetter(product) + "." + std::string(what);
}

// The whole content of a small file; nullopt when it cannot be read.
std::optional<std::string> readSwitchJournal(const std::string& path) {
  std::optional<os::OpenFile> file = os::OpenFile::open(path, os::AccessMode::ReadOnly, os::ShareMode::Shared);
  if (!file) return std::nullopt;
  return file->readAll(std::int64_t{1} << 20);
}

// A name the journal may hold: a plain file name of the folder, never a path.
bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

// The names of a journal, in order; nullopt when it is not a journal of ours.
std::optional<std::vector<std::string>> journalNames(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  if (lines.empty() || lines.front() != kJournalHead) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (!isPlainName(lines[i])) return std::nullopt;
    names.push_back(lines[i]);
  }
  return names;
}

// Puts in place every staged file the journal names that is still staged (those already moved are
// in place), in the journal's order, then erases the journal. True when all of it was done.
bool applyJournal(const std::string& destination, const std::string& staging, const std::string& journal,
                  const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string staged = staging + name;
    if (!os::fileExists(staged)) continue;
    if (!os::replaceFile(staged, destination + name)) return false;
  }
  return os::eraseFile(journal);
}

// A temporary that a copy killed in the folder left beside a file of a set or the run report:
// ".~" + the name + "." + six hexadecimal digits.
bool isCopyLeftover(const std::string& name, int product) {
  if (name.size() < 2 + 1 + 7 || name.compare(0, 2, ".~") != 0) return false;
  const std::string suffix = name.substr(name.size() - 7);
  if (suffix[0] != '.' || suffix.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
  const std::string copied = base::upper(name.substr(2, name.size() - 2 - 7));
  const std::string stem = std::string("QZ") + productLetter(product);
  return copied == "_INFORME.TXT" ||
         (copied.compare(0, stem.size(), stem) == 0 &&
          (os::extensionOf(copied) == "DAT" || os::extensionOf(copied) == "CAT"));
}

}  // namespace

std::string stagingFolder(std::string_view destination, int product) {
  return hiddenName(destination, product, "NUEVA") + "\\";
}

std::string switchJournal(std::string_view destination, int product) { return hiddenName(destination, product, "CAMBIO"); }

bool settleDestination(std::string_view destination, int product) {
  const std::string folder = os::withFinalSeparator(destination);
  const std::string staging = stagingFolder(folder, product);
  const std::string journal = switchJournal(folder, product);
  if (os::fileExists(journal)) {
    const std::optional<std::string> text = readSwitchJournal(journal);
    const std::optional<std::vector<std::string>> names = text ? journalNames(*text) : std::nullopt;
    if (!text) return false;
    // A journal that is not ours names nothing to move; it goes with the staging folder.
    if (!names) {
      if (!os::eraseFile(journal)) return false;
    } else if (!applyJournal(folder, staging, journal, *names)) {
      return false;
    }
  }
  if (os::folderExists(staging)) (void)os::removeTree(staging);
  for (const os::DirectoryEntry& entry : os::directory(folder + ".~*", "H")) {
    if (entry.attributes.find('D') == std::string::npos && isCopyLeftover(entry.name, product))
      (void)os::eraseFile(folder + entry.name);
  }
  return true;
}

std::string beginStaging(std::string_view destination, int product) {
  if (!settleDestination(destination, product)) return {};
  const std::string staging = stagingFolder(destination, product);
  if (os::folderExists(staging) || !os::makeFolders(staging)) return {};
  return staging;
}

bool switchStagedSet(std::string_view destination, int product, const std::vector<std::string>& names) {
  const std::string folder = os::withFinalSeparator(destination);
  const std::string staging = stagingFolder(folder, product);
  std::string text(kJournalHead);
  text += "\r\n";
  for (const std::string& name : names) {
    if (!isPlainName(name) || !os::fileExists(staging + name)) return false;
    text += name + "\r\n";
  }
  // The moment the new set takes over: before it the folder's set is the earlier one, after it the
  // switch is finished by whoever comes next.
  const std::string journal = switchJournal(folder, product);
  if (!os::writeFileAtomically(journal, text)) {
    if (os::fileExists(journal)) (void)os::eraseFile(journal);
    return false;
  }
  if (!applyJournal(folder, staging, journal, names)) return false;
  (void)os::removeTree(staging);
  return true;
}

void dropStaging(std::string_view destination, int product) {
  const std::string staging = stagingFolder(destination, product);
  if (os::folderExists(staging)) (void)os::removeTree(staging);
}

}  // namespace backup
