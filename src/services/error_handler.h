// The error handler every program ends in, and the error report Error.log.
//
// Every program's main function runs its body through runGuarded():
//
//   int main(int argc, char** argv) {
//     return services::runGuarded([&] { return upgrade2011Main(argc, argv); });
//   }
//
// runGuarded installs the handler (ERRORSYS) and runs the body. A run-time error (base::RuntimeError)
// or any other C++ exception that leaves the body ends in the report: Error.log is written, the error
// dialog offers to mail it, and runGuarded answers exit code 1. An exception that escapes elsewhere
// (a destructor, a callback of the window kit) reaches the same report through std::terminate and
// the process ends with exit code 1, never with abort() and its core dump.
//
// Errors the system goes on from never reach runGuarded: failed opens, creates and append locks are
// decided where they happen (frame/errorcode.h), a division by zero yields 0 in the expression
// language. ERRORDIALOG applies the same decision to an error record handed to it.
//
// Error.log has one absolute place, errorLogPath(): the folder of the user's state files
// ($XDG_STATE_HOME/zarnsuite, else ~/.local/state/zarnsuite), which the user can always write,
// whatever folder is current and wherever the program is installed. The report, the viewer of the
// last report and the mail attachment all use that one path.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/value.h"
#include "os/clock.h"
#include "services/call_stack.h"

