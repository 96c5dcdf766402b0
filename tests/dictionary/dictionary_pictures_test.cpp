// The dictionary's button pictures: every button of the window's bar and every extra button of
// the browse windows has one, none is blank, and chosen pixels show what each picture is drawn with.
#include <gtest/gtest.h>

#include <QImage>

#include "dictionary/dictionary_pictures.h"
#include "dictionary/dictionary_window.h"
#include "gui/application.h"
#include "gui/bitmap.h"

namespace {

// The pixel's colour as 0xRRGGBB, or -1 where the picture is transparent.
long barPixel(const gui::Bitmap& picture, int x, int y) {
  const QColor c = picture.image().pixelColor(x, y);
  if (c.alpha() == 0) return -1;
  return static_cast<long>((c.red() << 16) | (c.green() << 8) | c.blue());
}

TEST(DictionaryPictures, EveryButtonOfTheBarHasAPictureThatIsNotBlank) {
  gui::ensureApplication();
  gui::clearResourceBitmaps();
  dictionary::registerDictionaryPictures();
  for (const auto& b : dictionary::dictionaryWindowButtons()) {
    const std::optional<gui::Bitmap> picture = gui::findResourceBitmap(b.cBitmap);
    ASSERT_TRUE(picture.has_value()) << b.cBitmap;
    EXPECT_EQ(picture->width(), 16) << b.cBitmap;
    EXPECT_EQ(picture->height(), 16) << b.cBitmap;
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) drawn += barPixel(*picture, x, y) >= 0 ? 1 : 0;
    EXPECT_GE(drawn, 20) << b.cBitmap;  // more than a dot
    EXPECT_LT(drawn, 256 + 1) << b.cBitmap;
  }
  gui::clearResourceBitmaps();
}

// The extra buttons of the data browse windows name pictures of their own too, and so does the
// information button of debug mode; the record buttons' pictures come with them.
TEST(DictionaryPictures, EveryExtraButtonOfTheBrowseWindowsHasAPicture) {
  gui::ensureApplication();
  gui::clearResourceBitmaps();
  dictionary::registerDictionaryPictures();
  for (const char* name : {"PBMPDUP1", "PBMPSEL1", "TD_TABLAS", "TD_CAMPOS", "TD_INDICES", "TI_COLUMNAS",
                           "TI_RUNINFORME", "PBMPCOP1", "TD_Info", "PBmpAdd1", "PBmpEnd1"}) {
    const std::optional<gui::Bitmap> picture = gui::findResourceBitmap(name);
    ASSERT_TRUE(picture.has_value()) << name;
    int drawn = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) drawn += barPixel(*picture, x, y) >= 0 ? 1 : 0;
    EXPECT_GE(drawn, 20) << name;
  }
  gui::clearResourceBitmaps();
}

TEST(DictionaryPictures, ChosenPixelsShowWhatEachPictureIs) {
  gui::ensureApplication();
  struct Case {
    const char* name;
    int x, y;
    long colour;  // -1: transparent
  };
  const Case cases[] = {
      {"TD_TABLAS", 6, 3, 0x3366CC},      // the table's blue title row
      {"TD_TABLAS", 0, 0, -1},            // the ground
      {"TD_CAMPOS", 7, 8, 0xF0C83C},      // the picked column
      {"TD_INDICES", 12, 5, 0xC82828},    // the arrow's shaft
      {"TD_EXPRESION", 4, 5, 0xFFFFFF},   // the plus on the green pad
      {"TD_EXPRESION", 12, 6, 0x28963C},  // the pad
      {"TD_CATEGORIAS", 8, 10, 0xE1AF3C}, // the folder
      {"TI_GRAFICOS", 7, 6, 0x3366CC},    // the tallest bar
      {"TI_GRAFICOS", 7, 2, -1},          // above it
      {"TD_CHECK", 4, 10, 0x28963C},      // the tick
      {"TI_ARBOL", 3, 10, 0x303030},      // the trunk
      {"PBMPDUP1", 9, 7, 0x3366CC},       // a line of the front page
      {"PBMPDUP1", 3, 4, 0x808080},       // a line of the page behind
      {"PBMPDUP1", 14, 1, -1},            // beside the page behind
      {"PBMPSEL1", 6, 10, 0x28963C},      // the tick
      {"PBMPSEL1", 3, 13, 0xFFFFFF},      // the box
      {"TI_COLUMNAS", 4, 8, 0x3366CC},    // the first column
      {"TI_COLUMNAS", 6, 8, 0xFFFFFF},    // between two columns
      {"TI_RUNINFORME", 9, 10, 0x28963C}, // the arrow head
      {"PBMPCOP1", 8, 5, 0x28963C},       // the copy's header band
      {"PBMPCOP1", 3, 3, 0x3366CC},       // the original's
      {"TD_Info", 8, 10, 0xFFFFFF},       // the stem of the "i"
      {"TD_Info", 3, 8, 0x3366CC},        // the disc
      {"TD_Info", 0, 0, -1},              // outside it
      {"PBMPEND1", 4, 4, -2},             // the kit's (kit_pictures_test.cpp)
      {"NADA", 0, 0, -2},                 // no such picture
  };
  for (const Case& c : cases) {
    const gui::Bitmap picture = dictionary::dictionaryPicture(c.name);
    if (c.colour == -2) {
      EXPECT_TRUE(picture.isNull()) << c.name;
      continue;
    }
    ASSERT_FALSE(picture.isNull()) << c.name;
    EXPECT_EQ(barPixel(picture, c.x, c.y), c.colour) << c.name << " " << c.x << "," << c.y;
  }
}

}  // namespace
