// The routines upgrade2012 registers by name at its start: every layer it links, then its own.
#pragma once

namespace update2012 {

// Registers the routines of every layer upgrade2012 links, in the order that lets the program's own
// answers replace the framework's routines of the same names.
void registerUpgrade2012Program();

}  // namespace update2012
