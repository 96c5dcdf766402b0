// SYSWAIT on the process clock and the hidden message dialogs: the action runs inside a dialog
// placed below any screen, nobody is asked anything, and the waits last what they say.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/msg_run_hide.h"
#include "controls/kit/tdialog.h"
#include "controls_test_support.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "os/clock.h"

namespace {

using namespace controls;

class MsgRunHideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
  }
  void TearDown() override {
    controls::test_support::resetKit();
  }
};

TEST_F(MsgRunHideTest, SysWaitWaitsOnTheClockInShortSteps) {
  struct Case {
    double seconds;
    std::int64_t wantMs;
  } cases[] = {{0.1, 100}, {1, 1000}, {0.005, 5}, {0, 0}, {-2, 0}};
  for (const Case& c : cases) {
    os::ManualClock clock;
    const std::int64_t start = clock.ticks();
    SYSWAIT(c.seconds);
    EXPECT_EQ(clock.ticks() - start, c.wantMs) << c.seconds;
    // Never one long sleep: the windows keep answering every 10 ms.
    EXPECT_EQ(clock.sleeps(), static_cast<int>((c.wantMs + 9) / 10)) << c.seconds;
  }
}

TEST_F(MsgRunHideTest, TheActionRunsInADialogNobodySeesOrAnswers) {
  int asked = 0;
  gui::ScopedModalHandler handler([&asked](gui::ModalRun&) { ++asked; });
  int ran = 0;
  int top = 0;
  std::string title;
  bool open = false;
  MSGRUNHIDE("Copiando ficheros", "Copias", [&](TDialog& dlg) {
    ++ran;
    top = dlg.nTop();
    title = dlg.GetText();
    open = dlg.IsVisible();
  });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(asked, 0);
  EXPECT_GE(top, kHiddenDialogRow);
  EXPECT_EQ(title, "Copias");
  EXPECT_TRUE(open);
  EXPECT_EQ(gui::modalDepth(), 0);
}

TEST_F(MsgRunHideTest, WithoutAnActionTheHiddenDialogsWait) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::int64_t wantMs;
  } cases[] = {
      {"MSGRUNHIDE", [] { MSGRUNHIDE(); }, 1000},
      {"MSGWAITHIDE default", [] { MSGWAITHIDE("Espere"); }, 4000},
      {"MSGWAITHIDE 2.5 s", [] { MSGWAITHIDE("Espere", "Aviso", 2.5); }, 2500},
  };
  for (const Case& c : cases) {
    os::ManualClock clock;
    const std::int64_t start = clock.ticks();
    c.run();
    EXPECT_EQ(clock.ticks() - start, c.wantMs) << c.name;
  }
}

}  // namespace
