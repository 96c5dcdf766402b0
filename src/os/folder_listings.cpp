// Listings of folders kept right by inotify (rules in folder_listings_p.h).
#include "os/folder_listings_p.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <fcntl.h>

#include <dirent.h>

#include <atomic>
#include <climits>
#include <cerrno>
#include <pthread.h>
#include <mutex>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "os/ansi_p.h"
#include "os/io_p.h"
#include "os/syscall.h"

namespace os::detail {
namespace {

// Listings kept at once (an installation of 99 companies has some 600 folders, origin and destination
// together); past it every listing is forgotten and the folders are read afresh.
constexpr std::size_t kMostListings = 1024;

constexpr std::uint32_t kNotices = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                   IN_MOVE_SELF | IN_ONLYDIR;
// What a folder above a listed one is watched for: being moved or erased itself. Added to whatever
// the folder is watched for already (it may be listed too); never through a symbolic link, which
// the watch would follow to a folder the link may stop naming without notice.
constexpr std::uint32_t kAnchorNotices = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD;

struct Listing {
  int watch = -1;
  dev_t device = 0;
  ino_t inode = 0;
  bool reading = true;  // watched, names not kept yet: notices wait in `changes`
  ListingReading reader = 0;  // the reading (watchFolder) whose names it waits for
  // The path is known to name the folder listed until a notice says otherwise: the folder and every
  // folder above it are watched for being moved or erased, none is a symbolic link, and the mounts
  // are watched. Without it each look-up asks the path again (stat).
  bool anchored = false;
  // Host names by their folded 1252 spelling, with their kinds; several names of one spelling in
  // byte order.
  std::unordered_map<std::string, std::map<std::string, ListedKind, std::less<>>> byFolded;
  struct Change {
    bool added;
    std::string name;
    ListedKind kind;
  };
  std::vector<Change> changes;  // while reading
};

struct State {
  std::mutex mutex;
  int notices = -1;
  pid_t owner = 0;
  std::unordered_map<std::string, Listing> listings;  // by host folder
  std::unordered_map<int, std::string> folderOfWatch;
  ListingReading lastReading = 0;
  // The folders above listed ones watched for being moved or erased (host path → watch), and their
  // watches; /proc/self/mountinfo, which polls ready when a file system is mounted or unmounted.
  std::unordered_map<std::string, int> anchors;
  std::unordered_set<int> anchorWatches;
  int mounts = -1;
};

State& state() {
  static State* s = new State;  // never destroyed: programs may look up names while exiting
  return *s;
}

// File systems whose change notices report the changes of every process: local ones. A network
// folder changed from another machine gives no notice here, so its listings are never kept.
bool noticesAreComplete(const std::string& hostFolder) {
  struct statfs fs {};
  if (::statfs(hostFolder.c_str(), &fs) != 0) return false;
  return isLocalFileSystemType(static_cast<unsigned long>(fs.f_type));
}

// A name added takes the kind told with it, even over one the listing held: a name replaced (a rename
// onto it) may name something else now.
void apply(Listing& listing, bool added, const std::string& hostName, ListedKind kind = ListedKind::Unknown) {
  const std::string folded = foldedAnsi(utf8ToAnsi(hostName));
  if (added) {
    listing.byFolded[folded][hostName] = kind;
    return;
  }
  auto it = listing.byFolded.find(folded);
  if (it == listing.byFolded.end()) return;
  it->second.erase(hostName);
  if (it->second.empty()) listing.byFolded.erase(it);
}

void dropLocked(State& s, const std::string& hostFolder, bool removeWatch) {
  auto it = s.listings.find(hostFolder);
  if (it == s.listings.end()) return;
  if (removeWatch && it->second.watch >= 0) (void)::inotify_rm_watch(s.notices, it->second.watch);
  s.folderOfWatch.erase(it->second.watch);
  s.listings.erase(it);
}

// No path is trusted any more without asking it again; the watches above the listed folders go.
void unanchorAll(State& s) {
  for (auto& [folder, listing] : s.listings) listing.anchored = false;
  if (s.notices >= 0) {
    for (const int watch : s.anchorWatches) {
      if (s.folderOfWatch.count(watch) == 0) (void)::inotify_rm_watch(s.notices, watch);
    }
  }
  s.anchors.clear();
  s.anchorWatches.clear();
}

void forgetLocked(State& s, bool closeNotices) {
  unanchorAll(s);
  if (s.notices >= 0) {
    if (closeNotices) {
      ::close(s.notices);
      s.notices = -1;
    } else {
      for (const auto& [watch, folder] : s.folderOfWatch) (void)::inotify_rm_watch(s.notices, watch);
    }
  }
  if (closeNotices && s.mounts >= 0) {
    ::close(s.mounts);
    s.mounts = -1;
  }
  s.listings.clear();
  s.folderOfWatch.clear();
}

// Set in a child made by fork (by a handler registered with the queue), with the child's process
// id, so that looking a name up does not ask the system for the process id every time (a worker,
// made by fork, looks up thousands of names and would otherwise ask for each).
std::atomic<bool> g_forked{false};
std::atomic<pid_t> g_forkedPid{0};

// A child made by fork shares the parent's notice queue: reading from it would take notices the
// parent needs, and removing watches would remove the parent's. The child drops its copy untouched.
// The inherited listings are abandoned, not freed: they are the parent's memory, shared with it
// until written, and freeing some hundreds of folders' names node by node would write (and so copy)
// nearly every page that holds them, for a worker that lives for one company.
void leaveParentsQueue(State& s) {
  if (s.notices >= 0 && g_forked.load(std::memory_order_relaxed) &&
      s.owner != g_forkedPid.load(std::memory_order_relaxed)) {
    ::close(s.notices);
    s.notices = -1;
    // Polling the mounts takes their news from the parent as well (one open description).
    if (s.mounts >= 0) ::close(s.mounts);
    s.mounts = -1;
    struct Inherited {
      std::unordered_map<std::string, Listing> listings;
      std::unordered_map<int, std::string> folderOfWatch;
      std::unordered_map<std::string, int> anchors;
      std::unordered_set<int> anchorWatches;
      const Inherited* earlier;  // what a worker that forked this one abandoned in its turn
    };
    // Moved out whole (the tables' bucket arrays change hands, no node is touched) and never freed;
    // kept reachable, so that a leak check does not count it.
    static const Inherited* abandoned = nullptr;
    abandoned = new Inherited{std::exchange(s.listings, {}), std::exchange(s.folderOfWatch, {}),
                              std::exchange(s.anchors, {}), std::exchange(s.anchorWatches, {}), abandoned};
  }
}

// Whether notices wait in the queue, asked without waiting, in the same call as whether the mounts
// changed (then no path is trusted without asking it again). A notice is queued before the change it
// reports returns to whoever made it, so a change finished before this question is always seen; an
// empty queue, the common case of a look-up, then costs no read that fails. A queue that cannot be
// asked is read, which answers for it.
bool noticesWait(State& s) {
  pollfd ready[2] = {{s.notices, POLLIN, 0}, {s.mounts, POLLPRI, 0}};
  const nfds_t count = s.mounts >= 0 ? 2 : 1;
  for (;;) {
    const int got = syscalls().poll(ready, count, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || (count == 2 && ready[1].revents != 0)) {
      unanchorAll(s);
      // A new description, so that a later mount is news again.
      if (s.mounts >= 0) ::close(s.mounts);
      s.mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    }
    return got < 0 || ready[0].revents != 0;
  }
}

// Applies every notice waiting in the queue.
void drain(State& s) {
  if (s.notices < 0 || !noticesWait(s)) return;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = syscalls().read(s.notices, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // EAGAIN: the queue is empty. Any other failure leaves the listings unverifiable.
      if (got < 0 && errno != EAGAIN) forgetLocked(s, true);
      return;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {  // notices were lost: nothing kept can be trusted
        forgetLocked(s, false);
        continue;
      }
      // A folder above listed ones moved or erased (or its watch gone): the paths through it may
      // name other folders now, or none.
      if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0 &&
          s.anchorWatches.count(event->wd) != 0) {
        unanchorAll(s);
      }
      auto folder = s.folderOfWatch.find(event->wd);
      if (folder == s.folderOfWatch.end()) continue;
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        dropLocked(s, std::string(folder->second), (event->mask & IN_IGNORED) == 0);
        continue;
      }
      if (event->len == 0) continue;
      const bool added = (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
      if (!added && (event->mask & (IN_DELETE | IN_MOVED_FROM)) == 0) continue;
      auto listed = s.listings.find(folder->second);
      if (listed == s.listings.end()) continue;
      Listing& listing = listed->second;
      const std::string name(event->name);  // NUL-padded to len
      // A notice tells a folder from anything else, not a file from a symbolic link: only the
      // folder's kind is known from it.
      const ListedKind kind = (event->mask & IN_ISDIR) != 0 ? ListedKind::Folder : ListedKind::Unknown;
      if (listing.reading) listing.changes.push_back({added, name, kind});
      else apply(listing, added, name, kind);
    }
    // The read left room for the longest notice, so it took every notice queued when it was made:
    // no read that would only fail follows. A notice queued since is seen by the next look-up.
    if (static_cast<std::size_t>(got) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buffer) return;
  }
}

}  // namespace

