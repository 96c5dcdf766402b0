// The dashboard link: the argument vector of the dashboard program, its events run only as routines
// registered by name, the registered messages carried both ways with the stand-in dashboard in this
// test's event loop, and the stand-in program started for real with its exact argument vector.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/registry.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/hooks.h"
#include "frame/productinfo.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/application.h"
#include "os/local_link.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "os/process.h"
#include "os/winpath.h"
#include "outside/torvique/dashboard_core.h"
#include "shell/dashboard/dashboard_link.h"
#include "shell/registration.h"

namespace {

using base::Value;

// Exercises the dashboard link at three depths: plain functions that build the arguments and split
// event text, a link talking over a local socket to a DashboardCore in this same process, and a
// real child process. The first fixture sets the product, user, path and rights and registers a
// recording ZSFAV, so the expected switches, refusals and calls all derive from that shared setup.
// Connections and messages progress while events run, so those tests wait through pumpUntil before
// checking results. A second fixture writes loading marks to a table and reads them back through
// LLOADINGDSH.
bool pumpUntil(const std::function<bool()>& done) { return gui::runPendingEventsUntil(done, 5000); }

class DashboardLinkTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    gui::ensureApplication();
    shell::resetDashboardLink();
    frame::answerHook("__PRODUCT", Value("DREMTAL"));
    frame::CPATHSTART("C:\\QZ\\DBF\\");
    frame::CCODUSER("ANA");
    base::registerFunction("CCODEMPRESA", base::Effects::None, [](base::Args) { return Value("01"); });
    // The rights mix true and false so that the switches built from them show both 1 and 0.
    allow("LPUEDEEXCLUSIVOCLIENTES", true);
    allow("LPUEDEPERSONALIZARESCRITORIOZARN", false);
    allow("LPUEDEZARNRESPONDE", true);
    allow("LPUEDEVERESCRITORIOZARN", true);
    allow("LPUEDEZARNSUGERENCIAS", false);
    base::registerFunction("ZSFAV", base::Effects::None, [this](base::Args a) {
      calls.push_back(a.empty() ? std::string("<none>") : a[0].textOr("<not text>"));
      return Value();
    });
  }
  void TearDown() override {
    shell::resetDashboardLink();
    FrameTest::TearDown();
  }
  static void allow(const char* right, bool on) {
    base::registerFunction(right, base::Effects::None, [on](base::Args) { return Value(on); });
  }
  std::vector<std::string> calls;
};

// ---- The argument vector -------------------------------------------------------------------------------

TEST_F(DashboardLinkTest, TheArgumentsFollowTheSwitchTableEachValueWhole) {
  EXPECT_EQ(shell::dashboardArguments(" Ventas y compras ", 1234),
            (std::vector<std::string>{"/p=DREMTAL", "/u=ANA", "/c=01", "/d=C:\\QZ\\DBF01\\", "/a=Ventas y compras",
                                      "/ec=1", "/s=0", "/sr=1", "/ve=1", "/pc=-1", "/ss=0", "/h=1234"}));
  frame::CPATHSTART("C:\\Mis datos\\DBF\\");
  EXPECT_EQ(shell::dashboardArguments("Compras", 7)[3], "/d=C:\\Mis datos\\DBF01\\")
      << "a folder with blanks is one argument, without quotes for its backslash to escape";
  // Passing a name also stores it: the next argument vector carries it in /p in place of DREMTAL.
  EXPECT_EQ(shell::DASHBOARDNAME("Mi panel"), "Mi panel");
  EXPECT_EQ(shell::dashboardArguments("Compras", 7)[0], "/p=Mi panel");
  auto info = frame::INITPRODINFO(frame::kProdInfoNume, std::string(32, 'A'));
  ASSERT_NE(info, nullptr);
  // The product number is a floating value but must appear as 35, without decimals.
  info->set("nProducto", Value(35.0));
  EXPECT_EQ(shell::dashboardArguments("Compras", 7)[9], "/pc=35");
}

