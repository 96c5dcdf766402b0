// A window's styles, text, colours, track sizes, a push button's pushed state, the menu bar's height
// and the Ctrl key of the input being handled, as the layers above gui/ set and read them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "gui/application.h"
#include "gui/font.h"
#include "gui/window_attributes.h"
#include "gui/window_rects.h"

namespace {

QRgb windowAttributesRoleRgb(const QWidget& w, QPalette::ColorGroup group, QPalette::ColorRole role) {
  return w.palette().color(group, role).rgb() & 0xFFFFFF;
}

TEST(WindowAttributes, ColoursGoToTheTextAndPaneRolesOfTheActiveAndInactiveLooksOnly) {
  gui::ensureApplication();
  QWidget window;
  const QRgb disabledText = windowAttributesRoleRgb(window, QPalette::Disabled, QPalette::WindowText);
  const QRgb paneBefore = windowAttributesRoleRgb(window, QPalette::Active, QPalette::Window);
  // Colours are 0x00BBGGRR: red text, leaving the pane as it is.
  gui::setWindowColors(window, 0x0000FF, gui::kNoColor);
  for (auto group : {QPalette::Active, QPalette::Inactive})
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      EXPECT_EQ(windowAttributesRoleRgb(window, group, role), 0xFF0000u) << group << " " << role;
  EXPECT_EQ(windowAttributesRoleRgb(window, QPalette::Active, QPalette::Window), paneBefore);
  EXPECT_EQ(windowAttributesRoleRgb(window, QPalette::Disabled, QPalette::WindowText), disabledText);
  // A blue pane, the text kept.
  gui::setWindowColors(window, gui::kNoColor, 0xFF0000);
  for (auto group : {QPalette::Active, QPalette::Inactive})
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
      EXPECT_EQ(windowAttributesRoleRgb(window, group, role), 0x0000FFu) << group << " " << role;
  EXPECT_EQ(windowAttributesRoleRgb(window, QPalette::Active, QPalette::Text), 0xFF0000u);
}

TEST(WindowAttributes, NoColourOnEitherSideLeavesThePaletteUnset) {
  gui::ensureApplication();
  QWidget window;
  gui::setWindowColors(window, gui::kNoColor, gui::kNoColor);
  EXPECT_FALSE(window.testAttribute(Qt::WA_SetPalette));
}

TEST(WindowAttributes, APushButtonShowsPushedAndTakesItsCaptionColourAnotherWindowIsLeftAlone) {
  gui::ensureApplication();
  QPushButton button;
  gui::setButtonPushed(button, true);
  EXPECT_TRUE(button.isDown());
  gui::setButtonPushed(button, false);
  EXPECT_FALSE(button.isDown());
  gui::setButtonTextColor(button, 0x00FF00);
  EXPECT_EQ(windowAttributesRoleRgb(button, QPalette::Active, QPalette::ButtonText), 0x00FF00u);
  QWidget plain;
  gui::setButtonPushed(plain, true);  // not a button: nothing happens
  EXPECT_FALSE(plain.testAttribute(Qt::WA_SetPalette));
}

TEST(WindowAttributes, TheMenuBarsHeightIsTheToolkitsAndZeroWithoutOne) {
  gui::ensureApplication();
  QWidget window;
  EXPECT_EQ(gui::menuBarHeight(window), 0);
  auto* bar = new QMenuBar(&window);
  bar->addMenu("&Hoy");
  EXPECT_GT(gui::menuBarHeight(window), 0);
  EXPECT_EQ(gui::menuBarHeight(window), bar->sizeHint().height());
}

TEST(WindowAttributes, StylesTextAndTrackSizesOfAWindow) {
  gui::ensureApplication();
  QWidget window;
  auto* child = new QWidget(&window);
  EXPECT_TRUE(gui::isTopLevelWindow(window));
  EXPECT_FALSE(gui::isTopLevelWindow(*child));
  // A child not hidden on its own has the visible style while its parent is not shown.
  EXPECT_TRUE(gui::hasVisibleStyle(*child));
  child->hide();
  EXPECT_FALSE(gui::hasVisibleStyle(*child));
  window.setEnabled(false);
  EXPECT_FALSE(gui::isWindowEnabled(*child));
  gui::setWindowText(window, "A\xF1o");  // Windows-1252
  EXPECT_EQ(gui::windowText(window), "A\xF1o");
  EXPECT_EQ(window.windowTitle(), QString("A") + QChar(0x00F1) + QString("o"));
  gui::setTrackSizes(window, {200, 100}, {800, 600});
  EXPECT_EQ(window.minimumSize(), QSize(200, 100));
  EXPECT_EQ(window.maximumSize(), QSize(800, 600));
  gui::setWindowFramed(window, false);
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  gui::setWindowFramed(window, true);
  EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
  gui::setTakesFocus(*child);
  EXPECT_EQ(child->focusPolicy(), Qt::StrongFocus);
}

TEST(WindowAttributes, AWindowPlacedWhereItAlreadyIsKeepsThatPlaceAndSizeWhenShown) {
  gui::ensureApplication();
  QWidget window;
  const QRect made = window.geometry();
  gui::setWindowPos(window, {made.top(), made.left(), made.bottom() + 1, made.right() + 1});
  // Placed by the program: the toolkit neither sizes nor places it on showing.
  EXPECT_TRUE(window.testAttribute(Qt::WA_Resized));
  EXPECT_TRUE(window.testAttribute(Qt::WA_Moved));
  auto* child = new QWidget(&window);
  gui::setWindowPos(*child, {5, 10, 25, 70});
  EXPECT_EQ(child->geometry(), QRect(10, 5, 60, 20));
}

TEST(WindowAttributes, ThePictureOfAWindowIsItsClientArea) {
  gui::ensureApplication();
  QWidget window;
  window.resize(64, 32);
  const gui::Bitmap picture = gui::windowPicture(window);
  EXPECT_EQ(picture.width(), 64);
  EXPECT_EQ(picture.height(), 32);
}

}  // namespace
