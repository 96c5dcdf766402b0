// The main module of vaultcopy: the command line, the wait for the application that started it, the
// product detection, the framework start-up and login, the backup and restore dialog, the end-of-run
// logout and the result file.
//
//   vaultcopy [/PROC=<process id>] [<result file>] [/SILENCE] [/OUT=<folder>]
//
// Exit codes: 1 the run succeeded, -1 (255 here) it did not, 0 the starting application did not end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

inline constexpr int kExitSucceeded = 1;
inline constexpr int kExitFailed = -1;
inline constexpr int kExitNotStarted = 0;

inline constexpr const char* kStarterStillRunningText = "No se pudo completar la acción. Inténtelo de nuevo";
inline constexpr const char* kDialogTitle = "Copias de seguridad ";
inline constexpr std::int64_t kStarterWaitMs = 30'000;

// What the command line says.
struct CommandLine {
  bool waitsForStarter = false;  // the first argument is "/PROC=<id>"
  int starterId = 0;             // its process id (0 when not a number)
  std::string resultFile;        // the first argument when it is no switch (system form); "" for none
  bool unattended = false;       // "/SILENCE", any case
  std::string folder;            // "/OUT=<folder>", any case, in the system's form
};
CommandLine readCommandLine(const std::vector<std::string>& args);

// Step 2: waits up to 30 s (through the clock) for the starting application to end; false (and the
// alert shown) when it was not seen to end.
bool waitForStarter(int processId);

// The whole run; answers the exit code.
int vaultcopyMain(const std::vector<std::string>& args);

// LOGOUT(): clears the logged-in mark this run left in the data folder's Usuarios; false only when a
// mark could not be stored cleared.
bool LOGOUT();

// SALIR(code): ends the process at once with that code.
[[noreturn]] void SALIR(int code);

// Whether this run logged a user in through the dialog (the logout clears only that mark).
void setLoggedInByDialog(bool on);

void resetProgramState();

}  // namespace backup
