// vaultcopy's help pages in the web engine, whose library is loaded when the first page is shown:
// the view made is the engine's and shows the page.
#include "backup/program/web_engine_on_demand.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/kit/twindow.h"
#include "controls/web/twebpage.h"
#include "controls/web/web_host.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "gui/application.h"
#include "os/library.h"

namespace backup {
namespace {

// The engine's sandbox cannot start as root inside a container, and there is no graphics card
// offscreen: the test (not the product) tells the engine so before it starts. The engine must be
// known before this process's application starts, which the tests before this one may start: it is
// made known when the tests are loaded, as the program does first thing.
const bool kEngineKnown = [] {
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  useWebEngineOnDemand();
  controls::setWebViewFactory(nullptr);
  return true;
}();

class WebEngineOnDemandTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(kEngineKnown);
    useWebEngineOnDemand();
    gui::ensureApplication();
  }
  void TearDown() override {
    controls::setWebViewFactory(nullptr);
    os::setLibraryFolder({});
    FrameTest::TearDown();
  }
  // The view of a host made in a new window for the page.
  controls::WebView* hostPage(const std::string& page) {
    owner_ = controls::TWindow::New(0, 0, 300, 400, "Ayuda");
    owner_->Show();
    const int hWnd = controls::INCRUSTA_WEB(owner_->hWnd(), "file://" + page, 0, 0, 320, 240);
    controls::WebHost* host = controls::webHostFromHandle(hWnd);
    return host != nullptr ? host->view() : nullptr;
  }
  std::shared_ptr<controls::TWindow> owner_;
};

TEST_F(WebEngineOnDemandTest, TheFirstPageLoadsTheEnginesLibraryAndShowsInItsView) {
  os::setLibraryFolder(ZS_BIN_DIR);
  const std::string page = folder.file("ayuda.html");
  fixtures::writeBytes(page, "<html><head><title>Ayuda de copias</title></head><body>Copias</body></html>");
  controls::WebView* view = hostPage(page);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isWebEngine());
  bool loaded = false;
  bool ok = false;
  view->onLoadFinished = [&](bool result) {
    loaded = true;
    ok = result;
  };
  ASSERT_TRUE(gui::runPendingEventsUntil([&] { return loaded; }, 60000));
  EXPECT_TRUE(ok);
  EXPECT_EQ(view->title(), "Ayuda de copias");
  owner_->End();
}

}  // namespace
}  // namespace backup
