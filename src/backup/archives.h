// Step 1 of a backup as the windows run it: what it says is shown as message boxes (the logic is
// data/archives.h).
#pragma once

#include "backup/data/archives.h"
#include "backup/run_messages.h"

namespace backup {

inline bool TC_MAKEZIPFILE(std::size_t item, const StepDisplay& display = {}) {
  return TC_MAKEZIPFILE(item, messageBoxes(), display);
}
inline bool TC_COMPRIME(const StepDisplay& display = {}) { return TC_COMPRIME(messageBoxes(), display); }

}  // namespace backup
