// The buttons' small drawing helpers: a state text plain and embossed, the inset frame, and a font
// made from another.
#include <gtest/gtest.h>

#include "controls/drawing/button_drawing.h"
#include "controls/kit/tfont.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/system_metrics.h"

namespace {

using namespace controls;

constexpr gui::Color kWhite = 0xFFFFFF;

// How many pixels of that colour lie in the columns [x0, x1) of the bitmap.
int count(const gui::Bitmap& b, gui::Color c, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = b.width();
  int n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = x0; x < x1; ++x) n += b.pixel(x, y) == c ? 1 : 0;
  return n;
}

// The rightmost column holding a pixel other than white; -1 when none.
int rightmostInk(const gui::Bitmap& b) {
  for (int x = b.width() - 1; x >= 0; --x)
    for (int y = 0; y < b.height(); ++y)
      if (b.pixel(x, y) != kWhite) return x;
  return -1;
}

gui::Bitmap drawn(std::string_view text, unsigned flags, int width = 0) {
  gui::Bitmap bmp(120, 30, kWhite);
  gui::DeviceContext dc(bmp);
  dc.setTextColor(0);
  EXPECT_TRUE(DRAWSTATESTRING(dc, gui::Brush::solid(kWhite), text, 4, 4, width, 0, flags));
  return bmp;
}

TEST(StateString, PlainInTheTextColourEmbossedWhenDisabled) {
  const gui::Bitmap plain = drawn("Salir", DST_TEXT);
  EXPECT_GT(count(plain, 0), 0);
  const gui::Bitmap off = drawn("Salir", DST_TEXT | DSS_DISABLED_TEXT);
  EXPECT_EQ(count(off, 0), 0);
  EXPECT_GT(count(off, gui::getSysColor(gui::COLOR_BTNSHADOW)), 0);
  // Nothing left of the text's place.
  EXPECT_EQ(count(plain, 0, 0, 4), 0);
  gui::Bitmap none(10, 10, kWhite);
  gui::DeviceContext dc(none);
  EXPECT_FALSE(DRAWSTATESTRING(dc, gui::Brush(), "", 0, 0, 0, 0, DST_TEXT));
}

TEST(StateString, APrefixTextHidesItsAmpersandAndAWidthClips) {
  EXPECT_LT(rightmostInk(drawn("&Salir", DST_PREFIXTEXT)), rightmostInk(drawn("&Salir", DST_TEXT)));
  EXPECT_LE(rightmostInk(drawn("Salir del programa", DST_TEXT, 20)), 4 + 20);
}

TEST(InsetFrame, ShadowTopLeftHighlightBottomRight) {
  gui::Bitmap bmp(40, 30, 0x123456);
  {
    gui::DeviceContext dc(bmp);
    WINDOWBOXIN(dc, {5, 5, 25, 35});
  }
  const gui::Color shadow = gui::getSysColor(gui::COLOR_BTNSHADOW);
  const gui::Color light = gui::getSysColor(gui::COLOR_BTNHIGHLIGHT);
  EXPECT_EQ(bmp.pixel(5, 15), shadow);   // left edge
  EXPECT_EQ(bmp.pixel(20, 5), shadow);   // top edge
  EXPECT_EQ(bmp.pixel(34, 15), light);   // right edge
  EXPECT_EQ(bmp.pixel(20, 24), light);   // bottom edge
  EXPECT_EQ(bmp.pixel(20, 15), gui::Color{0x123456});  // inside untouched
  EXPECT_EQ(bmp.pixel(20, 26), gui::Color{0x123456});  // outside untouched
}

TEST(FontAs, BoldItalicUnderlineAndAHeightDelta) {
  auto base = TFont::New("Arial", 0, -12);
  auto bold = CREATEFONTAS(base.get(), true, true, true, 2);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->cFaceName, "Arial");
  EXPECT_EQ(bold->nHeight, -10);
  EXPECT_EQ(bold->nWeight, 700);
  EXPECT_TRUE(bold->lBold);
  EXPECT_TRUE(bold->lItalic);
  EXPECT_TRUE(bold->lUnderline);
  EXPECT_EQ(bold->nWidth, base->font().metrics().aveCharWidth);
  EXPECT_GT(bold->nWidth, 0);
  auto same = CREATEFONTAS(base.get(), false, false, false, 0);
  EXPECT_FALSE(same->lBold);
  EXPECT_FALSE(same->lItalic);
  EXPECT_EQ(same->nHeight, -12);
  EXPECT_EQ(CREATEFONTAS(nullptr, true, false, false, 0), nullptr);
}

}  // namespace
