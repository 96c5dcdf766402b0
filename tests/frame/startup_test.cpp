// The start-up: start-path defaulting, the options it sets, the handle budget, the update offer,
// the run-state accessors, the open-error code store and the handler's decision core, the debug mode,
// the product record and the 9-character cipher.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "base/date.h"
#include "base/error.h"
#include "base/registry.h"
#include "base/settings.h"
#include "base/text.h"
#include "dbf/table.h"
#include "dbf/workarea.h"
#include "frame/cipher.h"
#include "frame/company.h"
#include "frame/debug.h"
#include "frame/errorcode.h"
#include "frame/folders.h"
#include "frame/netuse.h"
#include "frame/productinfo.h"
#include "frame/startup.h"
#include "frame/startup_settings.h"
#include "frame/system_routines.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "frame_test_support.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/syscall.h"

namespace {

using base::Value;
using frame::testing::FrameTest;
using frame::testing::shown;

// Maps an absolute host path onto drive C: "/tmp/qz/EXE" becomes "C:\tmp\qz\EXE". The parameter is
// taken by value, so the slashes are changed in a private copy. A relative path would come out as
// "C:name", which means something else on Windows, so callers pass full paths.
std::string windowsText(std::string hostPath) {
  for (char& c : hostPath)
    if (c == '/') c = '\\';
  return "C:" + hostPath;
}

class StartupTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A fatal failure inside SetUp keeps the test body from running, so no test goes on with a
    // program folder that does not exist.
    ASSERT_TRUE(os::makeFolders(path("EXE")));
    os::setProgramFolder(path("EXE"));
  }
};

// ---- Start path ------------------------------------------------------------------------------

struct StartPathCase {
  // Two tables share this struct: for defaultStartPath this is the current directory, for ARRANQUE
  // it is the start path handed in.
  const char* current;
  const char* expected;
};

TEST(DefaultStartPath, KeepsTheDriveAndEndsInABackslash) {
  // A drive alone, with or without its backslash, gives ".\". A deeper folder keeps its text and
  // gains the final backslash: "C:\QZ" becomes "C:\QZ\". The last row shows that blanks and
  // accented letters pass through untouched.
  const StartPathCase cases[] = {
      {"C:\\", ".\\"},
      {"C:", ".\\"},
      {"D:\\", ".\\"},
      {"C:\\QZ", "C:\\QZ\\"},
      {"C:\\QZ\\EXE", "C:\\QZ\\EXE\\"},
      {"E:\\Datos\\Año 2011", "E:\\Datos\\Año 2011\\"},
  };
  for (const StartPathCase& c : cases) EXPECT_EQ(frame::defaultStartPath(c.current), c.expected) << c.current;
}

TEST_F(StartupTest, FromTheRootTheStartPathIsTheProgramFolder) {
  // An empty first argument makes ARRANQUE derive the start path from the current directory, so
  // that directory has to be chosen before the call.
  ASSERT_TRUE(os::setCurrentDirectory("/"));
  EXPECT_FALSE(frame::ARRANQUE("", false));
  EXPECT_EQ(frame::CPATHSTART(), ".\\");
  // Step 4 made the program folder current: ".\" now names it.
  EXPECT_EQ(os::hostPath("."), path("EXE"));
}

TEST_F(StartupTest, FromAMappedDriveRootTheStartPathIsRelative) {
  // The root of D is really a folder several levels deep on the host. The result is still ".\",
  // because the rule looks at the Windows path "D:\" and not at where the drive is mapped.
  os::setDrive('D', folder.path());
  ASSERT_TRUE(os::setCurrentDirectory("D:\\"));
  (void)frame::ARRANQUE("", false);
  EXPECT_EQ(frame::CPATHSTART(), ".\\");
}

TEST_F(StartupTest, FromTwoFoldersDownTheStartPathIsTheFullFolder) {
  ASSERT_TRUE(os::makeFolders(path("QZ/DBF")));
  ASSERT_TRUE(os::setCurrentDirectory(path("QZ/DBF")));
  (void)frame::ARRANQUE("", false);
  EXPECT_EQ(frame::CPATHSTART(), windowsText(path("QZ/DBF")) + "\\");
  // A relative start path would fail here: by now the current directory is EXE, so ".\" would
  // resolve there. The full path still leads to QZ/DBF.
  EXPECT_EQ(os::hostPath(frame::CPATHSTART()), path("QZ/DBF"));  // still the same folder after step 4
}

