// The application hooks: answers only the running program can give (its index extension, its index
// catalogue, its main program's name, the debug mode at start ...), asked for by name.
//
// A hook is a routine of base's function registry. The framework registers a default for each hook
// (registerHookDefaults); a program puts its own answer in place by registering the same name, before
// or after the framework's registration: a default never replaces a routine already registered.
// The typed readers below call the hook and fall back to the default answer when the program's
// routine answers a value of another type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/registry.h"
#include "base/value.h"

namespace frame {

// Calls a hook by name; nil when nothing is registered under it.
base::Value callHook(std::string_view name, base::Args args = {});

// Registers the framework's answer of every hook that has no routine yet:
//   OWND nil (no main window)            INDEXEXT ".cdx"            __PRODUCT ""     __NPRODUCT 0
//   APPMAINEXENAME ""                    LLOOK07 .F.                WL_AWLIST {}     LSWLOGO nil
//   QZ_ACONFIG nil (no fields)           AINDEXCHAIN nil (no catalogue)               _INIDEBUG .F.
//   DBSETDRIVER "DBFCDX"                 IMPRESORA (oPrinter): keeps and answers the shared printer
//   CARGARBOTONERA nil                   GETDLGNAMES {}
//   TENGOACCESOA... (every listing, report and chart hook) .T.
//   MOVEFILE (cFrom, cTo): renames the file through os/
void registerHookDefaults();

// ---- Typed readers of the hooks the frame itself asks -------------------------------------------

// INDEXEXT(): the index file extension with its point (".cdx").
std::string INDEXEXT();
// AINDEXCHAIN(): the catalogue texts; empty when the program has none.
std::vector<std::string> AINDEXCHAIN();
// APPMAINEXENAME(): the file name of the product's main program.
std::string APPMAINEXENAME();
// _INIDEBUG(): the debug mode at start.
bool INIDEBUG_();
// DBSETDRIVER(): the name of the default table driver ("DBFCDX"); "DBFNTX" selects the rules of
// single-index files.
std::string DBSETDRIVER();

// Forgets the printer IMPRESORA keeps (tests).
void resetHookState();

}  // namespace frame
