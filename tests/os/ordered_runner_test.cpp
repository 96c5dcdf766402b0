// Jobs run side by side on helper threads or in workers and taken in order by the waiting thread:
// every job runs once, its result is seen once waited for, its error is raised by its own wait (so in
// the jobs' order), each helper's surroundings run once around its jobs, a pool of one runs them on
// its one helper or worker at a time, and with none the waiting thread runs each job itself. A
// worker's words are heard in its turn once the jobs before it have ended. No worker is forked while
// a helper is alive.
#include "os/ordered_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "os/error.h"
#include "os/syscall.h"
#include "os/worker.h"

namespace os {
namespace {

// What the jobs of the processes lane leave: each job's result, the turns as the waiting thread
// took them ("b" a turn begun, "e" ended, "h" a job run here, each with its number), and how many
// workers were at work at once.
struct ProcessLog {
  explicit ProcessLog(std::size_t jobs, bool dying = false) : results(jobs, 0), dying(dying) {}
  std::vector<int> results;
  bool dying;  // the workers of the jobs with i % 7 == 5 end without a word
  std::string turns;
  int atWork = 0, mostAtWork = 0;
  int heardOutOfTurn = 0;  // a word handed as in its turn before its turn began, or the other way
};

// Job i of the processes lane: its worker says "uno" and then i * 3; the jobs with i % 7 == 3 end in
// the error "trabajo i", and, when the log says so, the workers of those with i % 7 == 5 end (5)
// without a word.
class Tripling : public OrderedRunner::Process {
 public:
  Tripling(ProcessLog& log, std::size_t i) : log_(log), i_(static_cast<int>(i)) {}
  std::unique_ptr<Worker> start() override {
    const int i = i_;
    const bool dies = log_.dying && i % 7 == 5;
    std::unique_ptr<Worker> worker = startWorker([i, dies](WorkerChannel& channel) {
      if (dies) return 5;
      return channel.send("uno") && channel.send(std::to_string(i * 3)) ? 0 : 1;
    });
    if (worker) log_.mostAtWork = std::max(log_.mostAtWork, ++log_.atWork);
    return worker;
  }
  void runHere() override {
    log_.turns += "h" + std::to_string(i_);
    failIfSo();
    log_.results[static_cast<std::size_t>(i_)] = i_ * 3;
  }
  bool hear(Worker&, std::string word, bool inTurn) override {
    if (inTurn != begun_) ++log_.heardOutOfTurn;
    if (word == "uno") return false;
    result_ = std::stoi(word);
    --log_.atWork;
    return true;
  }
  void beginTurn(Worker&) override {
    begun_ = true;
    log_.turns += "b" + std::to_string(i_);
  }
  void end(Worker& worker) override {
    log_.turns += "e" + std::to_string(i_);
    if (result_ < 0) {
      --log_.atWork;
      throw std::runtime_error("perdido " + std::to_string(i_) + " " + std::to_string(worker.wait()));
    }
    failIfSo();
    log_.results[static_cast<std::size_t>(i_)] = result_;
  }