TEST_F(StartupTest, AGivenStartPathLosesOnlyADoubledFinalBackslash) {
  // In these literals two backslashes are one character, so the first row ends in a doubled
  // backslash and comes back with one. The last row shows the difference from a defaulted path: a
  // given path without a final backslash does not get one.
  const StartPathCase cases[] = {
      {"C:\\QZ\\DBF\\\\", "C:\\QZ\\DBF\\"},
      {"C:\\QZ\\DBF\\", "C:\\QZ\\DBF\\"},
      {"..\\DBF\\", "..\\DBF\\"},
      {"..\\DBF", "..\\DBF"},
  };
  for (const StartPathCase& c : cases) {
    (void)frame::ARRANQUE(c.current, false);
    EXPECT_EQ(frame::CPATHSTART(), c.expected) << c.current;
  }
}

// ---- Options and slots -----------------------------------------------------------------------

TEST_F(StartupTest, SetsTheTableAndDateOptions) {
  // The clock is set before ARRANQUE runs, since DSETDATE is expected to hold the date of the
  // start-up, 15 June 2024.
  os::ManualClock clock({2024, 6, 15, 10, 0, 0});
  (void)frame::ARRANQUE("", false);
  const base::Settings& s = base::settings();
  EXPECT_FALSE(s.confirm);
  EXPECT_EQ(s.dateFormat, "dd-mm-yy");
  EXPECT_TRUE(s.deleted);
  EXPECT_TRUE(s.escape);
  EXPECT_TRUE(s.exclusive);
  EXPECT_TRUE(s.intensity);
  EXPECT_FALSE(s.scoreboard);
  EXPECT_TRUE(s.wrap);
  EXPECT_EQ(s.epoch, 1920);
  // With an epoch of 1920 a two-digit year falls between 1920 and 2019, so 10 is read as 2010 and
  // 25 as 1925. The strings are also read day first: "01-07-10" is the first of July, not the
  // seventh of January.
  EXPECT_EQ(base::cToD("01-07-10"), base::makeDate(2010, 7, 1));
  EXPECT_EQ(base::cToD("01-07-25"), base::makeDate(1925, 7, 1));
  EXPECT_EQ(frame::DSETDATE(), base::makeDate(2024, 6, 15));
}

TEST_F(StartupTest, WithTheCenturyShownDatesHaveFourDigitYears) {
  // ARRANQUE picks the date format from this option, so it must be on before the call; with it off
  // the format is "dd-mm-yy".
  base::settings().century = true;
  (void)frame::ARRANQUE("", false);
  EXPECT_EQ(base::settings().dateFormat, "dd-mm-yyyy");
}

TEST_F(StartupTest, FillsTheStartupSlots) {
  // Both paths receive a value first, so finding them empty afterwards proves that ARRANQUE
  // cleared them and not merely that they were never set.
  frame::CPATHEXE("X");
  frame::CPATHINFORME("..\\INF\\");
  (void)frame::ARRANQUE("", false);
  EXPECT_TRUE(frame::LNETWORK());
  EXPECT_EQ(frame::CPATHEXE(), "");
  EXPECT_EQ(frame::CPATHINFORME(), "");
  EXPECT_EQ(frame::CPATHDBFDELEGACION(), "");
  EXPECT_FALSE(frame::CTITLE().has_value());
  ASSERT_TRUE(frame::OHAND());
  EXPECT_EQ(frame::OHAND()->cResName, "HAND");
  EXPECT_GT(frame::NHANDLERS(), 0);
  // Without the access step the destinations stay unset.
  EXPECT_FALSE(frame::LDEST_PANTALLA().has_value());
  frame::UPDATEPRINTINGOPTIONS();
  // Comparing with a filled optional passes only for a value that is present and true. An unset
  // destination would fail just like a false one.
  EXPECT_EQ(frame::LDEST_EXCEL(), std::optional<bool>(true));
}

