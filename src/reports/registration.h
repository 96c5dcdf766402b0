// The report engine's routines that data can name, registered by name in base's function registry,
// and the reset of the layer's process state for tests.
#pragma once

namespace reports {

// Registers by upper-case name the routines of the engine that data and other layers call by name.
void registerReportsFunctions();

// Back to a clean state of the layer (the wait box, the font chooser, the printer source, the tree
// dialog of charts).
void resetForTests();

}  // namespace reports
