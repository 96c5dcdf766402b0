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

// Registers a program's fixed answer to a hook: the routine name always answers value.
void answerHook(const char* name, base::Value value);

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
//   TI_COMPARE (x1, x2): the key comparison (TI_COMPARE below)
void registerHookDefaults();

// The hooks of the full products that none of the three programs supplies. Nothing registers them, so
// callHook answers nil, which their callers read as "no" (LTERMINAL), "none" (CCONTACTOUBL) and "no
// parameters" (LEERFICHEROINI, UVALORARRAYINI).
inline constexpr const char* kFullProductHooks[] = {"LEERFICHEROINI", "UVALORARRAYINI", "LTERMINAL",
                                                    "CCONTACTOUBL",   "LGETPRNDEFEFCTO", "LUBICUIDAD"};

// Key comparison of report and dictionary codes: when x1 is a text, x2 is turned into text (Str when
// it is a number) and both are compared trimmed and upper-cased, exactly; when x1 is a number, x2 is
// turned into a number (Val when it is a text); other types are compared as they are.
bool TI_COMPARE(const base::Value& x1, const base::Value& x2);

// ---- Typed readers of the hooks the frame itself asks -------------------------------------------

// INDEXEXT(): the index file extension with its point (".cdx").
std::string INDEXEXT();
// AINDEXCHAIN(): the catalogue texts; empty when the program has none.
std::vector<std::string> AINDEXCHAIN();
// QZ_ACONFIG(): the fields the users' configuration table carries after its key field. An answer that
// is not an array means none; an element that is not {name, type, length, decimals} is skipped.
struct ConfigFieldDef {
  std::string name;
  std::string type;   // "C", "N", "L", "D", "M"
  int length = 0;
  int decimals = 0;
};
std::vector<ConfigFieldDef> QZ_ACONFIG();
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