TEST_F(StartupTest, TheMenuModesTakeOnlySlotsOneToThreeAndValuesThatAreNotEmpty) {
  (void)frame::ARRANQUE("", false);
  // This value refers to the shared array itself, so the later checks see what each AMENUMODE call
  // did without asking for the array again.
  const Value modes = frame::AMENUMODE();
  ASSERT_TRUE(modes.isArray());
  ASSERT_EQ(modes.array()->size(), 3u);
  EXPECT_TRUE((*modes.array())[0].isNil());
  // Slots count from 1 while the C++ array counts from 0. Slots 4 and 0 lie outside the three, and
  // the third call has a good slot but an empty value, so none of the three may change an element.
  frame::AMENUMODE(4, Value("x"));
  frame::AMENUMODE(0, Value("x"));
  frame::AMENUMODE(1, Value(""));
  for (const Value& v : *modes.array()) EXPECT_TRUE(v.isNil());
  const Value after = frame::AMENUMODE(2, Value("B"));
  EXPECT_EQ(after.array(), modes.array());  // the same array, shared
  EXPECT_EQ((*modes.array())[1].text(), "B");
  // Through the registry as data calls it.
  std::vector<Value> args{Value(3), Value(7)};
  // The registered function takes the slot and the value as an argument list and answers with the
  // array. Slot 3 is element 2, and a number is stored as readily as a text.
  const Value byName = base::callFunction("AMENUMODE", args);
  EXPECT_EQ((*byName.array())[2].number(), 7);
}

TEST(HandleBudget, RaisesTowardsTheWantedCountNeverToZero) {
  struct Case {
    long long soft, hard;
    int expected;
  };
  // The wanted count is 2000. A soft limit below it is raised, but no further than the hard limit:
  // 1024 with 1500 gives 1500. A hard limit of -1 does not cap, and a soft limit already above
  // 2000, such as 65536, is not lowered. Zero for both still gives 2000.
  const Case cases[] = {
      {1024, 4096, 2000}, {1024, 1500, 1500}, {1024, -1, 2000}, {65536, -1, 65536},
      {-1, -1, 2000},     {0, 0, 2000},       {2000, 2000, 2000},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::handleBudget(c.soft, c.hard, 2000), c.expected) << c.soft << "/" << c.hard;
  // The number granted depends on the limits of the process that runs the tests, so only its being
  // positive can be checked.
  EXPECT_GT(frame::grantFileHandles(2000), 0);
}

// ---- The update offer --------------------------------------------------------------------------

class UpdateOfferTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ASSERT_TRUE(os::makeFolders(path("EMP")));
    // ARRANQUE looks for the version table through relative paths, so the tests stand in EXE, from
    // where "..\EMP\" reaches the folder just made.
    ASSERT_TRUE(os::setCurrentDirectory(path("EXE")));
  }
  // Writes a version table of one record. An empty origin together with a false mark is the state
  // in which the offer is made; changing either one prevents it. An ASSERT that fails here leaves
  // only this helper, and the calling test carries on.
  void makeVersion(const std::string& origin, bool offered) {
    ASSERT_TRUE(fixtures::makeTable(path("EMP/VERSION.DBF"), {{"CPATHACT", 'C', 60, 0}, {"LMSGACT", 'L', 1, 0}},
                                    {{Value(origin), Value(offered)}}));
  }
};

TEST_F(UpdateOfferTest, IsMadeOnceAndMarkedBeforeTheAnswer) {
  makeVersion("", false);
  int launched = 0;
  // The registered function counts its calls through a reference to a local variable, so it may be
  // called only while this test body is running.
  base::registerFunction("LANZAACTUALIZACION", base::Effects::None, [&](base::Args) {
    ++launched;
    return Value();
  });
  {
    // The inner block releases this answering handler before acceptAll installs another one
    // further down.
    auto h = answerWith([](gui::ModalRun& run) { run.pressButton(2); });  // "&No"
    (void)frame::ARRANQUE(frame::CPATHSTART(), true);
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text,
            shown("Se ha detectado que dispone de la posibilidad de realizar un proceso de actualización de "
                  "datos.\n\r\n\r¿Desea actualizar ahora?\n\r - Si selecciona SI, se cerrará la aplicación "
                  "automáticamente y se lanzará el proceso de actualización.\n\r - Si selecciona NO, recuerde que "
                  "podrá lanzar este proceso en otro momento desde el menú Ayuda/Proceso de Actualización."));
  EXPECT_EQ(launched, 0);
  // The mark is set although the answer was No, and it is what silences the second start.
  EXPECT_TRUE(frame::LMSGACTUALIZACION());
  EXPECT_EQ(frame::LDEST_PANTALLA(), std::optional<bool>(true));
  // Emptied so that the final check sees only dialogs from the second start. From here a question
  // would be accepted, which means silence can come only from its not being asked.
  seen.clear();
  auto h = acceptAll();
  (void)frame::ARRANQUE("", true);
  EXPECT_TRUE(seen.empty());
}

