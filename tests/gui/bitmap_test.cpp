// Bitmaps written and read back through FreeImage, by Windows-style paths that os/ maps; resource
// bitmaps by name; the stock icons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/reset.h"
#include "gui/system_icons.h"

namespace {

class BitmapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zs_bitmap_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
};

TEST_F(BitmapFiles, WrittenBitmapsReadBackPixelForPixel) {
  gui::Bitmap bmp(6, 4, gui::rgb(0, 0, 255));
  {
    gui::DeviceContext dc(bmp);
    dc.setPixel(0, 0, gui::rgb(255, 0, 0));
    dc.setPixel(5, 3, gui::rgb(0, 255, 0));
  }
  for (const char* name : {"/x.bmp", "/x.png"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(gui::saveBitmapFile(bmp, folder + name));
    std::optional<gui::Bitmap> back = gui::loadBitmapFile(folder + name);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 6);
    EXPECT_EQ(back->height(), 4);
    EXPECT_EQ(back->pixel(0, 0), gui::rgb(255, 0, 0));  // top-left stays top-left
    EXPECT_EQ(back->pixel(5, 3), gui::rgb(0, 255, 0));
    EXPECT_EQ(back->pixel(2, 2), gui::rgb(0, 0, 255));
  }
}

TEST_F(BitmapFiles, MissingOrUnreadableFilesAreNotBitmaps) {
  EXPECT_FALSE(gui::loadBitmapFile(folder + "/no.bmp").has_value());
  FILE* f = std::fopen((folder + "/text.bmp").c_str(), "w");
  std::fputs("no soy una imagen", f);
  std::fclose(f);
  EXPECT_FALSE(gui::loadBitmapFile(folder + "/text.bmp").has_value());
}

TEST(ResourceBitmaps, NamedOnceFoundInAnyCase) {
  gui::resetForTests();
  gui::registerResourceBitmap("BmpSiAct", gui::Bitmap(16, 16, gui::rgb(0, 128, 0)));
  ASSERT_TRUE(gui::findResourceBitmap("BMPSIACT").has_value());
  EXPECT_EQ(gui::findResourceBitmap("bmpsiact")->pixel(3, 3), gui::rgb(0, 128, 0));
  EXPECT_FALSE(gui::findResourceBitmap("BMPNOACT").has_value());
  gui::resetForTests();
  EXPECT_FALSE(gui::findResourceBitmap("BMPSIACT").has_value());
}

TEST(SystemIcons, StockIconsAreThirtyTwoPixelsWithTransparentCorners) {
  for (int id : {gui::IDI_HAND, gui::IDI_QUESTION, gui::IDI_EXCLAMATION, gui::IDI_ASTERISK}) {
    gui::Bitmap icon = gui::systemIcon(id);
    ASSERT_FALSE(icon.isNull()) << id;
    EXPECT_EQ(icon.width(), 32);
    EXPECT_EQ(qAlpha(icon.image().pixel(0, 0)), 0) << id;
  }
  EXPECT_TRUE(gui::systemIcon(1).isNull());
}

}  // namespace
