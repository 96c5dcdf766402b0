// The launcher link end to end: the program's requests answered by the stand-in launcher running in
// this test's own event loop, the waiting dialog released by a reply, by a launcher that goes away and
// by its time limit, the "launcher not running" path, a peer of another user refused, the forced
// close, and the launcher's reading of requests.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/registry.h"
#include "controls/kit/twindow.h"
#include "frame/productinfo.h"
#include "gui/application.h"
#include "gui/local_link.h"
#include "os/path.h"
#include "os/process.h"
#include "outside/ozarizu/launcher_core.h"
#include "services/launcher_link.h"
#include "services_test_support.h"

namespace {

using services::LauncherMessage;

// Four bytes, lowest first, as the launcher's messages carry their numbers: le(7) is 07 00 00 00
// and le(-1) is four times FF. The cast to unsigned makes the shifts work on the plain bit pattern
// of a negative value.
std::string le(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>((v >> 24) & 0xFF)};
}

// A launcher in this process whose actions are recorded instead of done.
struct RecordingLauncher {
  std::vector<std::string> opened;
  std::vector<ozarizu::RunOrder> runs;
  std::vector<ozarizu::MailOrder> mails;
  std::vector<std::string> log;
  // What the launcher answers for a run or a mail; a test sets it before the request arrives.
  int runResult = 0;
  int mailResult = 0;
  // Declared last, because its actions write to the members above through this: they are built
  // before it and destroyed after it. For the same reason the object must not be moved or copied.
  ozarizu::LauncherCore core{ozarizu::LauncherActions{
      [this](const std::string& target) {
        opened.push_back(target);
        return true;
      },
      [this](const ozarizu::RunOrder& order) -> std::optional<int> {
        // The optional tells a program that ran, with its result, from one that could not be
        // started, which is an empty value.
        runs.push_back(order);
        return runResult;
      },
      [this](const ozarizu::MailOrder& order) {
        mails.push_back(order);
        return mailResult;
      }}};
  RecordingLauncher() {
    core.onLog = [this](const std::string& line) { log.push_back(line); };
  }
};

// Program and launcher share this thread, so a plain wait would keep the launcher from ever
// answering. Running the event loop lets both sides proceed. False means that the limit passed
// before done() held, which callers turn into a failure.
bool pumpUntil(const std::function<bool()>& done) { return gui::runPendingEventsUntil(done, 5000); }

// Gives each test a socket in its own folder, so a launcher already running on the machine is not
// reached. The path is set before the first request, because the result of the lookup is kept.
class LauncherLinkTest : public services::testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    gui::ensureApplication();
    socket = folder.path() + "/launcher";
    services::setLauncherSocketPath(socket);
  }
  std::string socket;
};

// ---- Requests answered end to end ------------------------------------------------------------------

TEST_F(LauncherLinkTest, AProgramRunIsAnsweredEndToEnd) {
  RecordingLauncher launcher;
  // Not 0, so that the reply can't be mistaken for a default value.
  launcher.runResult = 3;
  ASSERT_TRUE(launcher.core.listen(socket));
  services::INITEXECSYSTEM();
  std::vector<std::pair<std::int32_t, std::int32_t>> replies;
  // The fourth argument says whether to wait for the program. The last one sends the request at
  // once; without it the entry stays in the spool until RunInstance(id) is called.
  const std::int32_t id = services::OEXECSPOOL()->NewExe32(
      "C:\\QZ\\EXE\\tool.exe", "C:\\QZ\\WORK\\", "-f \"Cuentas de año.txt\" 2+2", false,
      [&](std::int32_t i, std::int32_t r) { replies.emplace_back(i, r); }, true);
  EXPECT_EQ(services::QZCCHWND(), 1);
  // The reply comes through the event loop and not from the call above, so it has to be pumped
  // for.
  ASSERT_TRUE(pumpUntil([&] { return !replies.empty(); }));
  EXPECT_EQ(replies[0], std::make_pair(id, 3));
  ASSERT_EQ(launcher.runs.size(), 1u);
  EXPECT_EQ(launcher.runs[0].program, "C:\\QZ\\EXE\\tool.exe");
  // The quotes are gone but have kept the blanks of the file name together, and the plus sign came
  // through the escaping unchanged. The folder below has lost its final backslash.
  EXPECT_EQ(launcher.runs[0].arguments, (std::vector<std::string>{"-f", "Cuentas de año.txt", "2+2"}));
  EXPECT_EQ(launcher.runs[0].folder, "C:\\QZ\\WORK");
  EXPECT_FALSE(launcher.runs[0].wait);
  EXPECT_TRUE(seen.empty()) << "a request that does not wait shows nothing";
}

