// The "Espere un momento" window (contract in wait_notice.h).
#include "listings/wait_notice.h"

#include "controls/kit/twindow.h"
#include "gui/device_context.h"
#include "os/process.h"

namespace listings {

namespace {

std::function<void(controls::TWindow*)>& observer() {
  static std::function<void(controls::TWindow*)> o;
  return o;
}

}  // namespace

WaitNotice::WaitNotice() {
  window_ = controls::TWindow::New(0, 0, 80, 260, kWaitTitle);
  if (!window_) return;
  window_->bPainted = [](gui::DeviceContext& dc) {
    (void)dc.setBkMode(gui::BkMode::Transparent);
    dc.textOut(20, 30, kWaitText);
  };
  (void)window_->Activate(true);
  // Painted before the work starts, which keeps the event loop busy until it ends.
  os::runPendingEvents();
  if (observer()) observer()(window_.get());
}

WaitNotice::~WaitNotice() {
  if (!window_) return;
  if (!window_->isEnded()) (void)window_->End();
  window_.reset();
  if (observer()) observer()(nullptr);
}

void setWaitNoticeObserver(std::function<void(controls::TWindow*)> o) { observer() = std::move(o); }

}  // namespace listings
