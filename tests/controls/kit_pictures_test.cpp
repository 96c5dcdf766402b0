// The kit's own pictures for the names its windows ask for: none is blank, each is found by the
// paths that load pictures, and the glossy button draws its arrow.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/registry.h"
#include "controls/pictures/bitmap_cache.h"
#include "controls/pictures/button_atlas.h"
#include "controls/pictures/glossy.h"
#include "controls/pictures/kit_pictures.h"
#include "controls_test_support.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/reset.h"

namespace {

using namespace controls;

class KitPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    gui::clearResourceBitmaps();
    base::resetRegistry();
  }
  void TearDown() override { setPictureLog(nullptr); }
};

QColor at(const gui::Bitmap& picture, int x, int y) { return picture.image().pixelColor(x, y); }
bool opaque(const QColor& c) { return c.alpha() == 255; }

TEST_F(KitPicturesTest, EveryNamedPictureIsRegisteredAndNotBlank) {
  registerKitPictures();
  registerRecordPictures();
  for (const char* name : {"Lupa", "FAVORITO", "ARROWW", "BMP_STOP", "BMP_BOMBA", "BMPPINON", "BMPPINOFF", "BMP_LOGO_QZ",
                           "BMP_LOGO_QZ_INIT_PRN", "PBmpAdd1", "PBmpMod1", "PBmpDel1", "PBmpZoo1", "PBmpFin1",
                           "PBmpImp1", "PBmpFon1", "PBmpEnd1"}) {
    const std::optional<gui::Bitmap> picture = gui::findResourceBitmap(name);
    ASSERT_TRUE(picture.has_value()) << name;
    ASSERT_FALSE(picture->isNull()) << name;
    // Blank is one colour all over (or nothing but transparency): count what differs from the corner.
    const QColor corner = at(*picture, 0, 0);
    int drawn = 0;
    for (int y = 0; y < picture->height(); ++y)
      for (int x = 0; x < picture->width(); ++x)
        if (at(*picture, x, y) != corner) ++drawn;
    EXPECT_GT(drawn, picture->width() * picture->height() / 8) << name;
  }
}

TEST_F(KitPicturesTest, ChosenPixels) {
  registerKitPictures();
  registerRecordPictures();
  const auto picture = [](const char* name) { return *gui::findResourceBitmap(name); };
  const struct {
    const char* name;
    int x, y;
    int red, green, blue;  // -1: transparent
  } rows[] = {
      {"Lupa", 0, 15, -1, -1, -1},           // the corner away from glass and handle
      {"Lupa", 6, 8, 200, 225, 250},         // the glass
      {"Lupa", 13, 13, 96, 64, 32},          // the handle
      {"FAVORITO", 16, 16, 255, 204, 0},     // the star's middle
      {"FAVORITO", 1, 30, -1, -1, -1},
      {"ARROWW", 0, 0, 255, 0, 255},         // the key colour the glossy button leaves out
      {"ARROWW", 5, 1, 255, 255, 255},       // the arrow's broad top
      {"ARROWW", 5, 5, 255, 255, 255},       // its point
      {"ARROWW", 1, 5, 255, 0, 255},
      {"BMP_STOP", 16, 16, 255, 255, 255},   // the white bar
      {"BMP_STOP", 16, 4, 200, 0, 0},        // the red sign
      {"BMP_STOP", 0, 0, -1, -1, -1},
      {"BMP_BOMBA", 22, 18, 40, 40, 40},     // the ball
      {"BMP_BOMBA", 26, 2, 255, 220, 0},     // the spark at the fuse's end
      {"BMP_BOMBA", 10, 14, 140, 140, 140},  // the shine
      {"BMPPINON", 8, 3, 220, 40, 40},       // the head up
      {"BMPPINOFF", 12, 8, 220, 40, 40},     // the head lying to the right
      {"BMP_LOGO_QZ", 24, 2, 0, 132, 105},   // the product's green square
      {"BMP_LOGO_QZ", 23, 9, 255, 255, 255}, // the ring
      {"BMP_LOGO_QZ", 23, 23, 0, 132, 105},  // inside the ring
      {"BMP_LOGO_QZ", 0, 0, -1, -1, -1},     // the rounded corner
      {"BMP_LOGO_QZ_INIT_PRN", 24, 30, 255, 255, 255},  // the printer's body
      {"BMP_LOGO_QZ_INIT_PRN", 24, 27, 0, 132, 105},    // its slot
      // The record buttons', on the magenta key the bar buttons leave out.
      {"PBmpAdd1", 0, 0, 255, 0, 255},       // the key, in the top-left pixel of each
      {"PBmpAdd1", 4, 4, 51, 102, 204},      // the record's title band
      {"PBmpAdd1", 12, 9, 51, 153, 51},      // the plus
      {"PBmpAdd1", 12, 12, 255, 255, 255},   // its white cross
      {"PBmpMod1", 10, 11, 240, 200, 40},    // the pencil
      {"PBmpDel1", 11, 11, 204, 51, 51},     // the cross over the record
      {"PBmpDel1", 5, 10, 120, 120, 120},    // a line of the record
      {"PBmpZoo1", 4, 4, 200, 225, 250},     // the glass
      {"PBmpZoo1", 13, 13, 170, 120, 60},    // the handle
      {"PBmpFin1", 4, 9, 200, 225, 250},     // a lens of the binoculars
      {"PBmpFin1", 8, 6, 40, 40, 40},        // the bridge
      {"PBmpImp1", 2, 8, 128, 128, 128},     // the printer's body
      {"PBmpImp1", 6, 12, 255, 255, 255},    // the sheet coming out
      {"PBmpEnd1", 4, 4, 170, 120, 60},      // the door
      {"PBmpEnd1", 14, 8, 51, 153, 51},      // the arrow out of it
      {"PBmpEnd1", 12, 14, 255, 0, 255},     // beside the door
  };
  for (const auto& r : rows) {
    const QColor c = at(picture(r.name), r.x, r.y);
    if (r.red < 0) {
      EXPECT_EQ(c.alpha(), 0) << r.name << " " << r.x << "," << r.y;
      continue;
    }
    EXPECT_TRUE(opaque(c)) << r.name << " " << r.x << "," << r.y;
    EXPECT_EQ(c.red(), r.red) << r.name << " " << r.x << "," << r.y;
    EXPECT_EQ(c.green(), r.green) << r.name << " " << r.x << "," << r.y;
    EXPECT_EQ(c.blue(), r.blue) << r.name << " " << r.x << "," << r.y;
  }
}

