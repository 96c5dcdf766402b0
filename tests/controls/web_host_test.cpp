// The embedded web host without the web engine: addresses as the view loads them, the host window
// and its view (class, name, place, style), a generated local page read back, and the border
// adjustment of ADJUSTWEB.
#include <gtest/gtest.h>

#include <QWidget>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "controls/web/twebpage.h"
#include "controls/web/web_host.h"
#include "controls_test_support.h"
#include "fixtures/tables.h"
#include "gui/application.h"
#include "gui/dialog_template.h"
#include "gui/modal.h"
#include "gui/qt_text.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// The tests put a web host inside a shown owner window and check how addresses become URLs, where
// host and view stand, and how a page loads. SetUp clears the engine factory, so the views made
// are the text kind, and writes a small local page whose title and text the checks look for. A
// load ends later, from the event queue: a test makes the host, sets the view's callback, then
// runs the pending events. INCRUSTA_WEB answers an integer handle, which webHostFromHandle turns
// back into the host. The page control tests further down reuse this fixture.
class WebHostTest : public ::testing::Test {
 protected:
  // The owner has to be shown here: Qt calls a child visible only while its ancestors are, so the
  // isVisible() checks would fail under a hidden owner. The resize takes width before height,
  // giving 500 x 400.
  void SetUp() override {
    controls::test_support::resetKit();
    setWebViewFactory(nullptr);
    owner = TWindow::New(0, 0, 300, 400, "Página");
    owner->widget()->resize(500, 400);
    owner->Show();
    page = folder.file("condiciones.html");
    fixtures::writeBytes(page,
                         "<html><head><title>Condiciones de uso</title></head>"
                         "<body><p>Licencia de uso del programa</p></body></html>");
  }
  // The owner is let go before the kit is reset; the reset also keeps a changed kit state from
  // reaching the next test.
  void TearDown() override {
    owner.reset();
    controls::test_support::resetKit();
  }
  fixtures::TempFolder folder;
  std::shared_ptr<TWindow> owner;
  std::string page;
};

TEST_F(WebHostTest, AddressesAreLoadedAsTheSystemMeansThem) {
  struct Case {
    std::string address;
    std::string url;
  };
  const Case cases[] = {
      {"file://" + page, "file://" + page},
      // A path of the system's own form is mapped as every path is.
      {"file://C:" + page, "file://" + page},
      // No page: an empty page, never the listing of the disk's root.
      {"file://", "about:blank"},
      {"", "about:blank"},
      {"   ", "about:blank"},
      {"about:blank", "about:blank"},
      {"https://www.zarn.es/productos/startup.asp?prd=1&lin=2", "https://www.zarn.es/productos/startup.asp?prd=1&lin=2"},
      {"  https://www.zarn.es  ", "https://www.zarn.es"},
      {"https://www.zarn.es/a b", "https://www.zarn.es/a%20b"},
      {"mailto:ventas@zarn.es", "mailto:ventas@zarn.es"},
      {"www.zarn.es", "http://www.zarn.es"},
      {page, "file://" + page},
  };
  for (const Case& c : cases) EXPECT_EQ(webAddressUrl(c.address), c.url) << c.address;
}

TEST_F(WebHostTest, TheHostIsAChildWindowNamedByItsAddressThatShowsThePage) {
  const std::string address = "file://" + page;
  // The place is given as left, top, width, height, the same order as the QRect checked below.
  const int hWnd = INCRUSTA_WEB(owner->hWnd(), address, 10, 20, 300, 200);
  WebHost* host = webHostFromHandle(hWnd);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->parentWidget(), owner->widget());
  EXPECT_EQ(host->objectName().toStdString(), "AtlAxWin");
  EXPECT_EQ(host->title(), address);
  EXPECT_EQ(host->geometry(), QRect(10, 20, 300, 200));
  EXPECT_TRUE(host->isVisible());
  WebView* view = host->view();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isWebEngine());
  EXPECT_EQ(view->widget()->objectName().toStdString(), "Shell Embedding");
  EXPECT_EQ(view->widget()->geometry(), QRect(0, 0, 300, 200));
  bool loaded = false;
  bool ok = false;
  // Setting the callback after the host is made is early enough because the load ends from the
  // event queue, not inside INCRUSTA_WEB. The wait below gives up at its limit if the callback is
  // not called.
  view->onLoadFinished = [&](bool result) {
    loaded = true;
    ok = result;
  };
  ASSERT_TRUE(gui::runPendingEventsUntil([&] { return loaded; }, 1000));
  EXPECT_TRUE(ok);
  EXPECT_EQ(view->url(), "file://" + page);
  EXPECT_EQ(view->title(), "Condiciones de uso");
  std::string text;
  // The text comes through a callback, yet it is checked on the next line: this view has to call
  // back before pageText returns.
  view->pageText([&](std::string t) { text = std::move(t); });
  EXPECT_NE(text.find("Licencia de uso del programa"), std::string::npos) << text;
  // The host keeps its view filling it when it changes size.
  host->resize(120, 90);
  EXPECT_EQ(view->widget()->geometry(), QRect(0, 0, 120, 90));
}

