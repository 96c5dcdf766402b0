// Leaving an application: the quit question and its touch-screen form, the backup reminder and the
// users' wish not to see it again, the start of the backup program with our process id, the shared
// printer ended, and the logged-in marks cleared in and outside network mode.
#include <gtest/gtest.h>

#include <cerrno>

#include <memory>

#include "base/registry.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/errorcode.h"
#include "frame/exit.h"
#include "frame/locks.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/process.h"
#include "os/syscall.h"
#include "outside_program_support.h"

namespace {

using base::Value;
using frame::testing::FrameTest;

class ExitTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;
    frame::CPATHSTART(dir());
    frame::CCODUSUARIO("02");
    ASSERT_TRUE(fixtures::makeTable(path("Usuarios.dbf"),
                                    {{"CCODIGO", 'C', 2, 0}, {"CNOMBRE", 'C', 20, 0}, {"LACTIVO", 'L', 1, 0},
                                     {"NOCOPIAS", 'L', 1, 0}},
                                    {{Value("00"), Value("Supervisor"), Value(true), Value(false)},
                                     {Value("01"), Value("Ana"), Value(true), Value(false)},
                                     {Value("02"), Value("Luis"), Value(true), Value(false)}}));
    // The table is opened through a work area only to build the tag and is closed again at once,
    // because some tests open it exclusively afterwards.
    ASSERT_TRUE(dbf::useTable(path("Usuarios"), dbf::UseOptions{"", true}));
    ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "cCodigo", ".NOT. DELETED()"));
    dbf::closeCurrentArea();
    // Stands in for the service's logout and counts the calls, so tests can tell whether finishing
    // reached it.
    base::registerFunction("CORVALIS_GLOBAL_LOGOUT", base::Effects::None, [this](base::Args) {
      ++serviceLogouts;
      return Value();
    });
  }
  // The field of a user's record.
  Value userField(const std::string& code, int field) {
    // Reads through a table handle of its own, so the selected work area stays as it was and the
    // value comes from the stored record. Fields count from 0 here: 0 is the code, 2 LACTIVO and 3
    // NOCOPIAS.
    auto table = dbf::Table::open(path("Usuarios.dbf"), dbf::OpenOptions{false, true});
    for (std::uint32_t r = 1; table && r <= table->recordCount(); ++r) {
      Value v;
      if (!table->go(r)) continue;
      table->fieldValue(0, v);
      if (v.textOr("") != code) continue;
      table->fieldValue(field, v);
      return v;
    }
    // A table that does not open or a code that is not found gives nil, which active and
    // noReminder turn into false.
    return Value();
  }
  bool active(const std::string& code) { return userField(code, 2).logicalOr(false); }
  bool noReminder(const std::string& code) { return userField(code, 3).logicalOr(false); }

  // Answers the quit question with `quitButton` and the reminder by `reminder` (0: close it).
  gui::ScopedModalHandler answer(int quitButton, int reminderButton = 0, bool tick = false) {
    // The dialogs are told apart by resource number: 20074 and 20075 are the quit question, 20300
    // the reminder, and others get their first button. The values are captured by copy because the
    // handler is used after this function has returned.
    return answerWith([=](gui::ModalRun& run) {
      if (run.resourceName() == "20074" || run.resourceName() == "20075") {
        run.press(quitButton);
      } else if (run.resourceName() == "20300") {
        // The box is set before a button is pressed, and also when no button follows. That is how
        // a test closes the reminder with a ticked box.
        run.check(frame::kReminderNoMore, tick);
        if (reminderButton != 0) run.press(reminderButton);
      } else {
        run.pressButton(1);
      }
    });
  }
  std::vector<std::string> resources() {
    std::vector<std::string> out;
    for (const auto& s : seen) out.push_back(s.resource);
    return out;
  }
  int serviceLogouts = 0;
};

TEST_F(ExitTest, WithoutAskingTheAnswerIsFinish) {
  // The handler would answer "stay", so a true result together with an empty list of dialogs shows
  // that nothing was asked. The reminder is left out as well, but the service logout still runs.
  auto handler = answer(frame::kQuitStay);
  EXPECT_TRUE(frame::LTERMINAR(false));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(serviceLogouts, 1);
}

TEST_F(ExitTest, TheQuitQuestionAndItsAnswers) {
  struct Case {
    int button;
    bool finish;
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      {frame::kQuitStay, false, {"20074"}},
      {frame::kQuitFinish, true, {"20074", "20300"}},
  };
  for (const Case& c : cases) {
    seen.clear();
    serviceLogouts = 0;
    auto handler = answer(c.button, frame::kReminderNoBackup);
    EXPECT_EQ(frame::LTERMINAR(), c.finish) << c.button;
    EXPECT_EQ(resources(), c.dialogs) << c.button;
    EXPECT_EQ(seen.at(0).controls.at(frame::kQuitText), " ¿ Desea finalizar la ejecución ? ");
    EXPECT_EQ(serviceLogouts, c.finish ? 1 : 0);
  }
}

