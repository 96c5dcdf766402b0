// The environment dialog: its question, Cancel keeping the user's window layouts, the yes erasing
// them and refreshing the product logo, and its refusal while a menu option is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "fixtures/tables.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/modal.h"
#include "shell/layout/window_layouts.h"
#include "shell/settings/environment_dialog.h"
#include "users/menu_bar.h"
#include "users/users_tables.h"
#include "users/users_test_support.h"

namespace {

// Runs the dialog against one stored layout, "Clientes", saved for user "00" before every test. A
// scripted answer takes the place of the person, and each test then looks at three traces: the
// boxes shown, whether "Clientes" can still be read, and the calls made to refresh the logo.
class EnvironmentDialogTest : public users::testing::UsersTest {
 protected:
  void SetUp() override {
    UsersTest::SetUp();
    controls::resetLooks();
    shell::resetWindowLayouts();
    frame::CCODUSER("00");
    // Records each refresh as two letters. A missing first argument counts as true and a missing
    // second as false, so "FT" can only come from a call that passed false and true outright.
    base::registerFunction("LSWLOGO", base::Effects::None, [this](base::Args a) {
      logo.push_back(std::string(a[0].logicalOr(true) ? "T" : "F") + (a[1].logicalOr(false) ? "T" : "F"));
      return base::Value();
    });
    ASSERT_TRUE(shell::CREARBASEDEDATOS());
    shell::WindowLayout w;
    w.title = "Clientes";
    w.rect = {10, 20, 310, 420};
    ASSERT_TRUE(shell::GUARDARDATOS(w));
    // The layout outlives this reset, since the Cancel test reads it back afterwards; what the
    // tests look for is therefore the stored copy.
    shell::resetWindowLayouts();
  }
  void TearDown() override {
    shell::resetWindowLayouts();
    menu.reset();
    controls::resetLooks();
    UsersTest::TearDown();
  }
  // The handler answers whichever modal opens, so a message box lands in shown just as the dialog
  // does. The resource name in front tells them apart: "20015" for the dialog, empty for the box.
  bool run(int button) {
    gui::ScopedModalHandler answer([this, button](gui::ModalRun& r) {
      shown.push_back(r.resourceName() + "|" + r.title() + "|" + r.controlText(90));
      r.press(button);
    });
    return shell::ENTORNO();
  }
  // A menu of one option for the user, so that an option can be marked open.
  void makeMenu() {
    using base::Value;
    // The option "Colores" stands between the opening and closing rows of its submenu; its NAME is
    // the key that SETMNUOPEN is given later.
    users::QZW_CREAUSUARIOS(true);
    ASSERT_TRUE(fixtures::makeTable(path("Menu.dbf"),
                                    {{"NAME", 'C', 30, 0}, {"ITEM", 'C', 40, 0}, {"TIPOMENU", 'N', 1, 0}, {"ACTION", 'C', 60, 0}},
                                    {{Value("SistemaSubmenu1"), Value("&Sistema"), Value(0), Value("")},
                                     {Value("Colores"), Value("&Colores"), Value(1), Value("Colores()")},
                                     {Value("SistemaFin"), Value(""), Value(3), Value("")}}));
    base::registerFunction("OWND", base::Effects::None, [](base::Args) { return base::Value(); });
    users::forgetUserMap();
    menu = users::OMENUINIT();
    ASSERT_TRUE(menu);
  }
  std::vector<std::string> shown, logo;
  std::shared_ptr<controls::TMenu> menu;
};

TEST_F(EnvironmentDialogTest, CancelKeepsTheLayouts) {
  EXPECT_FALSE(run(553));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "20015| Entorno| ¿ Desea recuperar los valores originales de fuentes y tamaños de ventana ?");
  EXPECT_TRUE(shell::readWindowLayout("Clientes").has_value());
  EXPECT_TRUE(logo.empty());
}

TEST_F(EnvironmentDialogTest, YesForgetsTheLayoutsAndRefreshesTheLogo) {
  EXPECT_TRUE(run(552));
  EXPECT_FALSE(shell::readWindowLayout("Clientes").has_value());
  // One entry means the logo is refreshed once.
  EXPECT_EQ(logo, std::vector<std::string>{"FT"});
}

TEST_F(EnvironmentDialogTest, RefusesWhileAnOptionIsOpen) {
  makeMenu();
  ASSERT_TRUE(users::SETMNUOPEN("Colores", true));
  EXPECT_FALSE(run(552));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "|Opción exclusiva, acceso denegado|");  // the message box, not the dialog
  EXPECT_TRUE(shell::readWindowLayout("Clientes").has_value());
  EXPECT_TRUE(logo.empty());
  // Once the option is closed the dialog opens again.
  ASSERT_TRUE(users::SETMNUOPEN("Colores", false));
  // Without this the refusal's box would still be counted and the size check below would see 2.
  shown.clear();
  EXPECT_TRUE(run(552));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].starts_with("20015|"));
}

}  // namespace
