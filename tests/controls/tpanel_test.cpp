// The kit's container panel: its side controls and the client control placed for its size, hidden
// sides left out, and placed again when the panel is sized.
#include <gtest/gtest.h>

#include <memory>

#include "controls/bars/tpanel.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/application.h"
#include "gui/messages.h"
#include "gui/reset.h"

namespace {

using namespace controls;

struct Place {
  int top, left, width, height;
  bool operator==(const Place&) const = default;
};
Place placeOf(const TWindow& w) { return {w.nTop(), w.nLeft(), w.nWidth(), w.nHeight()}; }

class TPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::ensureApplication();
    host = TWindow::New(0, 0, 400, 600, "Pruebas", nullptr, true);
    panel = TPanel::New(0, 0, 300, 400, *host);
  }
  // A side control of that size inside the panel.
  std::shared_ptr<TWindow> side(int width, int height) {
    auto p = TPanel::New(0, 0, height, width, *panel);
    return p;
  }
  std::shared_ptr<TWindow> host;
  std::shared_ptr<TPanel> panel;
};

TEST_F(TPanelTest, SidesAndClient) {
  EXPECT_EQ(panel->className(), "TPANEL");
  panel->oTop = side(10, 30);
  panel->oBottom = side(10, 20);
  panel->oLeft = side(50, 10);
  panel->oRight = side(40, 10);
  panel->oClient = side(10, 10);
  panel->AdjClient();
  EXPECT_EQ(placeOf(*panel->oTop), (Place{0, 0, 400, 30}));
  EXPECT_EQ(placeOf(*panel->oBottom), (Place{280, 0, 400, 20}));
  EXPECT_EQ(placeOf(*panel->oLeft), (Place{30, 0, 50, 250}));
  EXPECT_EQ(placeOf(*panel->oRight), (Place{30, 360, 40, 250}));
  EXPECT_EQ(placeOf(*panel->oClient), (Place{30, 50, 310, 250}));
  // A hidden side gives its room to the client; sizing the panel places them again.
  panel->oLeft->Hide();
  panel->Move(0, 0, 500, 300);
  (void)panel->HandleEvent(gui::WM_SIZE, 0, 0);  // as the window system sends it on a shown panel
  EXPECT_EQ(placeOf(*panel->oClient), (Place{30, 0, 460, 250}));
  EXPECT_EQ(placeOf(*panel->oRight), (Place{30, 460, 40, 250}));
}

TEST_F(TPanelTest, OnlyAClient) {
  panel->oClient = side(10, 10);
  panel->AdjClient();
  EXPECT_EQ(placeOf(*panel->oClient), (Place{0, 0, 400, 300}));
}

}  // namespace
