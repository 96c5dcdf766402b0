// How many processors the process may run on: those of its affinity mask, as taskset, a container or
// the program that started it narrows it, not the machine's count.
#include "os/processors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <thread>
#include <vector>

namespace os {
namespace {

// The first `count` processors of a mask.
cpu_set_t firstOf(const cpu_set_t& all, int count) {
  cpu_set_t some;
  CPU_ZERO(&some);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < count; ++cpu) {
    if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &some);
  }
  return some;
}

TEST(UsableProcessorsTest, AreThoseOfTheAffinityMask) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  const int count = CPU_COUNT(&all);
  EXPECT_EQ(usableProcessors(), static_cast<unsigned>(count));
  // Narrowed on a thread of its own (a thread's mask is what a process started from it inherits), so
  // that the test's own mask stays as it was.
  std::vector<int> narrowed;
  for (const int wanted : {1, 2, 3}) {
    if (wanted > count) break;
    narrowed.push_back(wanted);
  }
  for (const int wanted : narrowed) {
    unsigned seen = 0;
    std::thread([&] {
      const cpu_set_t some = firstOf(all, wanted);
      if (::sched_setaffinity(0, sizeof some, &some) == 0) seen = usableProcessors();
    }).join();
    EXPECT_EQ(seen, static_cast<unsigned>(wanted));
  }
}

}  // namespace
}  // namespace os
