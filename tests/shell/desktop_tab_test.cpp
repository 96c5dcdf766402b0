// The desktop tab of the strip of open windows: first and without a close box while a dashboard
// window is adopted, absent otherwise; a click on it brings the dashboard forward; choosing a
// document window hides the dashboard again; closing the last tab shows the dashboard with its tab
// current.
#include <gtest/gtest.h>

#include <QTabBar>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/looks.h"
#include "controls/tmdi.h"
#include "controls/twindow.h"
#include "frame/frame_test_support.h"
#include "gui/tab_strip.h"

namespace {

class DesktopTabTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::registerFunction("LLOOK07", [](base::Args) { return base::Value(true); });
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
  std::vector<std::string> tabs() const { return frame->oTabs->widget()->items(); }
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
  gui::TabStripWidget* strip = frame->oTabs->widget();
  EXPECT_EQ(strip->tabButton(0, QTabBar::RightSide), nullptr);  // no close box
  EXPECT_NE(strip->tabButton(1, QTabBar::RightSide), nullptr);
  EXPECT_EQ(frame->oTabs->current(), "Facturas");
  kids[1]->SetFocus();
  EXPECT_TRUE(dashboard->widget()->isHidden());
  ASSERT_TRUE(strip->select(1));
  EXPECT_TRUE(frame->oTabs->lSelDash());
  EXPECT_FALSE(dashboard->widget()->isHidden());
  // Choosing a document tab leaves the desktop.
  ASSERT_TRUE(strip->select(2));
  EXPECT_FALSE(frame->oTabs->lSelDash());
  EXPECT_EQ(frame->oWndActive, kids[0].get());
  EXPECT_TRUE(dashboard->widget()->isHidden());
  // The close box of a document tab closes that window, not the one beside it.
  emit strip->tabCloseRequested(2);
  EXPECT_TRUE(kids[1]->isEnded());
  EXPECT_FALSE(kids[0]->isEnded());
}

TEST_F(DesktopTabTest, ClosingTheLastTabShowsTheDashboard) {
  adoptDashboard();
  open("Clientes");
  kids[0]->SetFocus();
  EXPECT_TRUE(dashboard->widget()->isHidden());
  emit frame->oTabs->widget()->tabCloseRequested(1);  // the close box of "Clientes"
  EXPECT_TRUE(kids[0]->isEnded());
  EXPECT_FALSE(dashboard->widget()->isHidden());
  EXPECT_TRUE(frame->oTabs->lSelDash());
  EXPECT_EQ(frame->oTabs->prompts(), std::vector<std::string>{});
}

}  // namespace