TEST_F(WebHostTest, AHostWithoutTheVisibleStyleOrWithoutParentIsNotShown) {
  // Neither 0 nor a number that belongs to no window can be a parent: no host is made and the
  // handle answered is 0.
  EXPECT_EQ(INCRUSTA_WEB(0, "about:blank", 0, 0, 10, 10), 0);
  EXPECT_EQ(INCRUSTA_WEB(987654, "about:blank", 0, 0, 10, 10), 0);
  // Leaving out the visible style still makes a host with a valid handle; it just stays hidden.
  const int hWnd = INCRUSTA_WEB(owner->hWnd(), "about:blank", 0, 0, 100, 100, kWsChild);
  ASSERT_NE(webHostFromHandle(hWnd), nullptr);
  EXPECT_FALSE(webHostFromHandle(hWnd)->isVisible());
  EXPECT_EQ(webHostFromHandle(owner->hWnd()), nullptr);  // a window that is not a host
}

TEST_F(WebHostTest, AMissingPageLoadsNothing) {
  const int hWnd = INCRUSTA_WEB(owner->hWnd(), "file://" + folder.file("nohay.html"), 0, 0, 100, 100);
  WebView* view = webHostFromHandle(hWnd)->view();
  bool loaded = false;
  // Starts as true so that the false checked below can only come from the callback: a missing page
  // still reports the end of its load, as a failure.
  bool ok = true;
  view->onLoadFinished = [&](bool result) {
    loaded = true;
    ok = result;
  };
  ASSERT_TRUE(gui::runPendingEventsUntil([&] { return loaded; }, 1000));
  EXPECT_FALSE(ok);
  EXPECT_EQ(view->title(), "");
}

TEST_F(WebHostTest, AdjustWebPutsTheViewsBorderOutsideTheHostAndKeepsItsPlaceAmongSiblings) {
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{300, 200}, Case{1, 1}, Case{640, 33}}) {
    const int hWnd = INCRUSTA_WEB(owner->hWnd(), "about:blank", 5, 7, c.width, c.height);
    WebHost* host = webHostFromHandle(hWnd);
    ASSERT_NE(host, nullptr);
    // A sibling above the view: the view stays below it.
    auto* above = new QWidget(host);
    above->setGeometry(0, 0, 4, 4);
    above->raise();
    // Qt keeps child widgets in stacking order, and raise() moves one to the end of the list.
    // Comparing the whole list before and after therefore shows that ADJUSTWEB did not restack the
    // view.
    const QObjectList before = host->children();
    EXPECT_TRUE(ADJUSTWEB(hWnd));
    // Two pixels go out on each side, so a 300 x 200 host gets a 304 x 204 view at (-2, -2). The
    // host itself keeps its place and size.
    EXPECT_EQ(host->view()->widget()->geometry(), QRect(-2, -2, c.width + 4, c.height + 4));
    EXPECT_EQ(host->geometry(), QRect(5, 7, c.width, c.height));
    EXPECT_EQ(host->children(), before);
    // The border stays out when the host changes size.
    host->resize(c.width + 10, c.height + 20);
    // The same margin on the new size: 300 + 10 + 4 = 314 wide and 200 + 20 + 4 = 224 high for the
    // first case.
    EXPECT_EQ(host->view()->widget()->geometry(), QRect(-2, -2, c.width + 14, c.height + 24));
  }
  // A window without a view inside is left alone.
  EXPECT_FALSE(ADJUSTWEB(owner->hWnd()));
  EXPECT_FALSE(ADJUSTWEB(0));
  // The cast picks the overload that takes a widget; the plain 0 above goes to the one that takes
  // a handle.
  EXPECT_FALSE(ADJUSTWEB(static_cast<QWidget*>(nullptr)));
}

TEST_F(WebHostTest, AnInstalledFactoryMakesTheViewOfEveryHost) {
  int made = 0;
  // The lambda holds a reference to the local counter, so the factory must be taken out again
  // before the test returns.
  setWebViewFactory([&made](QWidget*) -> WebView* {
    ++made;
    return nullptr;  // a factory that cannot make its view: the text browser stands in
  });
  EXPECT_TRUE(hasWebEngineFactory());
  const int hWnd = INCRUSTA_WEB(owner->hWnd(), "about:blank", 0, 0, 50, 50);
  EXPECT_EQ(made, 1);
  ASSERT_NE(webHostFromHandle(hWnd)->view(), nullptr);
  setWebViewFactory(nullptr);
  EXPECT_FALSE(hasWebEngineFactory());
}

}  // namespace

