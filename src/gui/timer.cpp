// Window-less timers over QTimer.
#include "gui/timer.h"

#include <QTimer>

#include "gui/application.h"

namespace gui {

Timer::Timer(int milliseconds, std::function<void()> action) : action_(std::move(action)) {
  ensureApplication();
  timer_ = std::make_unique<QTimer>();
  timer_->setInterval(std::max(milliseconds, 0));
  QObject::connect(timer_.get(), &QTimer::timeout, [this] {
    auto keep = action_;  // the action may end the timer's owner
    if (keep) keep();
  });
}

Timer::~Timer() = default;

void Timer::start() { timer_->start(); }
void Timer::stop() { timer_->stop(); }
bool Timer::isActive() const { return timer_->isActive(); }
void Timer::setInterval(int milliseconds) { timer_->setInterval(std::max(milliseconds, 0)); }
int Timer::interval() const { return timer_->interval(); }

}  // namespace gui
