// The web engine loaded on first use (contract in web_engine_on_demand.h).
#include "backup/program/web_engine_on_demand.h"

#include <QCoreApplication>

#include <optional>

#include "controls/web/web_host.h"
#include "os/library.h"
#include "webhost/engine_module.h"

namespace backup {

namespace {

// The engine's routine, from the library loaded once and never unloaded (the engine keeps threads and
// state of its own until the process ends); nullptr when it cannot be had, asked again next time.
webhost::NewViewRoutine* newViewRoutine() {
  static os::Library* library = nullptr;
  if (library == nullptr) {
    std::optional<os::Library> loaded = os::Library::load(webhost::kEngineLibrary);
    if (!loaded) return nullptr;
    library = new os::Library(std::move(*loaded));
  }
  return library->symbol<webhost::NewViewRoutine>(webhost::kNewViewRoutine);
}

}  // namespace

void useWebEngineOnDemand() {
  if (QCoreApplication::instance() == nullptr) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  controls::setWebViewFactory([](QWidget* parent) -> controls::WebView* {
    webhost::NewViewRoutine* routine = newViewRoutine();
    return routine != nullptr ? routine(parent) : nullptr;
  });
}

}  // namespace backup
