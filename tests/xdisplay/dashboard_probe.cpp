// The dashboard adopted on a real X screen: the main frame of the 2007 look starts the stand-in
// dashboard program, which tells its window over the link, and the frame takes that window into its
// MDI client. The probe then asks the X server for the window's ancestors: the frame's own window
// must be among them, so the dashboard really lives inside the main window.
//
//   xdisplay_dashboard_probe <folder of the stand-in programs>
//
// Exit code: 0 adopted inside the frame, 1 not, 2 wrong call or not on X.
#include <QGuiApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "base/registry.h"
#include "controls/mdi/tmdi.h"
#include "frame/registration.h"
#include "gui/application.h"
#include "gui/modal.h"
#include "os/outside_names.h"
#include "shell/dashboard/tdashbord.h"
#include "shell/registration.h"

namespace {

// The ancestors of an X window, nearest first, up to the root.
std::vector<xcb_window_t> ancestorsOf(xcb_window_t window) {
  std::vector<xcb_window_t> out;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return out;
  for (int depth = 0; depth < 32 && window != XCB_NONE; ++depth) {
    xcb_query_tree_reply_t* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!reply) break;
    const xcb_window_t parent = reply->parent;
    const bool atRoot = parent == reply->root || parent == XCB_NONE;
    std::free(reply);
    if (parent == XCB_NONE) break;
    out.push_back(parent);
    if (atRoot) break;
    window = parent;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: xdisplay_dashboard_probe <folder of the stand-in programs>\n");
    return 2;
  }
  gui::ensureApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "not on an X display (%s)\n", qPrintable(QGuiApplication::platformName()));
    return 2;
  }
  os::setProgramFolder(argv[1]);
  frame::registerFrameFunctions();
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  shell::registerShellFunctions();
  // Any message box (the "not found" one above all) is answered and counts as a failure.
  std::vector<std::string> boxes;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    boxes.push_back(run.text());
    run.pressButton(1);
  });

  std::shared_ptr<controls::TMdiFrame> frame = controls::TMdiFrame::New(900, 640, "Olvarin 2011 - Zarn");
  frame->Activate();
  shell::TDashbord* dashboard = shell::ODASHBOARD();
  if (!boxes.empty() || !dashboard || !dashboard->isAdopted()) {
    std::printf("FAILED: the dashboard was not adopted%s%s\n", boxes.empty() ? "" : ": ",
                boxes.empty() ? "" : boxes[0].c_str());
    return 1;
  }
  const auto frameWindow = static_cast<xcb_window_t>(frame->widget()->winId());
  const auto dashboardWindow = static_cast<xcb_window_t>(dashboard->hWndDsh);
  bool inside = false;
  (void)gui::runPendingEventsUntil(
      [&] {
        for (xcb_window_t w : ancestorsOf(dashboardWindow))
          if (w == frameWindow) inside = true;
        return inside;
      },
      5000);
  const int pid = dashboard->link().processId();
  shell::resetDashboard();
  frame.reset();
  if (!inside) {
    std::printf("FAILED: the dashboard's window %u is not inside the frame's window %u\n", dashboardWindow,
                frameWindow);
    return 1;
  }
  std::printf("PASSED: the dashboard program's window (process %d) lives inside the main frame\n", pid);
  return 0;
}