 private:
  void failIfSo() const {
    if (i_ % 7 == 3) throw std::runtime_error("trabajo " + std::to_string(i_));
  }
  ProcessLog& log_;
  int i_;
  int result_ = -1;
  bool begun_ = false;
};

// The turns taken one after another: "b0e0b1e1..." when each job ran in a worker, "h0h1..." when each
// ran here.
std::string turnsInOrder(std::size_t jobs, bool here) {
  std::string turns;
  for (std::size_t i = 0; i < jobs; ++i) {
    const std::string n = std::to_string(i);
    turns += here ? "h" + n : "b" + n + "e" + n;
  }
  return turns;
}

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

// The processes lane: every job forked as the lane has room, heard as its worker speaks, and taken in
// its turn; its errors raised by its own wait, a worker that ends without a word met in its turn; a
// pool of one has one worker at work at a time, and with none every job runs here.
TEST(OrderedRunnerTest, ProcessJobsAreTakenInTheirTurnsWithTheirErrorsInOrder) {
  const struct {
    std::size_t most;
    bool dying;
  } cases[] = {{0, false}, {1, false}, {4, false}, {8, false}, {0, true}, {1, true}, {8, true}};
  for (const auto& [most, dying] : cases) {
    SCOPED_TRACE(::testing::Message() << most << (dying ? " dying" : ""));
    constexpr std::size_t kJobs = 24;
    ProcessLog log(kJobs, dying);
    std::string errors, expected;
    {
      OrderedRunner runner(OrderedRunner::Lane::Processes, most);
      for (std::size_t i = 0; i < kJobs; ++i) EXPECT_EQ(runner.add(std::make_unique<Tripling>(log, i)), i);
      // Forked as they were added, as many as the lane has room for, and none heard yet.
      EXPECT_EQ(log.atWork, static_cast<int>(std::min(most, kJobs)));
      for (std::size_t i = 0; i < kJobs; ++i) {
        if (i % 7 == 3) expected += "trabajo " + std::to_string(i) + ";";
        if (i % 7 == 5 && dying && most > 0) expected += "perdido " + std::to_string(i) + " 5;";
        try {
          runner.waitFor(i);
          EXPECT_EQ(log.results[i], static_cast<int>(i) * 3);
        } catch (const std::runtime_error& e) {
          errors += std::string(e.what()) + ";";
        }
      }
      // Raised once: a second wait answers at once.
      EXPECT_NO_THROW(runner.waitFor(3));
    }
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(log.turns, turnsInOrder(kJobs, most == 0));
    // (A worker that ended without a word is no longer at work for the lane, though the log counts it
    // until its turn.)
    if (!dying) {
      EXPECT_EQ(log.mostAtWork, static_cast<int>(most));
    }
    EXPECT_EQ(log.atWork, 0);
    EXPECT_EQ(log.heardOutOfTurn, 0);
  }
}

// Job i of the processes lane whose worker, once it told its result, waits for the next job of the
// runner: it is handed the job's number over its channel and works on it as a worker of its own would
// (the workers of the jobs with i % 7 == 5 end without a word, when the log says so).
class Relaying : public Tripling {
 public:
  Relaying(ProcessLog& log, std::size_t i, int& forks) : Tripling(log, i), log_(log), i_(static_cast<int>(i)), forks_(forks) {}
  std::unique_ptr<Worker> start() override {
    const bool dying = log_.dying;
    std::unique_ptr<Worker> worker = startWorker([i = i_, dying](WorkerChannel& channel) {
      for (int job = i;;) {
        if (dying && job % 7 == 5) return 5;
        if (!channel.send("uno") || !channel.send(std::to_string(job * 3))) return 1;
        std::string next;
        if (!channel.receive(next)) return 0;
        job = std::stoi(next);
      }
    });
    if (worker) {
      ++forks_;
      log_.mostAtWork = std::max(log_.mostAtWork, ++log_.atWork);
    }
    return worker;
  }
  bool canPassOn(Worker&) override { return true; }
  bool takeOver(Worker& worker) override {
    if (!worker.channel().send(std::to_string(i_))) return false;
    log_.mostAtWork = std::max(log_.mostAtWork, ++log_.atWork);
    return true;
  }

 private:
  ProcessLog& log_;
  int i_;
  int& forks_;
};

// Workers that take the next jobs: the runner forks no more of them than its pool, and the jobs keep
// the lane's contract (results, errors and turns in the jobs' order, words heard in their turn). A
// worker that dies on a job is met in that job's turn, and the next job gets a worker of its own.
// Those left waiting end, and are collected, with the runner.
TEST(OrderedRunnerTest, WorkersThatTakeTheNextJobsForkNoMoreThanThePool) {
  const struct {
    std::size_t most;
    bool dying;
    int forks;  // a worker for each place of the pool, and one more for each that died (at most)
  } cases[] = {{1, false, 1}, {3, false, 3}, {8, false, 8}, {1, true, 4}, {3, true, 6}};
  for (const auto& [most, dying, forks] : cases) {
    SCOPED_TRACE(::testing::Message() << most << (dying ? " dying" : ""));
    constexpr std::size_t kJobs = 24;
    ProcessLog log(kJobs, dying);
    int forked = 0;
    std::string errors, expected;
    {
      OrderedRunner runner(OrderedRunner::Lane::Processes, most);
      for (std::size_t i = 0; i < kJobs; ++i) EXPECT_EQ(runner.add(std::make_unique<Relaying>(log, i, forked)), i);
      for (std::size_t i = 0; i < kJobs; ++i) {
        if (i % 7 == 3) expected += "trabajo " + std::to_string(i) + ";";
        if (i % 7 == 5 && dying) expected += "perdido " + std::to_string(i) + " 5;";
        try {
          runner.waitFor(i);
          EXPECT_EQ(log.results[i], static_cast<int>(i) * 3);
        } catch (const std::runtime_error& e) {
          errors += std::string(e.what()) + ";";
        }
      }
    }
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(log.turns, turnsInOrder(kJobs, false));
    if (dying && most > 1) {
      EXPECT_LE(forked, forks);
      EXPECT_GE(forked, static_cast<int>(most));
    } else {
      EXPECT_EQ(forked, forks);
    }
    if (!dying) {
      EXPECT_EQ(log.mostAtWork, static_cast<int>(most));
    }
    EXPECT_EQ(log.atWork, 0);
    EXPECT_EQ(log.heardOutOfTurn, 0);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a worker was left behind";
  }
}

// Job i of the processes lane whose worker pauses between its two words, so that the first is heard
// alone.
class Pausing : public Tripling {
 public:
  Pausing(ProcessLog& log, std::size_t i) : Tripling(log, i), log_(log), i_(static_cast<int>(i)) {}
  std::unique_ptr<Worker> start() override {
    std::unique_ptr<Worker> worker = startWorker([i = i_](WorkerChannel& channel) {
      if (!channel.send("uno")) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return channel.send(std::to_string(i * 3)) ? 0 : 1;
    });
    if (worker) log_.mostAtWork = std::max(log_.mostAtWork, ++log_.atWork);
    return worker;
  }

