// Step 2 of a backup as the windows run it: what it says and asks is shown as message boxes (the
// logic is data/disk_copy.h).
#pragma once

#include "backup/data/disk_copy.h"
#include "backup/run_messages.h"
#include "frame/netuse.h"

namespace backup {

// The work table is opened by the framework's opener first, which shows why it could not be.
inline CopyOutcome TC_COPYZIPS(std::string_view catalogueTable, std::string_view destination,
                               const StepDisplay& display = {}) {
  (void)frame::LNETUSE(catalogueTable, true, 1, kCatalogueWorkAlias);
  return TC_COPYZIPS(catalogueTable, destination, messageBoxes(), display);
}

}  // namespace backup
