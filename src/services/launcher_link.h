// The launcher link: the program's end of the link to the launcher (the management panel that opens
// addresses and files, runs programs and sends mail for the programs of the family), the routing of
// its replies to the spools, the waiting dialog of a program run and the forced close it can order.
//
// The launcher listens on a local socket of the user session (os/local_link.h); each request is one
// frame with the request code and the fixed-layout payload of launcher_payloads.h, and the replies
// come back on the same connection. The link is looked up once, on first use, and kept, also when no
// launcher answered: then every request is lost without a word, and addresses and files do not open.
//
// Paths sent to the launcher are made absolute first (a Windows text of this machine's drives): the
// launcher runs in another folder, so a path relative to ours would name another file there. A bare
// program name stays bare, for the launcher to find as it finds programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/messages.h"
#include "services/launcher_payloads.h"
#include "services/launcher_spools.h"

namespace services {

// ---- The link ------------------------------------------------------------------------------------

// Where the launcher listens: a host path; empty (the default) is the user session's socket.
void setLauncherSocketPath(std::string hostPath);

// QZCCHWND(): 1 while the launcher is linked, 0 when none answered (looked up on first use only).
int QZCCHWND();
// QZCCHWND(n): 0 drops the link for good; any other number drops it and looks again on next use.
int QZCCHWND(int handle);

// APPHWND: the reply window's number sent in the requests; when never set, the main window's (hook
// OWND), 0 without one.
int APPHWND();
int APPHWND(int handle);

// Sends one request; false when no launcher is linked (the request is lost, nothing is reported).
bool sendToLauncher(const LauncherMessage& message);

// A message from the launcher, as the reply window's handler takes it: 1001 to the mail spool, 1003,
// 1005 and 1006 to the program spool (dropped while a spool is absent), 1012 the forced close; any
// other code is ignored.
void handleLauncherMessage(const LauncherMessage& message);

// QZGETMSG(lParam) and MREADINFO(lParam), as a window's handler reads a WM_COPYDATA: the code, and
// the id and result of an 8-byte payload, of the record the lParam points at while it is being
// delivered (gui/window_classes.h liveCopyData). Any other lParam reads as code 0 and as 0, 0: a
// number handed in by name never makes the program read memory that is not a record.
std::uint32_t QZGETMSG(gui::LParam lParam);
LauncherReply MREADINFO(gui::LParam lParam);

// FINDWINDOWEX(hParent, cClass): the first child window of hParent of that class; 0 when none.
// QZFINDWINDOW(cClass, cCaption): the first top-level window of the program with that class and
// caption; 0 when none. (The launcher itself is not a window of ours: it is reached by its socket.)
int QZFINDWINDOW(std::string_view cClass, std::string_view cCaption);
int FINDWINDOWEX(int hParent, std::string_view cClass);

// The path as sent to the launcher (see the top of this file).
std::string launcherPath(std::string_view path);

// ---- Requests --------------------------------------------------------------------------------------

inline constexpr std::string_view kMakerWebSite = "https://www.zarn.es/";

// Request 1002 (the maker's web site by default).
void QZCCWEBBROWSE(std::string_view cUrl = kMakerWebSite, bool lFlag = false);
// Request 1004 with the tick count and the file name.
void QZCCREGTYPE(std::string_view cFile = "");
// Request 1011 with the product's process id and the reply window; with lReset the reply window is
// taken anew from the main window. false, and nothing sent, while the product information is absent.
bool QZCC_SENDHWND(bool lReset = false);
// Request 1013 with this process's id.
void QZCC_APPCLOSED();

// ---- Spools ----------------------------------------------------------------------------------------

// INITQZCC: both spools, the main window as reply window, and the registration (QZCC_SENDHWND(.T.)).
void INITQZCC();
void INITMAILSYSTEM();
void INITEXECSYSTEM();
void ENDMAILSYSTEM();
void ENDEXECSYSTEM();
// The spools; nullptr until made.
TQZSpoolMsg* OMAILSPOOL();
TQZExec32* OEXECSPOOL();

// ---- The waiting dialog ----------------------------------------------------------------------------

// CreateDlgWait: a request that waits for its program shows "Realizando proceso, espere..." while it
// is sent and until its reply arrives. The dialog cannot be closed by hand, but it does not wait on
// nothing: with no launcher linked the request is sent (and lost) without any dialog, and with one
// the wait ends when the launcher goes away or after the wait limit (a late reply still reaches the
// request's callback).
void CreateDlgWait(TQZExec32& spool, const ExecRequest& request);
inline constexpr const char* kWaitText = "Realizando proceso, espere...";
// The wait limit in seconds (default 300).
void setLauncherWaitSeconds(int seconds);
int launcherWaitSeconds();

// ---- The forced close --------------------------------------------------------------------------------

inline constexpr const char* kCloseTitle = "Atención";
inline constexpr const char* kCloseText = "Se ha detectado un Error Grave y la aplicación se cerrará en 10 Seg.";
inline constexpr const char* kCloseButton = "Cerrar en ...";

// The countdown of the forced close, one tick a second: the first tick sets the count to 10 and each
// further one lowers it; at 0 the dialog closes.
class CloseCountdown {
 public:
  // One tick; true when the dialog should close now.
  bool tick();
  int count() const { return count_; }
  // "Cerrando en " + count + " s." (the button's caption after a tick).
  std::string buttonText() const;

 private:
  int count_ = -1;  // -1 until the first tick
};

// QZCC_CLOSEAPP: the countdown dialog, then the main window closes with a close check that always
// agrees (the program ends through its normal exit).
void QZCC_CLOSEAPP();

// ---- Tests -------------------------------------------------------------------------------------------

// No link, no spools, no reply window, the default socket and wait limit.
void resetLauncherLink();

}  // namespace services
