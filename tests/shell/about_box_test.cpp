// The about box: the family's name of each product, the version line, the box as the seam shows it
// (texts, colours, the terms page in the web host and its temporary file), the licence document with
// its fallback, and the box reached by name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "base/registry.h"
#include "controls/kit/product_colour.h"
#include "controls/kit/resource_file.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/labels/thline.h"
#include "controls/labels/tsaytranspex.h"
#include "controls/web/web_host.h"
#include "fixtures/desktop_apps.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/productinfo.h"
#include "gui/application.h"
#include "os/file.h"
#include "os/path.h"
#include "services/launcher_link.h"
#include "shell/about_box.h"
#include "shell/registration.h"

namespace {

using base::Value;
using namespace shell;

// SetUp registers this page under kTermsCommercial. The box's test compares the temporary file
// with it byte for byte and the view's title with its title element, so a change here has to keep
// both in step.
constexpr const char* kTermsPage =
    "<html><head><title>Condiciones de uso</title></head><body><p>Licencia de uso de Olvarin</p></body></html>";

// The product is set to OLVARIN because termsResource gives Olvarin names kTermsCommercial, the
// resource that holds the page above; with another family the box would look for kTermsOthers,
// which is not registered here.
class AboutBoxTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    gui::ensureApplication();
    controls::setWebViewFactory(nullptr);
    base::registerFunction("__PRODUCT", base::Effects::None, [](base::Args) { return Value("OLVARIN"); });
    controls::registerRawResource(kTermsCommercial, kTermsPage);
  }
  void TearDown() override {
    // The licence test installs a lambda that refers to locals of its own loop, so the opener is
    // dropped before anything can call it after they are gone.
    setLicenceOpener(nullptr);
    controls::clearRawResources();
    controls::removePrivateTempFolder();
    FrameTest::TearDown();
  }
};

// An empty family is the expected answer for a name that contains no known family, and for an
// empty name.
struct FamilyCase {
  const char* product;
  const char* family;
};

TEST_F(AboutBoxTest, EachProductHasTheNameOfItsFamily) {
  // The match ignores case and the rest of the name: "olvarin bar" and "MARROWEN SHOP" both give
  // the family in its own spelling.
  const FamilyCase cases[] = {
      {"Dremtal Plus", "Dremtal"},  {"olvarin bar", "Olvarin"}, {"Quisset Asesorías", "Quisset"},
      {"MARROWEN SHOP", "Marrowen"}, {"Nardis", "Nardis"},        {"Pivel Plus", "Pivel"},
      {"Zarn Gestión Integral", ""}, {"", ""},
      // The first word of the table that the name contains, not the first in the name.
      {"PIVEL DREMTAL", "Dremtal"},
  };
  for (const FamilyCase& c : cases) EXPECT_EQ(CPRODUCTOSINLINEA(c.product), c.family) << c.product;
  shell::registerShellFunctions();
  Value product("Marrowen Bar");
  EXPECT_EQ(base::callFunction("CPRODUCTOSINLINEA", base::Args(&product, 1)).text(), "Marrowen");
}

TEST_F(AboutBoxTest, TheTermsPageAndTheVersionLineFollowTheProduct) {
  EXPECT_EQ(termsResource("Olvarin Taller"), kTermsCommercial);
  EXPECT_EQ(termsResource("Marrowen"), kTermsCommercial);
  EXPECT_EQ(termsResource("Dremtal"), kTermsOthers);
  EXPECT_EQ(termsResource(""), kTermsOthers);
  // The release is the text between the two _RELEASE_ marks, with its leading zero kept. A version
  // that is empty or only spaces leaves no gap before the comma.
  EXPECT_EQ(aboutVersionLine("Olvarin", "2012.1", "_RELEASE_07_RELEASE_"), "Olvarin 2012.1, Release 07");
  EXPECT_EQ(aboutVersionLine("Dremtal", "", "_RELEASE_12_RELEASE_"), "Dremtal, Release 12");
  EXPECT_EQ(aboutVersionLine("Marrowen", "   ", "_RELEASE_01_RELEASE_"), "Marrowen, Release 01");
}

