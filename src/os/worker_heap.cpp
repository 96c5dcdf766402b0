// A worker's own heap (see worker_heap.h).
#include "os/worker_heap.h"

#include <sys/mman.h>

#include <atomic>
#include <bit>
#include <cstdint>

namespace os {
namespace {

// The region is reserved, not committed: only the pages written are ever backed. 8 GiB is far above
// what any one company's work takes, and stays an address range only.
constexpr std::size_t kRegionBytes = std::size_t{8} << 30;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Every block carries its size class in a header of this size, which keeps the block 16-aligned.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kAlign = 16;
// Sizes up to 1 KiB are kept in steps of 16 bytes; above that each doubling has four classes, so a
// block wastes at most a quarter of itself.
constexpr std::size_t kSmallLimit = 1024;
constexpr unsigned kSmallClasses = kSmallLimit / kAlign;
constexpr unsigned kClasses = kSmallClasses + 4 * 64;

struct FreeBlock {
  FreeBlock* next;
};

bool g_started = false;
bool g_refused = false;
std::uintptr_t g_begin = 0;
std::uintptr_t g_end = 0;
std::uintptr_t g_next = 0;
FreeBlock* g_free[kClasses] = {};
// A worker starts no helper threads (os/ordered_runner.h), but the lock keeps the region sound if a
// library ever does.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;

struct Guard {
  Guard() {
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Guard() { g_lock.clear(std::memory_order_release); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

unsigned classOf(std::size_t size) {
  if (size <= kSmallLimit) return size == 0 ? 0 : static_cast<unsigned>((size - 1) / kAlign);
  // size in (2^k, 2^(k+1)]: four classes of 2^(k-2) bytes each.
  const unsigned k = static_cast<unsigned>(std::bit_width(size - 1)) - 1;
  const std::size_t quarter = std::size_t{1} << (k - 2);
  const std::size_t step = (size - 1 - (std::size_t{1} << k)) / quarter;
  return kSmallClasses + 4 * (k - 10) + static_cast<unsigned>(step);
}

std::size_t bytesOf(unsigned cls) {
  if (cls < kSmallClasses) return (cls + 1) * kAlign;
  const unsigned k = (cls - kSmallClasses) / 4 + 10;
  const std::size_t step = (cls - kSmallClasses) % 4;
  return (std::size_t{1} << k) + (step + 1) * (std::size_t{1} << (k - 2));
}

// The region, reserved by the first allocation of a started heap: a worker of a program whose
// operator new does not ask the heap reserves nothing. False when the system refused it, and then
// never asked again.
bool reserveRegion() {
  if (g_refused) return false;
  void* reserved = ::mmap(nullptr, kRegionBytes + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) {
    g_refused = true;
    return false;
  }
  // The region starts on a 2 MiB boundary so that the system can map it in 2 MiB pages.
  const auto start = reinterpret_cast<std::uintptr_t>(reserved);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  (void)::madvise(reinterpret_cast<void*>(aligned), kRegionBytes, MADV_HUGEPAGE);
  g_next = aligned;
  g_end = aligned + kRegionBytes;
  g_begin = aligned;
  return true;
}

}  // namespace

void* workerHeapAllocate(std::size_t size) noexcept {
  if (!g_started || size > kRegionBytes / 2) return nullptr;
  const unsigned cls = classOf(size);
  Guard guard;
  if (g_begin == 0 && !reserveRegion()) return nullptr;
  if (FreeBlock* block = g_free[cls]) {
    g_free[cls] = block->next;
    return block;
  }
  const std::size_t total = bytesOf(cls) + kHeader;
  if (g_end - g_next < total) return nullptr;
  auto* header = reinterpret_cast<unsigned*>(g_next);
  *header = cls;
  g_next += total;
  return reinterpret_cast<char*>(header) + kHeader;
}

bool workerHeapRelease(void* block) noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  if (!g_started || block == nullptr) return false;
  // A block the worker inherited is left where it lies: the C allocator would write its bookkeeping
  // into the parent's page holding it (and into the neighbours it merges with), copying each of them
  // for a worker that never allocates from there again. Its memory goes with the worker. Without a
  // region the worker allocates from the C allocator too, which must then have its blocks back.
  if (at < g_begin || at >= g_end) return g_begin != 0;
  const unsigned cls = *reinterpret_cast<const unsigned*>(at - kHeader);
  Guard guard;
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = g_free[cls];
  g_free[cls] = freed;
  return true;
}

namespace detail {

void startWorkerHeap() noexcept { g_started = true; }

}  // namespace detail

}  // namespace os
