// The quit question, the backup reminder, the logged-in mark and the start of the backup program
// (contract in exit.h).
#include "frame/exit.h"

#include <optional>

#include "base/registry.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/hooks.h"
#include "frame/locks.h"
#include "frame/msgbox.h"
#include "frame/netuse.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/file.h"
#include "os/process.h"

namespace frame {

namespace {

bool g_backupWanted = false;
std::string g_backupProgram;  // handed in by the program; empty: none
base::Value g_showReminder(true);

base::Value callByName(std::string_view name, base::Args args = {}) {
  std::optional<base::Value> v = base::tryCallFunction(name, args);
  return v ? *v : base::Value();
}

// Usuarios of the start folder open shared under "_Usuarios" (one attempt, order 1) for the life of
// this object; the caller's area is current again afterwards.
class OpenUsers {
 public:
  OpenUsers() : previous_(dbf::currentAreaNumber()) {
    if (LNETUSE(CPATHSTART() + "Usuarios", false, 1, "_Usuarios")) {
      area_ = dbf::currentArea();
      if (area_) (void)area_->setOrderNumber(1);
    }
  }
  ~OpenUsers() {
    if (area_) dbf::closeArea(area_->number());
    (void)dbf::selectArea(previous_);
  }
  OpenUsers(const OpenUsers&) = delete;
  OpenUsers& operator=(const OpenUsers&) = delete;

  dbf::WorkArea* area() const { return area_; }
  // Positions on the current user's record; false when the user is not in the table (the pointer is
  // then past the end, where nothing may be written).
  bool seekCurrentUser() {
    return area_ && area_->orderNumber() == 1 && area_->seek(base::Value(CCODUSUARIO()), false) && area_->found() &&
           !area_->eof();
  }

 private:
  int previous_;
  dbf::WorkArea* area_ = nullptr;
};

// The current user's NOCOPIAS; .F. when the table or the user cannot be read.
bool currentUserNoReminder() {
  OpenUsers users;
  if (!users.seekCurrentUser()) return false;
  return users.area()->fieldGet(users.area()->fieldPos("NOCOPIAS")).logicalOr(false);
}

bool askToFinish() {
  auto dlg = controls::TDialog::Resource(msgBoxTouchScreen() ? kQuitDialogTouch : kQuitDialog);
  controls::TBitmap::ReDefine(kQuitLogo, "BMP_LOGO_QZ", {}, *dlg);
  controls::TSay::ReDefine(kQuitText, controls::TextSource(kQuitQuestion), *dlg);
  controls::TButton::ReDefine(kQuitFinish, [raw = dlg.get()] { raw->End(kQuitFinish); }, *dlg);
  controls::TButton::ReDefine(kQuitStay, [raw = dlg.get()] { raw->End(kQuitStay); }, *dlg, {}, {}, {}, true);
  return dlg->Activate(true) == kQuitFinish;
}

void closeTabWindows() {
  if (callByName("OTABSWNDS").isNil()) return;
  (void)callByName("CERRARTODASWND");
}

void endObject(const base::Value& v) {
  if (!v.isObject()) return;
  if (auto endable = std::dynamic_pointer_cast<EndableObject>(v.object())) {
    endable->End();
  } else if (auto window = std::dynamic_pointer_cast<controls::TWindow>(v.object())) {
    (void)window->End();
  }
}

}  // namespace

bool LTERMINAR(bool lAsk) {
  bool finish = true;
  if (lAsk) {
    finish = askToFinish();
    if (finish) {
      closeTabWindows();
      if (LMOSTRARCOPIAS() && MOSTRARDLGCOPIAS()) DLGCOPIAS();
    }
  }
  if (finish) (void)callByName("CORVALIS_GLOBAL_LOGOUT");
  return finish;
}

void TERMINAR() { endObject(callHook("OWND")); }

std::vector<std::string> backupProgramArguments(int processId) { return {"/PROC=" + std::to_string(processId)}; }

void CIERRE() {
  endObject(callHook("IMPRESORA"));
  if (!g_backupWanted || g_backupProgram.empty()) return;
  // Not waited for: the backup program waits for this process to end before it copies anything.
  (void)os::startProgram(g_backupProgram, backupProgramArguments(os::currentProcessId()), false);
}

void setBackupProgram(std::string_view name) { g_backupProgram = std::string(name); }
const std::string& backupProgram() { return g_backupProgram; }

bool LOGOUT() {
  if (!callByName("LHACERLOGOUT").logicalOr(false)) return false;
  if (!QZ_LPRIMERO()) return false;
  QZ_LPRIMERO(false);
  bool cleared = false;
  if (os::fileExists(CPATHSTART() + "Usuarios.Dbf")) {
    OpenUsers users;
    if (dbf::WorkArea* area = users.area()) {
      const int active = area->fieldPos("LACTIVO");
      if (LNETWORK()) {
        if (users.seekCurrentUser() && LNETRECLOCK(1)) {
          cleared = area->fieldPut(active, base::Value(false));
          cleared = area->unlock() && cleared;
        }
      } else {
        // Alone on the installation: nobody can still be logged in. A record held elsewhere is left;
        // a mark the table refused to clear ends the walk (the next records would fail alike).
        for ((void)area->goTop(); !area->eof(); (void)area->skip(1)) {
          if (!area->rLock()) continue;
          const bool written = area->fieldPut(active, base::Value(false));
          if (!area->unlock() || !written) break;
        }
      }
    }
  }
  QZ_LPRIMERO(true);
  return cleared;
}

void DLGCOPIAS() {
  bool noMore = currentUserNoReminder();
  auto dlg = controls::TDialog::Resource(kReminderDialog);
  controls::TCheckBox::ReDefine(kReminderNoMore, controls::SetGet(noMore), *dlg);
  controls::TButton::ReDefine(kReminderBackup, [raw = dlg.get(), &noMore] {
    g_backupWanted = true;
    if (!CHEQUEAFILES(noMore)) MsgStop(kReminderNotStoredText, "Atención");
    raw->End(kReminderBackup);
  }, *dlg);
  controls::TButton::ReDefine(kReminderNoBackup, [raw = dlg.get(), &noMore] {
    g_backupWanted = false;
    if (!CHEQUEAFILES(noMore)) MsgStop(kReminderNotStoredText, "Atención");
    raw->End(kReminderNoBackup);
  }, *dlg);
  (void)dlg->Activate(true);
}

bool LMOSTRARCOPIAS() { return !currentUserNoReminder(); }

bool MOSTRARDLGCOPIAS() { return g_showReminder.logicalOr(false); }

bool MOSTRARDLGCOPIAS(const base::Value& lShow) {
  g_showReminder = lShow;
  return MOSTRARDLGCOPIAS();
}

bool CHEQUEAFILES(bool lNoReminder) {
  OpenUsers users;
  // Without Usuarios, or without the user's record in it, there is no preference to keep.
  if (!users.seekCurrentUser()) return true;
  if (!LNETRECLOCK()) return false;
  const bool written = users.area()->fieldPut(users.area()->fieldPos("NOCOPIAS"), base::Value(lNoReminder));
  return users.area()->unlock() && written;
}

bool backupWanted() { return g_backupWanted; }
void setBackupWanted(bool wanted) { g_backupWanted = wanted; }

void resetExitState() {
  g_backupWanted = false;
  g_backupProgram.clear();
  g_showReminder = base::Value(true);
}

}  // namespace frame
