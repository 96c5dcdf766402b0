// A window activated centred stands over the middle of its owner's window as the screen shows it,
// also when the owner is a child window inside another (a document's client area).
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/window.h"

namespace {

using namespace controls;

// A window of the given geometry inside `parent` (a top-level window without one).
struct CentringWindow : TWindow {
  CentringWindow(QWidget* parent, int x, int y, int width, int height) {
    auto* w = new gui::Window(parent);
    w->setGeometry(x, y, width, height);
    attach(w, true);
  }
};

class WindowCentringTest : public ::testing::Test {
 protected:
  void SetUp() override { controls::test_support::resetKit(); }
  void TearDown() override { controls::test_support::resetKit(); }
};

TEST_F(WindowCentringTest, ACentredWindowStandsOverTheMiddleOfItsOwnerOnTheScreen) {
  CentringWindow top(nullptr, 100, 50, 600, 400);
  top.widget()->show();
  // The owner: a child window 200 x 100 at (200, 100) of the top-level window, so at (300, 150) of
  // the screen.
  auto* inner = new CentringWindow(top.widget(), 200, 100, 200, 100);
  std::unique_ptr<CentringWindow> owner(inner);
  owner->widget()->show();
  const struct {
    const char* name;
    TWindow* owner;
    int x, y;  // where the 100 x 50 window's top-left corner goes
  } rows[] = {
      {"top-level owner", &top, 100 + (600 - 100) / 2, 50 + (400 - 50) / 2},
      {"child owner", owner.get(), 300 + (200 - 100) / 2, 150 + (100 - 50) / 2},
  };
  for (const auto& row : rows) {
    CentringWindow dialog(nullptr, 0, 0, 100, 50);
    dialog.oWnd(row.owner);
    dialog.Activate(true, true);
    EXPECT_EQ(dialog.widget()->x(), row.x) << row.name;
    EXPECT_EQ(dialog.widget()->y(), row.y) << row.name;
    dialog.End();
  }
  owner.reset();
}

}  // namespace
