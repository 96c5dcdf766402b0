// Waiting for helper threads on the thread that shows the windows: they go on living meanwhile.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "os/process.h"

namespace os {

// Waits on finished until done() holds (asked with lock held), letting the pending window events
// run at their pace meanwhile, with the lock let go while they run.
template <class Done>
void waitRunningEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& finished, Done done) {
  while (!done()) {
    if (finished.wait_for(lock, std::chrono::milliseconds(kEventsPaceMs)) == std::cv_status::timeout) {
      lock.unlock();
      runPendingEvents();
      lock.lock();
    }
  }
}

}  // namespace os
