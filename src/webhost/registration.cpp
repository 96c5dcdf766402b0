// The web engine's view installed in the embedded web host.
#include "webhost/registration.h"

#include <QCoreApplication>

#include "controls/web/web_host.h"
#include "webhost/web_engine_view.h"

namespace webhost {

void registerWebHost() {
  if (QCoreApplication::instance() == nullptr) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  controls::setWebViewFactory([](QWidget* parent) -> controls::WebView* { return new WebEngineView(parent); });
}

}  // namespace webhost