namespace services {

// ---- The error record ---------------------------------------------------------------------------

struct ErrorRecord {
  int genCode = 0;             // general code (base::GenCode)
  int osCode = 0;              // operating-system code, 0 when none
  int engineError = 0;         // the table engine's last error number for this error, 0 when none
  base::Value subSystem;       // text, or anything else when unknown
  base::Value subCode;         // number, or anything else when unknown
  base::Value description;     // text when there is one
  std::string operation;
  std::string fileName;
  int severity = 2;            // 0 whatever, 1 warning, 2 error, 3 catastrophic
  std::optional<std::vector<base::Value>> args;  // nullopt: the error carries no argument array
  bool canDefault = false;
  bool canRetry = false;
};

// The record of a run-time error as the runtime hands it over (severity 2).
ErrorRecord errorRecordOf(const base::RuntimeError& e);

// ---- The handler ----------------------------------------------------------------------------------

// ERRORSYS: installs the handler (the std::terminate handler of the process included). Once is enough.
void ERRORSYS();

// ERRORDIALOG: decides an error. Answers .F. for an absorbed open, create or append-lock failure
// (network-error flag and open-error code set as frame/errorcode.h says), 0 for a division by zero;
// any other error is reported (reportFatalError) and the program ends with exit code 1.
base::Value ERRORDIALOG(ErrorRecord& e);
// What ends the program after a fatal error in ERRORDIALOG; tests put a function that records the
// code (ERRORDIALOG then answers nil). None: std::exit.
void setProgramEndForTests(std::function<void(int)> end);

// The report and the dialog of a fatal error, without ending the program (runGuarded answers 1
// afterwards; ERRORDIALOG exits).
void reportFatalError(const ErrorRecord& e);

// Runs a program's main body under the handler (see above): its exit code, or 1 after a fatal error.
int runGuarded(const std::function<int()>& mainBody);

// ERRORMESSAGE: the one-line description of an error.
std::string ERRORMESSAGE(const ErrorRecord& e);

// CGETINFO: a value as the report prints it: a text in double quotes, an object as "Clase: " and its
// class, an array as "Longitud: " and its length in four positions, anything else as its text.
std::string CGETINFO(const base::Value& value);

// ---- The report ----------------------------------------------------------------------------------

// What the report says about the running program and the machine, gathered once per report.
struct ErrorReportFacts {
  std::string programPath;        // full path of the running program file
  std::int64_t programSize = 0;
  base::Date programDate;
  int handleCount = 0;            // the files a process may hold open (the soft limit)
  os::LocalDateTime now;
  std::string cpuType;            // the machine type ("x86_64")
  std::uint64_t physicalMemory = 0;
  int versionMajor = 0, versionMinor = 0, versionBuild = 0, versionPlatform = 0;
  std::vector<std::string> windowCaptions;  // distinct captions of the top-level windows
  std::int64_t memoryInUse = 0;
  std::int64_t memoryPeak = 0;
};
// The facts of this process now (program file, clock of os/clock.h, kernel, memory, windows).
ErrorReportFacts currentReportFacts();

// The whole text of Error.log for an error, its call stack (innermost first) and the facts; the work
// areas are read as they stand. Windows-1252, lines ended by CR LF.
std::string errorReportText(const ErrorRecord& e, const std::vector<CallFrame>& stack, const ErrorReportFacts& facts);

// The call-stack lines of the report (" Llamado desde NAME(LINE)"), at most 72.
std::vector<std::string> callStackLines(const std::vector<CallFrame>& stack);

// Where Error.log is written and read (see above), as a Windows text; tests move it.
std::string errorLogPath();
void setErrorLogFolder(std::string winFolder);
// ANOTAERRORLOG(): adds one line (date, time and the text) to the end of Error.log for a fault the
// program goes on from, which must not pass unnoticed (an access that could not be logged). False
// when the file could not be written.
bool ANOTAERRORLOG(std::string_view cText);

// ---- The dialogs ------------------------------------------------------------------------------

// INFOERRNEW: the error dialog. Its controls: the description label, the label "Para ver los datos
// que contiene este informe de errores" with the link "haga click" (TSayRef) that opens the viewer,
// and the buttons "Enviar por correo electrónico" (1) and "No enviar" (2). Closed without sending,
// a message box tells "Operación cancelada".
void INFOERRNEW(const ErrorRecord& e, const std::vector<std::string>& stackLines);

// MOSTRARULTIMOERROR: the last report (its first 15000 characters, trimmed) in a read-only box.
void MOSTRARULTIMOERROR();

// Whether the Shift key is down as the error dialog is prepared; tests replace the probe.
void setShiftKeyProbe(std::function<bool()> probe);

// ---- The module's other routines ----------------------------------------------------------------

// GETSECUREPATH: the folder of the running program file, with its trailing backslash.
std::string GETSECUREPATH();
// SHOWDATOSEMAIL: the dialog "Datos de envío"; {to, subject, body} after "&Enviar", else {} after
// the message "Operación cancelada".
base::Value SHOWDATOSEMAIL(const base::Value& cTo = {}, const base::Value& cSubject = {}, const base::Value& cBody = {});
// EMAILVALIDO: "" is valid; otherwise it must hold "@" and "." (else a warning and .F.).
bool EMAILVALIDO(std::string_view cAddress);
// NOTIFICACION: what a report will tell, each ";" on a line of its own.
void NOTIFICACION(std::string_view cText);
// GETTASKS2: the distinct captions of the program's top-level windows.
std::vector<std::string> GETTASKS2();
// INFOVERSION: the report section "Información sobre la versión." with one line per field of the
// version table's first record (AQZVERSION of the users layer): " Field: value", the field's name
// with its first letter in capitals. Only the title when no version is known.
std::string INFOVERSION();
// LOGEND: sets the module's flag (nothing reads it).
void LOGEND();
bool logEndFlag();
// CUENTAINFORMESERROR: the support address for error reports of the running product.
std::string CUENTAINFORMESERROR();
// CREATEGUID: a new GUID, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in upper-case hexadecimal.
std::string CREATEGUID();
// E / D: the reversible scrambler (character i shifted by key character i, wrapping within 0..255).
std::string E(std::string_view cText);
std::string D(std::string_view cText);
// The scrambler's key (267 characters); an empty key given puts the built-in one back.
std::string scramblerKey();
void setScramblerKey(std::string key);

// Back to a clean module (tests): log folder, Shift probe, flag, call stack.
void resetErrorHandler();

}  // namespace services
