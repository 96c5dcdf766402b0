// The frame's routines that data can name, registered by name in base's function registry, and the
// reset of the frame's process state for tests.
#pragma once

namespace frame {

// Registers every routine of the frame by its upper-case name (the system's own names: "_LDEBUG",
// "_MD", "_N_FILES" ... where the C++ name differs): the hooks' defaults (only where the program has
// not registered its own), the message boxes, the start-up and run-state accessors, table access,
// locks, record copies, time stamps and views. Call it from the program's start; a program that
// replaces a frame routine registers its own after this call.
void registerFrameFunctions();

// Back to a clean process state of the frame: start-up slots, run state, current user, product
// record, debug mode, folders, views, cached LastUpd list and the hooks' kept printer. Open tables
// are the engine's (dbf::resetEngine) and registrations the registry's (base::resetRegistry).
void resetForTests();

}  // namespace frame
