// Jobs run side by side on helper threads and taken in order by the waiting thread: every job runs
// once, its result is seen once waited for, each helper's surroundings run once around its jobs,
// and with no helper (none could be started) the waiting thread runs each job itself.
#include "os/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace os {
namespace {

TEST(SideBySideTest, EveryJobRunsOnceAndIsSeenInOrder) {
  for (const std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(most);
    constexpr std::size_t kJobs = 200;
    std::vector<int> results(kJobs, 0);
    std::vector<std::thread::id> ranOn(kJobs);
    std::atomic<int> runs{0}, helpers{0};
    {
      SideBySide jobs(
          kJobs, most,
          [&](std::size_t i) {
            results[i] = static_cast<int>(i) * 3;
            ranOn[i] = std::this_thread::get_id();
            runs.fetch_add(1);
          },
          [&](const std::function<void()>& loop) {
            helpers.fetch_add(1);
            loop();
          });
      for (std::size_t i = 0; i < kJobs; ++i) {
        jobs.waitFor(i);
        EXPECT_EQ(results[i], static_cast<int>(i) * 3);
      }
    }
    EXPECT_EQ(runs.load(), static_cast<int>(kJobs));
    const bool onThisThread = ranOn[0] == std::this_thread::get_id();
    EXPECT_EQ(onThisThread, most == 0);
    EXPECT_LE(helpers.load(), static_cast<int>(most));
    if (most > 0) {
      EXPECT_GE(helpers.load(), 1);
    }
  }
}

}  // namespace
}  // namespace os
