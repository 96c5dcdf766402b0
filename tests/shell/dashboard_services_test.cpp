// The help menu's "Zarn Responde" and "Zarn Sugerencias" reach the installed dashboard link through
// the routines the shell registers: a fake link stands in for the dashboard program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/application.h"
#include "shell/dashboard/dashboard_link.h"
#include "shell/dashboard/dashboard_services.h"
#include "shell/registration.h"
#include "users/menu_bar.h"
#include "users/registration.h"
#include "users/users_tables.h"

namespace {

using base::Value;

// Calls the help services by their registered names and through the help menu, and checks which
// callback or message results. The shell routines are registered once per test, while the link
// behind them is swapped: none, a fake that appends to the asked list, or a real DashboardLink
// that lacks the right. Resetting the link in TearDown matters because the fake's callbacks point
// into the fixture.
class DashboardServicesTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    gui::ensureApplication();
    shell::resetDashboardLink();
    shell::registerShellFunctions();
  }
  void TearDown() override {
    shell::resetDashboardLink();
    FrameTest::TearDown();
  }
  // A link that only counts what it is asked.
  void installFake() {
    // The order of the two callbacks is fixed: Responde first, then Sugerencias.
    shell::installDashboardServices({[this] {
                                       asked.push_back("responde");
                                       return true;
                                     },
                                     [this] {
                                       asked.push_back("sugerencias");
                                       return true;
                                     }});
  }
  static bool callByName(const char* name) {
    // A call that gives no value, a result that is not logical and a plain false all come out as
    // false, so a false answer does not tell them apart.
    const std::optional<Value> v = base::tryCallFunction(name, {});
    return v && v->logicalOr(false);
  }
  std::vector<std::string> asked;
};

TEST_F(DashboardServicesTest, TheRoutinesReachTheInstalledLinkAndNothingWithoutOne) {
  auto handler = acceptAll();
  EXPECT_FALSE(callByName("ZARNRESPONDE"));
  EXPECT_FALSE(callByName("ZARNSUGERENCIAS"));
  EXPECT_TRUE(seen.empty());  // no dashboard, no message

  installFake();
  // Called in the opposite order to the callbacks' installation, so that swapped callbacks would
  // show up in the list.
  EXPECT_TRUE(callByName("ZARNSUGERENCIAS"));
  EXPECT_TRUE(callByName("ZARNRESPONDE"));
  EXPECT_EQ(asked, (std::vector<std::string>{"sugerencias", "responde"}));

  shell::resetDashboardLink();  // the main window ends its dashboard
  EXPECT_FALSE(callByName("ZARNRESPONDE"));
  // The count stays at two: after the reset the routine no longer reaches the fake.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(DashboardServicesTest, AnInstalledLinkStillRefusesAServiceTheUserMayNotUse) {
  base::registerFunction("LPUEDEZARNSUGERENCIAS", base::Effects::None, [](base::Args) { return Value(false); });
  shell::DashboardLink link;
  // The link is installed by address and is a local of this test, so it is uninstalled at the end,
  // before it is destroyed.
  shell::installDashboardLink(&link);
  auto handler = acceptAll();
  EXPECT_FALSE(callByName("ZARNSUGERENCIAS"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text,
            "No tiene permiso para acceder a la opción 'Zarn Sugerencias'.\r\nPor favor, póngase en contacto con el "
            "usuario Supervisor.");
  shell::installDashboardLink(nullptr);
}

TEST_F(DashboardServicesTest, TheHelpMenusEntriesOpenTheServicesOfTheFakeLink) {
  users::resetForTests();
  users::registerUsersFunctions();
  frame::CPATHSTART(dir());
  users::QZW_CREAUSUARIOS(true);
  // None of these rows holds the two prompts looked for below, so finding them shows that building
  // the menu adds them.
  ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"),
                                  {{"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"ACTION", 'C', 60, 0}},
                                  {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value("")},
                                   {Value("SistemaFin"), Value(""), Value(3), Value("")},
                                   {Value("Ayuda"), Value(""), Value(5), Value("")}}));
  frame::CCODUSER("00");
  // The user code is set and the user map forgotten before the menu is built, so that the bar is
  // made for user "00" and not from an earlier map.
  users::forgetUserMap();
  auto bar = users::OMENUINIT(false, true);
  ASSERT_TRUE(bar);
  // Installed after the bar exists, so the entries must find the link when clicked and not when
  // built.
  installFake();
  for (const char* prompt : {"Zarn Responde", "Zarn Sugerencias"}) {
    auto item = bar->FindPrompt(prompt);
    ASSERT_TRUE(item) << prompt;
    EXPECT_TRUE(item->Click()) << prompt;
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"responde", "sugerencias"}));
  users::resetForTests();
}

}  // namespace
