// The help service and the web links: topics shown through the HTML Help library, its failures, the
// start-up page, the browser test and the maker's pages, the additional documentation.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/registry.h"
#include "fixtures/children.h"
#include "fixtures/desktop_apps.h"
#include "fixtures/tables.h"
#include "gui/modal.h"
#include "os/clock.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "services/help.h"
#include "services/web_links.h"
#include "services_test_support.h"

namespace services {
namespace {

using base::Value;

// Every box the seam shows, as "title|text", each answered with its first button.
class Boxes {
 public:
  // The lambda keeps a pointer to this object, so a Boxes has to stay where it was built for as
  // long as its handler is installed.
  Boxes()
      : handler_([this](gui::ModalRun& run) {
          seen.push_back(run.title() + "|" + run.text());
          run.pressButton(1);
        }) {}
  std::vector<std::string> seen;

 private:
  // Declared after seen and so destroyed before it: the handler writes into that vector, which
  // must outlive it.
  gui::ScopedModalHandler handler_;
};

// Each test gets a fresh folder that serves as program folder and current folder at once, and a
// PATH that leads nowhere but to its bin folder. What a test finds, the library, the help file or
// an opener, is therefore what it put there itself.
class HelpTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Help file and topics are set through plain functions and outlive a test, so they are cleared
    // here and again in TearDown. The test of the missing help file counts on starting with none
    // defined.
    resetHelpForTests();
    const char* searchPath = ::getenv("PATH");
    savedPath_ = searchPath ? searchPath : "";
    // PATH is replaced and not extended, so an xdg-open installed on the machine can't be picked
    // up. Until withOpener() writes one, bin stays empty.
    ASSERT_TRUE(os::makeFolder(folder.file("bin")));
    ::setenv("PATH", folder.file("bin").c_str(), 1);
    ::setenv("ZS_FAKE_HHCTRL_LOG", path("hhctrl.log").c_str(), 1);
    ASSERT_TRUE(os::setCurrentDirectory(os::systemPath(folder.path())));
    os::setProgramFolder(folder.path());
    // Each row holds the topic's number as text, its page without folder or extension, and a third
    // text left empty here.
    SETAHELPTOPICS({{"999000110", "copiaseguridad", ""}, {"999000111", "copiaseguridadcopiar", ""}});
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);  // the desktop's folders come back with desktop_
    ::unsetenv("ZS_FAKE_HHCTRL_LOG");
    resetHelpForTests();
    ServicesTest::TearDown();
  }
  // A desktop opener on the PATH that writes down what it was asked to open, and a program the
  // desktop lists for pages and web addresses.
  void withOpener() {
    desktop_.installOpenerFor({"text/html", "x-scheme-handler/http", "x-scheme-handler/https"});
    // Written aside and renamed, so the log appears whole once it appears at all.
    const std::string log = path("opened.log");
    // Each argument goes on a line of its own, so one opened address reads back as the address and
    // a newline. The shell's process number in the temporary name keeps two runs apart, and mv
    // needs its full path because PATH holds nothing but bin. Each run replaces the log, so it
    // tells of the last opening and not of all of them.
    fixtures::writeBytes(folder.file("bin/xdg-open"),
                         "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + log + ".$$ && /bin/mv " + log + ".$$ " + log + "\n");
    ::chmod(folder.file("bin/xdg-open").c_str(), 0755);
  }
  // Gives "" when nothing was opened, since the script is what creates the log.
  std::string opened() {
    // The opener runs on its own: wait for it to end.
    fixtures::waitForChildren();
    return os::fileExists(os::systemPath(path("opened.log"))) ? fixtures::readBytes(path("opened.log")) : "";
  }
  // The library double appends, so this is every call of the test in order; "" means that it was
  // not called at all.
  std::string calls() {
    return os::fileExists(os::systemPath(path("hhctrl.log"))) ? fixtures::readBytes(path("hhctrl.log")) : "";
  }
  // The double writes down the file name without opening the file, so four bytes are enough. The
  // file still has to exist, as the service reports one that it can't find.
  void withHelpFile() {
    SETHELPFILE("AYUDA.CHM");
    fixtures::writeBytes(path("AYUDA.CHM"), "ITSF");
  }
  // The full name in the backslash form that the service hands to the library, for comparison with
  // the log.
  std::string helpFile() { return os::systemPath(folder.path()) + "\\AYUDA.CHM"; }
  std::string savedPath_;
  fixtures::TestDesktop desktop_;  // no program opens anything until withOpener()
};