// What the start-up and the company release write and the disk refuses (a full disk) is reported,
// never taken for stored: the release, the offer's mark, the array shown for debugging.
TEST_F(UpdateOfferTest, WritesTheDiskRefusesAreReported) {
  makeVersion("", false);
  frame::CPATHSTART(dir());
  // Empresa needs a record to release and the tag CODE to find it by. The area is closed after the
  // tag is built, so EMPRESET opens the table for itself. All this is done before any write is
  // made to fail.
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), {{"CCODIGO", 'C', 2, 0}, {"USO", 'N', 3, 0}},
                                  {{Value(" 1"), Value(2)}}));
  ASSERT_TRUE(frame::LNETUSE(path("Empresa"), true));
  ASSERT_TRUE(dbf::currentArea()->createTag("CODE", "CCODIGO"));
  dbf::closeCurrentArea();
  struct Case {
    const char* what;
    std::function<bool()> run;  // what the routine reported as done
    const char* message;        // the message shown, "" for none
  };
  const Case cases[] = {
      {"a use of the company released", [] { return frame::EMPRESET(std::string(" 1")); }, ""},
      {"the update offer marked", [] { return frame::MARCARMENSAJE(); }, ""},
      {"an array shown",
       [] {
         // VERARRAY gives no result to check, so the lambda answers a fixed false and the message
         // alone decides this row.
         frame::VERARRAY(Value::makeArray({Value::makeArray({Value("a"), Value(1)})}));
         return false;
       },
       "No se ha podido escribir la tabla temporal para mostrar la matriz."},
  };
  for (const Case& c : cases) {
    seen.clear();
    // Starts as true, so a false afterwards must have come from the routine.
    bool done = true;
    {
      auto h = acceptAll();
      // ENOSPC is the error of a full disk. The failure is set right before the routine and lifted
      // right after it, so the tables above are written, and the checks below read, through
      // working calls.
      os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 100000);
      done = c.run();
      os::resetSyscalls();
    }
    EXPECT_FALSE(done) << c.what;
    if (*c.message != '\0') {
      ASSERT_EQ(seen.size(), 1u) << c.what;
      EXPECT_EQ(seen[0].text, c.message) << c.what;
      EXPECT_EQ(seen[0].title, "Atención") << c.what;
    } else {
      EXPECT_TRUE(seen.empty()) << c.what;
    }
  }
  EXPECT_FALSE(frame::LMSGACTUALIZACION());
  // The count is read by opening the file again rather than through a work area, so it shows what
  // reached the disk: still 2, not 1.
  auto t = dbf::Table::open(path("Empresa.dbf"), dbf::OpenOptions{false, true});
  ASSERT_TRUE(t && t->go(1));
  Value uses;
  // Records count from 1 and the fields of a Table from 0, so field 1 of record 1 is USO.
  t->fieldValue(1, uses);
  EXPECT_EQ(uses.number(), 2);
}

TEST_F(UpdateOfferTest, YesStartsTheUpdate) {
  makeVersion("", false);
  int launched = 0;
  base::registerFunction("LANZAACTUALIZACION", base::Effects::None, [&](base::Args) {
    ++launched;
    return Value();
  });
  auto h = acceptAll();
  (void)frame::ARRANQUE("", true);
  EXPECT_EQ(launched, 1);
}

TEST_F(UpdateOfferTest, AnUpdatedInstallationIsNotAsked) {
  // The mark is left false on purpose: the origin path alone has to stop the offer.
  makeVersion("C:\\QZ2010\\", false);
  auto h = acceptAll();
  (void)frame::ARRANQUE("", true);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(frame::LACTUALIZADO());
}

TEST_F(UpdateOfferTest, WithoutAVersionTableTheOpenMessageIsTheOnlyOne) {
  auto h = acceptAll();
  (void)frame::ARRANQUE("", true);
  // Neither "..\EMP\" nor "..\DBF\" holds one, so ".\EMP\" is tried, and it does not exist.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, shown("El directorio :.\\EMP\\ no existe o no es accesible.\n\r"
                                "Compruebe los directorios de la aplicación"));
  EXPECT_FALSE(frame::LACTUALIZADO());
}

