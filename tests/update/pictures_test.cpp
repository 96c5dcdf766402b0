// The progress dialog's own pictures: the background at the dialog's size with its band, rule and
// emblem where they belong, and the window icon at 32 x 32 with transparent corners.
#include <gtest/gtest.h>

#include "controls/kit/appearance.h"
#include "gui/font.h"
#include "gui/system_metrics.h"
#include "update/run/pictures.h"

namespace {

constexpr gui::Color kWhite = 0xFFFFFF;
constexpr gui::Color kGreen = controls::kProductColourBase;

TEST(UpdatePictures, BackgroundFillsTheDialogWithABandRuleAndFoot) {
  const gui::Font font(gui::LogFont{"MS Shell Dlg", gui::pointsToFontHeight(8)});
  const gui::Rect size = gui::dialogUnitsToPixels(gui::Rect{0, 0, 300, 480}, font);
  const gui::Bitmap picture = update::dialogBackgroundPicture();
  EXPECT_EQ(picture.width(), size.width());
  EXPECT_EQ(picture.height(), size.height());
  const int band = picture.height() * 17 / 100;
  EXPECT_EQ(picture.pixel(5, 0), controls::COLORPORCIENTO(kWhite, kGreen, 30));  // the band starts tinted
  EXPECT_EQ(picture.pixel(5, band), kGreen);                                      // the rule under it
  EXPECT_EQ(picture.pixel(5, band + 1), kGreen);
  EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), kWhite);    // the body is white
  EXPECT_NE(picture.pixel(5, picture.height() - 1), kWhite);                      // the foot is tinted
  // The emblem: a round arrow at the right end of the band, outlined in green.
  bool emblem = false;
  for (int x = picture.width() - 40; x < picture.width() - 10; ++x)
    emblem = emblem || picture.pixel(x, band / 2) == kGreen;
  EXPECT_TRUE(emblem);
}

TEST(UpdatePictures, WindowIconIsAGreenRoundedSquareWithAWhiteArrow) {
  const gui::Bitmap icon = update::windowIcon();
  EXPECT_EQ(icon.width(), 32);
  EXPECT_EQ(icon.height(), 32);
  EXPECT_EQ(icon.image().pixelColor(0, 0).alpha(), 0);  // rounded corner
  EXPECT_EQ(icon.pixel(3, 16), kGreen);
  EXPECT_EQ(icon.pixel(12, 16), kWhite);               // inside the arrow's circle
  EXPECT_EQ(icon.pixel(16, 12), kGreen);               // the tip of the upper chevron (centre - 4)
}

TEST(UpdatePictures, RegisteredUnderTheirResourceNames) {
  gui::clearResourceBitmaps();
  update::registerPictures();
  EXPECT_TRUE(gui::findResourceBitmap("19996").has_value());
  EXPECT_TRUE(gui::findResourceBitmap("upgrade2011").has_value());
  gui::clearResourceBitmaps();
}

}  // namespace
