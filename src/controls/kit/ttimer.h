// TTimer: an action every nInterval milliseconds while active, run by the event loop.
#pragma once

#include <memory>
#include <string>

#include "base/value.h"
#include "controls/kit/clauses.h"

namespace gui {
class Timer;
}

namespace controls {

class TWindow;

class TTimer : public base::Object {
 public:
  ~TTimer() override;
  std::string className() const override { return "TTIMER"; }

  int nInterval = 0;
  Action bAction;
  TWindow* oWnd = nullptr;

  // DEFINE TIMER INTERVAL nInterval ACTION ... OF oWnd (not yet active).
  static std::shared_ptr<TTimer> New(int nInterval, Action bAction, TWindow* oWnd = nullptr);
  void Activate();
  void DeActivate();
  // Stops the timer for good (it may be called from its own action).
  void End();
  bool lActive() const;

 private:
  std::unique_ptr<gui::Timer> timer_;
  bool ended_ = false;
};

}  // namespace controls