// ---- Events --------------------------------------------------------------------------------------------

TEST(DashboardEventTest, AnEventTextNamesARoutineAndItsArgument) {
  using Call = shell::DashboardCall;
  // The parts are separated by #@#. The routine comes from the second part, or, when that is
  // empty, from "Name: argument" in the third. Brackets after the name win over the third part:
  // "Clientes()" has no argument at all (nullopt), whereas "Clientes" followed by an empty third
  // part has an empty one. Bracketed text is trimmed but not evaluated, and a third part starting
  // with WorkingArea. yields no call.
  const struct {
    const char* text;
    std::optional<Call> expected;
  } cases[] = {
      {"x#@# Clientes #@# Altas ", Call{"Clientes", "Altas"}},
      {"x#@#Clientes#@#", Call{"Clientes", ""}},
      {"x#@#Clientes()#@#ignored", Call{"Clientes", std::nullopt}},
      {"x#@#Clientes( 'A' + B )#@#", Call{"Clientes", "'A' + B"}},
      {"x#@##@#Facturas: 2012", Call{"Facturas", "2012"}},
      {"x#@#Clientes#@#WorkingArea.Ventas", std::nullopt},
      {"x#@##@#", std::nullopt},
      {"x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shell::dashboardEventCall(c.text), c.expected);
  }
}

TEST_F(DashboardLinkTest, AnEventRunsOnlyARoutineRegisteredByNameAndNeverCompilesItsText) {
  // Names match whatever their case, but the whole name must be registered: "ZsFav;QUIT" and
  // "ZsFav+1" find nothing even though they begin with a known routine. The FERASE row shows that
  // an argument resembling a call reaches the routine as plain text.
  const struct {
    const char* text;
    bool runs;
    const char* argument;
  } cases[] = {
      {"x#@#ZsFav#@#Clientes", true, "Clientes"},
      {"x#@#zsfav()#@#", true, "<none>"},
      {"x#@#ZSFAV(FERASE('Empresa.dbf'))#@#", true, "FERASE('Empresa.dbf')"},
      {"x#@##@#ZsFav: Altas", true, "Altas"},
      {"x#@#NoSuchRoutine#@#a", false, ""},
      {"x#@#ZsFav;QUIT#@#", false, ""},
      {"x#@#ZsFav+1#@#", false, ""},
      {"x#@#{|| ZsFav()}#@#", false, ""},
      {"x#@#ZsFav#@#WorkingArea.Clientes", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The record is shared by all rows; without this the comparison with a single entry would fail
    // from the second running row on.
    calls.clear();
    EXPECT_EQ(shell::Action(c.text), c.runs);
    if (c.runs) {
      // Comparing the whole vector also proves that the routine ran exactly once.
      EXPECT_EQ(calls, std::vector<std::string>{c.argument});
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

// ---- Messages both ways ---------------------------------------------------------------------------------

TEST_F(DashboardLinkTest, RegisteredMessagesAreCarriedBothWays) {
  shell::DashboardLink link;
  int fullScreen = 0;
  link.onFullScreen = [&] { ++fullScreen; };
  // Listening comes first, because the dashboard below connects to the socket this opens. The
  // number 501 must agree here, in the /h switch and in the socket path, which also depends on the
  // process id.
  ASSERT_TRUE(link.listen(501));
  torvique::DashboardCore dashboard(torvique::readSwitches({"/p=DREMTAL", "/u=ANA", "/c=01", "/a=Ventas", "/h=501"}));
  const std::optional<std::string> path = os::dashboardSocketPath(os::currentProcessId(), 501);
  ASSERT_TRUE(path.has_value());
  ASSERT_TRUE(dashboard.connectTo(*path));
  // The dashboard's side can be connected before the link has noticed, so nothing is sent until
  // the link reports it too.
  ASSERT_TRUE(pumpUntil([&] { return link.isConnected(); }));

  EXPECT_TRUE(link.SetDashboardNotificationMessage("Compras"));
  // The text holds three parts split by bars: the name shown, the bitmap, and the routine text
  // that runFavourite sends back later.
  EXPECT_TRUE(link.AddFavouriteNotificationMessage("Clientes|clientes.bmp|ZsFav(Clientes)"));
  EXPECT_TRUE(link.SendGoToZarnRespondeNotification());
  // The service request was sent last on the one connection, so once it has arrived the two
  // earlier messages have as well.
  ASSERT_TRUE(pumpUntil([&] { return !dashboard.servicesAsked().empty(); }));
  EXPECT_EQ(dashboard.shownLines(),
            (std::vector<std::string>{"Producto: DREMTAL", "Usuario: ANA", "Empresa: 01", "Grupo de opciones: Compras",
                                      "Favorito: Clientes"}));
  ASSERT_EQ(dashboard.favourites().size(), 1u);
  EXPECT_EQ(dashboard.favourites()[0].bitmap, "clientes.bmp");
  EXPECT_EQ(dashboard.servicesAsked(), std::vector<std::string>{"ZarnRespondeNotificationMessage"});

  // Now the other direction: the favourite's "ZsFav(Clientes)" comes back as an event and calls
  // ZSFAV with "Clientes". F11 follows it, so waiting for the full screen call covers both.
  ASSERT_TRUE(dashboard.runFavourite(0));
  ASSERT_TRUE(dashboard.pressF11());
  ASSERT_TRUE(pumpUntil([&] { return fullScreen == 1; }));
  EXPECT_EQ(calls, std::vector<std::string>{"Clientes"});
}

TEST_F(DashboardLinkTest, AServiceTheUserMayNotUseIsRefusedWithTheSystemsMessage) {
  shell::DashboardLink link;
  auto handler = acceptAll();
  // SetUp denies this right. The link is not even listening here, so false alone would prove
  // little; the message is what shows that the right was checked.
  EXPECT_FALSE(link.SendGoToZarnSugerenciasNotification());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text,
            "No tiene permiso para acceder a la opción 'Zarn Sugerencias'.\r\nPor favor, póngase en contacto con el "
            "usuario Supervisor.");
}

TEST(DashboardMessageTest, AMessageTextIsCutWhereAnAtomEnded) {
  // 300 characters go in and 255 come back, with no error reported for the lost 45.
  const std::string longText(300, 'x');
  const std::optional<os::NamedMessage> back =
      os::decodeNamedMessage(os::encodeNamedMessage({"AddFavouriteNotificationMessage", longText}));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->text, std::string(255, 'x'));
  // A name must be closed by a zero byte, and an empty name is refused as well.
  EXPECT_FALSE(os::decodeNamedMessage("no name end").has_value());
  // The explicit length 5 is needed: built from the pointer alone, the string would stop at the
  // leading zero byte and be empty.
  EXPECT_FALSE(os::decodeNamedMessage(std::string("\0text", 5)).has_value());
}

TEST_F(DashboardLinkTest, TheDashboardsRoutinesAreRegisteredByName) {
  shell::registerShellFunctions();
  std::vector<Value> panel{Value("Panel")}, off{Value(false)}, name{Value("x")};
  EXPECT_EQ(base::callFunction("DASHBOARDNAME").text(), "DREMTAL");
  EXPECT_EQ(base::callFunction("DASHBOARDNAME", panel).text(), "Panel");
  EXPECT_EQ(base::callFunction("CGETCODEPANEL").text(), "-1");
  // These three calls depend on their order: the flag starts true, passing false changes it, and
  // the last call without arguments finds it still false.
  EXPECT_TRUE(base::callFunction("LLOOK10").logical());
  EXPECT_FALSE(base::callFunction("LLOOK10", off).logical());
  EXPECT_FALSE(base::callFunction("LLOOK10").logical());
  EXPECT_EQ(base::callFunction("UNLOCKDASHBOARD").number(), 0);
  EXPECT_TRUE(base::callFunction("LEXISTEFAVORITOS").logical());
  EXPECT_TRUE(base::callFunction("OGETFAVORITOS").isNil());
  EXPECT_FALSE(base::callFunction("LEXISTEPANEL", name).logical());
  EXPECT_EQ(base::callFunction("CONFIGDSH").number(), 0);
}

// ---- The program itself -----------------------------------------------------------------------------------

std::vector<std::string> commandLineOf(int pid) {
  // Linux exposes a process's arguments here, each ended by a zero byte, so blanks and backslashes
  // inside one survive. If the process is gone the read gives nothing and the result is an empty
  // vector.
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> parts;
  std::string current;
  for (char c : bytes) {
    // Pushing at every zero byte keeps empty arguments: the bytes of "a", "" and "b c" give three
    // parts.
    if (c == '\0') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return parts;
}

TEST_F(DashboardLinkTest, TheDashboardProgramStartsWithItsExactArgumentsAndEndsWithItsStarter) {
  os::setProgramFolder(ZS_BIN_DIR);
  // Declared outside the block because it is still needed after the link has been destroyed.
  int pid = 0;
  {
    shell::DashboardLink link;
    ASSERT_TRUE(link.start("Ventas y compras", 502));
    pid = link.processId();
    ASSERT_GT(pid, 0);
    // A connection proves the child is already running the dashboard program; read earlier, its
    // command line might still be that of the process that started it.
    ASSERT_TRUE(pumpUntil([&] { return link.isConnected(); }));
    std::vector<std::string> argv = commandLineOf(pid);
    ASSERT_FALSE(argv.empty());
    EXPECT_EQ(argv[0], std::string(ZS_BIN_DIR) + "/torvique");
    // The program's own path is not part of dashboardArguments, so it is removed before comparing.
    argv.erase(argv.begin());
    EXPECT_EQ(argv, shell::dashboardArguments("Ventas y compras", 502));
    EXPECT_TRUE(link.SetDashboardNotificationMessage("Compras"));
  }
  // Its starter's link is gone: the dashboard ends by itself.
  EXPECT_TRUE(pumpUntil([&] { return !os::isProcessRunning(pid); }));
}

}  // namespace

namespace {

class LoadingMarksTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    shell::resetDashboardLink();
    // The marks table is written to this test's folder, so the start path has to point there, in
    // system form and with its final separator.
    frame::CPATHSTART(os::withFinalSeparator(os::systemPath(folder.path())));
    frame::CCODUSER("ANA");
    shell::registerShellFunctions();
  }
  void TearDown() override {
    shell::resetDashboardLink();
    FrameTest::TearDown();
  }
  // Each call writes the same file anew, replacing the earlier marks. A failed ASSERT here leaves
  // only this helper, not the test that called it.
  void writeMarks(const std::vector<fixtures::Row>& rows) {
    ASSERT_TRUE(fixtures::makeTable(path("MARCADHB.DBF"), {{"USUARIO", 'C', 3, 0}, {"ENCARGA", 'L', 1, 0}}, rows));
  }
};

TEST_F(LoadingMarksTest, TheCurrentUsersMarkSaysWhetherHisDashboardIsLoading) {
  EXPECT_FALSE(shell::LLOADINGDSH()) << "no marks: the flag as it was";
  // PEP's true mark stands first, so taking the first row, or any true row, would give the wrong
  // answer for ANA.
  writeMarks({{Value("PEP"), Value(true)}, {Value("ANA"), Value(false)}});
  EXPECT_FALSE(shell::LLOADINGDSH()) << "another user's dashboard loads, not hers";
  writeMarks({{Value("PEP"), Value(false)}, {Value("ANA"), Value(true)}});
  EXPECT_TRUE(shell::LLOADINGDSH());
  EXPECT_EQ(base::callFunction("LLOADINGDSH").logicalOr(false), true) << "registered by name";
}

}  // namespace
