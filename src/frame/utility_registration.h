// Registration by name of the shared utilities (working date, texts, validators, hexadecimal, system
// calls, product family, printer notice), the document routines, the time classes and the ODBC routines.
#pragma once

namespace frame {

// Registers every routine of these modules under its upper-case name ("__CPRODUCTO", "_LCONTA",
// "_AINFO" where the C++ name differs). Arguments passed by reference (GETLOCALEINFO's and
// FINDEXECUTABLE's buffers, GETVALORDEFECTO's value) are written back into the caller's argument.
void registerUtilityFunctions();

}  // namespace frame
