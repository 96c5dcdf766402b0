// The painted strip of open windows on its own: where each tab goes and how it is painted (chosen
// pixels), the tab under a point, choosing by window, removing a tab with its window (a refusal
// keeps it), the desktop tab, and a strip made with an action activating its window in the client.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/looks.h"
#include "controls/kit/program_font.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tfont.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/ttabex.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/device_context.h"
#include "gui/reset.h"
#include "gui/window.h"

namespace {

using namespace controls;

class TTabExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::ensureApplication();
    resetLooks();
    host = TWindow::New(0, 0, 200, 800, "Pruebas", nullptr, true);
    strip = TTabEx::New(10, 0, *host, 600, 26);
  }
  void TearDown() override {
    strip.reset();
    windows.clear();
    host.reset();
    resetLooks();
  }
  // A window for a tab that agrees to end or refuses, counting the times it is asked.
  TWindow* window(const char* title, bool agrees = true) {
    auto w = TWindow::New(0, 0, 100, 100, title, host.get(), true);
    w->bValid = [this, agrees] {
      ++asked;
      return agrees;
    };
    windows.push_back(w);
    return w.get();
  }
  // The width of a text in the program font the strip paints with.
  static int textWidth(const std::string& text) {
    gui::Bitmap bmp(10, 10, 0);
    gui::DeviceContext dc(bmp);
    dc.selectFont(programFont()->font());
    return dc.textExtent(text).width;
  }
  std::shared_ptr<TWindow> host;
  std::shared_ptr<TTabEx> strip;
  std::vector<std::shared_ptr<TWindow>> windows;
  int asked = 0;
};

TEST_F(TTabExTest, InitialState) {
  EXPECT_TRUE(strip->aItems.empty());
  EXPECT_EQ(strip->nOption, 1);
  EXPECT_EQ(strip->nOver, -1);
  EXPECT_EQ(strip->nFirst, 1);
  EXPECT_EQ(strip->nClrBorder, 8421504u);
  EXPECT_TRUE(strip->lSelDash);
  EXPECT_FALSE(strip->lProcesando);
  EXPECT_EQ(strip->nMargen, 4);
  ASSERT_TRUE(strip->oDash);
  EXPECT_EQ(strip->oDash->cPrompt, "Escritorio Zarn");
  EXPECT_EQ(strip->oDash->oWnd, strip.get());
  EXPECT_EQ(strip->cDelItem(), 0);
  EXPECT_EQ(strip->className(), "TTABEX");
}

TEST_F(TTabExTest, TabsArePlacedByTheirTextAndPainted) {
  strip->AddItem("Clientes", window("Clientes"));
  strip->AddItem("Proveedores", window("Proveedores"));
  EXPECT_FALSE(strip->lSelDash);
  strip->SetOption(2);
  const gui::Bitmap picture = strip->render();
  const TTabItem& a = *strip->aItems[0];
  const TTabItem& b = *strip->aItems[1];
  EXPECT_EQ(a.aRect.width(), 20 + textWidth("Clientes") + 20);
  EXPECT_EQ(b.aRect.left, a.aRect.right);
  EXPECT_EQ(b.aRect.width(), 20 + textWidth("Proveedores") + 20);
  EXPECT_EQ(a.aRect.top, 3);
  EXPECT_EQ(a.aRect.bottom, 26 - 3);
  // The strip in the group colour framed in the border colour; the line before the second tab.
  const TColors& colours = colourSet();
  EXPECT_EQ(picture.pixel(strip->nWidth() - 30, 12), colours.nClrGroup());
  EXPECT_EQ(picture.pixel(strip->nWidth() - 30, 0), colours.nClrBorde());
  EXPECT_EQ(picture.pixel(b.aRect.left, 10), TTabEx::kSeparator);
  // The current tab filled inside 3 pixels with the title's second colour; the other not.
  EXPECT_EQ(picture.pixel(b.aRect.left + 5, b.aRect.top + 4), colours.nClrTPane2());
  EXPECT_EQ(picture.pixel(a.aRect.left + 5, a.aRect.top + 4), colours.nClrGroup());
  // No arrows: everything fits.
  EXPECT_TRUE(strip->aBtnLeft.isEmpty());
  EXPECT_TRUE(strip->aBtnRight.isEmpty());
}

