// Windows path texts to host paths and back: the drive table, case-insensitive matching of
// components, the current folder (rules in path.h).
#include "os/path.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "os/ansi_p.h"
#include "os/error.h"
#include "os/error_p.h"
#include "os/folder_listings_p.h"
#include "os/folder_reader_p.h"
#include "os/io_p.h"
#include "os/path_p.h"
#include "os/syscall.h"

namespace os {
namespace {

// ---------------------------------------------------------------------------------------------------
// The drive table
// ---------------------------------------------------------------------------------------------------

struct Drive {
  std::optional<std::string> folder;  // host folder, no trailing '/' (except "/"); nullopt = unmapped
  bool configured = false;            // set by setDrive rather than by default
};

std::array<Drive, 26> defaultDrives() {
  std::array<Drive, 26> drives{};
  for (std::size_t i = 2; i < drives.size(); ++i) drives[i].folder = "/";
  return drives;
}

std::array<Drive, 26> gDrives = defaultDrives();

int driveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}

std::string withoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// True when host is folder or lies below it.
bool isUnder(const std::string& host, const std::string& folder) {
  if (folder == "/") return !host.empty() && host[0] == '/';
  return host == folder || (host.size() > folder.size() && host.compare(0, folder.size(), folder) == 0 &&
                            host[folder.size()] == '/');
}

// The configured drive whose folder holds host most closely; -1 when none.
int configuredDriveOf(const std::string& host) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < gDrives.size(); ++i) {
    const Drive& drive = gDrives[i];
    if (!drive.configured || !drive.folder || !isUnder(host, *drive.folder)) continue;
    if (best < 0 || drive.folder->size() > bestLength) {
      best = static_cast<int>(i);
      bestLength = drive.folder->size();
    }
  }
  return best;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view trimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<std::string> currentHostFolder() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

// ---------------------------------------------------------------------------------------------------
// Matching one component against a folder's entries
// ---------------------------------------------------------------------------------------------------

// The host name of the entry of folder that the 1252 name stands for (rule 5), or nullopt. A name
// that is not there as written is looked up in the folder's listing, read once and then kept right by
// the folder's change notices (folder_listings_p.h). exactTried: the caller has just found that the
// name as written is not there.
// seen: what stat said of folder in this look-up, just before (none: the listing asks itself).
std::optional<std::string> matchEntry(const std::string& folder, std::string_view ansiName, bool exactTried,
                                      const struct stat* seen) {
  std::string exact = detail::ansiToUtf8(ansiName);
  struct stat st {};
  if (!exactTried && ::lstat(detail::joinPath(folder, exact).c_str(), &st) == 0) return exact;
  const std::string wanted = detail::foldedAnsi(ansiName);
  if (std::optional<std::string> listed = detail::listedMatch(folder, wanted, exact, seen)) {
    if (listed->empty()) return std::nullopt;
    return listed;
  }
  // Watched before it is read, so that no change in between is missed.
  const detail::ListingReading watched = detail::watchFolder(folder, seen);
  detail::FolderReader dir;
  if (!dir.open(folder)) {
    if (watched != 0) detail::dropListing(folder, watched);
    return std::nullopt;
  }
  std::vector<detail::ListedName> names;
  std::optional<std::string> best;
  while (const detail::FolderReader::Entry* entry = dir.next()) {
    const std::string_view name = entry->name;
    if (name == "." || name == "..") continue;
    std::string folded = detail::foldedAnsi(detail::utf8ToAnsi(name));
    if (folded == wanted && (!best || name < *best)) best = std::string(name);
    if (watched != 0) names.push_back({std::move(folded), std::string(name), entry->type});
  }
  if (watched != 0) detail::keepListing(folder, watched, std::move(names));
  return best;
}

