// Private to os/: what a worker does with the syncs its parent's batch had noted (sync_batch.h).
#pragma once

namespace os::detail {

// Forgets the syncs this thread's batch has noted, without making them: they are the parent's to
// make, in a worker just forked from it. The batch itself stays open. What was noted is abandoned,
// not freed: the names are the parent's memory, shared with it until written, and a run's batch
// notes every file of the companies converted before (freeing them node by node would copy nearly
// every page that holds them, more pages at each later company).
void abandonNotedSyncs();

}  // namespace os::detail
