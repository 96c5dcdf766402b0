// Registration of the users layer's routines by name, and its reset (contract in registration.h).
//
// Each wrapper reads its arguments as data passes them: a missing or nil argument takes the routine's
// default. Accessors store an argument that is not nil.
#include "users/registration.h"

#include "base/args.h"
#include "base/registry.h"
#include "base/value.h"
#include "controls/edits/tget.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "frame/msgbox.h"
#include "users/access_log.h"
#include "users/access_report.h"
#include "users/actions.h"
#include "users/cipher.h"
#include "users/login.h"
#include "users/login_state.h"
#include "users/map_indexes.h"
#include "users/users_tables.h"

namespace users {

namespace {

using base::Args;
using base::Value;

using base::args::arg;
using base::args::given;
using base::args::logical;
using base::args::text;
// The users' routines take whole numbers (levels, attempts, counts).
using base::args::whole;

void reg(const char* name, base::Function fn) { base::registerFunction(name, std::move(fn)); }

}  // namespace

void registerUsersFunctions() {
  // The black look the main frame chooses is the user's: SetBlackLook keeps it in Usuarios.
  controls::setBlackLookStore([](bool on) {
    if (!storeLook2010(on)) frame::MsgStop(kLookNotStoredText, "Atención");
  });
  // The main frame starts in the look the user chose.
  controls::setBlackLookReader([] { return std::optional<bool>(readLook2010()); });
  // ---- Tables ----
  reg("QZW_CREAUSUARIOS", [](Args a) { return Value(QZW_CREAUSUARIOS(logical(a, 0), logical(a, 1))); });
  reg("UPDATEUSUARIOS", [](Args a) { return Value(UPDATEUSUARIOS(logical(a, 0))); });
  reg("COMPRUEBAFICHEROUSUARIOS", [](Args) {
    COMPRUEBAFICHEROUSUARIOS();
    return Value();
  });
  reg("COPIAFINUSUARIOS", [](Args) {
    COPIAFINUSUARIOS();
    return Value();
  });
  reg("LPUEDEVERESCRITORIOZARN", [](Args a) { return Value(LPUEDEVERESCRITORIOZARN(text(a, 0))); });
  reg("LPUEDEPERSONALIZARESCRITORIOZARN", [](Args a) { return Value(LPUEDEPERSONALIZARESCRITORIOZARN(text(a, 0))); });
  reg("LPUEDEEXCLUSIVOCLIENTES", [](Args a) { return Value(LPUEDEEXCLUSIVOCLIENTES(text(a, 0))); });
  reg("LPUEDEZARNRESPONDE", [](Args a) { return Value(LPUEDEZARNRESPONDE(text(a, 0))); });
  reg("LPUEDEZARNSUGERENCIAS", [](Args a) { return Value(LPUEDEZARNSUGERENCIAS(text(a, 0))); });
  reg("QZCURDRIVE", [](Args) { return Value(QZCURDRIVE()); });

  // ---- Login state ----
  reg("AQZVERSION", [](Args) { return AQZVERSION(); });
  reg("QZ_AUSUARIO", [](Args a) { return QZ_AUSUARIO(logical(a, 0), whole(a, 1), arg(a, 2), text(a, 3)); });
  reg("LCONFIG", [](Args a) { return Value(given(a, 0) ? LCONFIG(logical(a, 0)) : LCONFIG()); });
  reg("CFILEVER", [](Args) { return Value(CFILEVER()); });
  reg("LHACERLOGOUT", [](Args) { return Value(LHACERLOGOUT()); });
  reg("SETLHACERLOGOUT", [](Args a) {
    SETLHACERLOGOUT(logical(a, 0, true));
    return Value();
  });
  reg("LISTACTIL", [](Args a) { return Value(given(a, 0) ? LISTACTIL(logical(a, 0)) : LISTACTIL()); });

  // ---- Login ----
  reg("LIDENTIFICA", [](Args a) {
    return Value(LIDENTIFICA(logical(a, 0, true), whole(a, 1, 3), text(a, 2, "version.dbf"), logical(a, 4),
                             logical(a, 5)));
  });
  reg("FORGOTMYPWD", [](Args a) { return Value(FORGOTMYPWD(text(a, 0), text(a, 1))); });
  reg("DEFPASS", [](Args a) {
    const auto owner = arg(a, 0).isObject() ? std::dynamic_pointer_cast<controls::TWindow>(arg(a, 0).object())
                                            : std::shared_ptr<controls::TWindow>();
    const auto answer = DEFPASS(owner.get(), logical(a, 1), whole(a, 2, 1), logical(a, 3, true), text(a, 4), text(a, 5));
    if (!answer) return Value::makeArray();
    return Value::makeArray({Value(answer->password), Value(answer->confirmation), Value(answer->question),
                             Value(answer->answer)});
  });
  reg("LPASSWORD", [](Args a) {
    const auto get = arg(a, 0).isObject() ? std::dynamic_pointer_cast<controls::TGet>(arg(a, 0).object())
                                          : std::shared_ptr<controls::TGet>();
    return Value(LPASSWORD(get.get()));
  });
  reg("LISADMIN", [](Args a) { return Value(LISADMIN(text(a, 0))); });

  // ---- Access log ----
  reg("REGINCACCESO", [](Args a) {
    std::optional<int> attempt;
    if (given(a, 3)) attempt = whole(a, 3);
    (void)REGINCACCESO(text(a, 0), text(a, 1), text(a, 2), attempt);
    return Value();
  });
  reg("ALASTLOGINUSER", [](Args) {
    const LastLogin last = ALASTLOGINUSER();
    return Value::makeArray({Value(last.code), Value(last.name)});
  });
  // REPORTINCACCESO (users alias, log alias): the log's alias may be empty (the log is read from the
  // start folder).
  reg("REPORTINCACCESO", [](Args a) { return Value(REPORTINCACCESO(text(a, 0), text(a, 1))); });
  reg("NTXMAPAS", [](Args) { return Value(NTXMAPAS()); });
  reg("LCHECKINCACCTABLES", [](Args) { return Value(LCHECKINCACCTABLES()); });
  reg("ACTIVADAPUESTAENMARCHA", [](Args) { return Value(ACTIVADAPUESTAENMARCHA()); });
  reg("DESACTIVAPUESTAENMARCHA", [](Args) {
    DESACTIVAPUESTAENMARCHA();
    return Value();
  });

  // ---- Cipher ----
  reg("CENCRIPTA200", [](Args a) { return Value(CENCRIPTA200(text(a, 0))); });
  reg("CDESENCRIPTA200", [](Args a) { return Value(CDESENCRIPTA200(text(a, 0))); });

  // ---- Actions ----
  registerActionFunctions();
  reg("LANZAACTUALIZACION", [](Args) {
    LANZAACTUALIZACION();
    return Value();
  });

  registerAdminFunctions();
}

void resetForTests() {
  resetLoginState();
  resetAccessLog();
  resetAccessReport();
  resetUsersTables();
  resetLogin();
  resetActions();
  resetAdminState();
  setUsersKey("");
}

}  // namespace users
