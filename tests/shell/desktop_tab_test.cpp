// The desktop tab of the strip of open windows: first and without a close box while a dashboard
// window is adopted, absent otherwise; a click on it brings the dashboard forward; choosing a
// document window hides the dashboard again; closing the last tab shows the dashboard with its tab
// current.
#include <gtest/gtest.h>

#include <QWidget>


#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "controls/mdi/ttabex.h"
#include "frame/frame_test_support.h"

namespace {

class DesktopTabTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    controls::resetLooks();
    controls::resetMdi();
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
    frame->Activate();
  }
  void TearDown() override {
    kids.clear();
    if (frame) frame->oDashBoard = nullptr;
    dashboard.reset();
    frame.reset();
    controls::resetMdi();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  void adoptDashboard() {
    dashboard = controls::TWindow::New(0, 0, 100, 100, "Zarn TorviqueForm");
    dashboard->widget()->setParent(frame->oWndClient->widget());
    dashboard->Show();
    frame->oDashBoard = dashboard.get();
    frame->ReSize();
  }
  void open(const char* title) {
    auto child = controls::TMdiChild::New(0, 0, 300, 400, title, frame.get());
    child->Activate();
    kids.push_back(child);
  }
  // The tabs the strip draws, left to right.
  std::vector<std::string> tabs() const {
    controls::TTabEx& strip = *frame->oTabs->strip();
    (void)strip.render();
    std::vector<std::string> out;
    if (!strip.oDash->aRect.isEmpty()) out.push_back(strip.oDash->cPrompt);
    for (const auto& item : strip.aItems)
      if (!item->aRect.isEmpty()) out.push_back(item->cPrompt);
    return out;
  }
  // A click on a drawn tab (0 the desktop tab), or on its close box.
  void click(int n) {
    controls::TTabEx& strip = *frame->oTabs->strip();
    (void)strip.render();
    const gui::Rect r = n == 0 ? strip.oDash->aRect : strip.aItems[static_cast<std::size_t>(n - 1)]->aRect;
    strip.LButtonDown(r.top + 12, r.left + 5);
  }
  bool closeBoxOn(int n) {
    controls::TTabEx& strip = *frame->oTabs->strip();
    (void)strip.render();
    const gui::Rect r = n == 0 ? strip.oDash->aRect : strip.aItems[static_cast<std::size_t>(n - 1)]->aRect;
    strip.MouseMove(r.top + 5, r.left + 5);
    (void)strip.render();
    return strip.aBotonClose.has_value();
  }
  void clickCloseBox(int n) {
    ASSERT_TRUE(closeBoxOn(n));
    controls::TTabEx& strip = *frame->oTabs->strip();
    strip.LButtonDown(strip.aBotonClose->top + 1, strip.aBotonClose->left + 1);
  }
  std::shared_ptr<controls::TMdiFrame> frame;
  std::shared_ptr<controls::TWindow> dashboard;
  std::vector<std::shared_ptr<controls::TMdiChild>> kids;
};

TEST_F(DesktopTabTest, WithoutADashboardThereIsNoDesktopTab) {
  open("Clientes");
  open("Facturas");
  EXPECT_EQ(tabs(), (std::vector<std::string>{"Clientes", "Facturas"}));
  EXPECT_FALSE(frame->oTabs->hasDesktop());
  frame->oTabs->SelectDesktop();  // not selectable
  EXPECT_FALSE(frame->oTabs->lSelDash());
  EXPECT_EQ(frame->oTabs->current(), "Facturas");
}

TEST_F(DesktopTabTest, TheDesktopTabBringsTheDashboardForward) {
  adoptDashboard();
  open("Clientes");
  open("Facturas");
  EXPECT_EQ(tabs(), (std::vector<std::string>{"Escritorio Zarn", "Clientes", "Facturas"}));
  EXPECT_EQ(frame->oTabs->prompts(), (std::vector<std::string>{"Clientes", "Facturas"}));
  EXPECT_FALSE(closeBoxOn(0));  // no close box
  EXPECT_TRUE(closeBoxOn(1));
  EXPECT_EQ(frame->oTabs->current(), "Facturas");
  kids[1]->SetFocus();
  EXPECT_TRUE(dashboard->widget()->isHidden());
  click(0);
  EXPECT_TRUE(frame->oTabs->lSelDash());
  EXPECT_FALSE(dashboard->widget()->isHidden());
  // Choosing a document tab leaves the desktop.
  click(1);
  EXPECT_FALSE(frame->oTabs->lSelDash());
  EXPECT_EQ(frame->oWndActive, kids[0].get());
  EXPECT_TRUE(dashboard->widget()->isHidden());
  // The close box of a document tab closes that window, not the one beside it.
  clickCloseBox(2);
  EXPECT_TRUE(kids[1]->isEnded());
  EXPECT_FALSE(kids[0]->isEnded());
}

TEST_F(DesktopTabTest, ClosingTheLastTabShowsTheDashboard) {
  adoptDashboard();
  open("Clientes");
  kids[0]->SetFocus();
  EXPECT_TRUE(dashboard->widget()->isHidden());
  clickCloseBox(1);  // the close box of "Clientes"
  EXPECT_TRUE(kids[0]->isEnded());
  EXPECT_FALSE(dashboard->widget()->isHidden());
  EXPECT_TRUE(frame->oTabs->lSelDash());
  EXPECT_EQ(frame->oTabs->prompts(), std::vector<std::string>{});
}

}  // namespace
