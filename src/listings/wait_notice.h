// The small window "Atención" with "Espere un momento, por favor", shown while a step that has no
// progress of its own runs (the spreadsheet being written); it closes when the object goes, also
// when the step fails.
#pragma once

#include <functional>
#include <memory>

namespace controls {
class TWindow;
}

namespace listings {

inline constexpr const char* kWaitTitle = "Atención";
inline constexpr const char* kWaitText = "Espere un momento, por favor";

class WaitNotice {
 public:
  WaitNotice();
  ~WaitNotice();
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;
  controls::TWindow* window() const { return window_.get(); }

 private:
  std::shared_ptr<controls::TWindow> window_;
};

// Told of the window once shown, and of nullptr once closed (tests watch it).
void setWaitNoticeObserver(std::function<void(controls::TWindow*)> observer);

}  // namespace listings
