// Timers that are not tied to a window (the kit's TTimer without an owner): an action every n
// milliseconds, run by the event loop.
#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace gui {

class Timer {
 public:
  Timer(int milliseconds, std::function<void()> action);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start();
  void stop();
  bool isActive() const;
  void setInterval(int milliseconds);
  int interval() const;

 private:
  std::unique_ptr<QTimer> timer_;
  std::function<void()> action_;
};

}  // namespace gui