// A number and its text with blanks around it find the same kind of row; an unknown number and an
// empty value both give "" and no error.
TEST_F(HelpTest, TopicsFindTheirPageByNumberOrText) {
  EXPECT_EQ(GETURLFROMTOPIC(Value(999000110.0)), "copiaseguridad");
  EXPECT_EQ(GETURLFROMTOPIC(Value(" 999000111 ")), "copiaseguridadcopiar");
  EXPECT_EQ(GETURLFROMTOPIC(Value(123.0)), "");
  EXPECT_EQ(GETURLFROMTOPIC(Value()), "");
}

TEST_F(HelpTest, TopicsShowTheirPageOfTheHelpFileAndNotTwiceInASecond) {
  os::setLibraryFolder(ZS_FAKE_HHCTRL_DIR);
  withHelpFile();
  // The one-second limit is measured on this clock, so the test moves time by hand and does not
  // sleep. The four topics fall at 0, 500, 2000 and 3500 ms, and only the one at 500 is dropped.
  os::ManualClock clock;
  Boxes boxes;
  HELPTOPIC(Value(999000110.0));
  clock.advance(500);
  HELPTOPIC(Value("otra#marca"));  // within a second of the last: nothing
  clock.advance(1500);
  HELPTOPIC(Value("otra#marca"));  // a page and a mark: the page from its top
  clock.advance(1500);
  HELPTOPIC(Value(42.0));  // a number the table does not know: the index
  HELPSEARCH("albaranes");
  EXPECT_TRUE(boxes.seen.empty());
  // Four lines for five requests, as the repeated one leaves none. A page goes out under the bare
  // file name with "::" and its place inside the help file, while the index and the search get the
  // full path. The search line ends with the record's size field, its proximity and the words
  // looked for.
  EXPECT_EQ(calls(), "0|AYUDA.CHM::\\html\\copiaseguridad.htm|0\n"
                     "0|AYUDA.CHM::\\html\\otra.htm|0\n"
                     "2|" + helpFile() + "|0\n"
                     "3|" + helpFile() + "|32,-1,albaranes\n");
}

TEST_F(HelpTest, TheHelpFileIsFoundBesideTheProgramWhateverTheCurrentFolder) {
  os::setLibraryFolder(ZS_FAKE_HHCTRL_DIR);
  withHelpFile();
  // The new current folder holds no help file, so a lookup relative to it would end in a box and
  // an empty log.
  ASSERT_TRUE(os::makeFolders(path("datos")));
  ASSERT_TRUE(os::setCurrentDirectory(os::systemPath(path("datos"))));
  Boxes boxes;
  HELPSEARCH("albaranes");
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_EQ(calls(), "3|" + helpFile() + "|32,-1,albaranes\n");
}

// Three failures in turn: no help file defined, one defined that does not exist, and one that
// exists while the library can't be loaded. Each ends in one box and no call.
TEST_F(HelpTest, AMissingHelpFileOrLibraryIsSaidAndNothingShows) {
  os::setLibraryFolder(ZS_FAKE_HHCTRL_DIR);
  os::ManualClock clock;
  Boxes boxes;
  HELPTOPIC(Value(999000110.0));
  SETHELPFILE("NOHAY.CHM");
  // Past the one-second limit, or the next topic would be dropped in silence and its box would be
  // missing.
  clock.advance(2000);
  HELPTOPIC(Value(999000110.0));
  withHelpFile();
  // Comes after withHelpFile(), so that the file is found and the library is what fails.
  withoutComponents();
  clock.advance(2000);
  HELPTOPIC(Value(999000110.0));
  EXPECT_EQ(calls(), "");
  // Stops the test here if a box is missing, because the lines below index into the list.
  ASSERT_EQ(boxes.seen.size(), 3u);
  EXPECT_EQ(boxes.seen[0], "Información|No se definió el fichero de ayuda");
  EXPECT_EQ(boxes.seen[1], "Información|No se encuentra " + os::systemPath(folder.path()) + "\\NOHAY.CHM");
  EXPECT_EQ(boxes.seen[2], "Información|Error code: 126 loading hhctrl.ocx");
}

