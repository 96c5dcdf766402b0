// Back to a clean process state of the os/ layer, for tests.
#pragma once

namespace os {

// Default drive table, the system clock, no pending-events hook, the system's calls in the syscall
// table, the default library, program and registry locations, no last error. The current folder is
// the caller's to restore.
void resetForTests();

}  // namespace os