TEST_F(TTabExTest, TheHoveredTabIsFramedWithItsCloseBox) {
  strip->AddItem("Clientes", window("Clientes"));
  (void)strip->render();
  const gui::Rect r = strip->aItems[0]->aRect;
  EXPECT_EQ(strip->GetOver(r.top + 5, r.left + 5), 1);
  EXPECT_EQ(strip->GetOver(r.top + 5, r.right + 5), -1);
  strip->MouseMove(r.top + 5, r.left + 5);
  EXPECT_EQ(strip->nOver, 1);
  EXPECT_EQ(strip->nxRow, r.top + 5);
  const gui::Bitmap picture = strip->render();
  EXPECT_EQ(picture.pixel(r.left + 3, r.top + 10), strip->nClrBorder);  // the frame
  ASSERT_TRUE(strip->aBotonClose);
  const gui::Rect box = *strip->aBotonClose;
  EXPECT_EQ(box, (gui::Rect{r.top + 2, r.right - 13, r.top + 10, r.right - 5}));
  EXPECT_EQ(picture.pixel(box.left, box.top), 0u);                          // black frame
  EXPECT_EQ(picture.pixel(box.left + 2, box.top + 2), colourSet().nClrGroup());  // the cross's square
  EXPECT_EQ(picture.pixel(box.left + 4, box.top + 2), 0u);                  // its black pixels
  EXPECT_EQ(picture.pixel(box.left + 2, box.top + 4), 0u);
  EXPECT_EQ(picture.pixel(box.left + 4, box.top + 4), colourSet().nClrGroup());
  strip->MouseLeave();
  EXPECT_EQ(strip->nOver, -1);
  (void)strip->render();
  EXPECT_FALSE(strip->aBotonClose);
}

TEST_F(TTabExTest, TheDesktopTabOnlyWithADashboard) {
  strip->AddItem("Clientes", window("Clientes"));
  (void)strip->render();
  EXPECT_TRUE(strip->oDash->aRect.isEmpty());
  strip->SetOption(0);  // not selectable
  EXPECT_EQ(strip->nOption, 1);
  EXPECT_FALSE(strip->lSelDash);
  strip->lDashboard = true;
  (void)strip->render();
  EXPECT_EQ(strip->oDash->aRect.left, 3);
  EXPECT_EQ(strip->aItems[0]->aRect.left, strip->oDash->aRect.right);
  bool shown = false;
  strip->onDesktop = [&] { shown = true; };
  strip->LButtonDown(10, strip->oDash->aRect.left + 5);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(strip->lSelDash);
  EXPECT_EQ(strip->nOption, 0);
  EXPECT_EQ(strip->oWndAsociadaActive(), nullptr);
  // Its close box is never drawn.
  strip->MouseMove(10, strip->oDash->aRect.left + 5);
  (void)strip->render();
  EXPECT_EQ(strip->nOver, 0);
  EXPECT_FALSE(strip->aBotonClose);
}

TEST_F(TTabExTest, ChoosingByWindowAndTheActiveWindow) {
  TWindow* a = window("Clientes");
  TWindow* b = window("Proveedores");
  strip->AddItem("Clientes", a);
  strip->AddItem("Proveedores", b);
  EXPECT_TRUE(strip->SetActive(b));
  EXPECT_EQ(strip->nOption, 2);
  EXPECT_EQ(strip->oWndAsociadaActive(), b);
  EXPECT_FALSE(strip->SetActive(host.get()));
  EXPECT_EQ(strip->nOption, 2);
  EXPECT_TRUE(strip->lSetOption("  CLIENTES "));
  EXPECT_EQ(strip->oWndAsociadaActive(), a);
  EXPECT_FALSE(strip->lSetOption("Client"));  // same length only
  EXPECT_EQ(strip->GetText(), "Clientes");
  EXPECT_EQ(strip->GetText(2), "Proveedores");
  EXPECT_EQ(strip->GetText(3), "");
  EXPECT_EQ(strip->aPrompts(), (std::vector<std::string>{"Clientes", "Proveedores"}));
}

