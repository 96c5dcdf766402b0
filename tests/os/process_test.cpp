// Tests of starting programs: argument vectors kept whole, exit codes, working folders, finding the
// outside programs, and waiting with the test clock (no real waiting).
#include "os/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "os/clock.h"
#include "os/error.h"
#include "os/outside_names.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::readHostFile;
using testing::selfPath;

// The current folder and the arguments an echo child wrote, split at its NUL bytes.
std::vector<std::string> echoed(const std::string& file) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : readHostFile(file)) {
    if (c == '\0') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return parts;
}

class ProcessTest : public testing::OsTest {};

TEST_F(ProcessTest, ArgumentsArriveWholeWhateverTheyHold) {
  const std::string out = temp / "echo.out";
  const std::vector<std::string> args = {"--os-child-echo", out,   "two words", "\"quoted\"", "it's",
                                         "",                "a;b|c && d", "$HOME *", "Año \xF1"};
  const std::optional<ProgramRun> run = startProgram(selfPath(), args, true);
  ASSERT_TRUE(run);
  EXPECT_GT(run->pid, 0);
  EXPECT_EQ(run->exitCode, 0);
  const std::vector<std::string> parts = echoed(out);
  ASSERT_EQ(parts.size(), args.size() - 1);
  for (std::size_t i = 2; i < args.size(); ++i) EXPECT_EQ(parts[i - 1], args[i]);
}

// A secret handed to a child goes to its standard input, whole (NUL bytes and more than a pipe holds
// included), and into none of its arguments.
// A program started held loads while its starter finishes, runs once let go, and ends without
// doing its work when it is dropped instead; a program started the usual way is never held.
TEST_F(ProcessTest, AHeldProgramRunsOnlyOnceLetGo) {
  const std::string out = temp / "held.txt";
  std::optional<HeldProgram> held = startProgramHeld(selfPath(), {"--os-child-held", out});
  ASSERT_TRUE(held);
  EXPECT_FALSE(std::filesystem::exists(out));  // it waits (it would have written at once)
  EXPECT_TRUE(isProcessRunning(held->pid()));
  ASSERT_TRUE(held->letGo());
  EXPECT_EQ(waitForProcess(held->pid(), -1), 0);
  EXPECT_EQ(readHostFile(out), "suelto");

  std::optional<HeldProgram> dropped = startProgramHeld(selfPath(), {"--os-child-held", out});
  ASSERT_TRUE(dropped);
  const int pid = dropped->pid();
  dropped.reset();
  EXPECT_EQ(waitForProcess(pid, -1), 0);
  EXPECT_EQ(readHostFile(out), "retirado");

  ASSERT_TRUE(startProgram(selfPath(), {"--os-child-held", out}, true));
  EXPECT_EQ(readHostFile(out), "suelto");

  std::optional<HeldProgram> ended = startProgramHeld(selfPath(), {"--os-child-exit", "4"});
  ASSERT_TRUE(ended);
  EXPECT_EQ(waitForProcess(ended->pid(), -1), 4);
  EXPECT_FALSE(ended->letGo());  // it ended without waiting: no signal kills us for the letting go
  EXPECT_FALSE(startProgramHeld("NOEXISTE.EXE", {}));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(ProcessTest, StandardInputCarriesBytesTheArgumentsDoNot) {
  const std::string out = temp / "input.out";
  constexpr char kSecret[] = "clave\0 con \"comillas\" y \xF1";
  std::string secret(kSecret, sizeof kSecret - 1);
  secret += std::string(200000, 'x');
  const std::optional<ProgramRun> run =
      startProgram(selfPath(), {"--os-child-input", out}, true, {}, std::string_view(secret));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exitCode, 0);
  EXPECT_EQ(readHostFile(out), secret);

  // An empty input is an input: the child reads its end at once.
  ASSERT_TRUE(startProgram(selfPath(), {"--os-child-input", out}, true, {}, std::string_view()));
  EXPECT_EQ(readHostFile(out), "");
}

