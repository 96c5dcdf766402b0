// Leaving an application: the quit question, the backup reminder, the logged-in mark of the users
// table, and the start of the backup program once the main window has closed.
//
// Routines of layers above the frame are called by name, so a program that does not carry them goes
// on: LHACERLOGOUT (the login; nil: nobody logged in), OTABSWNDS and CERRARTODASWND (the tab strip;
// nil: none), CORVALIS_GLOBAL_LOGOUT (the online company-information service; nothing to log out of).
//
// Usuarios.dbf fields read here: CCODIGO (order 1), LACTIVO (logged in), NOCOPIAS (no reminder).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace frame {

// Dialog numbers and controls.
inline constexpr std::string_view kQuitDialog = "20074";
inline constexpr std::string_view kQuitDialogTouch = "20075";
inline constexpr int kQuitLogo = 600;
inline constexpr int kQuitText = 90;
inline constexpr int kQuitFinish = 552;
inline constexpr int kQuitStay = 553;
inline constexpr std::string_view kReminderDialog = "20300";
inline constexpr int kReminderNoMore = 102;
inline constexpr int kReminderBackup = 550;
inline constexpr int kReminderNoBackup = 560;

inline constexpr const char* kQuitQuestion = " ¿ Desea finalizar la ejecución ? ";

// An object the end of the run closes (the shared printer IMPRESORA keeps derives from it).
class EndableObject : public base::Object {
 public:
  virtual void End() = 0;
};

// LTERMINAR(lAsk): whether the application should finish. Asking shows the quit question; on finish
// the tab strip's windows close and, when LMOSTRARCOPIAS() and MOSTRARDLGCOPIAS(), the backup reminder
// runs. Finishing (asked or not) logs out of the online company-information service.
bool LTERMINAR(bool lAsk = true);

// TERMINAR(): ends the main window (the hook OWND); nothing without one.
void TERMINAR();

// CIERRE(): ends the shared printer (hook IMPRESORA) when there is one; when a backup was asked for,
// starts the backup program "<name> /PROC=<our process id>" from the program folder without waiting.
// A missing backup program is not reported; without a name handed in nothing is started.
void CIERRE();

// The name of the backup program CIERRE starts, a Windows program name ("name.exe") standing for a
// program of the installation. The frame serves several programs and names none of them: the
// program whose run ends in CIERRE hands the name in after the frame's registration, which, like
// resetExitState, leaves none.
void setBackupProgram(std::string_view name);
const std::string& backupProgram();

// The argument vector CIERRE starts the backup program with.
std::vector<std::string> backupProgramArguments(int processId);

// LOGOUT(): clears the logged-in mark (see the definition); .T. only when the current user's mark was
// cleared in network mode.
bool LOGOUT();

// DLGCOPIAS(): the backup reminder: "make a backup" and "no backup" set or clear the backup wish and
// write the box "do not show again" into the user's NOCOPIAS; closing it otherwise changes nothing.
void DLGCOPIAS();

// LMOSTRARCOPIAS(): .T. unless the current user's NOCOPIAS is .T. (.T. when Usuarios cannot be read).
bool LMOSTRARCOPIAS();

// MOSTRARDLGCOPIAS(): the reminder enabled for this program (starts .T.); an argument, even nil, is
// stored (nil reads as .F.).
bool MOSTRARDLGCOPIAS();
bool MOSTRARDLGCOPIAS(const base::Value& lShow);

// CHEQUEAFILES(lNoReminder): NOCOPIAS := lNoReminder in the current user's record, under its lock.
// False when it was not stored (the lock refused, a write the table refused); the reminder then tells
// the user with kReminderNotStoredText. Without Usuarios or the user's record there is nothing to keep.
[[nodiscard]] bool CHEQUEAFILES(bool lNoReminder);
inline constexpr const char* kReminderNotStoredText =
    "No se ha podido guardar en la ficha del usuario si desea ver este aviso de copias de seguridad.";

// The backup wish the reminder leaves (starts .F.).
bool backupWanted();
void setBackupWanted(bool wanted);

// Both module flags back to their start, and no backup program (tests, the frame's registration).
void resetExitState();

}  // namespace frame
