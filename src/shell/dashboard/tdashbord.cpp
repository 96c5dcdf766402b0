// The dashboard program inside the main window (contract in tdashbord.h).
#include "shell/dashboard/tdashbord.h"

#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "controls/mdi/tmdi.h"
#include "frame/msgbox.h"
#include "gui/foreign_window.h"
#include "gui/modal.h"
#include "gui/tab_strip.h"
#include "gui/window.h"
#include "gui/window_classes.h"
#include "gui/window_key.h"
#include "gui/window_tree.h"
#include "os/clock.h"
#include "os/command_line.h"
#include "os/process.h"
#include "shell/dashboard/dashboard_services.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"

namespace shell {

namespace {

// Starts the dashboard program, takes its window into the MDI client and wires it to the main
// frame. One static state holds the control, the frame it was made for, the adopter and the two
// key bindings. DASHBOARD builds the control through TDashbord::New and hooks it to the frame only
// when a window was adopted; the other routines reach it through liveDashboard. The frame and the
// help menu's services hold raw pointers to the control and its link, so unhook has to run before
// either is let go.
struct DashboardState {
  std::shared_ptr<TDashbord> dashboard;  // the main frame's oDashboard
  controls::TMdiFrame* frame = nullptr;  // the frame it lives in
  DashboardAdopter adopter;              // empty: the platform's own
  gui::WindowKey f3;                     // F3 -> GODASHBOARD
  gui::WindowKey f11;                    // F11 -> the frame's full screen
};
DashboardState& state() {
  static DashboardState s;
  return s;
}

QWidget* adopt(std::uint64_t windowId, QWidget* parent) {
  if (state().adopter) return state().adopter(windowId, parent);
  return gui::adoptForeignWindow(windowId, parent);
}

// The main frame's dashboard while that frame is still the main frame.
TDashbord* liveDashboard() {
  if (!state().dashboard || state().frame != controls::GETWNDFRAME()) return nullptr;
  return state().dashboard.get();
}

// Without a main frame or its widget the slot keeps the binding it had.
void bindKey(gui::WindowKey& slot, int vk, std::function<void()> action) {
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  if (!frame || !frame->widget()) return;
  (void)slot.bind(*frame->widget(), vk, std::move(action));
}

void fullScreen() {
  if (controls::TMdiFrame* frame = controls::GETWNDFRAME()) {
    frame->FullScreen();
    frame->ReSize();
  }
}

// The frame stops pointing at a dashboard that is going away.
void unhook(controls::TMdiFrame* frame, const TDashbord* dashboard) {
  // The frame is compared with the current main frame before it is dereferenced, so a stored
  // pointer to an earlier frame is not followed. The test of oDashBoard leaves the callbacks of
  // another dashboard alone.
  if (frame && frame == controls::GETWNDFRAME() && frame->oDashBoard == dashboard) {
    frame->oDashBoard = nullptr;
    frame->onDashboardEvent = nullptr;
    frame->onAddFavourite = nullptr;
    frame->ReSize();
  }
  // Outside the condition on purpose: the services capture the link's raw pointer and have to go
  // even when the main frame has changed.
  installDashboardLink(nullptr);
}

// The frame shows the dashboard's window, sends it favourites and runs its events; the help menu's
// services reach its link.
void hook(controls::TMdiFrame& frame, TDashbord& dashboard) {
  frame.oDashBoard = &dashboard;
  frame.onDashboardEvent = [](std::string_view text) { (void)Action(text); };
  frame.onAddFavourite = [](std::string_view text) {
    // The dashboard is looked up when the favourite arrives instead of being captured, so a
    // callback that outlives the control drops the text.
    if (TDashbord* d = liveDashboard()) (void)d->AddFavouriteNotificationMessage(text);
  };
  // The services point to this particular link. Each start creates a new DashboardLink, so hook
  // has to run again after a restart.
  installDashboardLink(&dashboard.link());
}

}  // namespace

// ---- TDashbord ---------------------------------------------------------------------------------

std::shared_ptr<TDashbord> TDashbord::New(int nTop, int nLeft, int nWidth, int nHeight, controls::TMdiFrame& frame,
                                          std::string_view cSuffix, std::string_view cGroup) {
  if (!frame.oWndClient || !frame.oWndClient->widget()) return nullptr;
  auto dashboard = std::make_shared<TDashbord>();
  dashboard->frame_ = &frame;
  dashboard->oWnd(frame.oWndClient.get());
  dashboard->suffix_ = std::string(cSuffix);
  dashboard->a = controls::REGISTERWINDOWMESSAGEU("SetDataPathNotificationMessage");
  dashboard->b = controls::REGISTERWINDOWMESSAGEU("LoadDashboardNotificationMessage");
  dashboard->c = controls::REGISTERWINDOWMESSAGEU("ZarnRespondeNotificationMessage");
  dashboard->d = controls::REGISTERWINDOWMESSAGEU("ExclusivoClientesNotificationMessage");
  dashboard->e = controls::REGISTERWINDOWMESSAGEU("AddFavouriteNotificationMessage");
  dashboard->f = controls::REGISTERWINDOWMESSAGEU("ZarnSugerenciasNotificationMessage");
  dashboard->EventNotificationMessage = controls::REGISTERWINDOWMESSAGEU("EventNotificationMessage");
  auto* window = new gui::Window(frame.oWndClient->widget());
  // Hidden until a program's window has been adopted, so a failed start shows no empty window in
  // the MDI client.
  gui::showWindow(*window, false);
  // Has to come before startAndAdopt, which uses the control's widget as the parent of the adopted
  // window.
  dashboard->attach(window, true);
  if (dashboard->startAndAdopt(cGroup)) {
    gui::sendToBack(*window);  // behind the document windows
    gui::showWindow(*window, true);
  }
  // Runs after a failed start too. The control is returned in both cases, so a caller has to ask
  // isAdopted and not just test the pointer.
  dashboard->Move(nTop, nLeft, nWidth, nHeight);
  return dashboard;
}

TDashbord::~TDashbord() { letGo(); }

bool TDashbord::isAdopted() const {
  // The container alone is not enough: once the program's link has dropped, the window counts as
  // gone even if its container still exists, and GODASHBOARD then starts the program again.
  return container_ && link_ && link_->isConnected() && hWndDsh != 0;
}

bool TDashbord::startAndAdopt(std::string_view cGroup) {
  link_ = std::make_unique<DashboardLink>();
  link_->onFullScreen = fullScreen;
  const int client = frame_->oWndClient ? frame_->oWndClient->hWnd() : 0;
  if (link_->start(cGroup, client)) {
    // Wait for the window the program announces, letting pending messages run; the program that
    // ended (or never linked) has nothing to show, so the wait stops there.
    const std::int64_t start = os::ticks();
    const int pid = link_->processId();
    // The id is announced by a message over the link, so it can only arrive while pending events
    // run. It is tested again before the process is, so an announcement that came in just before
    // the program ended still counts. With pauses of 5 ms, the limit of 120000 ms allows about
    // 24000 rounds at most.
    while (link_->windowId() == 0 && os::ticks() - start < kDashboardWaitMs) {
      os::runPendingEvents();
      if (link_->windowId() != 0 || !os::isProcessRunning(pid)) break;
      os::sleepMs(5);
    }
    if (link_->windowId() != 0) {
      container_ = adopt(link_->windowId(), widget());
      if (container_) {
        gui::fillWithChild(*widget(), *container_.data());
        gui::showWindow(*container_.data(), true);
        // Set last, so isAdopted turns true only when the container is in place and shown.
        hWndDsh = link_->windowId();
        return true;
      }
    }
  }
  // A failed start, a timeout, a program that ended early and a refused adoption all end here. The
  // link is closed before the message shows, so no half-started program stays linked behind it.
  letGo();
  frame::MsgInfo(base::Value("No se encontró " + suffix_));
  return false;
}

// Called by the destructor, by Reload and after a failed start, so the container may be empty and
// the link already reset. Pointers to the old link are dead afterwards.
void TDashbord::letGo() {
  // The program ends when its link closes.
  gui::destroyWindow(container_.data());
  container_ = nullptr;
  link_.reset();
  hWndDsh = 0;
}

bool TDashbord::SetDataPathNotificationMessage(std::string_view) { return Reload(); }

bool TDashbord::SetDashboardNotificationMessage(std::string_view cCaption) {
  const bool sent = link_ && link_->SetDashboardNotificationMessage(cCaption);
  // The desktop tab is selected even when nothing was sent; the answer tells only whether the
  // message went out.
  if (frame_ && frame_->oTabs) {
    frame_->oTabs->SelectDesktop();
    if (QWidget* strip = frame_->oTabs->widget()) gui::invalidateWindow(*strip);
  }
  return sent;
}

bool TDashbord::Reload() {
  const std::string group = currentOptionGroup();
  // Read before unhook, which clears oDashBoard and with it the only sign that the frame was using
  // this control.
  const bool wasHooked = frame_ && frame_->oDashBoard == this;
  if (wasHooked) unhook(frame_, this);
  letGo();
  // The control's own window survives the restart and only its content is replaced. It stays
  // hidden if the new start fails.
  if (widget()) gui::showWindow(*widget(), false);
  const bool adopted = startAndAdopt(group);
  if (adopted && widget()) {
    gui::sendToBack(*widget());
    gui::showWindow(*widget(), true);
  }
  // After a failed restart the frame stays unhooked, but the control remains in the state, so
  // GODASHBOARD finds it without a window and runs DASHBOARD.
  if (adopted && wasHooked) hook(*frame_, *this);
  if (frame_) frame_->ReSize();
  return adopted;
}

// ---- The routines ------------------------------------------------------------------------------

std::string currentOptionGroup() {
  TPanelC* panel = OPANELLEFT();
  auto* groups = panel ? dynamic_cast<TOutlookBar*>(panel->oBottom()) : nullptr;
  // nOption counts from 1 while aItems counts from 0: option 3 reads aItems[2]. The range test
  // keeps out 0, which would turn into a huge index once cast to size_t. A bottom control that is
  // no TOutlookBar also gives "".
  if (!groups || groups->nOption() < 1 || groups->nOption() > groups->nGroups()) return "";
  return base::allTrim(groups->aItems[static_cast<std::size_t>(groups->nOption() - 1)].cCaption);
}

bool DASHBOARD() {
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  if (!frame || !frame->oWndClient) return false;
  const std::string group = currentOptionGroup();
  // Raised only after the early returns, so both of them leave the flag as it was and the normal
  // path lowers it at the end.
  setDashboardLoading(true);
  bindKey(state().f3, gui::VK_F3, [] { (void)GODASHBOARD(); });
  // A dashboard started before (its window gone) is let go first.
  if (state().dashboard) {
    // Unhooked first, because dropping the pointer can destroy the control and its link.
    unhook(state().frame, state().dashboard.get());
    state().dashboard.reset();
  }
  std::shared_ptr<TDashbord> dashboard =
      TDashbord::New(1, 1, 1, 1, *frame, kDashboardCaptionSuffix, group);
  // Stored even when nothing was adopted, so that GODASHBOARD can find the control later and try
  // again.
  state().dashboard = dashboard;
  state().frame = frame;
  const bool adopted = dashboard && dashboard->isAdopted();
  if (adopted) {
    hook(*frame, *dashboard);
    frame->ReSize();
    dashboard->SetFocus();
  }
  setDashboardLoading(false);
  return adopted;
}

bool GODASHBOARD() {
  if (gui::modalDepth() > 0) return false;  // a dialog is running
  controls::TMdiFrame* frame = controls::GETWNDFRAME();
  if (!frame) return false;
  // The document windows are hidden before the dashboard is looked up, so they go even when the
  // answer is false for want of one.
  for (controls::TMdiChild* child : frame->children()) child->Hide();
  TDashbord* dashboard = liveDashboard();
  if (!dashboard) return false;
  if (!dashboard->isAdopted()) return DASHBOARD();
  frame->ReSize();
  dashboard->Show();
  dashboard->SetFocus();
  return true;
}

bool RELOADDSH(std::optional<std::string> cCaption) {
  TDashbord* dashboard = liveDashboard();
  if (!dashboard) return false;
  // Only a missing caption falls back to the current group; an empty one is passed on as it is.
  return dashboard->SetDashboardNotificationMessage(cCaption ? *cCaption : currentOptionGroup());
}

bool CAMBIAREMPRESADASHBOARD(std::string_view cFolder) {
  TDashbord* dashboard = liveDashboard();
  return dashboard && dashboard->SetDataPathNotificationMessage(cFolder);
}

void SETLOOK2010KEYS() {
  bindKey(state().f3, gui::VK_F3, [] { (void)GODASHBOARD(); });
  bindKey(state().f11, gui::VK_F11, fullScreen);
}

void CLEARLOOK2010KEYS() {
  state().f3.unbind();
  state().f11.unbind();
}

bool WAITRUNEX(std::string_view cCommand, int) {
  std::vector<std::string> args = os::splitCommandLine(cCommand);
  if (args.empty() || args[0].empty()) return false;
  // Copied before the erase, which removes the first element. The line "prog /a /b" gives the
  // program "prog" and the arguments "/a" and "/b".
  const std::string program = args.front();
  args.erase(args.begin());
  return os::startProgram(program, args, false).has_value();
}

bool QUITARESTILO2(int hWnd, std::uint32_t nBits) {
  // The complement keeps all other bits: style 6 with nBits 2 becomes 4. The handle is checked
  // first, so an unknown one answers false without touching a style.
  return gui::widgetFromHandle(hWnd) && gui::setWindowExStyle(hWnd, gui::windowExStyle(hWnd) & ~nBits);
}

bool QUITARESTILOEX(int hWnd, std::uint32_t nBits) {
  return gui::widgetFromHandle(hWnd) && gui::setWindowStyle(hWnd, gui::windowStyle(hWnd) & ~nBits);
}

TDashbord* ODASHBOARD() { return liveDashboard(); }

void setDashboardAdopter(DashboardAdopter adopter) { state().adopter = std::move(adopter); }

void resetDashboard() {
  // Must precede the assignment below, which drops the state's hold on the dashboard.
  if (state().dashboard) unhook(state().frame, state().dashboard.get());
  CLEARLOOK2010KEYS();
  state() = DashboardState{};
}

void registerDashboardFunctions() {
  using base::Args;
  using base::Value;
  // The dashboard program a bar of option groups tells of the chosen group is started again when
  // its window has gone.
  setBeforeGroupChange([] {
    const TDashbord* dashboard = ODASHBOARD();
    // Covers a dashboard never started as well as one whose window has gone.
    if (!dashboard || !dashboard->isAdopted()) (void)DASHBOARD();
  });
  base::registerFunction("DASHBOARD", base::Effects::ShowsWindows, [](Args) { return Value(DASHBOARD()); });
  base::registerFunction("GODASHBOARD", base::Effects::ShowsWindows, [](Args) { return Value(GODASHBOARD()); });
  base::registerFunction("RELOADDSH", base::Effects::ShowsWindows, [](Args a) {
    // An argument that is not text counts as missing, so the current group is used.
    return Value(RELOADDSH(!a.empty() && a[0].isText() ? std::optional<std::string>(a[0].text()) : std::nullopt));
  });
  base::registerFunction("CAMBIAREMPRESADASHBOARD", base::Effects::ChangesSettings, [](Args a) {
    return Value(CAMBIAREMPRESADASHBOARD(!a.empty() ? a[0].textOr("") : std::string()));
  });
  base::registerFunction("SETLOOK2010KEYS", base::Effects::ChangesSettings, [](Args) {
    SETLOOK2010KEYS();
    return Value();
  });
  base::registerFunction("WAITRUNEX", base::Effects::StartsPrograms, [](Args a) {
    const int show = a.size() > 1 && a[1].isNumber() ? static_cast<int>(a[1].number()) : 8;
    return Value(WAITRUNEX(!a.empty() ? a[0].textOr("") : std::string(), show));
  });
  const auto handleAndBits = [](Args a) {
    const auto at = [&](std::size_t i) { return a.size() > i && a[i].isNumber() ? a[i].number() : 0.0; };
    // A missing or non-numeric argument counts as 0, which as bits clears nothing. The step
    // through int64 makes negative masks well defined: -1 becomes 0xFFFFFFFF, whereas converting a
    // negative double straight to an unsigned type is undefined.
    return std::pair<int, std::uint32_t>(static_cast<int>(at(0)), static_cast<std::uint32_t>(static_cast<std::int64_t>(at(1))));
  };
  base::registerFunction("QUITARESTILO2", base::Effects::ShowsWindows, [handleAndBits](Args a) {
    const auto [hWnd, bits] = handleAndBits(a);
    return Value(QUITARESTILO2(hWnd, bits));
  });
  base::registerFunction("QUITARESTILOEX", base::Effects::ShowsWindows, [handleAndBits](Args a) {
    const auto [hWnd, bits] = handleAndBits(a);
    return Value(QUITARESTILOEX(hWnd, bits));
  });
  base::registerFunction("CLEARLOOK2010KEYS", base::Effects::ChangesSettings, [](Args) {
    CLEARLOOK2010KEYS();
    return Value();
  });
}

}  // namespace shell
