// TTimer over gui::Timer.
#include "controls/kit/ttimer.h"

#include "gui/timer.h"

namespace controls {

// Runs bAction from a gui::Timer that Activate starts with the current nInterval, until DeActivate
// pauses it or End bars any restart.
TTimer::~TTimer() = default;

std::shared_ptr<TTimer> TTimer::New(int nInterval, Action bAction, TWindow* oWnd) {
  auto t = std::make_shared<TTimer>();
  t->nInterval = nInterval;
  t->bAction = std::move(bAction);
  t->oWnd = oWnd;
  // A raw pointer, since a shared one held by its own timer would keep the object alive forever.
  TTimer* raw = t.get();
  t->timer_ = std::make_unique<gui::Timer>(nInterval, [raw] {
    if (raw->bAction) raw->bAction();
  });
  return t;
}

void TTimer::Activate() {
  if (ended_) return;
  timer_->setInterval(nInterval);
  timer_->start();
}

void TTimer::DeActivate() { timer_->stop(); }

void TTimer::End() {
  ended_ = true;
  timer_->stop();
}

bool TTimer::lActive() const { return timer_->isActive(); }

}  // namespace controls