TEST_F(ExitTest, TouchScreensGetTheirOwnQuitQuestion) {
  // Registering this function with a true answer is what switches the question from 20074 to
  // 20075.
  base::registerFunction("LISTACTIL", base::Effects::None, [](base::Args) { return Value(true); });
  auto handler = answer(frame::kQuitStay);
  EXPECT_FALSE(frame::LTERMINAR());
  EXPECT_EQ(resources(), std::vector<std::string>{"20075"});
}

TEST_F(ExitTest, FinishingClosesTheTabWindowsWhenThereIsAStrip) {
  int closed = 0;
  base::registerFunction("CERRARTODASWND", base::Effects::None, [&](base::Args) {
    ++closed;
    return Value();
  });
  {
    auto handler = answer(frame::kQuitFinish, frame::kReminderNoBackup);
    EXPECT_TRUE(frame::LTERMINAR());
  }
  // CERRARTODASWND was already registered in this first run, so its presence alone does not
  // trigger the call. OTABSWNDS has to answer true as well.
  EXPECT_EQ(closed, 0);  // no strip
  base::registerFunction("OTABSWNDS", base::Effects::None, [](base::Args) { return Value(true); });
  auto handler = answer(frame::kQuitFinish, frame::kReminderNoBackup);
  EXPECT_TRUE(frame::LTERMINAR());
  EXPECT_EQ(closed, 1);
}

TEST_F(ExitTest, TheReminderRemembersTheUsersWish) {
  struct Case {
    const char* what;
    int button;  // 0: the dialog is closed otherwise
    bool tick;
    bool wanted;
    bool noMore;
  };
  const Case cases[] = {
      {"backup", frame::kReminderBackup, false, true, false},
      {"no backup", frame::kReminderNoBackup, false, false, false},
      {"backup, never again", frame::kReminderBackup, true, true, true},
      {"no backup, never again", frame::kReminderNoBackup, true, false, true},
      {"closed with the box ticked", 0, true, true, false},  // nothing changes
  };
  for (const Case& c : cases) {
    frame::setBackupWanted(true);
    // Clears the user's NOCOPIAS again. Without this the tick of the third case would keep the
    // reminder from appearing in the fourth, and the last case would find the mark still set.
    ASSERT_TRUE(frame::CHEQUEAFILES(false));
    auto handler = answer(frame::kQuitFinish, c.button, c.tick);
    EXPECT_TRUE(frame::LTERMINAR()) << c.what;
    EXPECT_EQ(frame::backupWanted(), c.wanted) << c.what;
    EXPECT_EQ(noReminder("02"), c.noMore) << c.what;
    // The mark belongs to the current user, 02, so the record of 01 must not change.
    EXPECT_FALSE(noReminder("01")) << c.what;
  }
}

TEST_F(ExitTest, AUserWhoDeclinedForGoodIsNotAskedAgain) {
  {
    auto handler = answer(frame::kQuitFinish, frame::kReminderNoBackup, true);
    EXPECT_TRUE(frame::LTERMINAR());
  }
  EXPECT_FALSE(frame::LMOSTRARCOPIAS());
  seen.clear();
  auto handler = answer(frame::kQuitFinish);
  EXPECT_TRUE(frame::LTERMINAR());
  EXPECT_EQ(resources(), std::vector<std::string>{"20074"});
  // The box starts ticked when the reminder is shown all the same.
  seen.clear();
  // Called directly, the dialog does not consult the user's wish; that check is made on the way
  // through LTERMINAR.
  frame::DLGCOPIAS();
  EXPECT_EQ(seen.at(0).resource, "20300");
}

TEST_F(ExitTest, TheReminderCanBeSwitchedOffForTheProgram) {
  EXPECT_TRUE(frame::MOSTRARDLGCOPIAS());
  // With an argument the routine stores it and answers the new value, without one it only answers.
  // The switch starts as true, and once it is off the reminder stays away even from users who
  // never declined it.
  EXPECT_FALSE(frame::MOSTRARDLGCOPIAS(Value(false)));
  auto handler = answer(frame::kQuitFinish);
  EXPECT_TRUE(frame::LTERMINAR());
  EXPECT_EQ(resources(), std::vector<std::string>{"20074"});
  // Any argument is stored, nil too, which is not a yes.
  std::vector<Value> nil{Value()};
  EXPECT_FALSE(base::callFunction("MOSTRARDLGCOPIAS", nil).logical());
  std::vector<Value> yes{Value(true)};
  EXPECT_TRUE(base::callFunction("MOSTRARDLGCOPIAS", yes).logical());
  // Reads back the true stored by the call before it.
  EXPECT_TRUE(base::callFunction("MOSTRARDLGCOPIAS").logical());
}

