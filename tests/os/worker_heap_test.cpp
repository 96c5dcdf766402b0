// Tests of a worker's own heap: the parent gets nothing from it, a worker's blocks come from it, the
// parent's blocks it inherited are left alone, and its own are given out again once taken back.
#include "os/worker_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "os/worker.h"
#include "os_test_support.h"

namespace os {
namespace {

class WorkerHeapTest : public testing::OsTest {};

TEST_F(WorkerHeapTest, TheParentGetsNothingAndKeepsItsOwnBlocks) {
  EXPECT_EQ(workerHeapAllocate(64), nullptr);
  void* own = std::malloc(64);
  EXPECT_FALSE(workerHeapRelease(own));
  EXPECT_FALSE(workerHeapRelease(nullptr));
  std::free(own);
}

// Each case: a size asked, checked in the worker. The exit code tells which check failed.
TEST_F(WorkerHeapTest, AWorkersBlocksComeFromItsHeapAlignedWholeAndAreReused) {
  const std::vector<std::size_t> sizes = {0, 1, 16, 17, 1000, 1024, 1025, 4096, 65536, 65537,
                                          std::size_t{3} << 20};
  for (const std::size_t size : sizes) {
    void* inherited = std::malloc(32);
    std::unique_ptr<Worker> worker = startWorker([size, inherited](WorkerChannel&) {
      void* block = workerHeapAllocate(size);
      if (block == nullptr) return 2;
      if (reinterpret_cast<std::uintptr_t>(block) % 16 != 0) return 3;
      // Every byte asked is the block's: writing them spoils no neighbour.
      void* neighbour = workerHeapAllocate(size);
      if (neighbour == nullptr) return 4;
      std::memset(neighbour, 0x5a, size);
      std::memset(block, 0xa5, size);
      for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char*>(neighbour)[i] != 0x5a) return 5;
      // The parent's block is left as it lies (freeing it would copy the parent's page).
      if (!workerHeapRelease(inherited)) return 6;
      if (workerHeapRelease(nullptr)) return 9;
      if (!workerHeapRelease(block)) return 7;
      if (workerHeapAllocate(size) != block) return 8;
      return 0;
    });
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->wait(), 0) << "size " << size;
    std::free(inherited);
  }
}

}  // namespace
}  // namespace os
