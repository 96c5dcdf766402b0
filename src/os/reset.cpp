// The reset of the os/ layer's process state.
#include "os/reset.h"

#include "os/clock.h"
#include "os/error.h"
#include "os/folder_listings_p.h"
#include "os/kept_descriptors_p.h"
#include "os/library.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"
#include "os/registry.h"
#include "os/syscall.h"

namespace os {

void resetForTests() {
  clearDrives();
  resetClock();
  setPendingEventsHook({});
  resetSyscalls();
  setLibraryFolder({});
  setProgramFolder({});
  setRegistryFile({});
  clearLastError();
  detail::forgetListings();
  (void)detail::releaseAllKept();
}

}  // namespace os
