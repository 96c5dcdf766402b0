// The program's end of the launcher link: the connection, the requests, the replies, the waiting
// dialog and the forced close.
//
// Sections: module state · the link · requests · spools · waiting dialog · forced close · reset.
#include "services/launcher_link.h"

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "base/value.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/kit/ttimer.h"
#include "frame/hooks.h"
#include "frame/productinfo.h"
#include "gui/dialog_window.h"
#include "gui/local_link.h"
#include "gui/window_classes.h"
#include "os/clock.h"
#include "os/local_link.h"
#include "os/path.h"
#include "os/process.h"

namespace services {

// ---- Module state ------------------------------------------------------------------------------------

namespace {

constexpr int kDefaultWaitSeconds = 300;

// lookedUp with an empty link means that the search was made and failed. That answer stands until
// setLauncherSocketPath, QZCCHWND with a nonzero handle or resetLauncherLink clears the flag.
struct LinkState {
  std::string socketPath;                      // "" = the user session's socket
  std::unique_ptr<gui::LocalLinkClient> link;  // the connection, once looked up
  bool lookedUp = false;                       // looked up (also when no launcher answered)
  std::optional<int> replyWindow;              // APPHWND, when set
  std::unique_ptr<TQZSpoolMsg> mailSpool;      // made by INITMAILSYSTEM
  std::unique_ptr<TQZExec32> execSpool;        // made by INITEXECSYSTEM
  int waitSeconds = kDefaultWaitSeconds;       // limit of the waiting dialog
  // The waiting dialog while it is open: the request it waits for and how to release it.
  std::int32_t waitingId = 0;
  std::function<void()> releaseWait;
};

LinkState& linkState() {
  static LinkState s;
  return s;
}

// Connects on the first call and answers from the stored result afterwards. A link that has
// dropped stays stored but answers null, and no new connection is tried by itself.
gui::LocalLinkClient* linkedLauncher() {
  LinkState& s = linkState();
  if (!s.lookedUp) {
    // Set before the attempt, so a failure also counts and later requests do not try to connect
    // again.
    s.lookedUp = true;
    std::string path = s.socketPath;
    if (path.empty()) path = os::launcherSocketPath().value_or("");
    auto link = std::make_unique<gui::LocalLinkClient>();
    if (!path.empty() && link->connectTo(path)) {
      link->onMessage = [](const os::Frame& f) { handleLauncherMessage(LauncherMessage{f.code, f.payload}); };
      link->onDisconnected = [] {
        // A program run waited for cannot be answered any more.
        if (linkState().releaseWait) linkState().releaseWait();
      };
      s.link = std::move(link);
    }
  }
  return s.link && s.link->isConnected() ? s.link.get() : nullptr;
}

// Answers 0 when the hook gives no object or the object is not a TWindow.
int mainWindowHandle() {
  const base::Value main = frame::callHook("OWND");
  if (!main.isObject()) return 0;
  if (auto window = std::dynamic_pointer_cast<controls::TWindow>(main.object())) return window->hWnd();
  return 0;
}

}  // namespace

// ---- The link ----------------------------------------------------------------------------------------

void setLauncherSocketPath(std::string hostPath) {
  // Dropping the link and the flag together makes the next request connect to the new path.
  LinkState& s = linkState();
  s.socketPath = std::move(hostPath);
  s.link.reset();
  s.lookedUp = false;
}

int QZCCHWND() { return linkedLauncher() != nullptr ? 1 : 0; }

// The handle is not stored, only tested for zero. With 0 the search counts as done and the program
// stays unlinked; with another value the next request searches again.
int QZCCHWND(int handle) {
  LinkState& s = linkState();
  if (s.link) s.link->disconnect();
  s.link.reset();
  s.lookedUp = handle == 0;
  return handle;
}

// The optional keeps a handle set to 0 apart from none set: after APPHWND(0) this answers 0, not
// the main window.
int APPHWND() {
  const std::optional<int>& set = linkState().replyWindow;
  return set ? *set : mainWindowHandle();
}

int APPHWND(int handle) {
  linkState().replyWindow = handle;
  return handle;
}

// False means that there is no connected launcher or that the link did not take the message. The
// first call may also make the connection.
bool sendToLauncher(const LauncherMessage& message) {
  gui::LocalLinkClient* link = linkedLauncher();
  return link != nullptr && link->send(message.code, message.payload);
}

// Replies go to the spool that made the request. One that arrives before the spool is made, or
// after it has ended, is dropped.
void handleLauncherMessage(const LauncherMessage& message) {
  LinkState& s = linkState();
  switch (QZGETMSG(message)) {
    case static_cast<std::uint32_t>(LauncherReplyKind::MailDone):
      if (s.mailSpool) s.mailSpool->ReadInfo(message.payload);
      break;
    case static_cast<std::uint32_t>(LauncherReplyKind::RunDone):
    case static_cast<std::uint32_t>(LauncherReplyKind::RunStarted):
    case static_cast<std::uint32_t>(LauncherReplyKind::RunProgress):
      if (s.execSpool) s.execSpool->ReadInfo(message);
      break;
    case static_cast<std::uint32_t>(LauncherReplyKind::ForceClose):
      QZCC_CLOSEAPP();
      break;
    default:
      break;  // 1002, 1004 and anything else
  }
}

std::uint32_t QZGETMSG(gui::LParam lParam) {
  const gui::CopyDataStruct* record = gui::liveCopyData(lParam);
  return record ? static_cast<std::uint32_t>(record->dwData) : 0;
}

// The text is taken by the record's length, not up to a zero byte. A record that is not live or
// has no data gives an empty reply.
LauncherReply MREADINFO(gui::LParam lParam) {
  const gui::CopyDataStruct* record = gui::liveCopyData(lParam);
  if (!record || !record->lpData) return {};
  return MREADINFO(std::string_view(static_cast<const char*>(record->lpData), record->cbData));
}

int FINDWINDOWEX(int hParent, std::string_view cClass) { return gui::findChildWindow(hParent, cClass); }

int QZFINDWINDOW(std::string_view cClass, std::string_view cCaption) {
  return gui::findTopLevelWindow(cClass, cCaption);
}

// A path is turned into the host's form and back into the system's, which gives the launcher one
// spelling. When there is no host form, the trimmed text goes out as it was given.
std::string launcherPath(std::string_view path) {
  const std::string trimmed = base::allTrim(path);
  if (trimmed.find_first_of("\\/:") == std::string::npos) return trimmed;  // a bare program name
  const std::string host = os::hostPath(trimmed);
  return host.empty() ? trimmed : os::systemPath(host);
}

// ---- Requests ----------------------------------------------------------------------------------------

void QZCCWEBBROWSE(std::string_view cUrl, bool lFlag) { (void)sendToLauncher(webBrowseRequest(cUrl, lFlag)); }

// The clock value sent along is cut to its low 31 bits so that it fits a signed 32-bit number
// without turning negative: 2147483653 becomes 5.
void QZCCREGTYPE(std::string_view cFile) {
  const std::string file = base::allTrim(cFile).empty() ? std::string() : launcherPath(cFile);
  (void)sendToLauncher(openFileRequest(static_cast<std::int32_t>(os::ticks() & 0x7FFFFFFF), file));
}

// True means only that product information was there; the result of the sending is ignored. With
// lReset the main window's handle replaces one set through APPHWND.
bool QZCC_SENDHWND(bool lReset) {
  if (!frame::OPRODUCTINFO_()) return false;
  if (lReset) linkState().replyWindow = mainWindowHandle();
  const base::Value pid = frame::productInfoMember("nProcessID");
  // Without a numeric process id in the product information, the running process's own id is used.
  const auto processId = static_cast<std::int32_t>(pid.isNumber() ? pid.number() : os::currentProcessId());
  (void)sendToLauncher(registerRequest(processId, APPHWND()));
  return true;
}

void QZCC_APPCLOSED() { (void)sendToLauncher(appClosedRequest(os::currentProcessId())); }

// ---- Spools ------------------------------------------------------------------------------------------

void INITQZCC() {
  // Both spools are made before the program registers with the launcher, because replies that find
  // no spool are lost.
  INITMAILSYSTEM();
  INITEXECSYSTEM();
  // Set here as well because QZCC_SENDHWND returns before doing so when there is no product
  // information.
  linkState().replyWindow = mainWindowHandle();
  (void)QZCC_SENDHWND(true);
}

void INITMAILSYSTEM() { linkState().mailSpool = std::make_unique<TQZSpoolMsg>(); }

// The spool does not know the link or the dialog: sending, path conversion, waiting and release
// are all handed to it here as functions.
void INITEXECSYSTEM() {
  auto spool = std::make_unique<TQZExec32>([](const LauncherMessage& m) { (void)sendToLauncher(m); });
  spool->pathMapper = [](std::string_view p) { return launcherPath(p); };
  spool->setWaiter([](TQZExec32& s, const ExecRequest& r) { CreateDlgWait(s, r); });
  // Only the run that the innermost dialog waits for may close it: while it waits for 7, the
  // release of 5 changes nothing.
  spool->onReleased = [](std::int32_t id) {
    if (linkState().releaseWait && linkState().waitingId == id) linkState().releaseWait();
  };
  linkState().execSpool = std::move(spool);
}

void ENDMAILSYSTEM() {
  if (linkState().mailSpool) linkState().mailSpool->End();
  linkState().mailSpool.reset();
}

void ENDEXECSYSTEM() {
  if (linkState().execSpool) linkState().execSpool->End();
  linkState().execSpool.reset();
}

// The state keeps ownership. The pointer is null before the spool is made and must not be kept
// past its end or replacement.
TQZSpoolMsg* OMAILSPOOL() { return linkState().mailSpool.get(); }
TQZExec32* OEXECSPOOL() { return linkState().execSpool.get(); }

// ---- Waiting dialog ------------------------------------------------------------------------------------

void setLauncherWaitSeconds(int seconds) { linkState().waitSeconds = seconds > 0 ? seconds : kDefaultWaitSeconds; }
int launcherWaitSeconds() { return linkState().waitSeconds; }

// Starts the run from inside a modal dialog and returns once that closes. The release comes from
// the spool reporting this request's id, a lost launcher or the time limit.
void CreateDlgWait(TQZExec32& spool, const ExecRequest& request) {
  if (linkedLauncher() == nullptr) {
    // Nobody can answer: waiting would never end.
    spool.RunSingleInstance(request);
    return;
  }
  LinkState& s = linkState();
  auto dlg = controls::TDialog::New(0, 0, 3, 30, "", {}, nullptr, false);
  dlg->dialogWindow()->setHasCaption(false);
  // Three rows of thirty columns hold one line of text: it sits in their middle.
  const int width = dlg->nWidth();
  const int height = dlg->nHeight();
  controls::TSay::New(std::max(0, (height - 16) / 2), 8, controls::TextSource(base::Value(kWaitText)), *dlg, {}, {},
                      false, false, false, true, gui::kNoColor, gui::kNoColor, std::max(16, width - 16), 16);
  // A plain pointer, because the dialog itself stores the release function as its timeout handler;
  // a shared pointer there would keep the dialog alive for ever.
  controls::TDialog* raw = dlg.get();
  bool released = false;
  const auto release = [raw, &released] {
    // The flag must be set before End, since bValid refuses to close the dialog until then.
    released = true;
    (void)raw->End(gui::IDOK);
  };
  dlg->bValid = [&released] { return released; };  // not closed by hand
  std::shared_ptr<controls::TTimer> timer;
  dlg->bStart = [&] {
    // The timer only keeps the dialog's messages moving and notices a launcher that went away.
    timer = controls::TTimer::New(999, [&] {
      if (linkedLauncher() == nullptr) release();
    });
    timer->Activate();
    // The request goes out only once the dialog is starting. By then the release function is
    // registered, so even an immediate reply can close the dialog.
    spool.RunSingleInstance(request);
    // Catches a launcher lost while sending without waiting for the next timer tick.
    if (linkedLauncher() == nullptr) release();
  };
  dlg->modalInfo.timeoutSeconds = s.waitSeconds;
  dlg->modalInfo.onTimeout = release;
  // Dialogs can nest, as a run may be started while another is waited for. The outer dialog's id
  // and release are put aside here.
  const std::int32_t previousId = s.waitingId;
  std::function<void()> previousRelease = std::move(s.releaseWait);
  s.waitingId = request.nIdInstance;
  s.releaseWait = release;
  dlg->Activate(true);
  if (timer) timer->End();
  // Back to the dialog this one opened over, if any.
  linkState().waitingId = previousId;
  // This must happen before returning: the function registered above refers to local variables of
  // this call.
  linkState().releaseWait = std::move(previousRelease);
}

// ---- Forced close ----------------------------------------------------------------------------------------

bool CloseCountdown::tick() {
  // From a negative count the first tick gives 10 and the eleventh gives 0, which answers true. At
  // 999 ms a tick that is about 11 seconds, matching the timeout in QZCC_CLOSEAPP.
  count_ = count_ < 0 ? 10 : count_ - 1;
  return count_ <= 0;
}

std::string CloseCountdown::buttonText() const { return "Cerrando en " + std::to_string(count_) + " s."; }

// Tells the user, then closes the main window after the button, the countdown or the timeout. The
// user can hasten the close but not cancel it.
void QZCC_CLOSEAPP() {
  auto dlg = controls::TDialog::New(0, 0, 6, 50, kCloseTitle, {}, nullptr, false);
  controls::TSay::New(1, 1, controls::TextSource(base::Value(kCloseText)), *dlg);
  controls::TDialog* raw = dlg.get();
  bool closing = false;
  const auto close = [raw, &closing] {
    closing = true;
    (void)raw->End(gui::IDOK);
  };
  // 60 by 10 pixels would cut the countdown's caption ("Cerrando en 10 s."): wide and tall enough to read.
  auto button = controls::TButton::New(30, 135, kCloseButton, *dlg, close, 100, 18, {}, false, true);
  dlg->bValid = [&closing] { return closing; };  // only the button or the countdown
  CloseCountdown countdown;
  std::shared_ptr<controls::TTimer> timer;
  dlg->bStart = [&] {
    timer = controls::TTimer::New(999, [&] {
      if (countdown.tick()) {
        // Returns at once because the dialog has been ended and its button needs no further text.
        close();
        return;
      }
      button->SetText(countdown.buttonText());
      button->Refresh();
    });
    timer->Activate();
  };
  // Unattended, or if the timer could not run: the countdown's whole length, then closed.
  dlg->modalInfo.timeoutSeconds = 11;
  dlg->modalInfo.onTimeout = close;
  dlg->Activate(true);
  if (timer) timer->End();

  const base::Value main = frame::callHook("OWND");
  if (!main.isObject()) return;
  if (auto window = std::dynamic_pointer_cast<controls::TWindow>(main.object())) {
    // Replaces the window's own closing check, which could otherwise refuse the End that follows.
    window->bValid = [] { return true; };
    (void)window->End();
  }
}

// ---- Reset ----------------------------------------------------------------------------------------------

void resetLauncherLink() {
  LinkState& s = linkState();
  // The link goes first because its handlers read this state, which is replaced as a whole on the
  // next line. The spools are destroyed there without their End being called.
  s.link.reset();
  s = LinkState();
}

}  // namespace services
