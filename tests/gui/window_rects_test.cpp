// Window rectangles as the layers above gui/ ask for them: client points on the screen, a window's
// outer and inner rectangles, moving and sizing, a fixed size, the window's own scroll bar, and a
// window given another parent.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include "gui/application.h"
#include "gui/window_rects.h"

namespace {

TEST(WindowRects, AChildsRectanglesAreWhereItsParentPlacesIt) {
  gui::ensureApplication();
  QWidget parent;
  parent.setGeometry(100, 50, 400, 300);
  auto* child = new QWidget(&parent);
  child->setGeometry(10, 20, 30, 40);
  const gui::Point origin = gui::clientToScreen(&parent, {0, 0});
  EXPECT_EQ(gui::clientToScreen(child, {1, 2}), (gui::Point{origin.x + 11, origin.y + 22}));
  EXPECT_EQ(gui::clientToScreen(nullptr, {1, 2}), (gui::Point{1, 2}));
  // {top, left, bottom, right}, bottom and right outside.
  EXPECT_EQ(gui::childRect(*child), (gui::Rect{20, 10, 60, 40}));
  EXPECT_EQ(gui::windowRect(*child), (gui::Rect{origin.y + 20, origin.x + 10, origin.y + 60, origin.x + 40}));
  gui::moveWindow(*child, gui::Rect{5, 6, 15, 26});
  EXPECT_EQ(child->geometry(), QRect(6, 5, 20, 10));
  gui::setWindowSize(*child, 50, 60);
  EXPECT_EQ(child->geometry(), QRect(6, 5, 50, 60));
  EXPECT_FALSE(gui::isIconic(*child));
  EXPECT_FALSE(gui::isZoomed(*child));
}

TEST(WindowRects, AFixedSizeStaysAsItWas) {
  gui::ensureApplication();
  QWidget window;
  window.resize(120, 80);
  gui::fixWindowSize(window);
  EXPECT_EQ(window.minimumSize(), QSize(120, 80));
  EXPECT_EQ(window.maximumSize(), QSize(120, 80));
  gui::setFrameless(window);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(WindowRects, TheScrollPositionIsOfTheWindowsOwnBar) {
  gui::ensureApplication();
  QWidget window;
  auto* inner = new QWidget(&window);
  auto* innerBar = new QScrollBar(Qt::Vertical, inner);
  innerBar->setRange(0, 100);
  innerBar->setSliderPosition(70);
  EXPECT_EQ(gui::scrollPos(window, true), 0) << "a bar of a window inside is that window's";
  auto* bar = new QScrollBar(Qt::Vertical, &window);
  bar->setRange(0, 100);
  bar->setSliderPosition(30);
  EXPECT_EQ(gui::scrollPos(window, true), 30);
  EXPECT_EQ(gui::scrollPos(window, false), 0);
}

TEST(WindowRects, ATopLevelWindowBecomesAPlainChildOfItsNewParent) {
  gui::ensureApplication();
  QWidget parent;
  auto* loose = new QWidget(nullptr, Qt::Tool);
  ASSERT_TRUE(loose->isWindow());
  gui::setParentWindow(*loose, parent);
  EXPECT_EQ(loose->parentWidget(), &parent);
  EXPECT_FALSE(loose->isWindow());
  EXPECT_EQ(loose->windowFlags() & Qt::WindowType_Mask, Qt::Widget);
}

}  // namespace
