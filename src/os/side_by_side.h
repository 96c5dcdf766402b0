// Jobs run side by side on a few helper threads while the thread that shows the windows takes their
// results in order, letting the windows live as it waits.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace os {

class SideBySide {
 public:
  // Starts up to `most` helpers (no more than the machine's processors, nor than the jobs), which
  // take jobs 0, 1, ... in turn and run each as run(i). around, when given, runs on each helper
  // around all of its jobs: it must call the loop it is handed once (a scope or a batch that lasts
  // the helper's life). When no helper can be started, waitFor runs each job itself.
  SideBySide(std::size_t jobs, std::size_t most, std::function<void(std::size_t)> run,
             std::function<void(const std::function<void()>& loop)> around = {});
  // Joined however the jobs are left (join()).
  ~SideBySide();
  SideBySide(const SideBySide&) = delete;
  SideBySide& operator=(const SideBySide&) = delete;

  // Waits until job i has run, letting the pending window events run meanwhile; what the job wrote
  // is then visible to this thread.
  void waitFor(std::size_t i);
  // No helper takes a further job; waits for the helpers to end.
  void join();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace os
