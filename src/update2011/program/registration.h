// The routines upgrade2011 registers by name at its start: every layer it links, then its own.
#pragma once

namespace update2011 {

// Registers the routines of every layer upgrade2011 links, in the order that lets the program's own
// answers replace the framework's routines of the same names.
void registerUpgrade2011Program();

}  // namespace update2011
