// The output layer's routines that data and other layers call by name.
#pragma once

namespace output {

void registerOutputFunctions();

}  // namespace output