TEST_F(LauncherLinkTest, AddressesAndFilesAreOpenedAndRelativeFilesSentWhole) {
  RecordingLauncher launcher;
  ASSERT_TRUE(launcher.core.listen(socket));
  // The relative name further down is resolved against this folder.
  ASSERT_TRUE(os::setCurrentDirectory(folder.path()));
  fixtures::writeBytes(path("Factura.pdf"), "%PDF");
  services::QZCCWEBBROWSE("https://example.org/ayuda?tema=año");
  // Without an address the maker's own page is opened.
  services::QZCCWEBBROWSE();
  // Lower case on purpose: the file on disk is Factura.pdf, and the launcher receives the name as
  // it is on disk.
  services::QZCCREGTYPE(".\\factura.pdf");
  ASSERT_TRUE(pumpUntil([&] { return launcher.opened.size() == 3; }));
  EXPECT_EQ(launcher.opened[0], "https://example.org/ayuda?tema=a\xC3\xB1o") << "the address in the desktop's UTF-8";
  EXPECT_EQ(launcher.opened[1], std::string("https://www.zarn.es/"));
  // The launcher runs in another folder: the file arrives as the absolute path of the one meant.
  EXPECT_EQ(launcher.opened[2], folder.path() + "/Factura.pdf");
}

TEST_F(LauncherLinkTest, AMailRequestIsAnsweredToTheMailSpool) {
  RecordingLauncher launcher;
  launcher.mailResult = 0;
  ASSERT_TRUE(launcher.core.listen(socket));
  services::INITMAILSYSTEM();
  std::vector<std::pair<std::int32_t, std::int32_t>> replies;
  // With both final arguments false the entry only waits in the spool. The request is then built
  // and sent by hand under the same id, which is what ties the reply to this entry and its
  // callback.
  const std::int32_t id = services::OMAILSPOOL()->NewMsg(
      base::Value::makeArray({base::Value("ana@example.org")}), base::Value::makeArray(), base::Value::makeArray(),
      "Asunto", "Texto", base::Value::makeArray(), [&](std::int32_t i, std::int32_t r) { replies.emplace_back(i, r); },
      false, false);
  ASSERT_TRUE(services::sendToLauncher(
      services::mailRequest(id, {"ana@example.org", "", "", "Asunto", "", "Texto"}, 1, services::APPHWND())));
  ASSERT_TRUE(pumpUntil([&] { return !replies.empty(); }));
  EXPECT_EQ(replies[0], std::make_pair(id, 0));
  EXPECT_TRUE(services::OMAILSPOOL()->messages().empty()) << "an answered mail leaves the spool";
  ASSERT_EQ(launcher.mails.size(), 1u);
  EXPECT_EQ(launcher.mails[0].to, "ana@example.org");
  EXPECT_EQ(launcher.mails[0].subject, "Asunto");
  EXPECT_EQ(launcher.mails[0].body, "Texto");
  // The 1 given to mailRequest above arrives unchanged.
  EXPECT_EQ(launcher.mails[0].showDialog, 1);
}

