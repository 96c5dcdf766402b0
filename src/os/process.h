// Starting other programs and waiting for them, with the window kit's pending events kept running.
//
// Programs are started with argument vectors, never through a shell: a path or a password is one
// argument whatever characters it holds. Arguments are passed as the bytes they are (the system's
// Windows-1252 text; the programs started are ours and read it as such). Exit code -1 of a program is
// 255 here; a program ended by a signal answers 128 + the signal's number, as shells report it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

struct ProgramRun {
  int pid = 0;                    // process id of the program started
  std::optional<int> exitCode;    // its exit code, when the start waited for it
};

// Starts a program: a name without a folder ("upgrade2012.exe") is found by findProgram(); only a
// name without ".exe" that is not there is looked for on the PATH ("xdg-open"). A name with a folder
// is mapped by hostPath (and tried without ".exe" when it is not there).
// workingDir (a Windows path, empty = ours) is the program's current folder. With wait the call
// returns once the program ended, running pending events meanwhile (waitForProcess). nullopt (error
// left: 2 program not found, 5 not executable, 3 working folder missing) when it could not start.
// standardInput, when given, is what the program reads on its standard input (then its end): the
// bytes sit in an anonymous in-memory file that only the child inherits, so a secret handed over this
// way appears neither in the process list nor on disk. Without it the child shares ours.
[[nodiscard]] std::optional<ProgramRun> startProgram(std::string_view program,
                                                     const std::vector<std::string>& args, bool wait,
                                                     std::string_view workingDir = {},
                                                     std::optional<std::string_view> standardInput = std::nullopt);

// A program started held at its door: it loads and sets itself up (the system's libraries, the window
// kit) while its starter finishes what must be done before it may run, then runs once let go. A held
// program that is dropped instead (the object destroyed without letGo, its starter ended by a
// failure) is told so and ends having done nothing.
class HeldProgram {
 public:
  HeldProgram(HeldProgram&& other) noexcept;
  HeldProgram& operator=(HeldProgram&& other) noexcept;
  HeldProgram(const HeldProgram&) = delete;
  HeldProgram& operator=(const HeldProgram&) = delete;
  ~HeldProgram();

  int pid() const { return pid_; }
  // Lets the program run; false (error left) when it can no longer be told (it ended meanwhile).
  // Its end is waited for as any program's (waitForProcess).
  [[nodiscard]] bool letGo();

 private:
  friend std::optional<HeldProgram> startProgramHeld(std::string_view, const std::vector<std::string>&,
                                                     std::string_view);
  HeldProgram() = default;
  void drop();
  int pid_ = 0;
  int line_ = -1;  // our end of the line the program waits on
};

// Starts a program as startProgram does (found the same way; nullopt with the same errors), held
// until letGo. Only a program that calls waitToBeLetGo before it starts its work may be started so.
[[nodiscard]] std::optional<HeldProgram> startProgramHeld(std::string_view program,
                                                          const std::vector<std::string>& args,
                                                          std::string_view workingDir = {});

// The program's side: in a program started held, waits until its starter lets it go and answers true,
// or false when the starter dropped it (the program then ends without doing its work). In a program
// started otherwise it answers true at once.
[[nodiscard]] bool waitToBeLetGo();

// Runs a program found as startProgram finds it and answers what it wrote on its standard output,
// once it has ended with exit code 0 within timeoutMs. nullopt when it could not start (error left),
// ended with another code or by a signal, or ran out of time (then it is killed). Its standard input
// and error are ours. Pending events run while it works, as with waitForProcess.
[[nodiscard]] std::optional<std::string> readProgramOutput(std::string_view program,
                                                           const std::vector<std::string>& args,
                                                           std::int64_t timeoutMs);

// The host path of an outside program beside ours (rule in outside_names.h), or nullopt.
[[nodiscard]] std::optional<std::string> findProgram(std::string_view windowsName);

int currentProcessId();

// True while the process exists. A child of ours that ended is collected here, and its exit code
// kept for waitForProcess. (A program started without waiting stays in the process table as a zombie
// until one of these two collects it.)
bool isProcessRunning(int pid);

// Waits up to timeoutMs (negative: without limit) for a process to end, polling, and running pending
// events between polls; the clock of clock.h measures the time and sleeps, so a test clock makes
// this instant. Answers the exit code, -1 for a process that is not our child (its code is not ours
// to read), or nullopt when the time ran out.
[[nodiscard]] std::optional<int> waitForProcess(int pid, std::int64_t timeoutMs);

// The hook that lets pending events of the window kit run (the GUI layer installs one; none by
// default). runPendingEvents() calls it, if any, on the thread that installed it only: elsewhere it
// does nothing, so a helper thread may wait for a child of its own.
void setPendingEventsHook(std::function<void()> hook);
void runPendingEvents();
// For a loop that calls it for every record: runs pending events (and so repaints a meter) only when
// kEventsPaceMs have passed on the clock of clock.h since they last ran through it, so a long loop
// spends its time on its work, not on drawing. A loop calls runPendingEvents() once at its end, so
// the meter's final state is shown.
constexpr std::int64_t kEventsPaceMs = 40;
void runPendingEventsPaced();

}  // namespace os
