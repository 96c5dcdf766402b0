// The one way this system runs work side by side in threads: jobs run on a few helper threads while
// the thread that shows the windows takes them in order, letting the windows live as it waits.
//
// - Results in order: waitFor(i) answers once job i has run; what the job wrote is then visible to
//   the waiting thread.
// - Errors in order: an exception a job lets out is kept and raised by its waitFor, so the waiting
//   thread meets the jobs' errors in the jobs' order, whatever order they ran in.
// - A pool of one takes the same path as a pool of eight: one helper runs the jobs in turn. Only when
//   no helper thread can be started does waitFor run each job itself.
//
// Helper threads and forked workers do not mix: a process forked while a helper runs would hold a
// copy of whatever lock the helper held. The runners count their helpers (liveHelpers()), and
// os::startWorker refuses to fork while any is alive.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace os {

class OrderedRunner {
 public:
  using Around = std::function<void(const std::function<void()>& loop)>;

  // Up to `most` helpers (no more than the machine's processors), which take the jobs 0, 1, ... in
  // turn as they are added. around, when given, runs on each helper around all of its jobs: it must
  // call the loop it is handed once (a scope or a batch that lasts the helper's life).
  explicit OrderedRunner(std::size_t most, Around around = {});
  // `jobs` jobs added at once, job i running run(i); no more helpers than jobs.
  OrderedRunner(std::size_t jobs, std::size_t most, std::function<void(std::size_t)> run, Around around = {});
  // Joined however the jobs are left (join()).
  ~OrderedRunner();
  OrderedRunner(const OrderedRunner&) = delete;
  OrderedRunner& operator=(const OrderedRunner&) = delete;

  // The next job (its number: the jobs added before it); a helper takes it in its turn.
  std::size_t add(std::function<void()> job);
  // Waits until job i has run, letting the pending window events run meanwhile, and raises the
  // exception it let out, if any (once: a second wait for it answers at once).
  void waitFor(std::size_t i);
  // No helper takes a further job; waits for the helpers to end.
  void join();

  // The helper threads of every runner of this process that are alive now.
  static std::size_t liveHelpers();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace os
