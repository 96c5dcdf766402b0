// Calls posted to the event loop (contract in posted_call.h).
#include "gui/posted_call.h"

#include <QCoreApplication>
#include <QTimer>

#include "gui/application.h"

namespace gui {

void postCall(std::function<void()> call) {
  ensureApplication();
  QTimer::singleShot(0, QCoreApplication::instance(), std::move(call));
}

}  // namespace gui