TEST_F(AboutBoxTest, TheBoxShowsTheProductInItsColoursAndTheTermsInTheWebHost) {
  AboutBox box;
  ASSERT_FALSE(box.cTermsFile.empty());
  // The constructor has already written the file; the path is copied now for the check made after
  // the run.
  const std::string terms = box.cTermsFile;
  // The expectations below sit in the handler, so without this flag the test would pass if the
  // dialog never came up.
  bool seen = false;
  auto handler = answerWith([&](gui::ModalRun& run) {
    seen = true;
    EXPECT_EQ(run.resourceName(), "ACERCADEEX");
    EXPECT_EQ(box.oDlg->nClrText(), kAboutTextColour);
    EXPECT_EQ(box.oDlg->nClrPane(), kAboutPaneColour);
    EXPECT_EQ(box.oFamily->cCaption(), "Olvarin");
    EXPECT_EQ(box.oFamily->nClrText(), controls::NCLRTEXTPRODUCT("Olvarin"));
    EXPECT_EQ(box.oFamily->oFont()->font().logFont().height, -19);
    // The version is empty here, so the line has the form "Olvarin, Release NN". Building it from
    // GETLRELEASEINFO keeps the test valid from one release to the next.
    EXPECT_EQ(box.oVersion->cCaption(), aboutVersionLine("Olvarin", "", frame::GETLRELEASEINFO()));
    EXPECT_EQ(box.oVersion->nClrText(), kAboutTextColour);
    EXPECT_EQ(box.oVersion->oFont()->font().logFont().height, -16);
    EXPECT_TRUE(box.oVersion->oFont()->font().logFont().bold);
    EXPECT_FALSE(box.oFamily->oFont()->font().logFont().bold);
    EXPECT_EQ(box.oEmpty->cCaption(), "");
    EXPECT_EQ(box.oEmpty->nClrText(), kAboutTextColour);
    EXPECT_EQ(box.oNotice->cCaption(), kMakerNotice);
    EXPECT_EQ(box.oNotice->nClrText(), kAboutTextColour);
    for (const auto& line : box.aLines) EXPECT_EQ(line->nColor, kAboutLineColour);
    // The page: the terms written to their temporary file and shown by the host, whose view lies
    // two pixels beyond each edge.
    EXPECT_EQ(fixtures::readBytes(os::hostPath(terms)), kTermsPage);
    controls::WebHost* host = controls::webHostFromHandle(box.hWeb);
    // A failed ASSERT returns from the handler only, not from the test, and run() then goes on
    // without a button pressed.
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->address(), "file://" + terms);
    // For a host 300 wide the view runs from -2 to 302, hence 304: two pixels for each side.
    EXPECT_EQ(host->view()->widget()->geometry(), QRect(-2, -2, host->width() + 4, host->height() + 4));
    EXPECT_EQ(host->view()->title(), "Condiciones de uso");
    EXPECT_EQ(run.buttons(), (std::vector<std::string>{"&Licencia", "&Aceptar"}));
    EXPECT_TRUE(run.press(kAboutClose));
    EXPECT_FALSE(run.isOpen());
    EXPECT_EQ(run.result(), kAboutClose);
  });
  box.run();
  EXPECT_TRUE(seen);
  // The box is still in scope, so the file has to be gone by the end of run(), not just after the
  // destructor.
  EXPECT_FALSE(os::fileExists(terms));
}

TEST_F(AboutBoxTest, TheLicenceOpensAsRtfWhenNoProgramReadsPdfAndTheBoxStaysOpen) {
  struct Case {
    int pdfAnswer;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {42, {".\\licencia.pdf"}},
      {31, {".\\licencia.pdf", ".\\licencia.rtf"}},  // no program for PDF files
      {2, {".\\licencia.pdf"}},                       // a missing document: the shell's own answer
  };
  for (const Case& c : cases) {
    std::vector<std::string> opened;
    setLicenceOpener([&](std::string_view file) {
      opened.emplace_back(file);
      // The name is stored first, so the size is 1 on the first call. With 31 the PDF gets 31,
      // then the RTF is tried at size 2 and gets 42, a success as any answer above 32 is.
      return opened.size() == 1 ? c.pdfAnswer : 42;
    });
    AboutBox box;
    auto handler = answerWith([&](gui::ModalRun& run) {
      EXPECT_TRUE(run.press(kAboutLicence));
      EXPECT_TRUE(run.isOpen());
    });
    box.run();
    EXPECT_EQ(opened, c.opened) << c.pdfAnswer;
  }
}

