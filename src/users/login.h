// The login: the dialog with the users and the password, one attempt with the password rules
// (active mark, disabled users, expiry and warning, forced change, attempts, the supervisor's control
// question), the definition of a new password and the forgotten-password question.
//
// Every outcome is written to the access log (access_log.h); the login writes to the users table
// under record locks that wait until they are obtained. No password or answer is shown in a message
// or written anywhere but enciphered into its field.
//
// Against the rules as first written, an attempt proves the typed password before anything else is
// asked or changed: a user whose password is to be changed (forced, expired or about to) must give
// the current one first unless none is stored or the control question was answered, and that holds
// also after failed attempts in the same dialog.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace controls {
class TWindow;
class TGet;
}  // namespace controls

namespace users {

// Dialogs and controls.
// Shown when the user's record did not take a change of the login (attempts, password, logged-in mark):
// the login goes no further.
inline constexpr const char* kUserNotStoredText = "No se han podido guardar los datos del usuario. El acceso no se ha completado.";
inline constexpr const char* kLoginDialog = "20041";
inline constexpr const char* kLoginDialogTouch = "20042";
inline constexpr const char* kLoginTitle = " Identificación de usuario";
inline constexpr int kLoginProduct = 200;
inline constexpr int kLoginUsers = 100;
inline constexpr int kLoginPassword = 120;
inline constexpr int kLoginForgotten = 130;
inline constexpr int kLoginAccept = 500;
inline constexpr int kLoginCancel = 510;

inline constexpr const char* kPasswordDialog = "20217";
inline constexpr const char* kPasswordQuestionDialog = "20218";
inline constexpr const char* kPasswordDialogTouch = "20222";
inline constexpr const char* kPasswordQuestionDialogTouch = "20221";
inline constexpr int kPasswordCurrent = 90;
inline constexpr int kPasswordNew = 100;
inline constexpr int kPasswordConfirm = 110;
inline constexpr int kPasswordQuestion = 120;
inline constexpr int kPasswordAnswer = 130;

inline constexpr const char* kQuestionDialog = "20219";
inline constexpr const char* kForgottenDialogTouch = "20220";
inline constexpr const char* kDefineQuestionDialogTouch = "20223";
inline constexpr int kQuestionShown = 110;    // the question, when answering it
inline constexpr int kQuestionAnswer = 120;
inline constexpr int kQuestionEdit = 130;     // the question, when defining it
inline constexpr const char* kForgottenTitle = "¿Olvidó su contraseña?";
inline constexpr const char* kDefineQuestionTitle = "Definición pregunta control";

inline constexpr int kAccept = 550;
inline constexpr int kCancel = 551;
inline constexpr int kHelp = 540;

// LIDENTIFICA (lDialog, nTries, cVersionFile, -, lCreate, lTouch): the login.
//   1. the login state starts (login_state.h), touch mode from lTouch;
//   2. cVersionFile, when it exists, is opened exclusively and its first record remembered
//      (AQZVERSION, CFILEVER);
//   3. QZW_CREAUSUARIOS (lCreate) and COMPRUEBAFICHEROUSUARIOS();
//   4. Usuarios (and Config with LCONFIG()) of the start folder open as a view, shared, order 1;
//      .F. when the view does not open;
//   5. without the dialog the configuration row is loaded and the run goes on as the user "00"
//      without logging anybody in (nobody is marked active, so nobody is logged out at the end);
//   6. with it, the login dialog; afterwards "ACCESO" is logged on success, "INTENTOS" when nTries
//      or more attempts failed, else "CANCEL", for the user last tried;
//   7. the view closes; after a login through the dialog LHACERLOGOUT() is .T. and the printer-fault
//      notice runs.
bool LIDENTIFICA(bool lDialog = true, int nTries = 3, std::string_view cVersionFile = "version.dbf",
                 bool lCreate = false, bool lTouch = false);

// LCHECKIN (nFails, cTyped, oDialog, lCanCancel, lSupervisor, nMode): one attempt of the user on whom
// the login's users alias stands. nMode 1 is a login, 2 follows a right answer to the control
// question (the identity is proven; no current password is asked). nFails receives the attempt number
// of a wrong password (3 - attempts left).
bool LCHECKIN(int& nFails, std::string_view cTyped, controls::TWindow* oDialog, bool lCanCancel = true,
              bool lSupervisor = false, int nMode = 1);

// What DEFPASS answers: the new password and its confirmation as typed (20 characters), the question
// padded to 200 and the answer trimmed and padded to 200.
struct NewPassword {
  std::string password;
  std::string confirmation;
  std::string question;
  std::string answer;
};

// DEFPASS (oDialog, lWithQuestion, nMode, lCanCancel, cAlias, cTyped): the new-password dialog for the
// user on whom cAlias (default the login's users alias) stands; nullopt when cancelled. The current
// password (field 90, starting with cTyped) must equal the stored one unless none is stored, the
// control question was answered (question fields with nMode 2) or an administrator who is logged in
// changes it.
std::optional<NewPassword> DEFPASS(controls::TWindow* oDialog, bool lWithQuestion, int nMode = 1,
                                   bool lCanCancel = true, std::string_view cAlias = {}, std::string_view cTyped = {});

// FORGOTMYPWD (cQuestion, cCipheredAnswer): asks the control question until it is answered right or
// cancelled ("Operación cancelada"). A right answer marks the user on whom the login's users alias
// stands for a new password (CHGPASS .T., TRY 0). Every wrong answer is logged ("INCORRECTA").
bool FORGOTMYPWD(std::string_view cQuestion, std::string_view cCipheredAnswer);

// LPASSWORD (oGet): refreshes the password field; always .T.
bool LPASSWORD(controls::TGet* oGet);

// LISADMIN (cCode): the user (default the current one) belongs to the group "000".
bool LISADMIN(std::string_view cCode = {});

// What loads the user's colours after a login (the appearance layer); nothing by default.
void setUserColoursLoader(std::function<void()> loader);

void resetLogin();

}  // namespace users