namespace {

// Anchors a listing just kept (Listing::anchored): watches every folder above it for being moved or
// erased, then checks that the path, with those watches set, still names the folder listed and is
// no symbolic link. A change after the check is told by a notice; one before it, by the check.
// Called with the state locked; leaves the listing unanchored when any of it cannot be had.
void anchor(State& s, const std::string& hostFolder, Listing& listing) {
  if (s.mounts < 0 || hostFolder.size() < 2 || hostFolder[0] != '/' || hostFolder.back() == '/') return;
  for (std::size_t at = 0; at != std::string::npos;) {
    const std::size_t next = hostFolder.find('/', at + 1);
    const std::string_view component = std::string_view(hostFolder).substr(
        at + 1, (next == std::string::npos ? hostFolder.size() : next) - at - 1);
    if (component.empty() || component == "." || component == "..") return;  // not one folder per component
    const std::string above = at == 0 ? std::string("/") : hostFolder.substr(0, at);
    if (s.anchors.count(above) == 0) {
      const int watch = ::inotify_add_watch(s.notices, above.c_str(), kAnchorNotices);
      if (watch < 0) return;  // a symbolic link (not followed), or no watch to be had
      s.anchors[above] = watch;
      s.anchorWatches.insert(watch);
    }
    at = next;
  }
  struct stat now {};
  if (::lstat(hostFolder.c_str(), &now) != 0 || !S_ISDIR(now.st_mode) || now.st_dev != listing.device ||
      now.st_ino != listing.inode) {
    return;
  }
  listing.anchored = true;
}

}  // namespace