 private:
  ProcessLog& log_;
  int i_;
};

// Polls of the workers' channels that did not wait, as this process made them.
int gChannelPollsWithoutWait = 0;
int recordingPoll(struct pollfd* fds, nfds_t count, int timeout) {
  struct stat st {};
  if (timeout == 0 && count > 0 && ::fstat(fds[0].fd, &st) == 0 && S_ISSOCK(st.st_mode)) ++gChannelPollsWithoutWait;
  return defaultSyscalls().poll(fds, count, timeout);
}

// Once the words read from the workers are heard, the channels are asked again only by the next wait,
// which ends at once when a word is there: never by a poll that does not wait and mostly finds
// nothing. Every word is still heard, in its turn.
TEST(OrderedRunnerTest, TheChannelsAreAskedOnlyByAWait) {
  constexpr std::size_t kJobs = 8;
  ProcessLog log(kJobs);
  gChannelPollsWithoutWait = 0;
  syscalls().poll = recordingPoll;
  {
    OrderedRunner runner(OrderedRunner::Lane::Processes, 4);
    for (std::size_t i = 0; i < kJobs; ++i) runner.add(std::make_unique<Pausing>(log, i));
    for (std::size_t i = 0; i < kJobs; ++i) {
      if (i % 7 == 3) {
        EXPECT_THROW(runner.waitFor(i), std::runtime_error);
        continue;
      }
      runner.waitFor(i);
      EXPECT_EQ(log.results[i], static_cast<int>(i) * 3);
    }
  }
  resetSyscalls();
  EXPECT_EQ(gChannelPollsWithoutWait, 0);
  EXPECT_EQ(log.turns, turnsInOrder(kJobs, false));
  EXPECT_EQ(log.heardOutOfTurn, 0);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a worker was left behind";
}

// A wait for a later job gives the jobs before it their turns first.
TEST(OrderedRunnerTest, AWaitForALaterProcessJobTakesTheTurnsBeforeIt) {
  ProcessLog log(3);
  OrderedRunner runner(OrderedRunner::Lane::Processes, 2);
  for (std::size_t i = 0; i < 3; ++i) runner.add(std::make_unique<Tripling>(log, i));
  runner.waitFor(2);
  EXPECT_EQ(log.turns, "b0e0b1e1b2e2");
  EXPECT_EQ(log.results, (std::vector<int>{0, 3, 6}));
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

// While a helper thread lives, the processes lane forks nothing: each of its jobs runs on the waiting
// thread in its turn, as a job of a lane that cannot take it does.
TEST(OrderedRunnerTest, ProcessJobsRunHereWhileAHelperIsAlive) {
  ProcessLog log(3);
  {
    OrderedRunner threads(2);
    OrderedRunner processes(OrderedRunner::Lane::Processes, 2);
    for (std::size_t i = 0; i < 3; ++i) processes.add(std::make_unique<Tripling>(log, i));
    EXPECT_EQ(log.atWork, 0);
    processes.waitFor(2);
    // A job of the other lane's kind is run on the waiting thread too.
    std::thread::id ranOn;
    const std::size_t function = processes.add([&ranOn] { ranOn = std::this_thread::get_id(); });
    processes.waitFor(function);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    ProcessLog other(1);
    threads.waitFor(threads.add(std::make_unique<Tripling>(other, 0)));
    EXPECT_EQ(other.turns, "h0");
  }
  EXPECT_EQ(log.turns, "h0h1h2");
  EXPECT_EQ(log.mostAtWork, 0);
  EXPECT_EQ(log.results, (std::vector<int>{0, 3, 6}));
}

// A worker still at work when its runner is joined is killed, and met in its turn as one that ended
// without a word.
TEST(OrderedRunnerTest, JoiningKillsTheWorkersAtWork) {
  ProcessLog log(1);
  OrderedRunner runner(OrderedRunner::Lane::Processes, 1);
  class Sleeping : public Tripling {
   public:
    using Tripling::Tripling;
    std::unique_ptr<Worker> start() override {
      return startWorker([](WorkerChannel& channel) {
        std::string never;
        (void)channel.receive(never);
        return 0;
      });
    }
  };
  runner.add(std::make_unique<Sleeping>(log, 0));
  runner.join();
  try {
    runner.waitFor(0);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "perdido 0 137");
  }
}

}  // namespace
}  // namespace os
