// The dashboard program inside the main window: DASHBOARD starts it and adopts its window into the
// MDI client (TDashbord), GODASHBOARD (F3) brings it forward, RELOADDSH shows an option group's page
// in it, and a change of company restarts it.
//
// The program tells its window over the dashboard link (dashboard_link.h) instead of being looked
// for by caption. Where the platform cannot take another program's window into one of ours
// (offscreen, Wayland), the adoption fails as a missing window does: "No se encontró Zarn
// TorviqueForm", the program is let go (it ends with its link) and the control stays without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "controls/kit/twindow.h"
#include "gui/kit_types.h"
#include "gui/widget_handle.h"
#include "shell/dashboard/dashboard_link.h"

namespace controls {
class TMdiFrame;
}

namespace shell {

// How long the start waits for the dashboard's window, on the process clock (os/clock.h). The wait
// ends sooner when the program could not start or has ended.
inline constexpr std::int64_t kDashboardWaitMs = 120000;

class TDashbord : public controls::TWindow {
 public:
  std::string className() const override { return "TDASHBORD"; }

  // The numbers of the registered messages: a "SetDataPathNotificationMessage",
  // b "LoadDashboardNotificationMessage", c "ZarnRespondeNotificationMessage",
  // d "ExclusivoClientesNotificationMessage", e "AddFavouriteNotificationMessage",
  // f "ZarnSugerenciasNotificationMessage"; and "EventNotificationMessage".
  unsigned a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  unsigned EventNotificationMessage = 0;
  std::uint64_t hWndDsh = 0;  // the adopted window's system id; 0 while none

  // New: starts the program with dashboardArguments(group, the MDI client's handle), waits for its
  // window and adopts it into the frame's MDI client behind the document windows, then places the
  // control at (top, left), width x height. Not adopted: "No se encontró " + the suffix, and the
  // control stays without a window. nullptr without an MDI client.
  static std::shared_ptr<TDashbord> New(int nTop, int nLeft, int nWidth, int nHeight, controls::TMdiFrame& frame,
                                        std::string_view cSuffix, std::string_view cGroup);
  ~TDashbord() override;

  // Whether the adopted window is there (the program still linked and its window held).
  bool isAdopted() const;
  DashboardLink& link() { return *link_; }

  // SetDataPathNotificationMessage: the folder is not sent; the dashboard restarts (Reload).
  bool SetDataPathNotificationMessage(std::string_view cFolder);
  // "LoadDashboardNotificationMessage" with the group's caption; then the desktop tab is made
  // current and repainted.
  bool SetDashboardNotificationMessage(std::string_view cCaption);
  bool SendGoToZarnRespondeNotification() { return link_->SendGoToZarnRespondeNotification(); }
  bool SendGoToZarnSugerenciasNotification() { return link_->SendGoToZarnSugerenciasNotification(); }
  bool SendGoToExclusivoClientesNotification() { return link_->SendGoToExclusivoClientesNotification(); }
  bool AddFavouriteNotificationMessage(std::string_view cText) { return link_->AddFavouriteNotificationMessage(cText); }
  // Action: an event of the dashboard (dashboard_link.h).
  bool Action(std::string_view cEvent) { return shell::Action(cEvent); }
  // Reload: lets the running program go and starts it again with the current company; the main
  // window is resized.
  bool Reload();

 private:
  bool startAndAdopt(std::string_view cGroup);
  void letGo();
  controls::TMdiFrame* frame_ = nullptr;
  std::string suffix_;
  std::unique_ptr<DashboardLink> link_;
  gui::WidgetHandle container_;  // the adopted window's container, a child of the control's window
};

// DASHBOARD: starts and adopts the dashboard in the main frame (the 2007 look's activation, GODASHBOARD
// and the outlook bar run it). Binds F3 to GODASHBOARD; the loading flag is set while it runs.
// Answers whether a window was adopted. Without a main frame nothing starts.
bool DASHBOARD();
// GODASHBOARD: ignored while a dialog is running; hides every document window; then shows and
// focuses the adopted dashboard, or runs DASHBOARD again when its window has gone.
bool GODASHBOARD();
// RELOADDSH: the group's page (default: the outlook bar's current group) in the dashboard.
bool RELOADDSH(std::optional<std::string> cCaption = std::nullopt);
// CAMBIAREMPRESADASHBOARD: the dashboard's SetDataPathNotificationMessage.
bool CAMBIAREMPRESADASHBOARD(std::string_view cFolder);
// SETLOOK2010KEYS: F3 runs GODASHBOARD and F11 toggles the main frame's full screen;
// CLEARLOOK2010KEYS removes both.
void SETLOOK2010KEYS();
void CLEARLOOK2010KEYS();
// WAITRUNEX: starts the program of a command line without waiting for it; the line is cut into an
// argument vector (os/command_line.h), never handed to a shell. The show mode has no meaning here
// (no consoles). Answers whether it started.
bool WAITRUNEX(std::string_view cCommand, int nShow = 8);
// QUITARESTILO2: clears the bits in the window's extended style; QUITARESTILOEX: clears the bits in
// its style (gui/window_classes.h tells what the bits do to a window of ours). Neither repaints the
// frame. False when there is no such window.
bool QUITARESTILO2(int hWnd, std::uint32_t nBits);
bool QUITARESTILOEX(int hWnd, std::uint32_t nBits);
// ODASHBOARD: the main frame's dashboard control, nullptr before DASHBOARD.
TDashbord* ODASHBOARD();
// The trimmed caption of the outlook bar's current group; "" without one.
std::string currentOptionGroup();

// Where an announced window is taken into the control's window. By default the platform's own
// adoption (gui/foreign_window.h); tests install a stand-in. nullptr gives the default back.
using DashboardAdopter = std::function<QWidget*(std::uint64_t windowId, QWidget* parent)>;
void setDashboardAdopter(DashboardAdopter adopter);

// Back to the first state: the dashboard let go, keys unbound, the default adopter.
void resetDashboard();

// Registers DASHBOARD, GODASHBOARD, RELOADDSH, CAMBIAREMPRESADASHBOARD, SETLOOK2010KEYS,
// CLEARLOOK2010KEYS, WAITRUNEX, QUITARESTILO2 and QUITARESTILOEX.
void registerDashboardFunctions();

}  // namespace shell
