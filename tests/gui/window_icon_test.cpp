// A window's icon as the layers above gui/ set it.
#include <gtest/gtest.h>

#include <QIcon>
#include <QWidget>

#include "gui/application.h"
#include "gui/window_icon.h"

namespace {

// Sets a window's icon from a solid red bitmap and reads a middle pixel back through Qt, then sets
// an empty bitmap and expects the red icon to be still there.
TEST(WindowIcon, TheBitmapBecomesTheIconAndANullOneChangesNothing) {
  gui::ensureApplication();
  QWidget window;
  gui::setWindowIcon(window, gui::Bitmap(16, 16, gui::rgb(255, 0, 0)));
  const QImage shown = window.windowIcon().pixmap(16, 16).toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixelColor(8, 8), QColor(255, 0, 0));
  gui::setWindowIcon(window, gui::Bitmap());
  EXPECT_EQ(window.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(255, 0, 0));
}

}  // namespace