// The loaders find them without anyone registering them first: the bitmap cache (TBitmap's
// pictures, "Lupa" of the users window) and the button atlas (the favourite button).
// The record buttons' pictures are among the names, in a browse bar's order.
TEST_F(KitPicturesTest, TheRecordPicturesAreNamedInTheBarsOrder) {
  const auto names = recordPictureNames();
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()),
            (std::vector<std::string_view>{"PBmpAdd1", "PBmpMod1", "PBmpDel1", "PBmpZoo1", "PBmpFin1", "PBmpImp1",
                                           "PBmpFon1", "PBmpEnd1"}));
  for (std::string_view name : names) {
    const auto all = kitPictureNames();
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    EXPECT_FALSE(kitPicture(name).isNull()) << name;
  }
}

TEST_F(KitPicturesTest, TheLoadersFindThemUnasked) {
  std::string missing;
  setPictureLog([&](const std::string& line) { missing += line; });
  const gui::Bitmap* lupa = cachedBitmap(RegBmp(base::Value("Lupa")));
  ASSERT_NE(lupa, nullptr);
  EXPECT_EQ(lupa->width(), 16);
  gui::clearResourceBitmaps();
  EXPECT_FALSE(atlasPicture("FAVORITO").isNull());
  EXPECT_EQ(missing, "");
}

// The record buttons' pictures wait for a window that names them: a layer that draws its own under
// one of those names keeps it where it registers first, and the kit's fills only what is missing.
TEST_F(KitPicturesTest, TheRecordPicturesComeWhenAWindowAsksAndLeaveOthersInPlace) {
  registerKitPictures();
  EXPECT_FALSE(gui::findResourceBitmap("PBmpAdd1"));
  const gui::Bitmap own(16, 16, gui::rgb(1, 2, 3));
  gui::registerResourceBitmap("PBMPEND1", own);
  registerRecordPictures();
  EXPECT_EQ(gui::findResourceBitmap("PBmpEnd1")->pixel(5, 5), gui::rgb(1, 2, 3));
  EXPECT_EQ(gui::findResourceBitmap("PBmpAdd1")->pixel(0, 0), gui::rgb(255, 0, 255));
}

// The glossy button of the 2010 look shows its white arrow at (top + half - 2, right - 16).
TEST_F(KitPicturesTest, TheGlossyButtonDrawsItsArrow) {
  gui::Bitmap canvas(60, 30, 0);
  {
    gui::DeviceContext dc(canvas);
    BOTON(dc, gui::Rect{0, 0, 30, 60}, false);
  }
  const int arrowTop = 15 - 2, arrowLeft = 60 - 16;
  EXPECT_EQ(canvas.pixel(arrowLeft + 5, arrowTop + 1), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(arrowLeft + 5, arrowTop + 4), 0xFFFFFFu);
  EXPECT_NE(canvas.pixel(arrowLeft + 1, arrowTop + 4), 0xFFFFFFu);
}

}  // namespace
