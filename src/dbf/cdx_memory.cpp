// Memory for the large arrays of a bulk build: 2 MB-aligned private mappings with transparent huge
// pages asked for (see cdx_memory_p.h for why).
#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "dbf/cdx_memory_p.h"

namespace dbf::cdx {

namespace {

std::size_t roundUp(std::size_t bytes) { return (bytes + kLargeArray - 1) / kLargeArray * kLargeArray; }

}  // namespace

void* mapLargeArray(std::size_t bytes) {
  const std::size_t size = roundUp(bytes);
  const std::size_t total = size + kLargeArray;  // room to align the start to 2 MB
  void* raw = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargeArray - 1) / kLargeArray * kLargeArray;
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + total;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* data = reinterpret_cast<void*>(aligned);
  (void)::madvise(data, size, MADV_HUGEPAGE);  // a hint: refused, the mapping still works
  return data;
}

void unmapLargeArray(void* data, std::size_t bytes) { ::munmap(data, roundUp(bytes)); }

}  // namespace dbf::cdx
