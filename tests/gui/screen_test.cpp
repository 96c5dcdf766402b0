// The screen's size is the display's: GetSystemMetrics answers it, a size set in its place is
// answered instead, and followers hear of every change.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <string>

#include "gui/application.h"
#include "gui/screen.h"
#include "gui/system_metrics.h"

namespace {

// The display the tests run on is the offscreen platform with the screen of
// tests/offscreen_screen.json (1024 x 768); ZS_TEST_SCREEN names another one the run was given.
std::pair<int, int> expectedScreen() {
  const char* named = std::getenv("ZS_TEST_SCREEN");
  const std::string text = named ? named : "1024x768";
  const std::size_t x = text.find('x');
  return {std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1))};
}

TEST(Screen, MetricsAnswerTheDisplaysScreen) {
  gui::ensureApplication();
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const auto [width, height] = expectedScreen();
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CXSCREEN), width);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CYSCREEN), height);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CXVIRTUALSCREEN), width);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CYVIRTUALSCREEN), height);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CXFULLSCREEN), width);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CYFULLSCREEN), height - 19);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CMONITORS), 1);
  const gui::Rect r = gui::screenRect();
  EXPECT_EQ(r, (gui::Rect{0, 0, height, width}));
}

TEST(Screen, ASetSizeIsAnsweredAndFollowed) {
  gui::ensureApplication();
  const auto [width, height] = expectedScreen();
  auto context = std::make_unique<QObject>();
  int heard = 0;
  int widthHeard = 0;
  gui::followScreen(context.get(), [&] {
    ++heard;
    widthHeard = gui::getSystemMetrics(gui::SM_CXSCREEN);
  });
  gui::setScreenSize(1600, 1200);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(widthHeard, 1600);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CYSCREEN), 1200);
  gui::setScreenSize(1600, 1200);  // the same size again: nothing changed
  EXPECT_EQ(heard, 1);
  gui::setScreenSize(800, 600);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(widthHeard, 800);
  gui::setScreenSize(0, 0);  // the display's screen again
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(widthHeard, width);
  EXPECT_EQ(gui::getSystemMetrics(gui::SM_CYSCREEN), height);
  // A follower whose context is gone hears nothing.
  context.reset();
  gui::setScreenSize(1600, 1200);
  EXPECT_EQ(heard, 3);
  gui::setScreenSize(0, 0);
}

}  // namespace
