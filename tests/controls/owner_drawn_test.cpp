// The owner-drawn base, through a tiny control derived from it and real Qt events: its picture is
// what the window shows, the hover enters once and leaves, a press and its release make a click only
// when the release is inside, and what the control leaves to its window reaches the window's clauses.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "controls/kit/control_placement.h"
#include "controls/kit/owner_drawn.h"
#include "controls/kit/tdialog.h"
#include "controls_test_support.h"
#include "gui/device_context.h"
#include "gui/window.h"

namespace {

using namespace controls;

constexpr gui::Color kPlain = 0x00C08040;  // the swatch at rest (0x00BBGGRR)
constexpr gui::Color kHot = 0x004080C0;    // the mouse over it
constexpr gui::Color kDown = 0x00204060;   // pressed

// A swatch: one colour for its state, a one-pixel black frame; every hook it has logged.
class TSwatch : public TOwnerDrawn {
 public:
  std::vector<std::string> log;
  bool lTakesMouse = true;  // false: the presses and releases are left to the window

  static std::shared_ptr<TSwatch> New(TWindow& owner) {
    auto s = std::make_shared<TSwatch>();
    s->oWnd(&owner);
    gui::Window* window = newControlWindow(owner, 10, 20, 40, 30);
    window->setMouseTracking(true);
    s->attach(window, true);
    addNumberedControl(owner, s);
    window->show();
    return s;
  }

  gui::Bitmap render() override {
    const gui::Color fill = isMouseDown() ? kDown : isMouseOver() ? kHot : kPlain;
    return renderOffscreen(nWidth(), nHeight(), fill, [this](gui::DeviceContext& dc) {
      dc.fillSolidRect({0, 0, 1, nWidth()}, 0);
      dc.fillSolidRect({nHeight() - 1, 0, nHeight(), nWidth()}, 0);
    });
  }
  void LButtonDown(int nRow, int nCol) override {
    if (!lTakesMouse) return TOwnerDrawn::LButtonDown(nRow, nCol);
    log.push_back("down " + std::to_string(nRow) + "," + std::to_string(nCol));
  }
  void LButtonUp(int nRow, int nCol) override {
    if (!lTakesMouse) return TOwnerDrawn::LButtonUp(nRow, nCol);
    log.push_back("up " + std::to_string(nRow) + "," + std::to_string(nCol));
  }
  void Clicked() override { log.push_back("click"); }
  void MouseEnter() override { log.push_back("enter"); }
  void MouseMove(int nRow, int nCol) override {
    log.push_back("move " + std::to_string(nRow) + "," + std::to_string(nCol));
  }
  void MouseLeave() override { log.push_back("leave"); }
};

class OwnerDrawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    dlg = TDialog::New(0, 0, 200, 300, "Muestra", {}, nullptr, true);
    swatch = TSwatch::New(*dlg);
  }
  void TearDown() override {
    swatch.reset();
    dlg.reset();
    controls::test_support::resetKit();
  }
  void mouse(QEvent::Type type, int x, int y) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(x, y), QPointF(x, y), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(swatch->widget(), &e);
  }
  void leave() {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(swatch->widget(), &e);
  }
  QImage shown() {
    QImage image(swatch->widget()->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    swatch->widget()->render(&image);
    return image;
  }
  static QRgb rgbOf(gui::Color c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

  std::shared_ptr<TDialog> dlg;
  std::shared_ptr<TSwatch> swatch;
};

TEST_F(OwnerDrawnTest, TheWindowShowsTheControlsPictureWholeAndTheNumberFollowsTheOwnersControls) {
  EXPECT_EQ(swatch->nId, 100);
  EXPECT_EQ(swatch->nWidth(), 40);
  EXPECT_EQ(swatch->nHeight(), 30);
  const QImage image = shown();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(39, 29), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(20, 15), rgbOf(kPlain));
  EXPECT_EQ(image.pixel(39, 1), rgbOf(kPlain));  // nothing of the erased background shows
}

TEST_F(OwnerDrawnTest, TheHoverEntersOnceAndLeavesAndThePictureFollowsIt) {
  mouse(QEvent::MouseMove, 5, 6);
  mouse(QEvent::MouseMove, 7, 8);
  EXPECT_TRUE(swatch->isMouseOver());
  EXPECT_EQ(shown().pixel(20, 15), rgbOf(kHot));
  leave();
  EXPECT_FALSE(swatch->isMouseOver());
  EXPECT_EQ(shown().pixel(20, 15), rgbOf(kPlain));
  mouse(QEvent::MouseMove, 9, 10);
  const std::vector<std::string> expected{"enter", "move 6,5", "move 8,7", "leave", "enter", "move 10,9"};
  EXPECT_EQ(swatch->log, expected);
}

TEST_F(OwnerDrawnTest, APressAndItsReleaseAreAClickOnlyWhenTheReleaseIsInside) {
  struct Case {
    const char* name;
    bool press;
    int releaseX, releaseY;
    std::vector<std::string> log;
  } cases[] = {
      {"inside", true, 30, 20, {"down 5,10", "up 20,30", "click"}},
      {"last pixel", true, 39, 29, {"down 5,10", "up 29,39", "click"}},
      {"right of it", true, 40, 20, {"down 5,10", "up 20,40"}},
      {"above it", true, 10, -1, {"down 5,10", "up -1,10"}},
      {"no press before", false, 30, 20, {"up 20,30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    swatch->log.clear();
    if (c.press) {
      mouse(QEvent::MouseButtonPress, 10, 5);
      EXPECT_TRUE(swatch->isMouseDown());
      EXPECT_EQ(shown().pixel(20, 15), rgbOf(kDown));
    }
    mouse(QEvent::MouseButtonRelease, c.releaseX, c.releaseY);
    EXPECT_FALSE(swatch->isMouseDown());
    EXPECT_EQ(swatch->log, c.log);
  }
}

TEST_F(OwnerDrawnTest, WhatTheControlLeavesToItsWindowReachesTheWindowsClauses) {
  std::vector<std::string> clauses;
  swatch->bLClicked = [&](int nRow, int nCol, unsigned) {
    clauses.push_back("clicked " + std::to_string(nRow) + "," + std::to_string(nCol));
  };
  int resized = 0;
  swatch->bResized = [&](int nWidth, int nHeight) {
    if (nWidth == 50 && nHeight == 24) ++resized;
  };
  mouse(QEvent::MouseButtonPress, 10, 5);  // taken by the control
  EXPECT_TRUE(clauses.empty());
  mouse(QEvent::MouseButtonRelease, 10, 5);
  swatch->lTakesMouse = false;
  mouse(QEvent::MouseButtonPress, 12, 7);  // left to the window
  mouse(QEvent::MouseButtonRelease, 12, 7);
  EXPECT_EQ(clauses, std::vector<std::string>{"clicked 7,12"});
  EXPECT_EQ(swatch->log.back(), "click");  // still a click of the control
  // The control does not take its sizing. (A window not on screen gets its resize when it is shown:
  // the event is sent as the window system would.)
  swatch->widget()->resize(50, 24);
  QResizeEvent sized(QSize(50, 24), QSize(40, 30));
  QCoreApplication::sendEvent(swatch->widget(), &sized);
  EXPECT_GE(resized, 1);
  EXPECT_EQ(shown().size(), QSize(50, 24));
}

}  // namespace
