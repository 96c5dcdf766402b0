// Jobs run side by side on helper threads and taken in order by the waiting thread: every job runs
// once, its result is seen once waited for, its error is raised by its own wait (so in the jobs'
// order), each helper's surroundings run once around its jobs, a pool of one runs them on its one
// helper, and with no helper the waiting thread runs each job itself. No worker is forked while a
// helper is alive.
#include "os/ordered_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "os/error.h"
#include "os/worker.h"

namespace os {
namespace {

TEST(OrderedRunnerTest, EveryJobRunsOnceAndIsSeenInOrder) {
  for (const std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(most);
    constexpr std::size_t kJobs = 200;
    std::vector<int> results(kJobs, 0);
    std::vector<std::thread::id> ranOn(kJobs);
    std::atomic<int> runs{0}, helpers{0};
    {
      OrderedRunner jobs(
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
    // A pool of one runs every job on its one helper.
    if (most == 1) {
      EXPECT_EQ(std::set<std::thread::id>(ranOn.begin(), ranOn.end()).size(), 1u);
    }
  }
}

// Jobs added one by one as they are ready (as the backup hands its packers each item it prepared),
// with the errors of some of them: each wait answers its own job, and raises its error, in order.
TEST(OrderedRunnerTest, JobsAddedAsTheyComeRaiseTheirErrorsInOrder) {
  for (const std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{8}}) {
    SCOPED_TRACE(most);
    constexpr std::size_t kJobs = 60;
    std::vector<int> results(kJobs, 0);
    OrderedRunner runner(most);
    for (std::size_t i = 0; i < kJobs; ++i) {
      EXPECT_EQ(runner.add([&results, i] {
        // The later failures finish first: their errors still come in the jobs' order.
        if (i % 7 == 3) {
          if (i < 30) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          throw std::runtime_error("trabajo " + std::to_string(i));
        }
        results[i] = static_cast<int>(i) + 1;
      }),
                i);
    }
    std::string errors;
    for (std::size_t i = 0; i < kJobs; ++i) {
      try {
        runner.waitFor(i);
        EXPECT_EQ(results[i], static_cast<int>(i) + 1);
      } catch (const std::runtime_error& e) {
        errors += std::string(e.what()) + ";";
      }
    }
    EXPECT_EQ(errors, "trabajo 3;trabajo 10;trabajo 17;trabajo 24;trabajo 31;trabajo 38;trabajo 45;trabajo 52;trabajo 59;");
    // Raised once: a second wait answers at once.
    EXPECT_NO_THROW(runner.waitFor(3));
  }
}

// A job not taken when the runner is joined is run by the thread that waits for it.
TEST(OrderedRunnerTest, AJobLeftWhenJoinedRunsOnTheWaitingThread) {
  OrderedRunner runner(1);
  runner.join();
  std::thread::id ranOn;
  const std::size_t i = runner.add([&ranOn] { ranOn = std::this_thread::get_id(); });
  runner.waitFor(i);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(OrderedRunnerTest, NoWorkerIsForkedWhileAHelperIsAlive) {
  EXPECT_EQ(OrderedRunner::liveHelpers(), 0u);
  {
    OrderedRunner runner(2);
    EXPECT_GE(OrderedRunner::liveHelpers(), 1u);
    const std::unique_ptr<Worker> refused = startWorker([](WorkerChannel&) { return 0; });
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(lastError(), 0);
  }
  EXPECT_EQ(OrderedRunner::liveHelpers(), 0u);
  const std::unique_ptr<Worker> worker = startWorker([](WorkerChannel&) { return 9; });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->wait(), 9);
}

}  // namespace
}  // namespace os