namespace {

// Lookup scopes of this thread (path.h) entered and not yet left, and whether the notices were read
// since the outermost was entered.
thread_local int tScopeDepth = 0;
thread_local bool tScopeDrained = false;
// Calls that may have changed a name, by this process (noteNameChange); the count when the scope
// of this thread last read the notices.
std::atomic<std::uint64_t> g_nameChanges{0};
thread_local std::uint64_t tScopeDrainedAt = 0;

// The kept listing of hostFolder brought up to date with every notice (read first, unless
// readNotices is false), or null when none can be trusted. Called with the state locked.
const Listing* currentListing(State& s, const std::string& hostFolder, const struct stat* seen,
                              bool readNotices = true) {
  leaveParentsQueue(s);
  if (s.notices < 0 || s.listings.empty()) return nullptr;
  auto it = s.listings.find(hostFolder);
  // A folder with no listing kept (or one still being read): the notices cannot make one, and the
  // caller goes on to list the folder, which reads them before it watches it.
  if (it == s.listings.end() || it->second.reading) return nullptr;
  if (readNotices) {
    // Counted before the read: a change made while the notices are read is read again next time.
    const std::uint64_t changes = g_nameChanges.load(std::memory_order_acquire);
    drain(s);
    if (tScopeDepth > 0) {
      tScopeDrained = true;
      tScopeDrainedAt = changes;
    }
    it = s.listings.find(hostFolder);  // the notices may have dropped it
    if (it == s.listings.end()) return nullptr;
  }
  // The path may name another folder now (one of its parents renamed): the watch is on the folder,
  // not on its path. An anchored listing would have heard of it (the queue was just read); else a
  // stat this look-up has just made of the path tells it as well as a new one.
  if (it->second.anchored && seen == nullptr) return &it->second;
  struct stat now {};
  const bool named = seen != nullptr || syscalls().stat(hostFolder.c_str(), &now) == 0;
  const struct stat& st = seen != nullptr ? *seen : now;
  if (!named || st.st_dev != it->second.device || st.st_ino != it->second.inode) {
    dropLocked(s, hostFolder, true);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

ListedKind listedKindOf(unsigned char direntType) {
  switch (direntType) {
    case DT_DIR:
      return ListedKind::Folder;
    case DT_LNK:  // stat follows it to whatever it names now
    case DT_UNKNOWN:
      return ListedKind::Unknown;
    default:
      return ListedKind::NotFolder;
  }
}

std::optional<std::string> listedMatch(const std::string& hostFolder, const std::string& folded,
                                       std::string_view exact, const struct stat* seen, ListedKind* kind) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The kind of the entry answered, told only from a listing as current as a stat now.
  const auto answer = [&](const auto& entry, bool current) {
    if (kind != nullptr) *kind = current ? entry.second : ListedKind::Unknown;
    return entry.first;
  };
  if (kind != nullptr) *kind = ListedKind::Unknown;
  // Inside a lookup scope whose notices were read already (path.h): with no name changed by this
  // process since, the listing answers as it stands; else a name it holds exactly as written still
  // does, for that answer (the name as written) is the one a fresh look-up gives as well, unless the
  // entry has gone while another case of it came. Every other answer reads the notices first.
  if (tScopeDepth > 0 && tScopeDrained) {
    const bool unchanged = g_nameChanges.load(std::memory_order_acquire) == tScopeDrainedAt;
    if (unchanged || !exact.empty()) {
      if (const Listing* kept = currentListing(s, hostFolder, seen, false)) {
        auto names = kept->byFolded.find(folded);
        if (names != kept->byFolded.end() && !exact.empty()) {
          if (auto held = names->second.find(exact); held != names->second.end()) return answer(*held, unchanged);
        }
        if (unchanged) {
          if (names == kept->byFolded.end()) return std::string();
          return answer(*names->second.begin(), true);
        }
      }
    }
  }
  const Listing* listing = currentListing(s, hostFolder, seen);
  if (listing == nullptr) return std::nullopt;
  auto names = listing->byFolded.find(folded);
  if (names == listing->byFolded.end()) return std::string();
  if (!exact.empty()) {
    if (auto held = names->second.find(exact); held != names->second.end()) return answer(*held, true);
  }
  return answer(*names->second.begin(), true);
}

std::optional<std::vector<std::string>> listedNames(const std::string& hostFolder, const std::string& folded) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Inside a lookup scope whose notices were read already, with no name changed by this process
  // since, the listing answers as it stands (as listedMatch does).
  const bool current = tScopeDepth > 0 && tScopeDrained && g_nameChanges.load(std::memory_order_acquire) == tScopeDrainedAt;
  const Listing* listing = currentListing(s, hostFolder, nullptr, !current);
  if (listing == nullptr) return std::nullopt;
  auto names = listing->byFolded.find(folded);
  if (names == listing->byFolded.end()) return std::vector<std::string>{};
  std::vector<std::string> found;
  found.reserve(names->second.size());
  for (const auto& [name, kind] : names->second) found.push_back(name);
  return found;
}

ListingReading watchFolder(const std::string& hostFolder, const struct stat* seen) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  leaveParentsQueue(s);
  if (s.notices < 0) {
    s.notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.notices < 0) return 0;
    s.owner = g_forked.load(std::memory_order_relaxed) ? g_forkedPid.load(std::memory_order_relaxed) : ::getpid();
    static const bool handler = [] {
      return ::pthread_atfork(nullptr, nullptr, [] {
               g_forkedPid.store(::getpid(), std::memory_order_relaxed);
               g_forked.store(true, std::memory_order_relaxed);
             }) == 0;
    }();
    if (!handler) {  // no way to know of a fork: keep no listings
      ::close(s.notices);
      s.notices = -1;
      return 0;
    }
    s.mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);  // none: no listing is anchored
  }
  drain(s);
  dropLocked(s, hostFolder, false);
  if (s.listings.size() >= kMostListings) forgetLocked(s, false);
  if (!noticesAreComplete(hostFolder)) return 0;
  struct stat st {};
  if (seen != nullptr) st = *seen;
  else if (syscalls().stat(hostFolder.c_str(), &st) != 0) return 0;
  const int watch = ::inotify_add_watch(s.notices, hostFolder.c_str(), kNotices);
  if (watch < 0) return 0;
  // One folder reached by two paths shares one watch: keep the newer path only.
  if (auto other = s.folderOfWatch.find(watch); other != s.folderOfWatch.end()) s.listings.erase(other->second);
  s.folderOfWatch[watch] = hostFolder;
  Listing& listing = s.listings[hostFolder];
  listing = Listing{};
  listing.watch = watch;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.reader = ++s.lastReading;
  return listing.reader;
}

