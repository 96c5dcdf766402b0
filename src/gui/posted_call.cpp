// Posted calls as zero-time single-shot timers of the event loop.
#include "gui/posted_call.h"

#include <QTimer>

#include "gui/application.h"

namespace gui {

void postCall(std::function<void()> call) {
  ensureApplication();
  QTimer::singleShot(0, [call = std::move(call)] {
    if (call) call();
  });
}

}  // namespace gui
