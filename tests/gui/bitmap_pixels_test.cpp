// Bitmaps made and changed pixel by pixel for the layers above gui/: a transparent ground, a
// constant alpha, opaque copies, resizing, mirroring, changing every pixel, and raw pixels encoded.
#include <gtest/gtest.h>

#include <QImage>

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/image_files.h"

namespace {

TEST(BitmapPixels, ATransparentGroundAndAConstantAlpha) {
  gui::ensureApplication();
  const gui::Bitmap ground = gui::Bitmap::transparent(16, 8);
  EXPECT_EQ(ground.width(), 16);
  EXPECT_EQ(ground.height(), 8);
  EXPECT_TRUE(ground.hasAlpha());
  EXPECT_EQ(qAlpha(ground.image().pixel(3, 3)), 0);
  const gui::Bitmap solid(2, 1, gui::rgb(200, 100, 50));
  const gui::Bitmap faded = solid.withConstantAlpha(128);
  EXPECT_EQ(qAlpha(faded.image().pixel(0, 0)), 128);
  EXPECT_EQ(faded.pixel(1, 0), gui::rgb(200, 100, 50));
  EXPECT_EQ(qAlpha(solid.withConstantAlpha(400).image().pixel(0, 0)), 255);  // clamped
}

TEST(BitmapPixels, OpaqueCopiesAreResizedMirroredAndChangedPixelByPixel) {
  gui::ensureApplication();
  gui::Bitmap picture = gui::Bitmap::opaque(3, 2, gui::rgb(10, 20, 30));
  EXPECT_FALSE(picture.hasAlpha());
  EXPECT_EQ(picture.pixel(2, 1), gui::rgb(10, 20, 30));
  picture.changePixels([](int x, int y, gui::Color c) { return y == 0 ? gui::rgb(x * 100, 0, 0) : c; });
  EXPECT_EQ(picture.pixel(2, 0), gui::rgb(200, 0, 0));
  EXPECT_EQ(picture.pixel(2, 1), gui::rgb(10, 20, 30));
  const gui::Bitmap mirrored = picture.flippedVertically();
  EXPECT_EQ(mirrored.pixel(2, 1), gui::rgb(200, 0, 0));
  EXPECT_EQ(mirrored.pixel(2, 0), gui::rgb(10, 20, 30));
  const gui::Bitmap bigger = picture.resized(6, 4);
  EXPECT_EQ(bigger.width(), 6);
  EXPECT_EQ(bigger.height(), 4);
  // A null bitmap's opaque copy is one black pixel.
  const gui::Bitmap none = gui::Bitmap().opaqueCopy();
  EXPECT_EQ(none.width(), 1);
  EXPECT_EQ(none.pixel(0, 0), 0u);
}

TEST(BitmapPixels, RawPixelsAreEncodedAsTheFormatAsksAndShortPixelsAreRefused) {
  gui::ensureApplication();
  gui::RawImage grey{3, 2, false, {0, 128, 255, 10, 20, 30}};
  const std::optional<std::string> png = gui::encodeImage(grey, "PNG");
  ASSERT_TRUE(png);
  const QImage back = QImage::fromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size()));
  ASSERT_EQ(back.size(), QSize(3, 2));
  EXPECT_EQ(qGray(back.pixel(1, 0)), 128);
  EXPECT_EQ(qGray(back.pixel(2, 1)), 30);
  gui::RawImage colour{1, 1, true, {255, 0, 10}};
  const std::optional<std::string> bmp = gui::encodeImage(colour, "BMP");
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->substr(0, 2), "BM");
  grey.pixels.pop_back();
  EXPECT_FALSE(gui::encodeImage(grey, "PNG"));
}

}  // namespace
