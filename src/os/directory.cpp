// Directory(): wildcard listing of a folder.
#include "os/directory.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "os/ansi_p.h"
#include "os/calendar_p.h"
#include "os/error.h"
#include "os/error_p.h"
#include "os/folder_listings_p.h"
#include "os/folder_reader_p.h"
#include "os/io_p.h"
#include "os/path.h"
#include "os/path_p.h"

namespace os {
namespace {

// Matches one part (base name, extension or a whole name) with '*' and the DOS '?'.
bool matchPart(std::string_view pattern, std::string_view name) {
  while (!pattern.empty()) {
    const char p = pattern.front();
    if (p == '*') {
      pattern.remove_prefix(1);
      for (std::size_t skip = 0; skip <= name.size(); ++skip) {
        if (matchPart(pattern, name.substr(skip))) return true;
      }
      return false;
    }
    if (p == '?') {
      pattern.remove_prefix(1);
      if (!name.empty()) name.remove_prefix(1);  // at the end of the name it matches nothing
      continue;
    }
    if (name.empty() || detail::foldAnsi(static_cast<unsigned char>(p)) !=
                            detail::foldAnsi(static_cast<unsigned char>(name.front()))) {
      return false;
    }
    pattern.remove_prefix(1);
    name.remove_prefix(1);
  }
  return name.empty();
}

bool wantsLetter(std::string_view attributes, char letter) {
  return std::any_of(attributes.begin(), attributes.end(),
                     [&](char c) { return detail::foldAnsi(static_cast<unsigned char>(c)) == letter; });
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  const std::size_t dot = pattern.rfind('.');
  if (dot != std::string_view::npos) {
    const std::size_t nameDot = name.rfind('.');
    const std::string_view base = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
    const std::string_view extension =
        nameDot == std::string_view::npos ? std::string_view{} : name.substr(nameDot + 1);
    if (matchPart(pattern.substr(0, dot), base) && matchPart(pattern.substr(dot + 1), extension)) {
      return true;
    }
  }
  // A '*' may also run over dots ("EMP*" matches "EMPRESA.DBF", "A.B*" matches "A.B.C").
  return matchPart(pattern, name);
}

namespace {

// directory(), or with namesOnly the names of its files alone: an entry the folder's listing types
// as a file or a folder then needs no question to the system.
std::vector<DirectoryEntry> listFolder(std::string_view winPattern, std::string_view attributes, bool namesOnly) {
  // The folder is looked up, then its kept listing asked for the names: one reading of the change
  // notices serves both.
  const LookupScope lookups;
  detail::WinPathParts parts = detail::splitWinPath(winPattern);
  if (parts.name.empty()) parts.name = "*.*";
  const std::string folder = hostPath(parts.folder.empty() ? std::string_view(".") : parts.folder);
  if (folder.empty()) return {};

  const bool withFolders = wantsLetter(attributes, 'D');
  const bool withHidden = wantsLetter(attributes, 'H');
  std::vector<DirectoryEntry> entries;
  // The entry of the host name, when it is listed at all.
  const auto add = [&](const std::string& hostName, std::string name, unsigned char type) {
    const bool hidden = hostName[0] == '.';
    if (hidden && !withHidden) return;
    if (namesOnly && (type == DT_REG || type == DT_DIR)) {
      if (type == DT_REG) entries.push_back(DirectoryEntry{std::move(name), 0, {}, {}, "A"});
      return;
    }
    struct stat st {};
    const std::string full = detail::joinPath(folder, hostName);
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) return;
    const bool isFolder = S_ISDIR(st.st_mode);
    if (isFolder && !withFolders) return;

    DirectoryEntry entry;
    entry.name = std::move(name);
    entry.size = isFolder ? 0 : static_cast<std::int64_t>(st.st_size);
    const detail::LocalStamp stamp = detail::localStamp(st.st_mtime);
    entry.date = stamp.date;
    entry.time = stamp.time;
    if ((st.st_mode & S_IWUSR) == 0) entry.attributes += 'R';
    if (hidden) entry.attributes += 'H';
    entry.attributes += isFolder ? 'D' : 'A';
    entries.push_back(std::move(entry));
  };
  const auto sorted = [&] {
    // Each name folded once, not at every comparison: the sort orders (folded name, index) pairs
    // by the comparison it would make of the entries, and the entries follow.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order.emplace_back(detail::foldedAnsi(entries[i].name), i);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : entries[a.second].name < entries[b.second].name;
    });
    std::vector<DirectoryEntry> result;
    result.reserve(entries.size());
    for (const auto& [folded, i] : order) result.push_back(std::move(entries[i]));
    detail::succeed();
    return result;
  };

  // A name without wildcards matches exactly the names that fold like it (a last dot aside, which
  // also matches the name without one): a kept listing of the folder answers without reading it,
  // which a run that looks for many single tables in a large folder would do again each time.
  const std::string folded = detail::foldedAnsi(parts.name);
  const bool plainName = parts.name.find_first_of("*?") == std::string::npos && parts.name.back() != '.';
  if (plainName) {
    if (std::optional<std::vector<std::string>> listed = detail::listedNames(folder, folded)) {
      for (const std::string& hostName : *listed) add(hostName, detail::utf8ToAnsi(hostName), DT_UNKNOWN);
      return sorted();
    }
  }

  // Watched before it is read, so that a change made meanwhile is seen (folder_listings_p.h).
  const detail::ListingReading watched = detail::watchFolder(folder);
  detail::FolderReader dir;
  if (!dir.open(folder)) {
    const int err = errno;
    if (watched != 0) detail::dropListing(folder, watched);
    // A missing folder is "path not found", as FindFirstFile answers it.
    if (err == ENOENT) {
      detail::fail(ERROR_PATH_NOT_FOUND, err, "opendir", folder);
    } else {
      detail::failErrno(err, "opendir", folder);
    }
    return {};
  }
  std::vector<detail::ListedName> names;
  while (const detail::FolderReader::Entry* found = dir.next()) {
    const std::string hostName = found->name;
    if (hostName == "." || hostName == "..") continue;
    std::string name = detail::utf8ToAnsi(hostName);
    if (watched != 0) names.push_back({detail::foldedAnsi(name), hostName, found->type});
    if (matchesWildcard(parts.name, name)) add(hostName, std::move(name), found->type);
  }
  if (watched != 0) detail::keepListing(folder, watched, std::move(names));
  return sorted();
}

}  // namespace

std::vector<DirectoryEntry> directory(std::string_view winPattern, std::string_view attributes) {
  return listFolder(winPattern, attributes, false);
}

std::vector<std::string> directoryFileNames(std::string_view winPattern) {
  // Without "D" and "H" the listing holds files alone.
  std::vector<std::string> names;
  for (DirectoryEntry& entry : listFolder(winPattern, {}, true)) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace os
