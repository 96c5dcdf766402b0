// The routine of the web engine's library (contract in engine_module.h). The library resolves
// controls/ and gui/ from the program that loads it.
#include "webhost/engine_module.h"

#include "webhost/web_engine_view.h"

extern "C" __attribute__((visibility("default"))) controls::WebView* newWebEngineView(QWidget* parent) {
  return new webhost::WebEngineView(parent);
}
