// Memory of a forked worker's own making.
//
// A worker starts as a copy of its parent: every page it writes that the parent had written is
// copied for it on the first write, and every page it takes fresh is handed over zeroed, one fault
// per 4 KiB page, which on a virtual machine costs some microseconds each. The allocator the worker
// inherited hands out the parent's freed blocks first, scattered over the parent's pages, so that
// nearly every block a worker takes costs it a copied page. A worker's heap is one region of its own,
// taken in 2 MiB pages where the system grants them: what the worker allocates no longer touches its
// parent's pages, and a few faults map all it uses.
//
// The program's operator new asks workerHeapAllocate first and takes the C allocator's block when it
// answers nothing (outside a worker, or with the region used up); its operator delete gives a block
// to workerHeapRelease, which keeps those of the region, and in a worker leaves those of the C
// allocator as they are.
// The region's blocks are kept for reuse, never given back: a worker that does one piece of work
// after another takes the blocks the pieces before it freed.
#pragma once

#include <cstddef>

namespace os {

// A block of at least `size` bytes, aligned for any fundamental type, from the worker's region;
// nullptr outside a worker or when the region cannot hold it.
void* workerHeapAllocate(std::size_t size) noexcept;

// Takes back a block workerHeapAllocate gave and answers true. In a worker with its region, a block
// the C allocator gave (the parent's, inherited) is answered true too, and left alone: freeing it
// would copy the parent's pages it lies on. False otherwise (outside a worker, before the region or
// without one, for nullptr): the block is the caller's to free.
bool workerHeapRelease(void* block) noexcept;

namespace detail {
// Called in a fresh worker, before its work: from then on workerHeapAllocate answers from a region
// of the worker's own, reserved by its first call. Without the region (the system refused it) it
// keeps answering nothing.
void startWorkerHeap() noexcept;
}  // namespace detail

}  // namespace os
