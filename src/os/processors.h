// The processors this process may run on.
#pragma once

namespace os {

// How many processors this process may run on: those of its affinity mask (set by taskset, a
// container's set of processors, or the program that started it), which the count of processors
// online overlooks; at least 1. Work split side by side takes no more than this many at once: more
// would only take turns on them.
unsigned usableProcessors();

}  // namespace os
