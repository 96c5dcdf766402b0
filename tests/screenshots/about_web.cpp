// Pictures of the about box with its terms page in the web engine's view, and of a web host window.
#include <cstdlib>
#include <string>

#include "base/registry.h"
#include "controls/kit/resource_file.h"
#include "controls/kit/twindow.h"
#include "controls/web/web_host.h"
#include "gui/application.h"
#include "gui/modal.h"
#include "shell/about_box.h"
#include "webhost/registration.h"

#include "shots.h"

namespace {

// The engine cannot use its sandbox as root in a container, nor a graphics card offscreen; set
// before the engine starts.
const bool kEngineFlags = [] {
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  return true;
}();

constexpr const char* kTerms =
    "<html><head><title>Condiciones de uso</title></head>"
    "<body style='font-family:Arial;font-size:12px;color:#333'>"
    "<h3 style='color:#7e8b7a'>Contrato de licencia de uso</h3>"
    "<p>Este programa se entrega con una licencia de uso para el número de puestos contratado. La licencia no "
    "transmite la propiedad del programa ni de su documentación.</p>"
    "<p>El usuario es responsable de realizar copias de seguridad de sus datos con la periodicidad necesaria.</p>"
    "<ol><li>Uso en los puestos contratados.</li><li>Prohibida la copia y la cesión a terceros.</li>"
    "<li>Actualizaciones sujetas al contrato de mantenimiento.</li></ol></body></html>";

// Waits, in the event loop and for at most a minute, until the view has loaded and drawn its page.
void waitForPage(controls::WebView& view) {
  bool loaded = false;
  view.onLoadFinished = [&](bool) { loaded = true; };
  (void)gui::runPendingEventsUntil([&] { return loaded; }, 60000);
  (void)gui::runPendingEventsUntil(
      [&] {
        const QImage image = view.widget()->grab().toImage();
        return !image.isNull() && image.pixelColor(image.width() / 2, 8) != QColor(0, 0, 0, 0) &&
               image.pixelColor(image.width() / 2, 8) != QColor(0, 0, 0);
      },
      60000);
  (void)gui::runPendingEventsUntil([] { return false; }, 300);
}

}  // namespace

ZS_SCREENSHOTS(aboutWeb) {
  if (!kEngineFlags) return;
  webhost::registerWebHost();
  gui::ensureApplication();
  base::registerFunction("__PRODUCT", base::Effects::None, [](base::Args) { return base::Value("MARROWEN"); });
  controls::registerRawResource(shell::kTermsCommercial, kTerms);
  {
    shell::AboutBox box;
    auto save = shots::saveAs("acercade", [](gui::ModalRun& run) { run.press(shell::kAboutClose); });
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      if (controls::WebHost* host = controls::webHostFromHandle(box.hWeb)) waitForPage(*host->view());
      save(run);
    });
    box.run();
  }
  {
    auto wnd = controls::TWindow::New(0, 0, 300, 460, "Condiciones de uso");
    wnd->widget()->resize(460, 300);
    const std::string page = controls::CEXTRACTFILETMP(shell::kTermsCommercial, "html");
    const int hWnd = controls::INCRUSTA_WEB(wnd->hWnd(), "file://" + page, 10, 10, 440, 280);
    wnd->Show();
    if (controls::WebHost* host = controls::webHostFromHandle(hWnd)) {
      waitForPage(*host->view());
      (void)controls::ADJUSTWEB(hWnd);
    }
    shots::saveWindow(*wnd->widget(), "web_host");
    wnd->End();
  }
  controls::clearRawResources();
  controls::removePrivateTempFolder();
}