TEST_F(LauncherLinkTest, RegistrationNeedsTheProductInformation) {
  RecordingLauncher launcher;
  ASSERT_TRUE(launcher.core.listen(socket));
  // The launcher is listening, so the refusal comes from the product information alone; the same
  // launcher accepts the registration once that is set.
  EXPECT_FALSE(services::QZCC_SENDHWND());
  ASSERT_NE(frame::INITPRODINFO("stProdInfoNume", std::string(32, 'A')), nullptr);
  services::INITQZCC();
  ASSERT_TRUE(pumpUntil([&] { return !launcher.core.registered().empty(); }));
  // The launcher keeps the process number beside each registered entry, and the entry disappears
  // when the program says that it has closed.
  EXPECT_EQ(launcher.core.registered().begin()->second, os::currentProcessId());
  services::QZCC_APPCLOSED();
  ASSERT_TRUE(pumpUntil([&] { return launcher.core.registered().empty(); }));
}

// ---- The waiting dialog ------------------------------------------------------------------------------

TEST_F(LauncherLinkTest, TheWaitingDialogClosesWhenTheReplyArrives) {
  RecordingLauncher launcher;
  ASSERT_TRUE(launcher.core.listen(socket));
  services::INITEXECSYSTEM();
  std::vector<std::pair<std::int32_t, std::int32_t>> replies;
  // Starts as true so that the test also fails if the dialog never appears and the handler never
  // runs.
  bool closedByHand = true;
  // Runs inside NewExe32, while the dialog is up. It has to pump the event loop itself, or the
  // reply that closes the dialog could not arrive.
  auto handler = answerWith([&](gui::ModalRun& run) {
    run.close();  // refused: only the reply closes it
    closedByHand = !run.isOpen();
    EXPECT_TRUE(pumpUntil([&] { return !run.isOpen(); }));
  });
  const std::int32_t id = services::OEXECSPOOL()->NewExe32("tool", ".\\", "", true,
                                                           [&](std::int32_t i, std::int32_t r) { replies.emplace_back(i, r); },
                                                           true);
  EXPECT_FALSE(closedByHand);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(std::find_if(seen[0].controls.begin(), seen[0].controls.end(),
                         [](const auto& c) { return c.second == services::kWaitText; }),
            seen[0].controls.end());
  // No pumping is needed here: NewExe32 came back only after the dialog had closed, and the reply
  // is what closed it.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], std::make_pair(id, 0));
  ASSERT_EQ(launcher.runs.size(), 1u);
  EXPECT_TRUE(launcher.runs[0].wait);
}

