// The browser of local pages: the forms of an address it loads, a page shown only when its file is
// there, its title and text, and a call run from the event loop only while the browser is there.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "gui/application.h"
#include "gui/page_browser.h"
#include "gui/reset.h"
#include "os/file.h"
#include "os/save_file.h"

namespace {

class PageBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::resetForTests();
    gui::ensureApplication();
    char pattern[] = "/tmp/zs_pagesXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override {
    (void)os::removeTree(root);
    gui::resetForTests();
  }
  std::string root;
};

TEST_F(PageBrowserTest, AnAddressTakesTheFormABrowserLoads) {
  struct Case {
    const char* text;
    std::string (*form)(std::string_view);
    std::string expected;
  };
  const Case cases[] = {
      {"/tmp/Ayuda de la empresa.htm", gui::fileUrl, "file:///tmp/Ayuda%20de%20la%20empresa.htm"},
      {"https://www.zarn.es/soporte técnico", gui::schemeUrl, "https://www.zarn.es/soporte%20t%C3%A9cnico"},
      {"about:blank", gui::schemeUrl, "about:blank"},
      {"mailto:soporte@zarn.es", gui::schemeUrl, "mailto:soporte@zarn.es"},
      {"C:\\Ayuda\\indice.htm", gui::schemeUrl, ""},  // a drive, not a scheme
      {"indice.htm", gui::schemeUrl, ""},
      {"www.zarn.es", gui::typedUrl, "http://www.zarn.es"},
      {"", gui::typedUrl, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.form(c.text), c.expected) << c.text;
}

TEST_F(PageBrowserTest, ALocalPageIsShownOnlyWhenItsFileIsThere) {
  ASSERT_TRUE(os::writeFileAtomically(root + "/indice.htm",
                                      "<html><head><title>Ayuda</title></head><body><p>Copias de seguridad</p></body></html>"));
  QWidget parent;
  gui::PageBrowser browser(&parent);
  ASSERT_NE(browser.widget(), nullptr);
  EXPECT_EQ(browser.widget()->parentWidget(), &parent);
  const std::string page = gui::fileUrl(root + "/indice.htm");
  EXPECT_TRUE(browser.showPage(page));
  EXPECT_EQ(browser.url(), page);
  EXPECT_EQ(browser.title(), "Ayuda");
  EXPECT_EQ(browser.plainText(), "Copias de seguridad");

  const std::string missing = gui::fileUrl(root + "/falta.htm");
  EXPECT_FALSE(browser.showPage(missing));
  EXPECT_EQ(browser.url(), missing);
  EXPECT_EQ(browser.plainText(), "");
  EXPECT_FALSE(browser.showPage("https://www.zarn.es"));  // not a local page
  EXPECT_EQ(browser.url(), "https://www.zarn.es");
}

TEST_F(PageBrowserTest, ACallRunsFromTheEventLoopOnlyWhileTheBrowserIsThere) {
  auto parent = std::make_unique<QWidget>();
  gui::PageBrowser browser(parent.get());
  int calls = 0;
  browser.runLater([&] { ++calls; });
  EXPECT_EQ(calls, 0);  // not yet
  gui::runPendingEvents();
  EXPECT_EQ(calls, 1);

  browser.runLater([&] { ++calls; });
  parent.reset();  // the browser's window goes with its parent
  EXPECT_EQ(browser.widget(), nullptr);
  gui::runPendingEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(browser.showPage("about:blank"));
  EXPECT_EQ(browser.title(), "");
  browser.runLater([&] { ++calls; });
  gui::runPendingEvents();
  EXPECT_EQ(calls, 1);
}

TEST_F(PageBrowserTest, TheBrowsersWindowGoesWithTheBrowser) {
  QWidget parent;
  {
    gui::PageBrowser browser(&parent);
    EXPECT_EQ(parent.children().size(), 1);
  }
  EXPECT_TRUE(parent.children().isEmpty());
}

}  // namespace
