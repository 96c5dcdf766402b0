// The routines vaultcopy registers by name at its start: every layer it links, then its own.
#pragma once

namespace backup {

// Registers the routines of every layer vaultcopy links, in the order that lets the program's own
// answers replace the framework's routines of the same names; then makes the zip program's work
// run in this process (zip_in_process.h).
void registerVaultcopyProgram();

}  // namespace backup