// ---- The open-error code and the handler's decision -------------------------------------------

TEST_F(StartupTest, ZeroClearsTheCodeAndSetsTheNestingFlagAgain) {
  EXPECT_FALSE(frame::storedErrorCode().has_value());
  EXPECT_TRUE(frame::QZ_LPRIMERO());  // unset reads as .T.
  frame::QZ_LPRIMERO(false);
  // A code other than zero leaves the nesting flag as it was. Storing 0 is what turns it back on,
  // so clearing the code also ends a guarded section.
  frame::NERRORCODE(32);
  EXPECT_FALSE(frame::QZ_LPRIMERO());
  frame::NERRORCODE(0);
  EXPECT_TRUE(frame::QZ_LPRIMERO());
  EXPECT_EQ(frame::NERRORCODE(), 0);
  // By name: unset is nil.
  frame::resetErrorCodeState();
  // By name an unset code is nil, whereas a stored zero is the number 0, so the two states can be
  // told apart.
  EXPECT_TRUE(base::callFunction("NERRORCODE").isNil());
}

TEST_F(StartupTest, TheHandlerAbsorbsOpenCreateAndAppendFailures) {
  struct Case {
    int gen, os, engine;
    frame::ErrorDecisionKind decision;
    int code;  // NERRORCODE afterwards (7 = untouched)
    bool netErr;
  };
  using K = frame::ErrorDecisionKind;
  // The operating system's code is stored as it comes when it is one of those absorbed. When it is
  // 0 the engine's code is translated instead: 7008 and 7040 give 5, 7004 gives 4 and 5004 gives
  // 2. The same code can end differently by operation: 32 is absorbed on open but reported on
  // create. A failed append lock raises NETERR and leaves the stored code alone.
  const Case cases[] = {
      {base::EG_ZERODIV, 0, 0, K::DivisionByZero, 7, false},
      {base::EG_OPEN, 2, 0, K::Absorbed, 2, true},
      {base::EG_OPEN, 3, 0, K::Absorbed, 3, true},
      {base::EG_OPEN, 4, 0, K::Absorbed, 4, true},
      {base::EG_OPEN, 5, 0, K::Absorbed, 5, true},
      {base::EG_OPEN, 32, 0, K::Absorbed, 32, true},
      {base::EG_OPEN, 0, 7008, K::Absorbed, 5, true},
      {base::EG_OPEN, 0, 7004, K::Absorbed, 4, true},
      {base::EG_OPEN, 0, 5004, K::Absorbed, 2, true},
      {base::EG_OPEN, 0, 7040, K::Absorbed, 5, true},
      {base::EG_OPEN, 1117, 0, K::Report, 7, false},
      {base::EG_CREATE, 3, 0, K::Absorbed, 3, true},
      {base::EG_CREATE, 32, 0, K::Report, 7, false},
      {base::EG_APPENDLOCK, 0, 0, K::Absorbed, 7, true},
      {base::EG_ARG, 0, 0, K::Report, 7, false},
  };
  for (const Case& c : cases) {
    // Both stores are set again for each row, so a value left by the row before cannot pass for a
    // result. No row expects 7 as a new code, which makes it a usable sign of "not written".
    frame::NERRORCODE(7);
    frame::NETERR(false);
    EXPECT_EQ(frame::decideError(c.gen, c.os, c.engine), c.decision) << c.gen << "/" << c.os << "/" << c.engine;
    EXPECT_EQ(frame::NERRORCODE(), c.code) << c.gen << "/" << c.os << "/" << c.engine;
    EXPECT_EQ(frame::NETERR(), c.netErr) << c.gen << "/" << c.os << "/" << c.engine;
  }
}

// ---- Debug mode ------------------------------------------------------------------------------

TEST_F(StartupTest, DebugAnswersTheValueHeldBeforeTheCall) {
  EXPECT_FALSE(frame::LDEBUG_(true));  // the hook's .F.
  // A call without an argument reads without changing. The sequence is: store true and get the old
  // false, read true, store false and get the old true, read false.
  EXPECT_TRUE(frame::LDEBUG_());
  EXPECT_TRUE(frame::LDEBUG_(false));
  EXPECT_FALSE(frame::LDEBUG_());
}

