// Help pages unpacked beside the help file: shown in the program's help window, in the embedded web
// host, instead of going to the HTML Help library; the window reused for the next topic.
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/kit/twindow.h"
#include "controls/web/web_host.h"
#include "fixtures/tables.h"
#include "gui/modal.h"
#include "os/clock.h"
#include "os/outside_names.h"
#include "services/help.h"
#include "services/help_window.h"
#include "services_test_support.h"

namespace services {
namespace {

using base::Value;

// Prepares both ways of showing a topic, the help window and the library double, so that calls()
// and helpWindowHost() together tell which one was taken.
class HelpWindowTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    resetHelpForTests();
    controls::setWebViewFactory(nullptr);
    ::setenv("ZS_FAKE_HHCTRL_LOG", path("hhctrl.log").c_str(), 1);
    ASSERT_TRUE(os::setCurrentDirectory(os::systemPath(folder.path())));
    os::setProgramFolder(folder.path());
    os::setLibraryFolder(ZS_FAKE_HHCTRL_DIR);
    SETAHELPTOPICS({{"999000110", "copiaseguridad", ""}, {"999000111", "restaurar", ""}});
    SETHELPFILE("AYUDA.CHM");
    fixtures::writeBytes(path("AYUDA.CHM"), "ITSF");
  }
  void TearDown() override {
    ::unsetenv("ZS_FAKE_HHCTRL_LOG");
    resetHelpForTests();
    ServicesTest::TearDown();
  }
  // The folder bears the help file's name without its extension. The title names the page, which
  // lets a test read from the view which page was loaded. A page that is not written through here
  // counts as not unpacked.
  void unpacked(const std::string& page, const std::string& title) {
    ASSERT_TRUE(os::makeFolders(path("AYUDA/html")));
    fixtures::writeBytes(path("AYUDA/html/" + page + ".htm"),
                         "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>");
  }
  std::string calls() {
    return os::fileExists(os::systemPath(path("hhctrl.log"))) ? fixtures::readBytes(path("hhctrl.log")) : "";
  }
};

TEST_F(HelpWindowTest, TheUnpackedPageOfAHelpFileIsFoundBesideIt) {
  unpacked("copiaseguridad", "Copia de seguridad");
  const std::string help = os::systemPath(folder.path()) + "\\AYUDA.CHM";
  EXPECT_EQ(unpackedHelpPage(help, "copiaseguridad"), os::systemPath(folder.path()) + "\\AYUDA\\html\\copiaseguridad.htm");
  // Blanks around the page name are cut; a page without a file and an empty name both give "", the
  // sign that there is nothing to show in the window.
  EXPECT_EQ(unpackedHelpPage(help, " copiaseguridad "), os::systemPath(folder.path()) + "\\AYUDA\\html\\copiaseguridad.htm");
  EXPECT_EQ(unpackedHelpPage(help, "nohay"), "");
  EXPECT_EQ(unpackedHelpPage(help, ""), "");
}

TEST_F(HelpWindowTest, UnpackedTopicsShowInTheHelpWindowWhichIsReused) {
  unpacked("copiaseguridad", "Copia de seguridad");
  unpacked("restaurar", "Restaurar");
  os::ManualClock clock;
  HELPTOPIC(Value(999000110.0));
  // The handle is 0 until a help window has been shown, as the last test checks.
  const int host = helpWindowHost();
  ASSERT_NE(host, 0);
  ASSERT_NE(controls::webHostFromHandle(host), nullptr);
  EXPECT_EQ(controls::webHostFromHandle(host)->view()->title(), "Copia de seguridad");
  EXPECT_TRUE(controls::webHostFromHandle(host)->window()->isVisible());
  EXPECT_EQ(controls::webHostFromHandle(host)->window()->windowTitle().toStdString(), "AYUDA.CHM");
  // Beyond the second within which a repeated topic is ignored.
  clock.advance(1500);
  HELPTOPIC(Value(999000111.0));
  // The same handle with a new title: the page was replaced inside the existing window, and no
  // second one was opened.
  EXPECT_EQ(helpWindowHost(), host);
  EXPECT_EQ(controls::webHostFromHandle(host)->view()->title(), "Restaurar");
  // Nothing went to the HTML Help library.
  EXPECT_EQ(calls(), "");
}

TEST_F(HelpWindowTest, APageThatIsNotUnpackedGoesToTheHelpLibraryAsBefore) {
  // Another page is unpacked, so the folder exists. The choice is made for each page and not once
  // for the whole help file.
  unpacked("restaurar", "Restaurar");
  os::ManualClock clock;
  // The topic opens no window and reaches the library in the usual form, the file name, "::" and
  // the page.
  HELPTOPIC(Value(999000110.0));
  EXPECT_EQ(helpWindowHost(), 0);
  EXPECT_EQ(calls(), "0|AYUDA.CHM::\\html\\copiaseguridad.htm|0\n");
}

}  // namespace
}  // namespace services