// No library folder is set here, unlike in the tests that read calls(). The opener receives the
// help file alone, as a path with forward slashes and without the topic's page.
TEST_F(HelpTest, TheHelpLibraryOpensTheHelpFileWithTheDesktopsViewer) {
  withOpener();
  withHelpFile();
  HELPTOPIC(Value(999000110.0));
  EXPECT_EQ(opened(), folder.path() + "/AYUDA.CHM\n");
}

// Blanks around the page and the mark are cut before they are quoted, and the lines end in CR LF.
TEST_F(HelpTest, TheTopicSourceBecomesTheProgramTextThatRegistersIt) {
  EXPECT_EQ(helpRegistrationText({{"999000110", "copiaseguridad   ", " inicio "}}),
            "function MakeHelp()\r\nlocal aTopics := {}\r\n\r\n"
            "aadd( aTopics, {\"999000110\",\"copiaseguridad\",\"inicio\"})\r\n"
            "\r\nSetAHelpTopics( aTopics )\r\n\r\nreturn 0 \r\n");
}

// Letters, digits and "-", "_", "." and "~" pass unchanged; the other characters become a percent
// sign and two hex digits. Thus "&" turns into %26 and can't begin a second parameter. The ñ gives
// the single byte %F1, not the two bytes of UTF-8.
TEST(WebLinks, QueryValuesCannotChangeTheQuery) {
  EXPECT_EQ(queryValue("2011 R01"), "2011%20R01");
  EXPECT_EQ(queryValue("a&pass=x#y"), "a%26pass%3Dx%23y");
  EXPECT_EQ(queryValue("Año"), "A%F1o");
  EXPECT_EQ(queryValue("B-1_2.3~"), "B-1_2.3~");
}

// Case, outer blanks and the further word "tpv" make no difference to the number; an unknown or
// empty name gives "".
TEST(WebLinks, ProductWordsGiveTheMakersProductNumber) {
  EXPECT_EQ(makerProductNumber("OLVARIN"), "2");
  EXPECT_EQ(makerProductNumber(" olvarin tpv "), "2");
  EXPECT_EQ(makerProductNumber("DREMTAL"), "1");
  EXPECT_EQ(makerProductNumber("OTRO"), "");
  EXPECT_EQ(makerProductNumber(""), "");
}

TEST_F(HelpTest, TheStartUpPageOpensWhenPendingOrAskedFor) {
  withOpener();
  // The service reaches these three by their registered names, so the test can stand in for the
  // program and watch pending change.
  base::registerFunction("__PRODUCT", base::Effects::None, [](base::Args) { return Value("OLVARIN"); });
  bool pending = false;
  base::registerFunction("ACTIVADAPUESTAENMARCHA", base::Effects::None, [&](base::Args) { return Value(pending); });
  base::registerFunction("DESACTIVAPUESTAENMARCHA", base::Effects::None, [&](base::Args) { pending = false; return Value(); });
  EXPECT_TRUE(PUESTAENMARCHA(false));
  // The opener is a process of its own. Without this wait the check below could pass merely
  // because the script had not finished yet.
  fixtures::waitForChildren();
  EXPECT_FALSE(os::fileExists(os::systemPath(path("opened.log")))) << "nothing pending: nothing opens";
  pending = true;
  EXPECT_TRUE(PUESTAENMARCHA(false));
  // Opening the page also switched the pending mark off, so the next start would not show it
  // again. In the address below, prd=2 is the number that makerProductNumber gives for OLVARIN.
  EXPECT_FALSE(pending);
  // Without the product information record: the installation's version text (none here) and "01".
  EXPECT_EQ(opened(), std::string("https://www.zarn.es/productos/startup.asp") + "?prd=2&lin=2&ver=&rev=01&tec=HB\n");
}

