// The main module of vaultcopy (contract in program.h).
#include "backup/program.h"

#include <array>
#include <cstdlib>

#include "backup/copy_dialog.h"
#include "backup/data/disk_copy.h"
#include "backup/data/product.h"
#include "base/number.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "frame/exit.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"
#include "os/save_file.h"
#include "services/help.h"

namespace backup {

namespace {

bool g_loggedInByDialog = false;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && base::upper(text.substr(0, prefix.size())) == base::upper(prefix);
}

bool isSwitch(std::string_view arg) {
  return startsWithNoCase(arg, "/SILENCE") || startsWithNoCase(arg, "/OUT=") || startsWithNoCase(arg, "/PROC=");
}

// Step 7: the login through the users layer, called by name. Without that layer an unattended run
// goes on as the supervisor "00", as the login without a dialog does, and an interactive run has
// nobody to let in.
bool login(bool unattended) {
  base::Value dialog(!unattended);
  std::optional<base::Value> answer = base::tryCallFunction("LIDENTIFICA", base::Args(&dialog, 1));
  if (!answer) {
    if (!unattended) return false;
    frame::startLoginState();
    return true;
  }
  return answer->logicalOr(false);
}

}  // namespace

void setLoggedInByDialog(bool on) { g_loggedInByDialog = on; }

void resetProgramState() { g_loggedInByDialog = false; }

CommandLine readCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  if (!args.empty() && args[0].rfind("/PROC=", 0) == 0) {
    cl.waitsForStarter = true;
    const std::string id = args[0].substr(6);
    const double n = base::val(id);
    cl.starterId = n >= 1 && n <= 2147483647.0 ? static_cast<int>(n) : 0;
  } else if (!args.empty() && !isSwitch(args[0])) {
    // A switch is never taken as the result file's name: the run would write a file named after it
    // at the root of the drive.
    cl.resultFile = os::typedPath(args[0]);
  }
  // A folder given in host form is taken into the system's form, as the folder chosen in the dialog
  // is: the label, the report and the catalogue show one form whether the run is unattended or not.
  for (const std::string& arg : args) {
    if (startsWithNoCase(arg, "/SILENCE")) cl.unattended = true;
    if (startsWithNoCase(arg, "/OUT=")) cl.folder = os::typedPath(arg.substr(5));
  }
  return cl;
}

bool waitForStarter(int processId) {
  // Measured on the monotonic clock: a time of day would make a wait across midnight endless.
  const std::int64_t start = os::ticks();
  if (processId > 0) {
    while (ISRUNNING(processId) && os::ticks() - start < kStarterWaitMs) {
      os::runPendingEvents();
      os::sleepMs(1000);
    }
    if (!ISRUNNING(processId)) return true;
  }
  (void)frame::MsgAlert(base::Value(kStarterStillRunningText), base::Value("Atención"));
  return false;
}

bool LOGOUT() {
  // Only a login through the dialog marks a user active; an unattended run must not clear the mark
  // of someone working elsewhere under the same code.
  if (!g_loggedInByDialog) return true;
  const std::string users = frame::CPATHSTART() + "Usuarios";
  if (!os::fileExists(users + ".Dbf")) return true;
  bool opened = false;
  for (int attempt = 0; attempt < 3 && !opened; ++attempt) opened = frame::LNETUSE(users, false, 1, "USUSALIDA");
  if (!opened) return true;
  dbf::WorkArea* area = dbf::areaOf("USUSALIDA");
  if (area == nullptr) return true;
  (void)area->setOrderNumber(1);
  const int active = area->fieldPos("LACTIVO");
  const int codeField = area->fieldPos("CCODIGO");
  // A mark left standing would keep the user "connected" for every later backup: it is said.
  bool cleared = true;
  if (frame::LNETWORK()) {
    const std::string code = base::allTrim(frame::CCODUSUARIO());
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
      if (base::allTrim(area->fieldGet(codeField).textOr("")) != code) continue;
      if (area->rLock(area->recNo())) {
        base::Value off(false);
        (void)base::tryCallFunction("SETLHACERLOGOUT", base::Args(&off, 1));
        cleared = area->fieldPut(active, base::Value(false)) && cleared;
        cleared = area->unlock() && cleared;
      }
      break;
    }
  } else {
    for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
      if (!area->rLock(area->recNo())) continue;
      cleared = area->fieldPut(active, base::Value(false)) && cleared;
      cleared = area->unlock() && cleared;
    }
  }
  cleared = dbf::closeArea(area->number()) && cleared;
  g_loggedInByDialog = false;
  return cleared;
}

void SALIR(int code) { std::exit(code); }

int vaultcopyMain(const std::vector<std::string>& args) {
  const CommandLine cl = readCommandLine(args);
  if (cl.waitsForStarter && !waitForStarter(cl.starterId)) return kExitNotStarted;
  setUnattended(cl.unattended);
  setCommandLineFolder(cl.folder);

  dbf::startEngine();
  // The product and its data folder are found beside the program, whatever folder it was started
  // from: the start-up would move there only afterwards.
  (void)os::setCurrentDirectory(os::systemPath(os::runningProgramFolder()));
  // An unattended run's destination folder that the system cannot name fails the run at once, said,
  // rather than after the login, the companies and the archives, without a word. A disk drive is no
  // folder: it stands for the removable medium the settings name, known after the start-up.
  if (cl.unattended && !cl.folder.empty() && !isFloppyDestination(cl.folder) &&
      frame::refuseUnusableFolder(cl.folder)) {
    if (!cl.resultFile.empty()) (void)os::writeFileAtomically(cl.resultFile, "-1");
    return kExitFailed;
  }
  setProductNumber(detectProduct());
  const std::string dataFolder = chooseDataFolder();
  frame::ARRANQUE(dataFolder, false);
  (void)base::tryCallFunction("UPDATEUSUARIOS", {});
  (void)frame::CPATHINFORME(reportFolderFor(dataFolder));
  services::SETHELPFILE("COPIAS.CHM");
  (void)MAKEHELPC();
  addLoginHelpTopic();

  bool ok = false;
  // F1 and "Ayuda" in the login's dialogs show the login's page, and afterwards, in a window without a
  // topic of its own (the run report), the program's.
  services::SETHELPTOPIC(base::Value(static_cast<double>(kLoginHelpTopic)));
  const bool loggedIn = login(cl.unattended);
  services::SETHELPTOPIC(base::Value(static_cast<double>(kProgramHelpTopic)));
  if (loggedIn) {
    setLoggedInByDialog(!cl.unattended);
    ok = COPIASEG(productNumber(), kDialogTitle);
  }

  (void)dbf::closeAllAreas();
  // The run's result is the backup's: a logged-in mark left standing only keeps the user listed as
  // connected, which the next login puts right.
  (void)LOGOUT();
  frame::CIERRE();

  if (!cl.resultFile.empty()) (void)os::writeFileAtomically(cl.resultFile, ok ? "1" : "-1");
  return ok ? kExitSucceeded : kExitFailed;
}

}  // namespace backup
