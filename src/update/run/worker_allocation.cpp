// The program's operator new and delete: a forked company worker takes its blocks from a heap of its
// own (os/worker_heap.h), the parent and everything else from the C allocator.
#include <cstdlib>
#include <new>

#include "os/worker_heap.h"

namespace {

void* allocate(std::size_t size) noexcept {
  if (void* block = os::workerHeapAllocate(size)) return block;
  return std::malloc(size == 0 ? 1 : size);
}

void release(void* block) noexcept {
  if (!os::workerHeapRelease(block)) std::free(block);
}

void* allocateOrThrow(std::size_t size) {
  for (;;) {
    if (void* block = allocate(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