TEST_F(AboutBoxTest, TheLicenceGoesToTheDesktopsOpenerAsOneArgument) {
  fixtures::TestDesktop desktop;
  desktop.installOpenerFor({"application/pdf"});
  fixtures::TempFolder folder;
  ASSERT_TRUE(os::makeFolder(folder.file("bin")));
  const char* searchPath = ::getenv("PATH");
  const std::string savedPath = searchPath ? searchPath : "";
  ::setenv("PATH", folder.file("bin").c_str(), 1);
  const std::string log = folder.file("opened.log");
  // The script writes one argument per line to a file named with its process number and then
  // renames it, so the log is complete as soon as it exists. It calls /bin/mv by its full path
  // because PATH holds only this bin folder.
  fixtures::writeBytes(folder.file("bin/xdg-open"),
                       "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + log + ".$$ && /bin/mv " + log + ".$$ " + log + "\n");
  ::chmod(folder.file("bin/xdg-open").c_str(), 0755);
  // The licence is asked for as ".\licencia.pdf", relative to the current directory.
  ASSERT_TRUE(os::setCurrentDirectory(os::systemPath(folder.path())));
  // Without the documents the shell answers "file not found" and nothing opens.
  EXPECT_EQ(openLicence(), 2);
  fixtures::writeBytes(folder.file("licencia.pdf"), "%PDF-1.4\n");
  EXPECT_GT(openLicence(), 32);
  // The opener runs on its own and ends at once: wait for what it writes.
  for (int i = 0; i < 500 && !os::fileExists(log); ++i) gui::runPendingEventsUntil([] { return false; }, 2);
  ::setenv("PATH", savedPath.c_str(), 1);
  // The wait gives up after 500 turns, so the log may still be absent. PATH is already restored,
  // since a failed ASSERT leaves the test at once.
  ASSERT_TRUE(os::fileExists(log));
  // The relative name arrives as a full path, and a second argument would show as a second line.
  EXPECT_EQ(fixtures::readBytes(log), folder.file("licencia.pdf") + "\n");
}

TEST_F(AboutBoxTest, WithoutTheTermsPageTheHostShowsAnEmptyPage) {
  // This has to come before the box is built, because the constructor looks up the page and sets
  // cTermsFile.
  controls::clearRawResources();
  AboutBox box;
  EXPECT_EQ(box.cTermsFile, "");
  auto handler = answerWith([&](gui::ModalRun& run) {
    controls::WebHost* host = controls::webHostFromHandle(box.hWeb);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->view()->url(), "about:blank");
    run.close();
  });
  box.run();
}

TEST_F(AboutBoxTest, TheBoxIsReachedByNameAndGivesTheLaunchersRepliesBack) {
  shell::registerShellFunctions();
  // 4242 is an arbitrary mark for the launcher's reply window: the box must put another handle in
  // its place while open and bring 4242 back on closing.
  const int before = services::APPHWND(4242);
  int replyWindowWhileOpen = 0;
  std::string resource;
  auto handler = answerWith([&](gui::ModalRun& run) {
    resource = run.resourceName();
    replyWindowWhileOpen = services::APPHWND();
    run.close();
  });
  (void)base::callFunction("ACERCADE");
  // If the handler never ran, the name would still be empty and fail here, so no separate flag is
  // needed.
  EXPECT_EQ(resource, "ACERCADEEX");
  EXPECT_NE(replyWindowWhileOpen, before);
  EXPECT_NE(replyWindowWhileOpen, 0);
  EXPECT_EQ(services::APPHWND(), 4242);
  // Nothing of the box is left in the private temporary folder.
  const std::string folder = controls::privateTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_empty(os::hostPath(folder)));
}

}  // namespace