TEST_F(TTabExTest, AStripWithAnActionActivatesTheWindowInTheClient) {
  // The client records the activation it is sent.
  std::vector<gui::WParam> activated;
  static_cast<gui::Window*>(host->widget())->setHandler([&](const gui::Message& m) -> std::optional<gui::LResult> {
    if (m.id == TTabEx::WM_MDIACTIVATE) activated.push_back(m.wParam);
    return std::nullopt;
  });
  TWindow* a = window("Clientes");
  TWindow* b = window("Proveedores");
  strip->AddItem("Clientes", a);
  strip->AddItem("Proveedores", b);
  strip->oMdiClient = host.get();
  strip->SetOption(2);
  EXPECT_TRUE(activated.empty());  // without an action nothing is sent
  int actions = 0;
  strip->bAction = [&](TTabEx&, int) { ++actions; };
  strip->SetOption(1);
  strip->SetOption(2);
  EXPECT_EQ(actions, 2);
  EXPECT_EQ(activated, (std::vector<gui::WParam>{static_cast<gui::WParam>(a->hWnd()), static_cast<gui::WParam>(b->hWnd())}));
}

TEST_F(TTabExTest, RemovingATabWithItsWindow) {
  strip->AddItem("Clientes", window("Clientes"));
  strip->AddItem("Proveedores", window("Proveedores", false));
  strip->AddItem("Bancos", window("Bancos"));
  strip->DisableItem("Clientes");
  // A window that refuses keeps its tab and the answer is false.
  EXPECT_FALSE(strip->DelItem(2));
  EXPECT_EQ(strip->aPrompts().size(), 3u);
  EXPECT_EQ(asked, 1);
  // Removing the current tab selects the first enabled one.
  strip->SetOption(3);
  EXPECT_TRUE(strip->DelItem());
  EXPECT_EQ(strip->aPrompts(), (std::vector<std::string>{"Clientes", "Proveedores"}));
  EXPECT_EQ(strip->nOption, 2);
  EXPECT_TRUE(windows[2]->isEnded());
  // Without closing, the window stays open.
  EXPECT_TRUE(strip->DelItem(1, false));
  EXPECT_FALSE(windows[0]->isEnded());
  // Not re-entrant: a removal while one runs does nothing.
  strip->lProcesando = true;
  EXPECT_FALSE(strip->DelItem(1, false));
  strip->lProcesando = false;
  EXPECT_EQ(strip->aPrompts().size(), 1u);
}

TEST_F(TTabExTest, ClosingTheLastTabWithADashboardShowsIt) {
  strip->lDashboard = true;
  strip->AddItem("Clientes", window("Clientes"));
  int shown = 0;
  strip->onLastClosed = [&] { ++shown; };
  (void)strip->render();
  const gui::Rect r = strip->aItems[0]->aRect;
  strip->MouseMove(r.top + 5, r.left + 5);
  (void)strip->render();
  ASSERT_TRUE(strip->aBotonClose);
  strip->LButtonDown(strip->aBotonClose->top + 1, strip->aBotonClose->left + 1);  // the close box
  EXPECT_TRUE(strip->aItems.empty());
  EXPECT_TRUE(windows[0]->isEnded());
  EXPECT_EQ(shown, 1);
  // With no tab left, removing hides the strip.
  EXPECT_TRUE(strip->DelItem());
  EXPECT_FALSE(strip->IsVisible());
}

TEST_F(TTabExTest, AGreyedCurrentTabIsPaintedGreyAndItsTextGrey) {
  strip->AddItem("Clientes", window("Clientes"));
  strip->DisableItem("Clientes");
  const gui::Bitmap picture = strip->render();
  const gui::Rect r = strip->aItems[0]->aRect;
  EXPECT_EQ(picture.pixel(r.left + 4, r.top + 4), TTabEx::kSeparator);
  strip->LButtonDown(r.top + 12, r.left + 5);  // a click on a greyed tab does nothing
  EXPECT_FALSE(windows[0]->isEnded());
}

}  // namespace
