// The environment dialog: its question, Cancel keeping the user's window layouts, the yes erasing
// them and refreshing the product logo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/looks.h"
#include "frame/frame_test_support.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "gui/modal.h"
#include "shell/environment_dialog.h"
#include "shell/window_layouts.h"

namespace {

class EnvironmentDialogTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::settings().deleted = true;
    controls::resetLooks();
    shell::resetWindowLayouts();
    frame::CPATHSTART(dir());
    frame::CCODUSER("07");
    base::registerFunction("LSWLOGO", [this](base::Args a) {
      logo.push_back(std::string(a[0].logicalOr(true) ? "T" : "F") + (a[1].logicalOr(false) ? "T" : "F"));
      return base::Value();
    });
    ASSERT_TRUE(shell::CREARBASEDEDATOS());
    shell::WindowLayout w;
    w.title = "Clientes";
    w.rect = {10, 20, 310, 420};
    ASSERT_TRUE(shell::GUARDARDATOS(w));
    shell::resetWindowLayouts();
  }
  void TearDown() override {
    shell::resetWindowLayouts();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  bool run(int button) {
    gui::ScopedModalHandler answer([this, button](gui::ModalRun& r) {
      shown.push_back(r.resourceName() + "|" + r.title() + "|" + r.controlText(90));
      r.press(button);
    });
    return shell::ENTORNO();
  }
  std::vector<std::string> shown, logo;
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
  EXPECT_EQ(logo, std::vector<std::string>{"FT"});
}

}  // namespace
