// Private to the index engine: memory for the large arrays of a bulk build (the keys of a run and
// their sort items), tens of megabytes for a big tag.
//
// Platform trap worked around here: on virtual machines a page fault costs microseconds, and
// filling a fresh 50 MB buffer page by 4 KB page took longer than sorting it. Arrays of 2 MB and
// more are therefore mapped on their own, aligned to 2 MB, with transparent huge pages asked for
// (madvise MADV_HUGEPAGE), which cuts the faults 512-fold where the kernel grants them and changes
// nothing where it does not. Smaller arrays use the ordinary allocator.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dbf::cdx {

inline constexpr std::size_t kLargeArray = std::size_t{2} << 20;

void* mapLargeArray(std::size_t bytes);  // throws std::bad_alloc
void unmapLargeArray(void* data, std::size_t bytes);

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeArray) return std::allocator<T>().allocate(n);
    return static_cast<T*>(mapLargeArray(bytes));
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeArray)
      std::allocator<T>().deallocate(p, n);
    else
      unmapLargeArray(p, bytes);
  }
  // Elements made without arguments are left uninitialised (default-initialised), not zeroed: the
  // arrays of a build are written whole before they are read, and zeroing them cost a pass over
  // each run for nothing.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};

// The keys of a build: count keys of the tag's length, one after the other.
using KeyBuffer = std::basic_string<char, std::char_traits<char>, LargeAllocator<char>>;
using RecnoBuffer = std::vector<std::uint32_t, LargeAllocator<std::uint32_t>>;

}  // namespace dbf::cdx
