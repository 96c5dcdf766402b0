// Pictures on the clipboard as the layers above gui/ put them there.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/clipboard.h"

namespace {

TEST(ClipboardPicture, ThePictureIsOnTheClipboard) {
  gui::ensureApplication();
  ASSERT_TRUE(gui::setClipboardImage(gui::Bitmap(8, 6, gui::rgb(0, 0, 255))));
  const QImage held = QGuiApplication::clipboard()->image();
  ASSERT_EQ(held.size(), QSize(8, 6));
  EXPECT_EQ(held.pixelColor(4, 3), QColor(0, 0, 255));
}

}  // namespace
