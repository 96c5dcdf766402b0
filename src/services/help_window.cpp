// The help window over the embedded web host (contract in help_window.h).
#include "services/help_window.h"

#include <memory>

#include "base/text.h"
#include "controls/kit/twindow.h"
#include "controls/web/web_host.h"
#include "gui/application.h"
#include "os/file.h"
#include "os/winpath.h"

namespace services {

namespace {

// The web host is kept as a handle and looked up at each use, so a host that is gone shows up as a
// null lookup. The handle 0 means none was made.
struct HelpWindow {
  std::shared_ptr<controls::TWindow> window;
  int host = 0;
};

HelpWindow& helpWindow() {
  static HelpWindow w;
  return w;
}

}  // namespace

// For "C:\App\AYUDA.CHM" and page " intro " the candidate is "C:\App\AYUDA\html\intro.htm".
std::string unpackedHelpPage(std::string_view helpPath, std::string_view page) {
  const std::string folder = os::withoutExtension(helpPath);
  const std::string candidate = folder + "\\html\\" + base::allTrim(page) + ".htm";
  return !base::allTrim(page).empty() && os::fileExists(candidate) ? candidate : std::string();
}

bool showHelpPage(std::string_view pagePath, std::string_view cTitle) {
  HelpWindow& w = helpWindow();
  // The window object can outlast its widget or its host, so all three are checked. If one is
  // missing, the remains are cleared and everything is built anew.
  if (!w.window || !w.window->widget() || controls::webHostFromHandle(w.host) == nullptr) {
    closeHelpWindow();
    w.window = controls::TWindow::New(60, 60, 660, 860, cTitle);
    if (!w.window || w.window->hWnd() == 0) return false;
    w.host = controls::INCRUSTA_WEB(w.window->hWnd(), {}, 0, 0, 800, 600);
    controls::WebHost* host = controls::webHostFromHandle(w.host);
    if (host == nullptr) return false;
    host->fillParent();
  }
  // Set on reuse too, since the window may still carry an earlier call's title.
  w.window->SetText(cTitle);
  controls::webHostFromHandle(w.host)->navigate("file://" + std::string(pagePath));
  w.window->Show();
  if (gui::hasDisplay()) w.window->widget()->raise();
  return true;
}

int helpWindowHost() { return helpWindow().window ? helpWindow().host : 0; }

void closeHelpWindow() {
  HelpWindow& w = helpWindow();
  if (w.window && w.window->widget()) w.window->End();
  w = HelpWindow{};
}

}  // namespace services
