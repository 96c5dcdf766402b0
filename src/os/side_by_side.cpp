// Jobs run side by side on helper threads (see side_by_side.h).
#include "os/side_by_side.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "os/paced_wait.h"

namespace os {

// Helpers draw job numbers from one atomic counter, run them outside the lock and mark each in
// done, which waitFor watches. jobs, run and around are set before the first helper starts and
// only read afterwards, so they need no lock.
struct SideBySide::State {
  std::size_t jobs = 0;
  std::function<void(std::size_t)> run;
  std::function<void(const std::function<void()>&)> around;
  std::vector<char> done;  // guarded by mutex
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  std::vector<std::thread> threads;

  void finish(std::size_t i) {
    {
      // Marking under the mutex keeps a waiter from missing the notify between its check and its
      // sleep.
      std::lock_guard lock(mutex);
      done[i] = 1;
    }
    finished.notify_all();
  }
  void work() {
    const std::function<void()> loop = [this] {
      for (;;) {
        const std::size_t i = next.fetch_add(1);
        if (i >= jobs) return;
        run(i);
        finish(i);
      }
    };
    if (around) around(loop);
    else loop();
  }
};

SideBySide::SideBySide(std::size_t jobs, std::size_t most, std::function<void(std::size_t)> run,
                       std::function<void(const std::function<void()>&)> around)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.jobs = jobs;
  s.run = std::move(run);
  s.around = std::move(around);
  s.done.assign(jobs, 0);
  // hardware_concurrency() may answer 0 when the count is unknown.
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  try {
    for (std::size_t n = std::min({jobs, processors, most}); n > 0; --n) s.threads.emplace_back([&s] { s.work(); });
  } catch (const std::system_error&) {
    // The helpers that could be started run every job; with none, waitFor runs each itself.
  }
}

SideBySide::~SideBySide() { join(); }

void SideBySide::waitFor(std::size_t i) {
  State& s = *state_;
  if (i >= s.jobs) return;
  if (s.threads.empty()) {
    std::unique_lock lock(s.mutex);
    if (s.done[i]) return;
    // finish() takes this same mutex, which is not recursive.
    lock.unlock();
    s.run(i);
    s.finish(i);
    return;
  }
  std::unique_lock lock(s.mutex);
  waitRunningEvents(lock, s.finished, [&] { return s.done[i] != 0; });
}

void SideBySide::join() {
  State& s = *state_;
  // A helper finishes the job it has; its next draw is at least jobs, so its loop ends. With 10
  // jobs and 4 drawn, jobs 4 to 9 stay undone, and a later waitFor runs them itself.
  s.next.store(s.jobs);
  for (std::thread& t : s.threads) t.join();
  s.threads.clear();
}

}  // namespace os