TEST_F(ProcessTest, TheWorkingFolderIsTheProgramsCurrentFolder) {
  testing::makeHostFolder(temp / "Trabajo");
  ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  const std::string out = temp / "echo.out";
  const std::optional<ProgramRun> run = startProgram(selfPath(), {"--os-child-echo", out}, true, "TRABAJO");
  ASSERT_TRUE(run);
  EXPECT_EQ(echoed(out).at(0), temp / "Trabajo");

  EXPECT_FALSE(startProgram(selfPath(), {}, true, "Falta"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProcessTest, ExitCodes) {
  struct Row {
    std::string program;
    std::vector<std::string> args;
    int code;
  };
  const Row rows[] = {
      {"/bin/true", {}, 0},
      {"/bin/false", {}, 1},
      {selfPath(), {"--os-child-exit", "3"}, 3},
      {selfPath(), {"--os-child-exit", "-1"}, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    const std::optional<ProgramRun> run = startProgram(row.program, row.args, true);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exitCode, row.code);
    EXPECT_FALSE(isProcessRunning(run->pid));
  }
}

TEST_F(ProcessTest, AMissingProgramDoesNotStart) {
  EXPECT_FALSE(startProgram(temp / "nada.exe", {}, true));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  setProgramFolder(temp.path());
  EXPECT_FALSE(startProgram("true.exe", {}, false)) << "a Windows program name is never looked for on the PATH";
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  const std::optional<ProgramRun> run = startProgram("true", {}, true);
  ASSERT_TRUE(run) << "other names are";
  EXPECT_EQ(run->exitCode, 0);
}

// A program's standard output comes back whole (more than a pipe holds too) only when it ended well
// in time; a failure, a missing program or one that does not end answers nothing.
TEST_F(ProcessTest, ReadingAProgramsOutput) {
  struct Row {
    std::string program;
    std::vector<std::string> args;
    std::optional<std::string> output;
  };
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "0123456789abcdef";
  const Row rows[] = {
      {selfPath(), {"--os-child-print", "InputSlot/Bandeja: *Auto Upper\n", "1"},
       "InputSlot/Bandeja: *Auto Upper\n"},
      {selfPath(), {"--os-child-print", "0123456789abcdef", "20000"}, big},
      {selfPath(), {"--os-child-print", "a medias", "1", "2"}, std::nullopt},
      {temp / "nada", {}, std::nullopt},
      {selfPath(), {"--os-child-sleep"}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.empty() ? row.program : row.args[0]);
    EXPECT_EQ(readProgramOutput(row.program, row.args, 1000), row.output);
  }
}

TEST_F(ProcessTest, OutsideProgramsAreFoundBesideOursByTheirWindowsNames) {
  ASSERT_EQ(::symlink("/bin/true", (temp / "Upgrade2012").c_str()), 0);
  testing::writeHostFile(temp / "notes", "not executable");
  ::chmod((temp / "notes").c_str(), 0644);
  setProgramFolder(temp.path());

  EXPECT_EQ(programFileName("upgrade2012.exe"), "upgrade2012");
  EXPECT_EQ(programFileName("C:\\QZ\\EXE\\VaultCopy.EXE"), "VaultCopy");
  EXPECT_EQ(programFileName("tool"), "tool");
  EXPECT_EQ(findProgram("upgrade2012.exe"), temp / "Upgrade2012");
  EXPECT_EQ(findProgram(temp.path() + "\\UPGRADE2012.EXE"), temp / "Upgrade2012");
  EXPECT_FALSE(findProgram("notes.exe")) << "only executable files";
  EXPECT_FALSE(findProgram("upgrade2011.exe"));

  const std::optional<ProgramRun> run = startProgram("Upgrade2012.exe", {"-x"}, true);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exitCode, 0);
}

TEST_F(ProcessTest, WaitingUsesTheClockAndRunsPendingEvents) {
  const std::optional<ProgramRun> run = startProgram(selfPath(), {"--os-child-sleep"}, false);
  ASSERT_TRUE(run);
  EXPECT_FALSE(run->exitCode);
  EXPECT_TRUE(isProcessRunning(run->pid));

  ManualClock clock;
  int events = 0;
  setPendingEventsHook([&] { ++events; });
  const std::int64_t start = clock.ticks();
  EXPECT_FALSE(waitForProcess(run->pid, 5000));
  EXPECT_GE(clock.ticks() - start, 5000);
  EXPECT_LE(clock.ticks() - start, 5050);
  EXPECT_GT(events, 0);
  EXPECT_EQ(events, clock.sleeps());

  ASSERT_EQ(::kill(run->pid, SIGKILL), 0);
  EXPECT_EQ(waitForProcess(run->pid, -1), 128 + SIGKILL);
  EXPECT_FALSE(isProcessRunning(run->pid));
}

// A loop that reports every record runs the pending events (and so draws) at a pace, not each time.
TEST_F(ProcessTest, PacedEventsRunAtMostOncePerPace) {
  int calls = 0;
  setPendingEventsHook([&] { ++calls; });
  ManualClock clock;
  clock.advance(1000);
  runPendingEventsPaced();
  EXPECT_EQ(calls, 1) << "the first call runs them";
  for (int i = 0; i < 10; ++i) runPendingEventsPaced();
  EXPECT_EQ(calls, 1) << "no time has passed";
  clock.advance(kEventsPaceMs - 1);
  runPendingEventsPaced();
  EXPECT_EQ(calls, 1);
  clock.advance(1);
  runPendingEventsPaced();
  EXPECT_EQ(calls, 2) << "a pace has passed";
  runPendingEvents();
  EXPECT_EQ(calls, 3) << "the unpaced call always runs them";
  setPendingEventsHook({});
}

// A helper thread may start a child and wait for it while the window thread goes on: the window kit's
// events never run on the helper thread, only on the thread that installed the hook.
TEST_F(ProcessTest, AHelperThreadWaitsWithoutRunningTheWindowEvents) {
  std::atomic<int> calls{0};
  setPendingEventsHook([&] { ++calls; });
  std::optional<int> code;
  std::thread helper([&] {
    runPendingEvents();
    const std::optional<ProgramRun> run = startProgram("sh", {"-c", "exit 3"}, true);
    if (run) code = run->exitCode;
  });
  helper.join();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(calls.load(), 0);
  runPendingEvents();
  EXPECT_EQ(calls.load(), 1) << "the installing thread still runs them";
  setPendingEventsHook({});
}

TEST_F(ProcessTest, OurOwnProcess) {
  EXPECT_EQ(currentProcessId(), static_cast<int>(::getpid()));
  EXPECT_TRUE(isProcessRunning(currentProcessId()));
  EXPECT_FALSE(isProcessRunning(0));
  int calls = 0;
  runPendingEvents();  // no hook: nothing happens
  setPendingEventsHook([&] { ++calls; });
  runPendingEvents();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace os
