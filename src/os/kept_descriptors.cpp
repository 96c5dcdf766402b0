// The descriptors kept open between a close and the next open of the same file (see
// kept_descriptors.h).
#include "os/kept_descriptors.h"

#include <cerrno>
#include <functional>
#include <mutex>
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
  std::size_t hash = 0;   // of hostPath, compared first
  int fd = -1;            // the descriptor, its presence lock held
  KeptIdentity identity;  // its file
  const KeptDescriptors* owner = nullptr;  // the scope that keeps it
};

// The first close of a scope's descriptor that failed, for its end().
struct CloseFailure {
  const KeptDescriptors* owner = nullptr;
  int err = 0;
  std::string hostPath;
};

// Every kept descriptor of the process, the oldest first. Other threads close a thread's kept
// descriptors (rules (1)-(3)), so they all live under one mutex; closes are made under it too, so a
// failure reaches the scope before its end() looks.
struct Registry {
  std::mutex mutex;
  std::vector<Kept> kept;
  std::vector<CloseFailure> failures;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: descriptors may be closed while exiting
  return *r;
}

thread_local const KeptDescriptors* tScope = nullptr;

std::size_t hashOf(const std::string& hostPath) { return std::hash<std::string>{}(hostPath); }

void noteFailure(Registry& r, const KeptDescriptors* owner, int err, const std::string& hostPath) {
  for (const CloseFailure& f : r.failures) {
    if (f.owner == owner) return;  // the first one is reported
  }
  r.failures.push_back({owner, err, hostPath});
}

// Closes the entry at index i (the registry's mutex held); a failure goes to its scope.
void closeAt(Registry& r, std::size_t i) {
  Kept entry = std::move(r.kept[i]);
  r.kept.erase(r.kept.begin() + static_cast<std::ptrdiff_t>(i));
  gKeptCount.fetch_sub(1, std::memory_order_release);
  if (closeLockHolder(entry.fd, true) != 0) noteFailure(r, entry.owner, errno, entry.hostPath);
}

// Closes every entry the predicate picks; true when there was any.
template <typename Pick>
bool closeWhere(Pick pick) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  bool any = false;
  for (std::size_t i = r.kept.size(); i-- > 0;) {
    if (pick(r.kept[i])) {
      closeAt(r, i);
      any = true;
    }
  }
  return any;
}

}  // namespace

bool keepsDescriptors() { return tScope != nullptr; }

bool keepDescriptor(const std::string& hostPath, int fd, const KeptIdentity& identity) noexcept {
  const KeptDescriptors* scope = tScope;
  if (scope == nullptr || fd < 0) return false;
  try {
    Registry& r = registry();
    Kept entry{hostPath, hashOf(hostPath), fd, identity, scope};
    std::lock_guard lock(r.mutex);
    // One file per path: an older entry of the path (its file since replaced) goes.
    for (std::size_t i = r.kept.size(); i-- > 0;) {
      if (r.kept[i].hash == entry.hash && r.kept[i].hostPath == hostPath) closeAt(r, i);
    }
    if (r.kept.size() >= static_cast<std::size_t>(KeptDescriptors::kMaxKept)) closeAt(r, 0);
    r.kept.push_back(std::move(entry));
    gKeptCount.fetch_add(1, std::memory_order_release);
    return true;
  } catch (...) {
    return false;
  }
}

int takeKept(const std::string& hostPath, KeptIdentity* identity) {
  const std::size_t hash = hashOf(hostPath);
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (std::size_t i = 0; i < r.kept.size(); ++i) {
    Kept& entry = r.kept[i];
    if (entry.hash != hash || entry.hostPath != hostPath) continue;
    if (entry.owner != tScope || tScope == nullptr) {
      closeAt(r, i);
      return -1;
    }
    const int fd = entry.fd;
    *identity = entry.identity;
    r.kept.erase(r.kept.begin() + static_cast<std::ptrdiff_t>(i));
    gKeptCount.fetch_sub(1, std::memory_order_release);
    return fd;
  }
  return -1;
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
  const std::size_t hash = hashOf(hostPath);
  (void)closeWhere([&](const Kept& k) { return k.hash == hash && k.hostPath == hostPath; });
}

void releaseKeptUnder(const std::string& hostFolder) {
  std::string prefix = hostFolder;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  (void)closeWhere([&](const Kept& k) { return k.hostPath == hostFolder || k.hostPath.starts_with(prefix); });
}

bool releaseAllKept() {
  if (!anyKept()) return false;
  return closeWhere([](const Kept&) { return true; });
}

namespace {

// Ends a scope: nothing more is kept on its thread, and what it keeps is closed. False with the
// first close that failed (in failure, when given).
bool closeScope(const KeptDescriptors* scope, CloseFailure* failure) {
  if (tScope == scope) tScope = nullptr;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (std::size_t i = r.kept.size(); i-- > 0;) {
    if (r.kept[i].owner == scope) closeAt(r, i);
  }
  bool ok = true;
  for (auto it = r.failures.begin(); it != r.failures.end(); ++it) {
    if (it->owner == scope) {
      if (failure != nullptr) *failure = std::move(*it);
      r.failures.erase(it);
      ok = false;
      break;
    }
  }
  return ok;
}

}  // namespace
}  // namespace detail

KeptDescriptors::KeptDescriptors() {
  if (detail::tScope == nullptr) {
    detail::tScope = this;
    owner_ = true;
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

int KeptDescriptors::keptCount() { return detail::gKeptCount.load(std::memory_order_acquire); }

}  // namespace os
