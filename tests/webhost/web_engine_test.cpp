// The embedded web host on the web engine: a generated local page loads and renders offscreen (its
// title, its text and a pixel of its background read back), and the about box shows its terms page
// in the engine's view, and the in-window dashboard shows its web panels in the engine.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>
#include <QWidget>

#include "base/registry.h"
#include "controls/kit/resource_file.h"
#include "controls/kit/twindow.h"
#include "controls/web/twebpage.h"
#include "controls/web/web_host.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "gui/application.h"
#include "shell/about_box.h"
#include "shell/dashboard/texplorerbar.h"
#include "webhost/registration.h"

namespace {

using base::Value;

// The engine's sandbox cannot start as root inside a container, and there is no graphics card
// offscreen: the test (not the product) tells the engine so before it starts.
const bool kEngineFlags = [] {
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
  ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  webhost::registerWebHost();
  return true;
}();

// Waits for a load on the engine: an event loop bounded by a generous limit, left as soon as the
// page says it has finished.
bool waitForLoad(controls::WebView& view, bool& ok) {
  bool loaded = false;
  view.onLoadFinished = [&](bool result) {
    loaded = true;
    ok = result;
  };
  return gui::runPendingEventsUntil([&] { return loaded; }, 60000);
}

class WebEngineTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(kEngineFlags);
    webhost::registerWebHost();
    gui::ensureApplication();
  }
  void TearDown() override {
    shell::setLicenceOpener(nullptr);
    controls::clearRawResources();
    controls::removePrivateTempFolder();
    controls::setWebViewFactory(nullptr);
    FrameTest::TearDown();
  }
  fixtures::TempFolder folder;
};

TEST_F(WebEngineTest, ALocalPageLoadsAndRendersOffscreen) {
  const std::string page = folder.file("pagina.html");
  fixtures::writeBytes(page,
                       "<html><head><title>Página de prueba</title></head>"
                       "<body style='margin:0;background:#ff0000'><p id='t'>Condiciones de uso</p></body></html>");
  auto owner = controls::TWindow::New(0, 0, 300, 400, "Página");
  owner->widget()->resize(400, 300);
  owner->Show();
  const int hWnd = controls::INCRUSTA_WEB(owner->hWnd(), "file://" + page, 0, 0, 320, 240);
  controls::WebHost* host = controls::webHostFromHandle(hWnd);
  ASSERT_NE(host, nullptr);
  controls::WebView* view = host->view();
  ASSERT_TRUE(view->isWebEngine());
  bool ok = false;
  ASSERT_TRUE(waitForLoad(*view, ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(view->url(), "file://" + page);
  EXPECT_EQ(view->title(), "Página de prueba");
  std::string text;
  view->pageText([&](std::string t) { text = std::move(t); });
  ASSERT_TRUE(gui::runPendingEventsUntil([&] { return !text.empty(); }, 60000));
  EXPECT_EQ(text, "Condiciones de uso");
  // The page is drawn: its red background shows in the middle of the view once the engine has
  // handed over a frame.
  const auto redInTheMiddle = [&] {
    const QImage image = view->widget()->grab().toImage();
    return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == QColor(255, 0, 0);
  };
  EXPECT_TRUE(gui::runPendingEventsUntil(redInTheMiddle, 60000));
  EXPECT_TRUE(controls::ADJUSTWEB(hWnd));
  EXPECT_EQ(view->widget()->geometry(), QRect(-2, -2, 324, 244));
  owner->End();
}

TEST_F(WebEngineTest, TheAboutBoxShowsItsTermsInTheEnginesView) {
  base::registerFunction("__PRODUCT", base::Effects::None, [](base::Args) { return Value("DREMTAL"); });
  controls::registerRawResource(shell::kTermsOthers,
                                "<html><head><title>Condiciones de Dremtal</title></head><body>Uso</body></html>");
  shell::AboutBox box;
  std::string title;
  bool engine = false;
  auto handler = answerWith([&](gui::ModalRun& run) {
    controls::WebHost* host = controls::webHostFromHandle(box.hWeb);
    ASSERT_NE(host, nullptr);
    engine = host->view()->isWebEngine();
    bool ok = false;
    if (host->view()->title() != "Condiciones de Dremtal") {
      ASSERT_TRUE(waitForLoad(*host->view(), ok));
    }
    title = host->view()->title();
    run.close();
  });
  box.run();
  EXPECT_TRUE(engine);
  EXPECT_EQ(title, "Condiciones de Dremtal");
}

TEST_F(WebEngineTest, TheDashboardShowsItsWebPanelsInTheEngine) {
  const std::string page = folder.file("ventas.html");
  fixtures::writeBytes(page, "<html><head><title>Ventas del mes</title></head><body>Ventas</body></html>");
  frame::CPATHSTART(dir());
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("2"); });
  ASSERT_TRUE(fixtures::makeTable(dir() + "dashbrd.dbf",
                                  {{"ITEM", 'C', 5, 0}, {"MSG", 'C', 40, 0}, {"ACTION", 'C', 120, 0}, {"EDITABLE", 'L', 1, 0}},
                                  {{Value("00001"), Value("Ventas"), Value("file://" + page), Value(false)}}));
  ASSERT_TRUE(fixtures::makeTable(dir() + "confdsh.dbf",
                                  {{"NESTILO", 'N', 2, 0}, {"CUSUARIO", 'C', 2, 0}, {"PANEL2", 'C', 5, 0},
                                   {"PANEL3", 'C', 5, 0}, {"PANEL4", 'C', 5, 0}},
                                  {{Value(2), Value("00"), Value("00001"), Value(""), Value("")}}));
  // Only local pages count as reachable here: nothing goes out to the network.
  shell::setInternetTest([](const std::string& url) { return url.rfind("file://", 0) == 0; });
  auto owner = controls::TWindow::New(0, 0, 600, 800, "Escritorio");
  owner->Show();
  auto bar = shell::TExplorerBar::New(0, 0, 800, 600, *owner);
  ASSERT_GE(bar->aItems.size(), 2u);
  auto web = std::dynamic_pointer_cast<controls::TWebPage>(bar->aItems[1]->oChild);
  ASSERT_TRUE(web);
  ASSERT_TRUE(web->host());
  controls::WebView* view = web->host()->view();
  ASSERT_TRUE(view->isWebEngine());
  bool ok = false;
  if (view->title() != "Ventas del mes") {
    ASSERT_TRUE(waitForLoad(*view, ok));
  }
  EXPECT_EQ(view->title(), "Ventas del mes");
  bar.reset();
  shell::resetExplorerBar();
  owner->End();
}

}  // namespace