TEST_F(HelpTest, TheBrowserTestSaysWhetherABrowserIsFound) {
  {
    // Lives in its own block so that its handler is gone before the second Boxes installs another.
    Boxes boxes;
    DONAVIGATE(1, true);
    ASSERT_EQ(boxes.seen.size(), 1u);
    // A result of 0 from rfind with position 0 means "starts with"; the rest of the text is left
    // open and printed on failure.
    EXPECT_EQ(boxes.seen[0].rfind("Atención|No se ha localizado ningún navegador", 0), 0u) << boxes.seen[0];
  }
  withOpener();
  Boxes boxes;
  DONAVIGATE(1, true);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].rfind("Atención|Se ha localicado con éxito", 0), 0u) << boxes.seen[0];
  EXPECT_FALSE(os::fileExists(".\\~TEST.HTM")) << "the probe file is erased";
}

TEST_F(HelpTest, TheBrowserTestNeitherWritesNorErasesInTheCurrentFolder) {
  // The temporary folder and the current folder are kept apart and start out known, so anything
  // written or left behind shows in one of the two listings below.
  withOpener();
  ASSERT_TRUE(os::makeFolders(path("tmp")));
  ASSERT_TRUE(os::makeFolders(path("current")));
  ::setenv("TMPDIR", path("tmp").c_str(), 1);
  // A file of that name in the current folder is someone's: it must come through untouched.
  fixtures::writeBytes(path("current/~TEST.HTM"), "<p>mi página</p>");
  ASSERT_TRUE(os::setCurrentDirectory(os::systemPath(path("current"))));
  Boxes boxes;
  DONAVIGATE(1, true);
  ::unsetenv("TMPDIR");
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].rfind("Atención|Se ha localicado con éxito", 0), 0u) << boxes.seen[0];
  EXPECT_EQ(fixtures::readBytes(path("current/~TEST.HTM")), "<p>mi página</p>");
  // One entry, the page written above: nothing was added beside it.
  EXPECT_EQ(os::directory(os::systemPath(path("current")) + "\\*.*", "DH").size(), 1u);
  EXPECT_TRUE(os::directory(os::systemPath(path("tmp")) + "\\*.*", "DH").empty()) << "its private folder is removed";
}

TEST_F(HelpTest, TheMakersPagesOpenOrTheAddressesAreGiven) {
  {
    // Without an opener the box has to carry the address itself, so that the user can still reach
    // the page by hand.
    Boxes boxes;
    DONAVIGATE(1, false);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_NE(boxes.seen[0].find("No se ha podido iniciar el navegador de Internet."), std::string::npos);
    EXPECT_NE(boxes.seen[0].find(std::string("https://www.zarn.es/")), std::string::npos);
  }
  withOpener();
  Boxes boxes;
  DONAVIGATE(2, false);
  // With an opener the address goes to the browser and no box appears.
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_EQ(opened(), std::string(kMakerServicesPage) + "\n");
}

TEST_F(HelpTest, MissingAdditionalDocumentationIsSaid) {
  // The blank at the end of the name is cut: the message shows one space before the closing
  // bracket, not two.
  base::registerFunction("DOCADICNAME", base::Effects::None, [](base::Args) { return Value("Manual.pdf "); });
  os::setProgramFolder(folder.path());
  Boxes boxes;
  DOCADICIONAL();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0], "Atención|No se ha localizado el fichero de documentación adicional ( Manual.pdf )");
}

// A missing library is no error here. The values come back empty and the parameter names stay in
// the text and in the address, each with nothing after its "=".
TEST_F(HelpTest, WithoutTheCustomerLibraryTheAccessDataAreEmpty) {
  withoutComponents();
  EXPECT_FALSE(SHOWDATADIALOG());
  EXPECT_EQ(GETCUSTOMERID(), "");
  EXPECT_EQ(IDENTIFICACLIENTEACCESOSERVICIOSZARN(), "&CLIENTE=&CLAVE=");
  EXPECT_EQ(customerAreaAddress(),
            std::string("https://clientes.zarn.es/exclusivoclientes/login.asp") + "?op=validarUsuario&userid=&pass=");
}

}  // namespace
}  // namespace services
