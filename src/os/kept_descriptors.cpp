// The descriptors kept open between a close and the next open of the same file (see
// kept_descriptors.h).
#include "os/kept_descriptors.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <iterator>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "os/error_p.h"
#include "os/kept_descriptors_p.h"
#include "os/share_p.h"

namespace os {
namespace detail {

std::atomic<int> gKeptCount{0};

namespace {

struct Kept {
  std::string hostPath;   // the host path the file was opened by
  int fd = -1;            // the descriptor, its presence lock held
  KeptIdentity identity;  // its file
  const void* owner = nullptr;  // the scope that keeps it, or the hand-over that holds it
};

// The first close of a scope's descriptor that failed, for its end().
struct CloseFailure {
  const void* owner = nullptr;
  int err = 0;
  std::string hostPath;
};

// Every kept descriptor of the process, the oldest first, and by host path (each open, erase and
// probe asks for its path while anything is kept). Other threads close a thread's kept descriptors
// (rules (1)-(3)), so they all live under one mutex; closes are made under it too, so a failure
// reaches the scope before its end() looks.
struct Registry {
  std::mutex mutex;
  std::list<Kept> order;
  std::unordered_map<std::string_view, std::list<Kept>::iterator> byPath;  // views of order's paths
  std::vector<CloseFailure> failures;
  std::size_t limit = KeptDescriptors::kMaxKept;  // keptLimit() when the last scope began
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: descriptors may be closed while exiting
  return *r;
}

thread_local const KeptDescriptors* tScope = nullptr;
// A KeptCopies lives on this thread (tCopiesOn), for a hand-over (tCopiesFor) or, when that is null,
// for tScope.
thread_local bool tCopiesOn = false;
thread_local const KeptHandOver* tCopiesFor = nullptr;

// How many descriptors may be kept: kMaxKept, or a quarter of what the process may open when that is
// less, so that opens of others never run short for them.
std::size_t keptLimit() {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return KeptDescriptors::kMaxKept;
  return std::clamp<std::size_t>(static_cast<std::size_t>(files.rlim_cur / 4), 16, KeptDescriptors::kMaxKept);
}

void noteFailure(Registry& r, const void* owner, int err, const std::string& hostPath) {
  for (const CloseFailure& f : r.failures) {
    if (f.owner == owner) return;  // the first one is reported
  }
  r.failures.push_back({owner, err, hostPath});
}

// Takes an entry out of the registry (its mutex held); the descriptor is the caller's.
Kept takeOut(Registry& r, std::list<Kept>::iterator at) {
  r.byPath.erase(at->hostPath);
  Kept entry = std::move(*at);
  r.order.erase(at);
  gKeptCount.fetch_sub(1, std::memory_order_release);
  return entry;
}

// Closes an entry (the registry's mutex held), setting the times a copy owes its file first; a
// failure goes to its scope.
void closeAt(Registry& r, std::list<Kept>::iterator at) {
  const Kept entry = takeOut(r, at);
  const int timesErr = settleOwedTimes(entry.fd, entry.identity.owedTimesNs);
  if (closeLockHolder(entry.fd, true) != 0) {
    noteFailure(r, entry.owner, errno, entry.hostPath);
  } else if (timesErr != 0) {
    noteFailure(r, entry.owner, timesErr, entry.hostPath);
  }
}

// Closes every entry the predicate picks; true when there was any.
template <typename Pick>
bool closeWhere(Pick pick) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  bool any = false;
  for (auto it = r.order.begin(); it != r.order.end();) {
    const auto next = std::next(it);
    if (pick(*it)) {
      closeAt(r, it);
      any = true;
    }
    it = next;
  }
  return any;
}

// Ends a scope: nothing more is kept on its thread, and what it keeps is closed. False with the
// first close that failed (in failure, when given).
bool closeScope(const KeptDescriptors* scope, CloseFailure* failure) {
  if (tScope == scope) tScope = nullptr;
  (void)closeWhere([scope](const Kept& k) { return k.owner == scope; });
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (auto it = r.failures.begin(); it != r.failures.end(); ++it) {
    if (it->owner == scope) {
      if (failure != nullptr) *failure = std::move(*it);
      r.failures.erase(it);
      return false;
    }
  }
  return true;
}

}  // namespace

bool keepsDescriptors() { return tScope != nullptr; }

int settleOwedTimes(int fd, const std::array<std::int64_t, 2>& owedNs) noexcept {
  if (owedNs[0] < 0 || owedNs[1] < 0) return 0;
  const auto at = [](std::int64_t ns) {
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  };
  const struct timespec times[2] = {at(owedNs[0]), at(owedNs[1])};
  return ::futimens(fd, times) == 0 ? 0 : errno;
}

namespace {

// Keeps fd under hostPath for owner (a scope or a hand-over).
bool keepFor(const void* owner, const std::string& hostPath, int fd, const KeptIdentity& identity) noexcept {
  if (owner == nullptr || fd < 0) return false;
  try {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // One file per path: an older entry of the path (its file since replaced) goes.
    if (const auto found = r.byPath.find(hostPath); found != r.byPath.end()) closeAt(r, found->second);
    while (!r.order.empty() && r.order.size() >= r.limit) closeAt(r, r.order.begin());
    r.order.push_back(Kept{hostPath, fd, identity, owner});
    const auto at = std::prev(r.order.end());
    try {
      r.byPath.emplace(std::string_view(at->hostPath), at);
    } catch (...) {
      r.order.pop_back();
      return false;
    }
    gKeptCount.fetch_add(1, std::memory_order_release);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool keepDescriptor(const std::string& hostPath, int fd, const KeptIdentity& identity) noexcept {
  return keepFor(tScope, hostPath, fd, identity);
}

bool keepsCopies() { return tCopiesOn && (tCopiesFor != nullptr || tScope != nullptr); }

bool keepCopy(const std::string& hostPath, int fd, const KeptIdentity& identity) noexcept {
  if (!tCopiesOn) return false;
  return keepFor(tCopiesFor != nullptr ? static_cast<const void*>(tCopiesFor) : static_cast<const void*>(tScope), hostPath,
                 fd, identity);
}

int takeKept(const std::string& hostPath, KeptIdentity* identity) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.byPath.find(hostPath);
  if (found == r.byPath.end()) return -1;
  if (found->second->owner != tScope || tScope == nullptr) {
    closeAt(r, found->second);
    return -1;
  }
  Kept entry = takeOut(r, found->second);
  *identity = std::move(entry.identity);
  return entry.fd;
}

void dropTaken(int fd, const std::string& hostPath) {
  if (closeLockHolder(fd, true) == 0) return;
  const int err = errno;
  if (tScope == nullptr) return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  noteFailure(r, tScope, err, hostPath);
}

void releaseKept(const std::string& hostPath) {
  if (!anyKept()) return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (const auto found = r.byPath.find(hostPath); found != r.byPath.end()) closeAt(r, found->second);
}

void releaseKeptUnder(const std::string& hostFolder) {
  if (!anyKept()) return;
  std::string prefix = hostFolder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  (void)closeWhere([&](const Kept& k) { return k.hostPath == hostFolder || k.hostPath.starts_with(prefix); });
}

bool releaseAllKept() {
  if (!anyKept()) return false;
  return closeWhere([](const Kept&) { return true; });
}

}  // namespace detail

KeptDescriptors::KeptDescriptors() {
  if (detail::tScope == nullptr) {
    detail::tScope = this;
    owner_ = true;
    const std::size_t limit = detail::keptLimit();
    detail::Registry& r = detail::registry();
    std::lock_guard lock(r.mutex);
    r.limit = limit;
  }
}

KeptDescriptors::~KeptDescriptors() {
  if (owner_ && !ended_) (void)detail::closeScope(this, nullptr);
}

bool KeptDescriptors::end() {
  if (!owner_ || ended_) {
    detail::succeed();
    return true;
  }
  ended_ = true;
  detail::CloseFailure failure;
  if (!detail::closeScope(this, &failure)) return detail::failErrno(failure.err, "close", failure.hostPath);
  detail::succeed();
  return true;
}

KeptHandOver::~KeptHandOver() {
  (void)detail::closeWhere([this](const detail::Kept& k) { return k.owner == this; });
  detail::Registry& r = detail::registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.failures, [this](const detail::CloseFailure& f) { return f.owner == this; });
}

void KeptHandOver::takeOver() {
  const KeptDescriptors* scope = detail::tScope;
  if (scope == nullptr) {
    (void)detail::closeWhere([this](const detail::Kept& k) { return k.owner == this; });
  } else {
    detail::Registry& r = detail::registry();
    std::lock_guard lock(r.mutex);
    for (detail::Kept& k : r.order) {
      if (k.owner == this) k.owner = scope;
    }
  }
  // A close that failed while they were held is the taker's to report (the first one of its scope).
  detail::Registry& r = detail::registry();
  std::lock_guard lock(r.mutex);
  const auto held = std::find_if(r.failures.begin(), r.failures.end(), [this](const detail::CloseFailure& f) { return f.owner == this; });
  if (held == r.failures.end()) return;
  const detail::CloseFailure failure = std::move(*held);
  r.failures.erase(held);
  if (scope != nullptr) detail::noteFailure(r, scope, failure.err, failure.hostPath);
}

KeptCopies::KeptCopies() : previousOn_(detail::tCopiesOn), previous_(detail::tCopiesFor) {
  detail::tCopiesOn = true;
  detail::tCopiesFor = nullptr;
}

KeptCopies::KeptCopies(KeptHandOver& handOver) : previousOn_(detail::tCopiesOn), previous_(detail::tCopiesFor) {
  detail::tCopiesOn = true;
  detail::tCopiesFor = &handOver;
}

KeptCopies::~KeptCopies() {
  detail::tCopiesOn = previousOn_;
  detail::tCopiesFor = previous_;
}

int KeptDescriptors::limit() { return static_cast<int>(detail::keptLimit()); }

int KeptDescriptors::keptCount() { return detail::gKeptCount.load(std::memory_order_acquire); }

}  // namespace os
