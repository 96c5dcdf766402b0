// The window kit's session as the layers above gui/ see it: the program's name and the open windows.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>

#include "gui/application.h"
#include "gui/qt_text.h"
#include "gui/session.h"

namespace {

TEST(Session, TheProgramFileNameHasNoFolder) {
  const std::string name = gui::programFileName();
  EXPECT_EQ(name, "gui_tests");
}

TEST(Session, OnlyVisibleWindowsWithATitleCountAndEachTitleOnce) {
  gui::ensureApplication();
  QWidget shown, twin, hidden, untitled;
  shown.setWindowTitle(gui::toQString("Facturación"));
  twin.setWindowTitle(gui::toQString("Facturación"));
  hidden.setWindowTitle(gui::toQString("Oculta"));
  shown.show();
  twin.show();
  untitled.show();
  const std::vector<std::string> titles = gui::visibleWindowTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Facturación"), 1);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Oculta"), 0);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), ""), 0);
}

}  // namespace