namespace {

using namespace controls;

TEST_F(WebHostTest, AHostThatFillsItsParentFollowsItsSizeUntilTheHostGoes) {
  auto* area = new QWidget(owner->widget());
  area->setGeometry(10, 10, 200, 100);
  area->show();
  // Made directly rather than through INCRUSTA_WEB, so the test can delete the host itself and
  // choose when it starts to fill its parent.
  auto* host = new WebHost(area, "about:blank");
  host->show();
  host->fillParent();
  EXPECT_EQ(host->geometry(), QRect(0, 0, 200, 100));
  area->resize(260, 150);
  EXPECT_EQ(host->geometry(), QRect(0, 0, 260, 150));
  EXPECT_EQ(host->view()->widget()->geometry(), QRect(0, 0, 260, 150));
  delete host;
  area->resize(100, 50);  // the host has gone: nothing follows
  // Besides surviving the resize, the area is left without child widgets: the view went with its
  // host.
  EXPECT_TRUE(area->findChildren<QWidget*>().isEmpty());
}

TEST_F(WebHostTest, TheLoadOfAHostThatHasGoneIsNeverTold) {
  auto* host = new WebHost(owner->widget(), "file://" + page);
  int told = 0;
  host->view()->onLoadFinished = [&](bool) { ++told; };
  // Deleted before any event runs, while the end of the load is still to come; that pending notice
  // must not reach the callback.
  delete host;
  gui::runPendingEvents();
  EXPECT_EQ(told, 0);
  // The same page in a host that lives shows that the silence above came from the deletion. The
  // count goes from 0 to 1, not to 2.
  auto* kept = new WebHost(owner->widget(), "file://" + page);
  bool loaded = false;
  // The comma operator runs after the assignment: loaded takes ok, then the count goes up.
  kept->view()->onLoadFinished = [&](bool ok) { loaded = ok, ++told; };
  gui::runPendingEvents();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(loaded);
}

class WebPageTest : public WebHostTest {};

TEST_F(WebPageTest, APageInAWindowShowsItsAddressOverTheWholeControl) {
  const std::string address = "file://" + page;
  // Here the row comes before the column: 30, 20 puts the control at x = 20, y = 30. The host
  // inside starts at (0, 0) because its place is relative to the control.
  auto web = WEBPAGE(30, 20, 200, 120, *owner, address);
  EXPECT_TRUE(TWebPage::lRegistered);
  ASSERT_NE(web->widget(), nullptr);
  EXPECT_EQ(web->widget()->geometry(), QRect(20, 30, 200, 120));
  EXPECT_TRUE(web->widget()->isVisible());
  WebHost* host = web->host();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->parentWidget(), web->widget());
  EXPECT_EQ(host->geometry(), QRect(0, 0, 200, 120));
  EXPECT_EQ(host->address(), address);
  EXPECT_EQ(owner->control(web->nId), web);
}

TEST_F(WebPageTest, APageDefinedBeforeItsWindowIsMadeLaterAndAHiddenOneStaysHidden) {
  // Without an owner there is no widget and no host yet; the address is kept until Create gives
  // the control its window.
  auto later = TWebPage::New(0, 0, 100, 80, nullptr, "about:blank");
  EXPECT_EQ(later->widget(), nullptr);
  EXPECT_EQ(later->host(), nullptr);
  later->Create(*owner);
  ASSERT_NE(later->host(), nullptr);
  EXPECT_EQ(later->host()->view()->url(), "about:blank");
  auto hidden = TWebPage::New(0, 0, 100, 80, owner.get(), "about:blank", kWsChild);
  ASSERT_NE(hidden->widget(), nullptr);
  EXPECT_FALSE(hidden->widget()->isVisible());
}

TEST_F(WebPageTest, TheControlOfAResourceDialogBecomesAPageWhenTheDialogStarts) {
  // Registers the template just once, so repeating the test in one process does not define the
  // name again.
  if (!gui::findDialogTemplate("ZSWEBPAGE")) {
    ASSERT_TRUE(gui::registerDialogTemplates("DIALOG ZSWEBPAGE 200 120\n"
                                           "  CUSTOM 101  5  5 190 90\n"
                                           "  DEFBUTTON 1 140 100 50 14 \"Aceptar\"\n"
                                           "END\n",
                                             "web_page_test")
                    .empty());
  }
  auto dlg = TDialog::Resource("ZSWEBPAGE");
  // Ties the page to item 101 of the template. The host does not exist until the dialog starts, so
  // the remaining checks run inside the modal handler.
  auto web = TWebPage::ReDefine(101, *dlg, "file://" + page);
  EXPECT_EQ(web->host(), nullptr);
  bool seen = false;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    seen = true;
    WebHost* host = web->host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->size(), web->widget()->size());
    EXPECT_EQ(host->view()->title(), "Condiciones de uso");
    run.close();
  });
  (void)dlg->Activate(true);
  // Without this, a handler that was never called would let its checks go unnoticed.
  EXPECT_TRUE(seen);
}

}  // namespace