TEST_F(StartupTest, TheProgramsHookGivesTheDebugModeAtStart) {
  // The hook supplies the initial value, so it has to be registered before the first _LDEBUG call.
  // That call passes false yet answers true, the value from the hook; the next one answers the
  // false just stored.
  base::registerFunction("_INIDEBUG", base::Effects::None, [](base::Args) { return Value(true); });
  std::vector<Value> args{Value(false)};
  EXPECT_TRUE(base::callFunction("_LDEBUG", args).logical());
  EXPECT_FALSE(base::callFunction("_LDEBUG").logical());
}

TEST_F(StartupTest, DebugMessagesShowOnlyInDebugMode) {
  auto h = acceptAll();
  frame::MD_(Value("hola"));
  EXPECT_TRUE(seen.empty());
  // Outside debug mode the question counts as answered Yes without a dialog, so the code that
  // asked goes on.
  EXPECT_TRUE(frame::DBGYESNO_(Value("¿Seguir?")));
  EXPECT_TRUE(seen.empty());
  frame::LDEBUG_(true);
  // The picture has six places and @E puts a comma for the decimal point, so 12.5 appears as "
  // 12,50" with a leading blank.
  frame::MD_(Value(12.5), {}, "@E 999.99");
  // The last argument is the first element to show, counted from 1. With 2 the "a" is skipped, and
  // the nil element still gets its line.
  frame::MD_(Value::makeArray({Value("a"), Value(), Value(3)}), Value("Lista"), {}, 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Depuracion");
  EXPECT_EQ(seen[0].text, " 12,50");
  EXPECT_EQ(seen[1].title, "Lista");
  EXPECT_EQ(seen[1].text, shown("array[ 2 ] = ( NIL )\n\rarray[ 3 ] = 3"));
}

TEST(DebugArrayText, ClampsTheRange) {
  const base::Array items{Value("a"), Value("b"), Value("c")};
  struct Case {
    int from, to;
    const char* expected;
  };
  // A start below 1 becomes 1 and an end of 0 means the last element. An end past the array is
  // cut, so 3 to 9 shows item 3. An end before the start is raised to it, so 3 to 1 also shows
  // item 3.
  const Case cases[] = {
      {0, 0, "array[ 1 ] = a\n\rarray[ 2 ] = b\n\rarray[ 3 ] = c"},
      {3, 9, "array[ 3 ] = c"},
      {3, 1, "array[ 3 ] = c"},
      {-5, 1, "array[ 1 ] = a"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame::debugArrayText(items, c.from, c.to), c.expected) << c.from << "," << c.to;
  EXPECT_EQ(frame::debugArrayText({}, 1, 1), "");
}

TEST_F(StartupTest, AnArrayOfRowsIsBrowsedFromATemporaryTableThatIsErasedAfter) {
  frame::CPATHTMP(dir());
  // The user code becomes part of the temporary table's name, here "arra07.dbf".
  frame::CCODUSER("07");
  std::vector<std::string> rows;
  auto h = answerWith([&](gui::ModalRun& run) { run.close(); });
  frame::LDEBUG_(true);
  frame::MD_(Value::makeArray({Value::makeArray({Value("uno"), Value(1)}), Value::makeArray({Value("dos"), Value(2)})}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Depuracion");
  EXPECT_FALSE(os::fileExists(path("arra07.dbf")));
  // The work area opened for the browse must be closed as well, not just its file erased.
  EXPECT_EQ(dbf::currentArea(), nullptr);
}

// ---- Product record, company code, cipher, small routines ----------------------------------------

TEST_F(StartupTest, TheProductRecordIsAbsentUntilAFullProductFillsIt) {
  EXPECT_EQ(frame::OPRODUCTINFO_(), nullptr);
  EXPECT_TRUE(base::callFunction("_OPRODUCTINFO").isNil());
  // The record joins this program name to the program folder to form cMainExePath, so the function
  // is registered before INITPRODINFO is called.
  base::registerFunction("APPMAINEXENAME", base::Effects::None, [](base::Args) { return Value("Olvarin.exe"); });
  // Reading a member while no record is stored gives nil and throws nothing.
  EXPECT_TRUE(frame::productInfoMember("nProcessID").isNil());
  auto info = frame::INITPRODINFO(frame::kProdInfoNume, std::string(32, 'A'));
  ASSERT_EQ(frame::OPRODUCTINFO_(), info);
  // The record is the typed record itself: its members are read as messages.
  EXPECT_EQ(info->get("nProcessID").number(), static_cast<double>(::getpid()));
  EXPECT_EQ(info->get("cMainExePath").text(), os::systemPath(path("EXE")) + "\\Olvarin.exe");
  EXPECT_EQ(info->get("cProductUniqueID").text(), std::string(32, 'A'));
  EXPECT_TRUE(frame::productInfoMember("nProducto").isNumber());
  // A member the layout does not carry: nil for a reader with a fallback, an error as a message.
  ASSERT_NE(frame::INITPRODINFO("stProdInfoAlfa", ""), nullptr);
  EXPECT_TRUE(frame::productInfoMember("nProducto").isNil());
  EXPECT_THROW(frame::OPRODUCTINFO_()->get("nProducto"), base::RuntimeError);
  // A short product id is padded to its 32 characters; a layout of no product stores nothing.
  EXPECT_EQ(frame::productInfoMember("cProductUniqueID").text(), std::string(32, ' '));
  // The unknown layout answers null but leaves the stored record in place, which is why nRelease
  // can still be read next.
  EXPECT_EQ(frame::INITPRODINFO("stOther", ""), nullptr);
  EXPECT_TRUE(frame::productInfoMember("nRelease").isNumber());
  // Data stores and reads the record by name.
  std::vector<Value> none{Value()};
  // An explicit nil argument clears the record, while a call without arguments only reads it.
  EXPECT_TRUE(base::callFunction("_OPRODUCTINFO", none).isNil());
  EXPECT_EQ(frame::OPRODUCTINFO_(), nullptr);
  EXPECT_EQ(frame::GETLRELEASEINFO().substr(9, 2), "01");
}

TEST_F(StartupTest, TheCompanyCodeIsSetOnlyWithAValue) {
  EXPECT_EQ(frame::CEMPCODIGO(), "");
  frame::CEMPCODIGO("01");
  frame::CEMPCODIGO("");
  // A text of blanks counts as empty, so "01" survives both calls.
  frame::CEMPCODIGO("  ");
  EXPECT_EQ(frame::CEMPCODIGO(), "01");
}

TEST_F(StartupTest, TheCompanyReleaseSetsTheNestingFlagAgainWhateverHappens) {
  frame::CPATHSTART(dir());
  auto h = acceptAll();
  EXPECT_FALSE(frame::EMPRESET(std::string("01")));  // no Empresa table: the open message
  EXPECT_TRUE(frame::QZ_LPRIMERO());
  // With the flag down EMPRESET returns false before it opens anything. The missing table would
  // otherwise have brought up its message again.
  frame::QZ_LPRIMERO(false);
  seen.clear();
  EXPECT_FALSE(frame::EMPRESET(std::string("01")));  // inside a guarded section: nothing runs
  EXPECT_TRUE(seen.empty());
}

TEST_F(StartupTest, TheCompanyCopyIsPutBackBeforeTheRelease) {
  frame::CPATHSTART(dir());
  // Only the .seg copy exists at this point, so an Empresa.dbf found afterwards can have come only
  // from it. The result of the release is not checked.
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.seg"), {{"CCODIGO", 'C', 2, 0}, {"USO", 'N', 3, 0}},
                                  {{Value("01"), Value(2)}}));
  auto h = acceptAll();
  (void)frame::EMPRESET(std::string("01"));
  EXPECT_TRUE(os::fileExists(path("Empresa.dbf")));
}

TEST_F(StartupTest, TheCompanyReleaseTakesOneUse) {
  frame::CPATHSTART(dir());
  ASSERT_TRUE(fixtures::makeTable(path("Empresa.dbf"), {{"CCODIGO", 'C', 2, 0}, {"USO", 'N', 3, 0}},
                                  {{Value("01"), Value(2)}, {Value("02"), Value(0)}}));
  ASSERT_TRUE(frame::LNETUSE(path("Empresa"), true));
  ASSERT_TRUE(dbf::currentArea()->createTag("CODE", "CCODIGO"));
  dbf::closeCurrentArea();
  // Company "01" goes from 2 uses to 1 here and to 0 in the call without an argument, which takes
  // the code from CEMPCODIGO. Company "02" is already at 0: the call succeeds and the count does
  // not go negative. The unknown "09" answers false.
  EXPECT_TRUE(frame::EMPRESET(std::string("01")));
  EXPECT_TRUE(frame::EMPRESET(std::string("02")));
  EXPECT_FALSE(frame::EMPRESET(std::string("09")));
  frame::CEMPCODIGO("01");
  EXPECT_TRUE(frame::EMPRESET());
  EXPECT_TRUE(frame::QZ_LPRIMERO());
  auto t = dbf::Table::open(path("Empresa.dbf"), dbf::OpenOptions{false, true});
  Value uses;
  ASSERT_TRUE(t->go(1));
  t->fieldValue(1, uses);
  EXPECT_EQ(uses.number(), 0);
  ASSERT_TRUE(t->go(2));
  t->fieldValue(1, uses);
  EXPECT_EQ(uses.number(), 0);
}

TEST(Cipher, RoundTripsEveryTextWithEverySalt) {
  // Shorter texts are padded with blanks to nine characters, so "abc" comes back with six blanks
  // after it. In the last text the escape \x01 ends at the "z" because that is not a hexadecimal
  // digit; a letter from a to f there would be swallowed.
  const char* texts[] = {"123456789", "Contraseñ", "         ", "abc", "\xFF\xFE\x01zzzzzz"};
  for (const char* t : texts) {
    // The salts surround the modulus 87: 86 leaves the largest remainder, while 0 and 87 both
    // leave 0.
    for (unsigned char salt : {0, 1, 86, 87, 200, 255}) {
      const std::string enc = frame::CENCRIPTA(t, salt);
      ASSERT_EQ(enc.size(), 10u);
      // The tenth byte carries the salt. The cast is needed because char may be signed, and 200
      // would then compare as -56.
      EXPECT_EQ(static_cast<unsigned char>(enc[9]), salt);
      EXPECT_EQ(frame::CDESENCRIPTA(enc), base::padR(t, 9)) << t << " " << int(salt);
    }
  }
  // Worked example: "A" (65) before a salt of 100: 65 + 100 % 87 = 78, "N".
  EXPECT_EQ(frame::CENCRIPTA("AAAAAAAAA", 100)[8], 'N');
}

TEST(Cipher, TheSaltComesFromTheClock) {
  os::ManualClock clock({2011, 3, 1, 12, 34, 56});
  // The clock stands still, so this call and the encryption see the same time. 456 % 256 is 200,
  // and that is the salt byte expected when CENCRIPTA is given none.
  EXPECT_EQ(frame::RANDOM255(), 456 % 256);
  const std::string enc = frame::CENCRIPTA("secreto12");
  EXPECT_EQ(static_cast<unsigned char>(enc[9]), 456 % 256);
  EXPECT_EQ(frame::CDESENCRIPTA(enc), "secreto12");
}

TEST_F(StartupTest, FontCurrentFolderAndShortPaths) {
  EXPECT_EQ(frame::CFONTNAME(), "MS Shell Dlg");
  EXPECT_EQ(frame::NFONTHSIZE(), -11);
  EXPECT_EQ(frame::NFONTVSIZE(), 0);
  ASSERT_TRUE(frame::SETCURRENTDIRECTORY(path("EXE")));
  EXPECT_EQ(frame::GETCURRENTDIRECTORY(), windowsText(path("EXE")));
  // A change to a missing folder answers false and leaves the current folder where it was.
  EXPECT_FALSE(frame::SETCURRENTDIRECTORY(path("NOPE")));
  EXPECT_EQ(frame::GETCURRENTDIRECTORY(), windowsText(path("EXE")));
  EXPECT_EQ(frame::GETPATHSHORT("C:\\Archivos de programa\\QZ  "), "C:\\Archivos de programa\\QZ");
  // By name the function follows the Windows calling form: a buffer size and a buffer. The folder
  // is written into the second argument and the length of the text is the result.
  std::vector<Value> args{Value(260), Value("")};
  const Value length = base::callFunction("GETCURRENTDIRECTORY", args);
  EXPECT_EQ(args[1].text(), windowsText(path("EXE")));
  EXPECT_EQ(length.number(), static_cast<double>(args[1].text().size()));
}

}  // namespace
