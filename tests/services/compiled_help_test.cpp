// Help pages read from inside a compiled help file: the file written by the fixture builder is
// read with chmlib, its pages and pictures unpacked once into a private folder of the run, a topic
// shown from there in the program's help window; names that would leave that folder are refused.
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/web/web_host.h"
#include "fixtures/help_file.h"
#include "fixtures/tables.h"
#include "os/clock.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/path.h"
#include "services/compiled_help.h"
#include "services/help.h"
#include "services/help_window.h"
#include "services_test_support.h"

namespace services {
namespace {

using base::Value;

std::string page(const std::string& title) {
  return "<html><head><title>" + title + "</title></head><body><img src=\"img/logo.png\">" + title +
         "</body></html>";
}

class CompiledHelpTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    resetHelpForTests();
    controls::setWebViewFactory(nullptr);
    ::setenv("ZS_FAKE_HHCTRL_LOG", path("hhctrl.log").c_str(), 1);
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    ASSERT_TRUE(os::setCurrentDirectory(os::systemPath(folder.path())));
    os::setProgramFolder(folder.path());
    os::setLibraryFolder(ZS_FAKE_HHCTRL_DIR);
    SETAHELPTOPICS({{"999000110", "copiaseguridad", ""}, {"999000111", "restaurar", ""}, {"999000112", "nohay", ""}});
    SETHELPFILE("AYUDA.CHM");
    fixtures::writeBytes(path("AYUDA.CHM"),
                         fixtures::compiledHelpFile({{"/#SYSTEM", "record of the container"},
                                                     {"/html/copiaseguridad.htm", page("Copia de seguridad")},
                                                     {"/html/restaurar.htm", page("Restaurar")},
                                                     {"/html/img/logo.png", "PNG bytes"},
                                                     {"/../fuera.htm", "escaped"},
                                                     {"/html/../../fuera2.htm", "escaped"}}));
  }
  void TearDown() override {
    ::unsetenv("ZS_FAKE_HHCTRL_LOG");
    ::unsetenv("TMPDIR");
    resetHelpForTests();
    ServicesTest::TearDown();
  }
  std::string help() const { return os::systemPath(folder.path()) + "\\AYUDA.CHM"; }
  std::string calls() {
    return os::fileExists(os::systemPath(path("hhctrl.log"))) ? fixtures::readBytes(path("hhctrl.log")) : "";
  }
};

TEST(CompiledHelpFileTest, CountsAreWrittenAsEncints) {
  EXPECT_EQ(fixtures::encint(0), std::string(1, '\0'));
  EXPECT_EQ(fixtures::encint(127), "\x7F");
  EXPECT_EQ(fixtures::encint(300), "\x82\x2C");
}

TEST(CompiledHelpNameTest, OnlyCleanNamesInsideTheFolderAreUnpacked) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"/html/a.htm", true},   {"/a.htm", true},         {"/html/img/logo.png", true},
      {"/../a.htm", false},    {"/html/../../a", false}, {"/html/./a.htm", false},
      {"/html//a.htm", false}, {"/html/", false},        {"html/a.htm", false},
      {"/", false},            {"", false},              {"/html\\..\\a.htm", false},
      {"/c:/a.htm", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSafeHelpName(c.name), c.safe);
  }
}

TEST_F(CompiledHelpTest, TheHelpFileListsItsPlainFiles) {
  EXPECT_EQ(compiledHelpNames(help()),
            (std::vector<std::string>{"/html/copiaseguridad.htm", "/html/restaurar.htm", "/html/img/logo.png",
                                      "/../fuera.htm", "/html/../../fuera2.htm"}))
      << "the container's own records are not files";
  fixtures::writeBytes(path("ROTO.CHM"), "ITSF");
  EXPECT_TRUE(compiledHelpNames(os::systemPath(folder.path()) + "\\ROTO.CHM").empty());
}

TEST_F(CompiledHelpTest, APageIsUnpackedWithItsPicturesAndNothingLeavesTheFolder) {
  const std::string shown = compiledHelpPage(help(), " copiaseguridad ");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(fixtures::readBytes(os::hostPath(shown)), page("Copia de seguridad"));
  const std::string unpacked = shown.substr(0, shown.size() - std::string("\\html\\copiaseguridad.htm").size());
  EXPECT_EQ(fixtures::readBytes(os::hostPath(unpacked + "\\html\\img\\logo.png")), "PNG bytes");
  EXPECT_FALSE(os::fileExists(unpacked + "\\#SYSTEM"));
  EXPECT_FALSE(os::fileExists(os::systemPath(folder.path()) + "\\fuera.htm"));
  EXPECT_FALSE(os::fileExists(os::systemPath(folder.path()) + "\\fuera2.htm"));
  EXPECT_FALSE(os::fileExists(unpacked + "\\fuera.htm"));
  // The next page comes from the same folder; a page it lacks or a way out gives nothing.
  EXPECT_EQ(compiledHelpPage(help(), "restaurar"), unpacked + "\\html\\restaurar.htm");
  EXPECT_EQ(compiledHelpPage(help(), "nohay"), "");
  EXPECT_EQ(compiledHelpPage(help(), "../../fuera"), "");
  EXPECT_EQ(compiledHelpPage(help(), ""), "");
  resetCompiledHelp();
  EXPECT_FALSE(os::folderExists(unpacked)) << "the run's copies are removed";
}

TEST_F(CompiledHelpTest, ATopicShowsFromInsideTheHelpFileInTheHelpWindow) {
  os::ManualClock clock;
  HELPTOPIC(Value(999000110.0));
  const int host = helpWindowHost();
  ASSERT_NE(host, 0);
  ASSERT_NE(controls::webHostFromHandle(host), nullptr);
  EXPECT_EQ(controls::webHostFromHandle(host)->view()->title(), "Copia de seguridad");
  clock.advance(1500);
  HELPTOPIC(Value(999000111.0));
  EXPECT_EQ(controls::webHostFromHandle(host)->view()->title(), "Restaurar");
  EXPECT_EQ(calls(), "") << "nothing went to the HTML Help library";
  // A topic the file lacks still goes to the library, as before.
  clock.advance(1500);
  HELPTOPIC(Value(999000112.0));
  EXPECT_EQ(calls(), "0|AYUDA.CHM::\\html\\nohay.htm|0\n");
}

}  // namespace
}  // namespace services