// Whether path names a folder; *st is what stat said of it, for the folder's listing to use.
bool reachedFolder(const std::string& path, struct stat* st) {
  return syscalls().stat(path.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

// What a kept listing, as current as a stat, has just told of the host path of this thread's last
// look-up: absent, a folder or something else. The caller that asks whether it exists is answered
// without asking the system again.
struct KnownEntry {
  std::string host;
  bool absent = false;
  detail::ListedKind kind = detail::ListedKind::Unknown;
};
thread_local KnownEntry tKnown;

// Whether a 1252 text is plain ASCII, and so its own UTF-8 spelling.
bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Appends names (1252) to a host path being built, each after the separator detail::joinPath would
// put before it, in their UTF-8 spelling (detail::ansiToUtf8). ASCII names, the usual ones, are their
// own spelling: they are copied in one pass into room made once.
void joinNames(std::string& path, std::span<const std::string_view> names) {
  std::size_t room = path.size();
  bool ascii = true;
  for (const std::string_view name : names) {
    room += name.size() + 1;
    ascii = ascii && isAscii(name);
  }
  if (!ascii) {
    for (const std::string_view name : names) {
      if (!path.empty() && path.back() != '/') path += '/';
      path += detail::ansiToUtf8(name);
    }
    return;
  }
  std::size_t size = path.size();
  path.resize(room);
  char* const out = path.data();
  for (const std::string_view name : names) {
    if (size > 0 && out[size - 1] != '/') out[size++] = '/';
    std::memcpy(out + size, name.data(), name.size());
    size += name.size();
  }
  path.resize(size);
}

// The components of a path text, with room for the usual few inside (a look-up is made for every
// file a program touches, and most paths have fewer than kInline components).
class Components {
 public:
  void push_back(std::string_view component) {
    if (size_ < kInline) {
      inline_[size_++] = component;
      return;
    }
    if (more_.empty()) more_.assign(inline_.begin(), inline_.end());
    more_.push_back(component);
    ++size_;
  }
  void pop_back() {
    --size_;
    if (!more_.empty()) more_.pop_back();
  }
  bool empty() const { return size_ == 0; }
  std::string_view& back() { return more_.empty() ? inline_[size_ - 1] : more_.back(); }
  std::span<const std::string_view> view() const {
    return more_.empty() ? std::span<const std::string_view>(inline_.data(), size_)
                         : std::span<const std::string_view>(more_);
  }

 private:
  static constexpr std::size_t kInline = 24;
  std::array<std::string_view, kInline> inline_{};
  std::vector<std::string_view> more_;  // all of them, once there are more than kInline
  std::size_t size_ = 0;
};

// The common case in few system calls: without "." and "..", a path that exists as written is its own
// answer (every component then matches exactly), and in a folder that exists as written only the last
// component needs matching. nullopt sends the path to the walk component by component, which gives
// the same answers in every case. The folder and the path are each built in one string.
std::optional<std::string> resolveDirectly(const std::string& start, std::span<const std::string_view> components) {
  if (components.empty()) return std::nullopt;
  std::size_t length = start.size();
  for (const std::string_view component : components) {
    if (component == "." || component == "..") return std::nullopt;
    length += component.size() + 1;
  }
  std::string folder;
  folder.reserve(length);
  folder = start;
  joinNames(folder, components.first(components.size() - 1));
  const std::string_view last = components.back();
  std::string exact;
  exact.reserve(length + 1);
  exact = folder;
  const std::size_t folderEnd = exact.size();
  joinNames(exact, components.last(1));
  // The name as joined: what follows the folder and the separator put after it.
  const std::size_t nameAt = folderEnd + (exact.size() > folderEnd && exact[folderEnd] == '/' ? 1 : 0);
  const std::string_view exactName = std::string_view(exact).substr(nameAt);
  // A kept listing of the folder answers first: a probe for a companion file that is not there (an
  // index, a memo, a mark) then costs no look-up of the name, and the listing's own check of the
  // folder says it is still the folder listed.
  detail::ListedKind kind = detail::ListedKind::Unknown;
  if (std::optional<std::string> listed = detail::listedMatch(folder, detail::foldedAnsi(last), exactName, nullptr, &kind)) {
    std::string found = listed->empty() || *listed == exactName ? std::move(exact) : detail::joinPath(folder, *listed);
    if (listed->empty()) {
      tKnown.host = found;
      tKnown.absent = true;
    } else if (kind != detail::ListedKind::Unknown) {
      tKnown.host = found;
      tKnown.kind = kind;
    }
    return found;
  }
  struct stat st {};
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  if (!reachedFolder(folder, &st)) return std::nullopt;
  const std::optional<std::string> match = matchEntry(folder, last, true, &st);
  return match ? detail::joinPath(folder, *match) : exact;
}

// Resolves components (1252) one by one from a host folder that exists (rules 5 and 6).
std::string resolveComponents(std::string result, const std::string& floor,
                              std::span<const std::string_view> components) {
  // No check of the start folder first: a path found under it, or a kept listing of its folder,
  // proves it is there, and anything else goes on to the walk, which checks.
  if (std::optional<std::string> direct = resolveDirectly(result, components)) return *direct;
  struct stat reached {};
  bool scanning = reachedFolder(result, &reached);  // the folder reached exists, so its entries can be matched
  for (std::string_view component : components) {
    if (component == ".") continue;
    if (component == "..") {
      if (result.size() > floor.size()) {
        result = detail::parentFolder(result);
        scanning = reachedFolder(result, &reached);
      }
      continue;
    }
    std::optional<std::string> match;
    if (scanning) match = matchEntry(result, component, false, &reached);
    if (match) {
      result = detail::joinPath(result, *match);
      scanning = reachedFolder(result, &reached);
    } else {
      result = detail::joinPath(result, detail::ansiToUtf8(component));
      scanning = false;
    }
  }
  return result;
}

bool unresolvable(std::string_view winPath) {
  return detail::fail(ERROR_PATH_NOT_FOUND, 0, "hostPath", std::string(winPath));
}

}  // namespace

void setDrive(char letter, std::string hostFolder) {
  const int index = driveIndex(letter);
  if (index < 0) return;
  if (hostFolder.empty()) {
    gDrives[index] = Drive{};
    return;
  }
  gDrives[index] = Drive{withoutTrailingSlash(std::move(hostFolder)), true};
}

void clearDrives() { gDrives = defaultDrives(); }

std::optional<std::string> driveFolder(char letter) {
  const int index = driveIndex(letter);
  if (index < 0) return std::nullopt;
  return gDrives[index].folder;
}

std::string hostPath(std::string_view winPath) {
  tKnown.host.clear();
  tKnown.absent = false;
  tKnown.kind = detail::ListedKind::Unknown;
  std::string_view text = trimTrailingBlanks(winPath);
  if (text.empty()) {
    unresolvable(winPath);
    return {};
  }

  // Where the path starts (rules 3 and 4) and how far ".." may climb.
  std::string start;
  std::string floor;
  if (text.size() >= 2 && driveIndex(text[0]) >= 0 && text[1] == ':') {
    const std::optional<std::string>& folder = gDrives[static_cast<std::size_t>(driveIndex(text[0]))].folder;
    if (!folder) {
      unresolvable(winPath);
      return {};
    }
    start = floor = *folder;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1])) {
    unresolvable(winPath);
    return {};
  } else if (isSeparator(text[0])) {
    start = floor = "/";
  } else {
    const std::optional<std::string> current = currentHostFolder();
    if (!current) {
      detail::fail(ERROR_PATH_NOT_FOUND, errno, "getcwd", std::string(winPath));
      return {};
    }
    start = *current;
    const int drive = configuredDriveOf(start);
    floor = drive >= 0 ? *gDrives[drive].folder : "/";
  }

  Components components;
  for (std::size_t i = 0; i < text.size();) {
    if (isSeparator(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    components.push_back(text.substr(i, end - i));
    i = end;
  }
  // Rule 2: Windows drops the trailing blanks and dots of the last component.
  if (!components.empty() && !isSeparator(text.back())) {
    std::string_view& last = components.back();
    if (last != "." && last != "..") {
      while (!last.empty() && (last.back() == ' ' || last.back() == '.')) last.remove_suffix(1);
      if (last.empty()) components.pop_back();
    }
  }
  return resolveComponents(std::move(start), floor, components.view());
}

bool hostPathFits(std::string_view winPath) {
  const std::string host = hostPath(winPath);
  if (host.empty()) return false;
  if (host.size() >= PATH_MAX) return detail::fail(ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, "hostPath", host, "the path is too long");
  for (std::size_t start = 0; start < host.size();) {
    std::size_t end = host.find('/', start);
    if (end == std::string::npos) end = host.size();
    if (end - start > NAME_MAX) {
      return detail::fail(ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, "hostPath", host, "a name in the path is too long");
    }
    start = end + 1;
  }
  detail::succeed();
  return true;
}

std::string systemPath(std::string_view hostPath) {
  const auto toWindows = [](std::string_view utf8) {
    std::string text = detail::utf8ToAnsi(utf8);
    for (char& c : text) {
      if (c == '/') c = '\\';
    }
    return text;
  };
  // A relative path (a file name beside a table) needs no copy of its own.
  if (hostPath.empty() || hostPath[0] != '/') return toWindows(hostPath);
  const std::string host = withoutTrailingSlash(std::string(hostPath));

  std::string rest;
  int drive = configuredDriveOf(host);
  if (drive >= 0) {
    const std::string& folder = *gDrives[drive].folder;
    rest = folder == "/" ? host : host.substr(folder.size());
  } else {
    for (std::size_t i = 2; i < gDrives.size() && drive < 0; ++i) {
      if (!gDrives[i].configured && gDrives[i].folder == "/") drive = static_cast<int>(i);
    }
    rest = host;
  }
  if (rest.empty() || rest == "/") rest = "\\";
  std::string text = toWindows(rest);
  if (drive < 0) return text;
  return std::string(1, static_cast<char>('A' + drive)) + ":" + text;
}

std::string typedPath(std::string_view text) {
  // The text came through the command line's conversion to Windows-1252; systemPath reads UTF-8.
  if (text.empty() || text[0] != '/') return std::string(text);
  return systemPath(detail::ansiToUtf8(text));
}

std::string currentDirectory() {
  const std::optional<std::string> current = currentHostFolder();
  if (!current) {
    detail::fail(ERROR_PATH_NOT_FOUND, errno, "getcwd", {});
    return {};
  }
  detail::succeed();
  return systemPath(*current);
}

bool setCurrentDirectory(std::string_view winPath) {
  const std::string host = hostPath(winPath);
  if (host.empty()) return false;
  if (::chdir(host.c_str()) != 0) return detail::failErrno(errno, "chdir", host);
  detail::succeed();
  return true;
}

std::string shortPath(std::string_view winPath) { return std::string(winPath); }

LookupScope::LookupScope() { detail::enterLookupScope(); }
LookupScope::~LookupScope() { detail::leaveLookupScope(); }

namespace detail {

bool knownAbsent(const std::string& host) { return tKnown.absent && !host.empty() && host == tKnown.host; }

ListedKind knownKind(const std::string& host) {
  return !tKnown.absent && !host.empty() && host == tKnown.host ? tKnown.kind : ListedKind::Unknown;
}

WinPathParts splitWinPath(std::string_view winPath) {
  const std::string_view text = trimTrailingBlanks(winPath);
  std::size_t cut = text.find_last_of("\\/");
  if (cut == std::string_view::npos) {
    cut = text.size() >= 2 && driveIndex(text[0]) >= 0 && text[1] == ':' ? 1 : std::string_view::npos;
  }
  if (cut == std::string_view::npos) return {{}, std::string(text)};
  return {std::string(text.substr(0, cut + 1)), std::string(text.substr(cut + 1))};
}

bool isProtectedFolder(const std::string& hostPath) {
  const auto canonical = [](const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return withoutTrailingSlash(path);
    return std::string(buffer);
  };
  const std::string target = canonical(hostPath);
  if (target.empty() || target == "/") return true;
  for (const Drive& drive : gDrives) {
    if (drive.folder && canonical(*drive.folder) == target) return true;
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') home = env;
  if (home.empty()) {
    if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr) {
      home = user->pw_dir;
    }
  }
  return !home.empty() && canonical(home) == target;
}

}  // namespace detail
bool samePlace(std::string_view winPathA, std::string_view winPathB) {
  const std::string a = hostPath(winPathA);
  const std::string b = hostPath(winPathB);
  if (a.empty() || b.empty()) return false;
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return a == b;
}

}  // namespace os
