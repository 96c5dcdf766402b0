// The processors this process may run on (see processors.h).
#include "os/processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace os {

unsigned usableProcessors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  // A machine with more processors than a mask of this size holds refuses the call: all of them count.
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace os
