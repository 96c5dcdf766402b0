// Jobs run side by side on helper threads and taken in order (see ordered_runner.h).
#include "os/ordered_runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "os/paced_wait.h"

namespace os {
namespace {

std::atomic<std::size_t> g_liveHelpers{0};

}  // namespace

struct OrderedRunner::State {
  struct Job {
    std::function<void()> run;
    bool taken = false;  // a thread runs it or has run it
    bool done = false;
    std::exception_ptr error;
  };
  std::deque<Job> jobs;  // guarded by mutex; a job's run is called by the thread that took it
  std::size_t next = 0;  // the next job a helper takes; guarded by mutex
  bool closed = false;   // no helper takes a further job; guarded by mutex
  Around around;
  std::mutex mutex;
  std::condition_variable added, finished;
  std::vector<std::thread> threads;

  // Runs a job this thread took (a deque keeps its elements where they are as it grows), and tells
  // its end to the waiting thread.
  void runTaken(Job& job) {
    std::exception_ptr error;
    try {
      job.run();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex);
      job.done = true;
      job.error = error;
    }
    finished.notify_all();
  }

  void work() {
    const std::function<void()> loop = [this] {
      for (;;) {
        Job* job = nullptr;
        {
          std::unique_lock lock(mutex);
          for (;;) {
            added.wait(lock, [&] { return closed || next < jobs.size(); });
            if (closed) return;
            job = &jobs[next++];
            // A job the waiting thread ran itself is not run again.
            if (!job->taken) break;
          }
          job->taken = true;
        }
        runTaken(*job);
      }
    };
    if (around) around(loop);
    else loop();
  }

  void start(std::size_t helpers) {
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    try {
      for (std::size_t n = std::min(helpers, processors); n > 0; --n) {
        g_liveHelpers.fetch_add(1);
        try {
          threads.emplace_back([this] {
            work();
            g_liveHelpers.fetch_sub(1);
          });
        } catch (...) {
          g_liveHelpers.fetch_sub(1);
          throw;
        }
      }
    } catch (const std::system_error&) {
      // The helpers that could be started run every job; with none, waitFor runs each itself.
    }
  }
};

OrderedRunner::OrderedRunner(std::size_t most, Around around) : state_(std::make_unique<State>()) {
  state_->around = std::move(around);
  state_->start(most);
}

OrderedRunner::OrderedRunner(std::size_t jobs, std::size_t most, std::function<void(std::size_t)> run, Around around)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.around = std::move(around);
  const auto shared = std::make_shared<std::function<void(std::size_t)>>(std::move(run));
  for (std::size_t i = 0; i < jobs; ++i) s.jobs.emplace_back().run = [shared, i] { (*shared)(i); };
  s.start(std::min(jobs, most));
}

OrderedRunner::~OrderedRunner() { join(); }

std::size_t OrderedRunner::add(std::function<void()> job) {
  State& s = *state_;
  std::size_t i = 0;
  {
    std::lock_guard lock(s.mutex);
    i = s.jobs.size();
    s.jobs.emplace_back().run = std::move(job);
  }
  s.added.notify_one();
  return i;
}

void OrderedRunner::waitFor(std::size_t i) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  if (i >= s.jobs.size()) return;
  State::Job& job = s.jobs[i];
  if (s.threads.empty() && !job.taken) {
    // No helper (none could be started, or they were joined): the waiting thread runs the job.
    job.taken = true;
    lock.unlock();
    s.runTaken(job);
    lock.lock();
  }
  waitRunningEvents(lock, s.finished, [&] { return job.done; });
  if (std::exception_ptr error = std::exchange(job.error, nullptr)) std::rethrow_exception(error);
}

void OrderedRunner::join() {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.closed = true;
  }
  s.added.notify_all();
  for (std::thread& t : s.threads) t.join();
  s.threads.clear();
}

std::size_t OrderedRunner::liveHelpers() { return g_liveHelpers.load(); }

}  // namespace os