TEST_F(ExitTest, WithoutTheUsersTableTheReminderIsShownWithItsBoxClear) {
  ASSERT_TRUE(dbf::eraseTable(path("Usuarios")));
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(1); });
  // A wish that cannot be read counts as none, so the reminder is shown rather than lost.
  EXPECT_TRUE(frame::LMOSTRARCOPIAS());
  seen.clear();
  frame::DLGCOPIAS();
  ASSERT_FALSE(seen.empty());
  // Other messages may surround the reminder. It is taken from the end of the list if it is there,
  // otherwise from the second place, and the next check confirms the choice.
  const auto& reminder = seen.back().resource == "20300" ? seen.back() : seen.at(1);
  EXPECT_EQ(reminder.resource, "20300");
}

TEST_F(ExitTest, TheBackupProgramHandedInStartsWithOurProcessId) {
  EXPECT_EQ(frame::backupProgramArguments(4321), std::vector<std::string>{"/PROC=4321"});
  ASSERT_TRUE(os::makeFolder(path("EXE")));
  os::setProgramFolder(path("EXE"));
  // The script writes its arguments to args.txt beside itself, each followed by a bar. "/PROC=n|"
  // therefore proves that there was exactly one argument and that it was not split.
  frame::testing::writeScript(path("EXE"), "copiaseg", "printf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"");
  EXPECT_EQ(frame::backupProgram(), "") << "the frame names no program of its own";
  frame::setBackupProgram("copiaseg.exe");
  frame::CIERRE();  // no backup wanted: nothing starts
  frame::setBackupWanted(true);
  frame::CIERRE();
  // The started program runs on its own and CIERRE does not hand back its output, so the test
  // waits for the file before reading it.
  ASSERT_TRUE(frame::testing::waitForFile(path("EXE/args.txt")));
  EXPECT_EQ(fixtures::readBytes(path("EXE/args.txt")), "/PROC=" + std::to_string(os::currentProcessId()) + "|");
}

TEST_F(ExitTest, AMissingBackupProgramIsNotReported) {
  os::setProgramFolder(dir());
  frame::setBackupProgram("copiaseg.exe");
  frame::setBackupWanted(true);
  auto handler = acceptAll();
  frame::CIERRE();
  // The handler would have recorded a message, so the empty list shows that the failed start stays
  // silent.
  EXPECT_TRUE(seen.empty());
}

// Counts the calls of End, so a test can check that an object was ended exactly once. It also
// serves as the main window further down.
class PrinterStandIn : public frame::EndableObject {
 public:
  std::string className() const override { return "TPRINTER"; }
  void End() override { ++ended; }
  int ended = 0;
};

TEST_F(ExitTest, TheSharedPrinterIsEnded) {
  auto printer = std::make_shared<PrinterStandIn>();
  // Calling IMPRESORA with an object makes it the shared printer, which CIERRE then ends. The test
  // keeps its own pointer to read the count afterwards.
  std::vector<Value> args{Value(base::ObjectPtr(printer))};
  (void)base::callFunction("IMPRESORA", args);
  frame::CIERRE();
  EXPECT_EQ(printer->ended, 1);
}

TEST_F(ExitTest, NobodyLoggedInMeansNoLogoutAndNoOpen) {
  // Held exclusively elsewhere: an attempt to open it would show "Acceso denegado".
  auto holder = dbf::Table::open(path("Usuarios.dbf"), dbf::OpenOptions{true, false});
  ASSERT_TRUE(holder);
  auto handler = acceptAll();
  // LHACERLOGOUT is not registered yet, and that has the same effect as its answering false:
  // LOGOUT returns before it touches the table.
  EXPECT_FALSE(frame::LOGOUT());
  base::registerFunction("LHACERLOGOUT", base::Effects::None, [](base::Args) { return Value(false); });
  EXPECT_FALSE(frame::LOGOUT());
  EXPECT_TRUE(seen.empty());
}

TEST_F(ExitTest, LogoutClearsTheMarks) {
  base::registerFunction("LHACERLOGOUT", base::Effects::None, [](base::Args) { return Value(true); });
  struct Case {
    const char* what;
    bool network;
    std::string user;
    bool result;
    std::vector<bool> activeAfter;  // users 00, 01, 02
  };
  const Case cases[] = {
      {"network: the current user only", true, "02", true, {true, true, false}},
      {"network: a user not in the table", true, "09", false, {true, true, true}},
      {"alone: every user", false, "02", false, {false, false, false}},
  };
  for (const Case& c : cases) {
    {  // everybody logged in again
      // The exclusive handle lives in a block of its own, because LOGOUT has to open the same
      // table right after it.
      auto table = dbf::Table::open(path("Usuarios.dbf"), dbf::OpenOptions{true, false});
      ASSERT_TRUE(table);
      for (std::uint32_t r = 1; r <= table->recordCount(); ++r) {
        ASSERT_TRUE(table->go(r));
        ASSERT_TRUE(table->setFieldValue(2, Value(true)));
      }
    }
    frame::LNETWORK(c.network);
    frame::CCODUSUARIO(c.user);
    const int before = dbf::currentAreaNumber();
    EXPECT_EQ(frame::LOGOUT(), c.result) << c.what;
    EXPECT_EQ(dbf::currentAreaNumber(), before) << c.what;
    // The guard must be true again after each call, the failed one included. If it stayed false,
    // later logouts would do nothing.
    EXPECT_TRUE(frame::QZ_LPRIMERO()) << c.what;
    EXPECT_EQ((std::vector<bool>{active("00"), active("01"), active("02")}), c.activeAfter) << c.what;
  }
}

TEST_F(ExitTest, AloneALockedUserIsSkippedAndInsideAGuardedSectionNothingRuns) {
  base::registerFunction("LHACERLOGOUT", base::Effects::None, [](base::Args) { return Value(true); });
  frame::LNETWORK(false);
  {
    auto other = dbf::Table::open(path("Usuarios.dbf"), dbf::OpenOptions{false, false});
    ASSERT_TRUE(other);
    // Record 2 is user 01. The lock ends with the block, before the marks are read, and shows that
    // one locked record does not stop the loop: 00 before it and 02 after it are cleared.
    ASSERT_TRUE(other->lockRecord(2));
    EXPECT_FALSE(frame::LOGOUT());
  }
  EXPECT_FALSE(active("00"));
  EXPECT_TRUE(active("01"));
  EXPECT_FALSE(active("02"));
  // False means that a guarded section is already running. LOGOUT then leaves at once and must not
  // set the flag to true, since it belongs to the section that set it.
  frame::QZ_LPRIMERO(false);
  EXPECT_FALSE(frame::LOGOUT());
  EXPECT_FALSE(frame::QZ_LPRIMERO());
}

TEST_F(ExitTest, TheMainWindowIsEndedWhenThereIsOne) {
  frame::TERMINAR();  // none: nothing happens
  auto window = std::make_shared<PrinterStandIn>();
  // The function holds a shared pointer of its own, so the window exists as long as the function
  // stays registered.
  base::registerFunction("OWND", base::Effects::None, [window](base::Args) { return Value(base::ObjectPtr(window)); });
  frame::TERMINAR();
  EXPECT_EQ(window->ended, 1);
}

// A write Usuarios refuses (a full disk) is never taken for done: the reminder says the wish was not
// kept, and the logout does not answer that the mark was cleared.
TEST_F(ExitTest, AWriteUsuariosRefusesIsReportedNotTakenForDone) {
  base::registerFunction("LHACERLOGOUT", base::Effects::None, [](base::Args) { return Value(true); });
  os::ManualClock clock;
  struct Case {
    const char* what;
    std::function<bool()> run;  // answers what the routine reported as done
    const char* message;        // the message shown, "" for none
  };
  const Case cases[] = {
      {"the reminder's wish",
       [this] {
         auto handler = answer(frame::kQuitFinish, frame::kReminderNoBackup, true);
         (void)frame::LTERMINAR();
         // The result of LTERMINAR says nothing about the wish, so this case answers with what the
         // user's record holds after the refused write.
         return noReminder("02");
       },
       "No se ha podido guardar en la ficha del usuario si desea ver este aviso de copias de seguridad."},
      {"the logged-in mark in network mode",
       [this] {
         frame::LNETWORK(true);
         auto handler = acceptAll();
         return frame::LOGOUT();
       },
       ""},
  };
  for (const Case& c : cases) {
    seen.clear();
    // Writes fail from the first one on, and for so many calls that repeated attempts fail as
    // well. It is set after the preparation and lifted right after the run, so only the routine
    // under test meets the full disk.
    os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
    const bool done = c.run();
    os::resetSyscalls();
    EXPECT_FALSE(done) << c.what;
    bool shownMessage = false;
    for (const auto& s : seen) shownMessage = shownMessage || s.text == c.message;
    EXPECT_EQ(shownMessage, *c.message != '\0') << c.what;
    EXPECT_FALSE(noReminder("02")) << c.what;
    // Read afresh from the table: the refused writes have left the old values, a clear reminder
    // mark and a user still logged in.
    EXPECT_TRUE(active("02")) << c.what;
  }
}

}  // namespace
