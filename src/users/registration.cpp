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
using base::args::changes;
using base::args::given;
using base::args::logical;
using base::args::text;
// The users' routines take whole numbers (levels, attempts, counts).
using base::args::whole;

// Makes the users layer callable by name. Each entry pairs a name with its declared effects and a
// small function that reads the arguments by position, calls the typed routine and wraps the
// answer in a Value; routines without an answer give an empty Value. Registration also connects
// the main frame's black look to the user's stored choice and hands over to the action and
// administration registrars. The reset at the end puts the layer's process state back between
// tests.
void reg(const char* name, base::Effects effects, base::Function fn) {
  base::registerFunction(name, effects, std::move(fn));
}

}  // namespace

void registerUsersFunctions() {
  // The black look the main frame chooses is the user's: SetBlackLook keeps it in Usuarios.
  controls::setBlackLookStore([](bool on) {
    // The store callback returns nothing to the frame, so a failed write has to be told to the
    // user here.
    if (!storeLook2010(on)) frame::MsgStop(kLookNotStoredText, "Atención");
  });
  // The main frame starts in the look the user chose.
  controls::setBlackLookReader([] { return std::optional<bool>(readLook2010()); });
  // ---- Tables ----
  reg("QZW_CREAUSUARIOS", base::Effects::WritesTables, [](Args a) { return Value(QZW_CREAUSUARIOS(logical(a, 0), logical(a, 1))); });
  reg("UPDATEUSUARIOS", base::Effects::WritesTables, [](Args a) { return Value(UPDATEUSUARIOS(logical(a, 0))); });
  reg("COMPRUEBAFICHEROUSUARIOS", base::Effects::WritesTables, [](Args) {
    COMPRUEBAFICHEROUSUARIOS();
    return Value();
  });
  reg("COPIAFINUSUARIOS", base::Effects::WritesTables, [](Args) {
    COPIAFINUSUARIOS();
    return Value();
  });
  reg("LPUEDEVERESCRITORIOZARN", base::Effects::None, [](Args a) { return Value(LPUEDEVERESCRITORIOZARN(text(a, 0))); });
  reg("LPUEDEPERSONALIZARESCRITORIOZARN", base::Effects::None, [](Args a) { return Value(LPUEDEPERSONALIZARESCRITORIOZARN(text(a, 0))); });
  reg("LPUEDEEXCLUSIVOCLIENTES", base::Effects::None, [](Args a) { return Value(LPUEDEEXCLUSIVOCLIENTES(text(a, 0))); });
  reg("LPUEDEZARNRESPONDE", base::Effects::None, [](Args a) { return Value(LPUEDEZARNRESPONDE(text(a, 0))); });
  reg("LPUEDEZARNSUGERENCIAS", base::Effects::None, [](Args a) { return Value(LPUEDEZARNSUGERENCIAS(text(a, 0))); });
  reg("QZCURDRIVE", base::Effects::None, [](Args) { return Value(QZCURDRIVE()); });

  // ---- Login state ----
  reg("AQZVERSION", base::Effects::None, [](Args) { return AQZVERSION(); });
  // Declared without effects because a plain read has none; the calls that do change the held row
  // are reported through changes().
  reg("QZ_AUSUARIO", base::Effects::None, [](Args a) {
    // Storing an element and reading the row again from the table both replace the row held.
    (void)changes("QZ_AUSUARIO", whole(a, 1) > 1 || logical(a, 0));
    return QZ_AUSUARIO(logical(a, 0), whole(a, 1), arg(a, 2), text(a, 3));
  });
  // One name reads and writes: a given argument is stored, while a missing or nil one just reads.
  // Passing nil therefore never clears the setting.
  reg("LCONFIG", base::Effects::None, [](Args a) { return Value(changes("LCONFIG", given(a, 0)) ? LCONFIG(logical(a, 0)) : LCONFIG()); });
  reg("CFILEVER", base::Effects::None, [](Args) { return Value(CFILEVER()); });
  reg("LHACERLOGOUT", base::Effects::None, [](Args) { return Value(LHACERLOGOUT()); });
  reg("SETLHACERLOGOUT", base::Effects::ChangesSettings, [](Args a) {
    // Called without an argument it stores true, so data can ask for the logout by name alone.
    SETLHACERLOGOUT(logical(a, 0, true));
    return Value();
  });
  reg("LISTACTIL", base::Effects::ShowsWindows, [](Args a) { return Value(given(a, 0) ? LISTACTIL(logical(a, 0)) : LISTACTIL()); });

  // ---- Login ----
  reg("LIDENTIFICA", base::Effects::ShowsWindows, [](Args a) {
    // The argument at index 3 is not read. Callers must still leave a place for it, as the last
    // two flags are taken from indexes 4 and 5.
    return Value(LIDENTIFICA(logical(a, 0, true), whole(a, 1, 3), text(a, 2, "version.dbf"), logical(a, 4),
                             logical(a, 5)));
  });
  reg("FORGOTMYPWD", base::Effects::ShowsWindows, [](Args a) { return Value(FORGOTMYPWD(text(a, 0), text(a, 1))); });
  reg("DEFPASS", base::Effects::ShowsWindows, [](Args a) {
    // The shared pointer keeps the owner window alive while the dialog runs. An argument that is
    // no object, or an object of another class, gives a null owner instead of an error.
    const auto owner = arg(a, 0).isObject() ? std::dynamic_pointer_cast<controls::TWindow>(arg(a, 0).object())
                                            : std::shared_ptr<controls::TWindow>();
    const auto answer = DEFPASS(owner.get(), logical(a, 1), whole(a, 2, 1), logical(a, 3, true), text(a, 4), text(a, 5));
    // An entry without an answer becomes an empty array, so callers must test the length before
    // reading the four elements: password, confirmation, question, answer.
    if (!answer) return Value::makeArray();
    return Value::makeArray({Value(answer->password), Value(answer->confirmation), Value(answer->question),
                             Value(answer->answer)});
  });
  reg("LPASSWORD", base::Effects::ShowsWindows, [](Args a) {
    // As in DEFPASS, anything but a TGet arrives as a null pointer, and the shared pointer holds
    // the control for the length of the call.
    const auto get = arg(a, 0).isObject() ? std::dynamic_pointer_cast<controls::TGet>(arg(a, 0).object())
                                          : std::shared_ptr<controls::TGet>();
    return Value(LPASSWORD(get.get()));
  });
  reg("LISADMIN", base::Effects::None, [](Args a) { return Value(LISADMIN(text(a, 0))); });

  // ---- Access log ----
  reg("REGINCACCESO", base::Effects::WritesTables, [](Args a) {
    // The attempt stays unset when it is missing, which whole() alone could not tell from an
    // attempt numbered 0.
    std::optional<int> attempt;
    if (given(a, 3)) attempt = whole(a, 3);
    (void)REGINCACCESO(text(a, 0), text(a, 1), text(a, 2), attempt);
    return Value();
  });
  reg("ALASTLOGINUSER", base::Effects::None, [](Args) {
    // The struct becomes a two-element array, code first and name second; callers rely on that
    // order.
    const LastLogin last = ALASTLOGINUSER();
    return Value::makeArray({Value(last.code), Value(last.name)});
  });
  // REPORTINCACCESO (users alias, log alias): the log's alias may be empty (the log is read from the
  // start folder).
  reg("REPORTINCACCESO", base::Effects::ShowsWindows, [](Args a) { return Value(REPORTINCACCESO(text(a, 0), text(a, 1))); });
  reg("NTXMAPAS", base::Effects::WritesTables, [](Args) { return Value(NTXMAPAS()); });
  reg("LCHECKINCACCTABLES", base::Effects::WritesTables, [](Args) { return Value(LCHECKINCACCTABLES()); });
  reg("ACTIVADAPUESTAENMARCHA", base::Effects::ChangesSettings, [](Args) { return Value(ACTIVADAPUESTAENMARCHA()); });
  reg("DESACTIVAPUESTAENMARCHA", base::Effects::ChangesSettings, [](Args) {
    DESACTIVAPUESTAENMARCHA();
    return Value();
  });

  // ---- Cipher ----
  reg("CENCRIPTA200", base::Effects::None, [](Args a) { return Value(CENCRIPTA200(text(a, 0))); });
  reg("CDESENCRIPTA200", base::Effects::None, [](Args a) { return Value(CDESENCRIPTA200(text(a, 0))); });

  // ---- Actions ----
  registerActionFunctions();
  reg("LANZAACTUALIZACION", base::Effects::StartsPrograms, [](Args) {
    LANZAACTUALIZACION();
    return Value();
  });

  registerAdminFunctions();
}

// Each part clears its own process state. A part that gains such state needs its reset called
// here, or one test's values would reach the next.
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
