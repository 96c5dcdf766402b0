// The access log IncAcc.dbf of the start folder: one record per login event (who, where, when, why),
// the first-access marker of each user and the start-up-pending flag it raises.
//
// IncAcc.dbf: CODIGO C2 (user code), NOMBRE C30 (user name), USERNAME C100 (the system user),
// MACHNAME C100 (the computer), HORA C8 ("hh:mm:ss"), FECHA D, MOTIVO C100 (reason), FLAG N1
// (1 access, 2 refused, 3 cancelled, 4 first-access marker), CCODEMP C3 (the user's last company).
// Tags "INC_FECHA" on "DToS( FECHA )" and "INC_CODIGO" on "CODIGO", both ".NOT. DELETED()".
// No password or answer is ever written here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/dbfheader.h"

namespace users {

const std::vector<dbf::FieldSpec>& incAccStructure();

// The reason text and flag of an event key ("ACCESO", "INTENTOS", "CANCEL", "DISABLE", "INCORRECTA",
// "CADUCA"); "INTENTOS" with an attempt number names it. nullopt for a key that is none of them.
struct LogReason {
  std::string motivo;
  int flag = 0;
};
std::optional<LogReason> logReason(std::string_view cKey, std::optional<int> nAttempt);

inline constexpr const char* kFirstAccessMarker = "PUESTAENMARCHA";

// LCHECKINCACCTABLES(): creates IncAcc and its tags when missing; a log of another structure is
// rebuilt in the log's structure keeping its records (the values of the fields both structures have;
// the old table stays as "incacc<n>.bak"); an index file without both tags is built again. False
// when the log cannot be made right (another process holds it, a write is refused).
bool LCHECKINCACCTABLES();

// What is reported when an event could not be logged, and where: a line of Error.log (ANOTAERRORLOG,
// when the program has the error handler's layer), else of stderr.
std::string accessNotLoggedText(std::string_view cCode, std::string_view cKey);
void reportAccessNotLogged(std::string_view cText);

// REGINCACCESO (cCode, cName, cKey, nAttempt): appends the event record. A successful access
// ("ACCESO") of a user who has no first-access marker yet writes the marker first and raises the
// start-up-pending flag; other events never write a marker. False when the event was not stored (an
// unknown key, a log that does not open, a record the log refused); a marker the log refused raises
// no flag and the event is not written after it. An event not stored is reported
// (reportAccessNotLogged), never dropped.
bool REGINCACCESO(std::string_view cCode, std::string_view cName, std::string_view cKey,
                  std::optional<int> nAttempt = std::nullopt);

// ALASTLOGINUSER(): {code, name} (trimmed) of the newest successful access (FLAG 1) from this
// computer, in record order from the end; {"00", "Supervisor"} when there is none.
struct LastLogin {
  std::string code;
  std::string name;
};
LastLogin ALASTLOGINUSER();

// The start-up-pending flag: ACTIVADAPUESTAENMARCHA() reads it, DESACTIVAPUESTAENMARCHA() clears it.
bool ACTIVADAPUESTAENMARCHA();
void DESACTIVAPUESTAENMARCHA();

void resetAccessLog();

}  // namespace users
