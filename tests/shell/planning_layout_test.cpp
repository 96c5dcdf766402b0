// The planning calendar's window keeps its layout through the shell: closing it writes the window's
// rectangle and its browse's columns and font for the user, and the window opens again with them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/tfont.h"
#include "controls/mdi/tmdi.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "services/planning.h"
#include "services/planning_window.h"
#include "shell/layout/window_layouts.h"
#include "shell/registration.h"
#include "users/users_test_support.h"

namespace {

using base::Value;

class PlanningLayoutTest : public users::testing::UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    shell::registerShellFunctions();
    // Layouts are cleared here and again in TearDown, so a layout saved by another test cannot be
    // what the window opens with.
    shell::resetWindowLayouts();
    // A user with full rights on the option, whatever the menus say.
    base::registerFunction("LCHKMENU", base::Effects::None, [](base::Args) { return Value(true); });
    base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return Value("2"); });
    base::registerFunction("OWND", base::Effects::None, [](base::Args) { return Value(); });
    frame::NHANDLERS(2000);
    frame::CCODUSER("00");
    frameWindow = controls::TMdiFrame::New(1024, 700, "Olvarin");
    (void)frameWindow->Activate();
  }
  void TearDown() override {
    // The planning windows go before the frame they were opened in, and the MDI state is reset
    // once both are gone.
    services::resetPlanningWindows();
    frameWindow.reset();
    controls::resetMdi();
    shell::resetWindowLayouts();
    UsersTest::TearDown();
  }
  std::shared_ptr<controls::TMdiFrame> frameWindow;
};

TEST_F(PlanningLayoutTest, ThePlansWindowOpensAgainWhereItWasClosedWithItsColumnsAndFont) {
  ASSERT_TRUE(services::PLANNWIN());
  controls::TWindow* first = services::planningWindow();
  ASSERT_NE(first, nullptr);
  first->Move(25, 35, 380, 240);
  controls::TWBrowse* browse = services::planningBrowse();
  ASSERT_NE(browse, nullptr);
  browse->SetFont(controls::TFont::New("Tahoma", 0, -15, false, true));
  // The expected values are what the window reports after the move, not the arguments of Move.
  // They are copied before End because the first window's pointers are not used after it.
  const int top = first->nTop(), left = first->nLeft(), width = first->nWidth(), height = first->nHeight();
  const std::vector<int> widths = browse->columnWidths();
  ASSERT_TRUE(first->End());

  const auto saved = shell::readWindowLayout(services::kPlanningTitle);
  // This has to be an ASSERT: the next line reads through the optional, which may not be empty
  // there.
  ASSERT_TRUE(saved) << "closing saved the layout for the user";
  EXPECT_EQ(saved->browses, 1);

  ASSERT_TRUE(services::PLANNWIN());
  controls::TWindow* again = services::planningWindow();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->nTop(), top);
  EXPECT_EQ(again->nLeft(), left);
  EXPECT_EQ(again->nWidth(), width);
  EXPECT_EQ(again->nHeight(), height);
  ASSERT_NE(services::planningBrowse(), nullptr);
  EXPECT_EQ(services::planningBrowse()->columnWidths(), widths);
  ASSERT_TRUE(services::planningBrowse()->oFont());
  EXPECT_EQ(services::planningBrowse()->oFont()->cFaceName, "Tahoma");

  // Another user has no layout of the window: it opens as designed.
  ASSERT_TRUE(again->End());
  // The layout belongs to the user who closed the window, so changing the user code is enough to
  // get the designed top of 30 and columns of 250 and 60.
  frame::CCODUSER("07");
  ASSERT_TRUE(services::PLANNWIN());
  ASSERT_NE(services::planningWindow(), nullptr);
  EXPECT_EQ(services::planningWindow()->nTop(), 30);
  EXPECT_EQ(services::planningBrowse()->columnWidths(), (std::vector<int>{250, 60}));
}

}  // namespace