void keepListing(const std::string& hostFolder, ListingReading reading, std::vector<ListedName> names) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  leaveParentsQueue(s);
  // The notices queued while the folder was read are not read now: the next look-up that reads the
  // notices applies them to the names kept here, after them, as they would be applied now. A lookup
  // scope that has read them already answers as the names stand, as it does for any other change
  // another process makes during the scope; one this process makes meanwhile (noteNameChange, the
  // listing not kept yet) has it read them first.
  auto it = s.listings.find(hostFolder);
  if (it == s.listings.end() || !it->second.reading || it->second.reader != reading) return;
  Listing& listing = it->second;
  for (ListedName& entry : names) {
    listing.byFolded[entry.folded].emplace(std::move(entry.name), listedKindOf(entry.type));
  }
  for (const Listing::Change& change : listing.changes) apply(listing, change.added, change.name, change.kind);
  listing.changes.clear();
  listing.reading = false;
  anchor(s, hostFolder, listing);
}

void noteNameChange() { g_nameChanges.fetch_add(1, std::memory_order_acq_rel); }

void noteOwnNameChange(const char* hostPath, bool added) {
  const std::string_view path(hostPath);
  const std::size_t cut = path.rfind('/');
  // Listings are kept by absolute host folders; anything else may name a listed folder another way.
  if (path.empty() || path[0] != '/' || cut == std::string_view::npos || cut == 0 || cut + 1 == path.size()) {
    noteNameChange();
    return;
  }
  const std::string folder(path.substr(0, cut));
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    leaveParentsQueue(s);
    auto it = s.listings.find(folder);
    if (s.notices >= 0 && it != s.listings.end() && !it->second.reading) {
      apply(it->second, added, std::string(path.substr(cut + 1)));
      return;
    }
  }
  noteNameChange();
}

void enterLookupScope() {
  if (tScopeDepth++ == 0) tScopeDrained = false;
}

void leaveLookupScope() {
  if (tScopeDepth > 0 && --tScopeDepth == 0) tScopeDrained = false;
}

void dropListing(const std::string& hostFolder, ListingReading reading) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  leaveParentsQueue(s);
  auto it = s.listings.find(hostFolder);
  if (it == s.listings.end() || !it->second.reading || it->second.reader != reading) return;
  dropLocked(s, hostFolder, true);
}

void forgetListings() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  leaveParentsQueue(s);
  forgetLocked(s, true);
}

}  // namespace os::detail