TEST_F(LauncherLinkTest, TheWaitingDialogEndsWhenTheLauncherGoesAway) {
  gui::LocalLinkServer silent;  // takes requests and never answers
  bool heard = false;
  silent.onMessage = [&](int, const os::Frame&) { heard = true; };
  ASSERT_TRUE(silent.listen(socket));
  services::INITEXECSYSTEM();
  auto handler = answerWith([&](gui::ModalRun& run) {
    // Waits until the request has arrived, so that the connection is lost while an answer is due
    // and not before anything was sent.
    EXPECT_TRUE(pumpUntil([&] { return heard; }));
    EXPECT_TRUE(run.isOpen());
    silent.close();
    // No reply was ever sent; losing the connection is enough to end the dialog.
    EXPECT_TRUE(pumpUntil([&] { return !run.isOpen(); }));
  });
  (void)services::OEXECSPOOL()->NewExe32("tool", ".\\", "", true, {}, true);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(LauncherLinkTest, TheWaitingDialogTimesOutAndALateReplyStillReachesTheCallback) {
  gui::LocalLinkServer silent;
  int connection = 0;
  std::int32_t requestId = 0;
  // Keeps the connection and the request's id for the late answer. The id is in the first four
  // bytes, lowest first; each byte is made unsigned before the shift, or one above 7F could spread
  // its sign over the higher bits.
  silent.onMessage = [&](int c, const os::Frame& f) {
    connection = c;
    requestId = static_cast<std::int32_t>(static_cast<unsigned char>(f.payload[0]) |
                                          static_cast<unsigned char>(f.payload[1]) << 8 |
                                          static_cast<unsigned char>(f.payload[2]) << 16 |
                                          static_cast<unsigned char>(f.payload[3]) << 24);
  };
  ASSERT_TRUE(silent.listen(socket));
  services::INITEXECSYSTEM();
  services::setLauncherWaitSeconds(60);
  int limit = 0;
  // Reads the limit that the dialog was given and then lets it expire at once, so that the test
  // does not last 60 seconds.
  auto handler = answerWith([&](gui::ModalRun& run) {
    limit = run.timeoutSeconds();
    run.timeOut();
  });
  std::vector<std::pair<std::int32_t, std::int32_t>> replies;
  const std::int32_t id = services::OEXECSPOOL()->NewExe32(
      "tool", ".\\", "", true, [&](std::int32_t i, std::int32_t r) { replies.emplace_back(i, r); }, true);
  EXPECT_EQ(limit, 60);
  // The handler did not pump, so the request may reach the server only now, after the dialog has
  // ended.
  ASSERT_TRUE(pumpUntil([&] { return connection != 0; }));
  EXPECT_EQ(requestId, id);
  // A reply to a run request carries the id and then the result, eight bytes in all. The entry
  // must have stayed in the spool after the time limit for the callback to be found.
  ASSERT_TRUE(silent.send(connection, 1003, le(id) + le(7)));
  ASSERT_TRUE(pumpUntil([&] { return !replies.empty(); }));
  EXPECT_EQ(replies[0], std::make_pair(id, 7));
}

// ---- No launcher -------------------------------------------------------------------------------------

TEST_F(LauncherLinkTest, WithoutALauncherRequestsAreLostQuietlyAndNothingWaits) {
  // No answer is needed; the handler is there so that an unexpected dialog would be recorded in
  // seen.
  auto handler = answerWith({});
  EXPECT_EQ(services::QZCCHWND(), 0);
  services::QZCCWEBBROWSE("https://example.org/");
  services::QZCCREGTYPE("x.pdf");
  EXPECT_FALSE(services::sendToLauncher(services::appClosedRequest(1)));
  services::INITEXECSYSTEM();
  bool called = false;
  const std::int32_t id =
      services::OEXECSPOOL()->NewExe32("tool", ".\\", "", true, [&](std::int32_t, std::int32_t) { called = true; });
  // True although nobody received the request: a missing launcher is not reported as a failure
  // here, and the callback stays uncalled.
  EXPECT_TRUE(services::OEXECSPOOL()->RunInstance(id));
  EXPECT_TRUE(seen.empty()) << "no waiting dialog without anyone to answer it";
  EXPECT_FALSE(called);
  // The lookup is kept: a launcher started later is not found by this process.
  RecordingLauncher late;
  ASSERT_TRUE(late.core.listen(socket));
  EXPECT_EQ(services::QZCCHWND(), 0);
  EXPECT_EQ(services::QZCCHWND(1), 1);  // a new lookup asked for
  EXPECT_EQ(services::QZCCHWND(), 1);
}

TEST_F(LauncherLinkTest, ALauncherOfAnotherUserHearsNothing) {
  RecordingLauncher launcher;
  // The launcher is told to accept a user number that differs from this process's own. The test's
  // connection then counts as a stranger's, without a second account.
  launcher.core.server().setAllowedUser(os::currentUserId() + 1);
  ASSERT_TRUE(launcher.core.listen(socket));
  services::INITEXECSYSTEM();
  (void)services::OEXECSPOOL()->NewExe32("tool", ".\\", "", false, {}, true);
  ASSERT_TRUE(pumpUntil([&] { return !launcher.log.empty(); }));
  // The result is left unchecked on purpose: this only gives the program time to notice the closed
  // connection. What counts is that no run was recorded.
  pumpUntil([&] { return services::QZCCHWND() == 0; });
  EXPECT_TRUE(launcher.runs.empty());
  EXPECT_NE(launcher.log[0].find("refused a connection of user"), std::string::npos);
}

// ---- Replies and the forced close ----------------------------------------------------------------------

TEST_F(LauncherLinkTest, RepliesGoToTheirSpoolsAndAreDroppedWithoutOne) {
  std::vector<std::pair<std::int32_t, std::int32_t>> replies;
  // Sent before INITEXECSYSTEM, while there is no spool to take the reply.
  services::handleLauncherMessage(LauncherMessage{1003, le(1) + le(2)});  // no spool: dropped
  services::INITEXECSYSTEM();
  const std::int32_t id = services::OEXECSPOOL()->NewExe32(
      "tool", ".\\", "", false, [&](std::int32_t i, std::int32_t r) { replies.emplace_back(i, r); });
  // The last column is the total of callbacks so far, not the number for that row. The first five
  // messages must leave the request in place, because the sixth needs it to bring the total to 1;
  // their order therefore matters.
  const struct {
    std::uint32_t code;
    std::string payload;
    std::size_t callbacks;
  } cases[] = {
      {1005, le(id) + le(1), 0}, {1006, le(id) + le(1), 0}, {1002, le(id) + le(1), 0},
      {1004, le(id) + le(1), 0}, {1003, le(id), 0},  // 4 bytes: id 0, no such request
      {1003, le(id) + le(5), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    services::handleLauncherMessage(LauncherMessage{c.code, c.payload});
    EXPECT_EQ(replies.size(), c.callbacks);
  }
  EXPECT_EQ(replies.back(), std::make_pair(id, 5));
}

// The first tick shows 10 and each further one a second less, so the tenth shows 1 and the
// eleventh returns true. That gives ten captions.
TEST(LauncherCloseCountdownTest, CountsTenSecondsAfterTheFirstTick) {
  services::CloseCountdown countdown;
  std::vector<std::string> captions;
  int ticks = 0;
  while (!countdown.tick()) {
    captions.push_back(countdown.buttonText());
    // Keeps a countdown that never ends from looping forever.
    ASSERT_LT(++ticks, 20);
  }
  ASSERT_EQ(captions.size(), 10u);
  EXPECT_EQ(captions.front(), "Cerrando en 10 s.");
  EXPECT_EQ(captions[1], "Cerrando en 9 s.");
  EXPECT_EQ(captions.back(), "Cerrando en 1 s.");
}

// A main window that ends only if its close check is absent or agrees. Since ended counts
// successful ends alone, a count of 1 with a check that says no proves that the forced close did
// not let the check stop it.
class MainWindowStandIn : public controls::TWindow {
 public:
  int ended = 0;
  bool End(int) override {
    if (bValid && !bValid()) return false;
    ++ended;
    return true;
  }
};

TEST_F(LauncherLinkTest, TheForcedCloseEndsTheMainWindowWhateverItsCloseCheck) {
  const struct {
    const char* name;
    std::function<void(gui::ModalRun&)> answer;
  } cases[] = {
      {"the button", [](gui::ModalRun& run) { run.pressButton(1); }},
      {"the countdown", [](gui::ModalRun& run) { run.timeOut(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list belongs to the fixture and would still hold the dialog of the previous case, while
    // each case expects exactly one.
    seen.clear();
    auto window = std::make_shared<MainWindowStandIn>();
    window->bValid = [] { return false; };  // the program's own quit question would say no
    // The service finds the main window through this registered function. It is registered anew
    // for each case, so that each one counts the ends of its own window.
    base::registerFunction("OWND", base::Effects::None, [window](base::Args) { return base::Value(base::ObjectPtr(window)); });
    bool stayedOpen = false;
    // Tries the close box first and notes that the dialog is still open, then ends it in the way
    // under test.
    auto handler = answerWith([&](gui::ModalRun& run) {
      run.close();
      stayedOpen = run.isOpen();
      c.answer(run);
    });
    services::handleLauncherMessage(LauncherMessage{1012, ""});
    EXPECT_TRUE(stayedOpen) << "the close box does not close it";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Atención");
    EXPECT_EQ(seen[0].buttons, std::vector<std::string>{services::kCloseButton});
    EXPECT_EQ(window->ended, 1);
  }
}

// ---- The launcher's reading of requests -------------------------------------------------------------------

TEST(LauncherCoreTest, ParametersComeBackAsAnArgumentVector) {
  // Each text is escaped as the program does it and then split by the launcher. Runs of blanks
  // separate once, quotes group words and are dropped, and an empty pair of quotes is still an
  // argument. The "%4" row is not a whole escape and stays as it is; an empty text gives no
  // arguments at all.
  const struct {
    std::string escaped;
    std::vector<std::string> expected;
  } cases[] = {
      {services::QZCC_ESCAPE("a b"), {"a", "b"}},
      {services::QZCC_ESCAPE("  /x=1   y  "), {"/x=1", "y"}},
      {services::QZCC_ESCAPE("\"C:\\Mis datos\\a.txt\" -q"), {"C:\\Mis datos\\a.txt", "-q"}},
      {services::QZCC_ESCAPE("a \"\" b"), {"a", "", "b"}},
      {services::QZCC_ESCAPE("x;rm -rf $HOME"), {"x;rm", "-rf", "$HOME"}},  // no shell: plain words
      {services::QZCC_ESCAPE("2+2%"), {"2+2%"}},
      {"%4", {"%4"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(ozarizu::runArguments(c.escaped), c.expected);
  }
}

TEST(LauncherCoreTest, RequestsOfTheWrongSizeOrUnknownAreDroppedAndLogged) {
  RecordingLauncher launcher;
  // The sizes lie just beside the right ones: 1035 is one byte short of 1036, and 3600 is four
  // more than 3596. The last two rows have the proper size, as the program's own functions build
  // them, and are turned down for their content.
  const struct {
    const char* name;
    std::uint32_t code;
    std::string payload;
    const char* logged;
  } cases[] = {
      {"short run request", 1003, std::string(1035, '\0'), "request 1003 of 1035 bytes instead of 1036"},
      {"long mail request", 1001, std::string(3600, '\0'), "request 1001 of 3600 bytes instead of 3596"},
      {"unknown code", 2000, "", "request 2000 unknown"},
      {"address read as an option", 1002, services::webBrowseRequest("--help", false).payload, "refused"},
      {"file that cannot be named", 1004, services::openFileRequest(1, "").payload, "not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must add exactly one line, so the lines of the case before are removed.
    launcher.log.clear();
    // Called directly, without a socket; an empty list means that the sender gets no reply.
    EXPECT_TRUE(launcher.core.answer(1, os::Frame{c.code, c.payload}).empty());
    ASSERT_EQ(launcher.log.size(), 1u);
    EXPECT_NE(launcher.log[0].find(c.logged), std::string::npos) << launcher.log[0];
  }
  EXPECT_TRUE(launcher.opened.empty());
  EXPECT_TRUE(launcher.runs.empty());
  EXPECT_TRUE(launcher.mails.empty());
}

TEST(LauncherCoreTest, AProgramThatCannotStartIsAnsweredMinusOne) {
  // Only the run action is filled in, as the one that this request needs. It returns an empty
  // optional, the sign of a program that did not start.
  ozarizu::LauncherCore core{ozarizu::LauncherActions{{}, [](const ozarizu::RunOrder&) { return std::optional<int>(); }, {}}};
  const std::vector<os::Frame> replies =
      core.answer(1, os::Frame{1003, services::runProgramRequest(1003, 9, "missing", "", "", true, false).payload});
  ASSERT_EQ(replies.size(), 1u);
  // The reply has the request's own code and id, 9, followed by -1 in place of a result, so the
  // caller still gets an answer.
  EXPECT_EQ(replies[0], (os::Frame{1003, le(9) + le(-1)}));
}

}  // namespace
