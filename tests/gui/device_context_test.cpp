// The device context drawn into a memory bitmap and checked at chosen pixels: GDI's exclusive edges,
// the banded gradient, lines without their last point, regions, text, colour-keyed bitmaps.
#include <gtest/gtest.h>

#include "gui/device_context.h"
#include "gui/system_metrics.h"

namespace {

using gui::Bitmap;
using gui::Brush;
using gui::Color;
using gui::DeviceContext;
using gui::Rect;
using gui::rgb;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);

TEST(DeviceContext, FillLeavesTheBottomRowAndRightColumnOut) {
  Bitmap bmp(20, 20, kWhite);
  {
    DeviceContext dc(bmp);
    dc.fillSolidRect(Rect{2, 3, 10, 12}, kRed);
  }
  EXPECT_EQ(bmp.pixel(3, 2), kRed);
  EXPECT_EQ(bmp.pixel(11, 9), kRed);
  EXPECT_EQ(bmp.pixel(12, 9), kWhite);  // right edge is outside
  EXPECT_EQ(bmp.pixel(11, 10), kWhite); // bottom edge is outside
  EXPECT_EQ(bmp.pixel(2, 2), kWhite);
}

TEST(DeviceContext, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  Bitmap bmp(20, 20, kWhite);
  {
    DeviceContext dc(bmp);
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlue});
    dc.selectBrush(Brush::solid(kRed));
    dc.rectangle(Rect{0, 0, 10, 10});
  }
  EXPECT_EQ(bmp.pixel(0, 0), kBlue);
  EXPECT_EQ(bmp.pixel(9, 9), kBlue);
  EXPECT_EQ(bmp.pixel(5, 5), kRed);
  EXPECT_EQ(bmp.pixel(10, 5), kWhite);
}

TEST(DeviceContext, RectangleWithoutPenFillsOnePixelLess) {
  Bitmap bmp(20, 20, kWhite);
  {
    DeviceContext dc(bmp);
    dc.selectPen(gui::Pen::null());
    dc.selectBrush(Brush::solid(kRed));
    dc.rectangle(Rect{0, 0, 10, 10});
  }
  EXPECT_EQ(bmp.pixel(8, 8), kRed);
  EXPECT_EQ(bmp.pixel(9, 5), kWhite);
  EXPECT_EQ(bmp.pixel(5, 9), kWhite);
}

TEST(DeviceContext, LineToStopsBeforeItsEndPoint) {
  Bitmap bmp(20, 20, kWhite);
  {
    DeviceContext dc(bmp);
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlue});
    dc.moveTo(2, 5);
    dc.lineTo(10, 5);
    dc.moveTo(0, 0);
    dc.lineTo(4, 4);
    EXPECT_EQ(dc.currentPosition(), (gui::Point{4, 4}));
  }
  EXPECT_EQ(bmp.pixel(2, 5), kBlue);
  EXPECT_EQ(bmp.pixel(9, 5), kBlue);
  EXPECT_EQ(bmp.pixel(10, 5), kWhite);
  EXPECT_EQ(bmp.pixel(3, 3), kBlue);
  EXPECT_EQ(bmp.pixel(4, 4), kWhite);
}

// A 20-step vertical gradient over 100 rows: 20 bands of 5 rows, each one colour step further,
// the last ending on the bottom edge.
TEST(DeviceContext, BandedGradientOfTwentyStepsOverOneHundredRows) {
  Bitmap bmp(30, 100, kWhite);
  const Color from = rgb(0, 100, 200), to = rgb(255, 0, 10);
  {
    DeviceContext dc(bmp);
    dc.bandedGradient(Rect{0, 0, 100, 30}, from, to, 20, true);
  }
  for (int band = 0; band < 20; ++band) {
    int r = (0 * 256 + band * ((255 - 0) * 256 / 20)) / 256;
    int g = (100 * 256 + band * ((0 - 100) * 256 / 20)) / 256;
    int b = (200 * 256 + band * ((10 - 200) * 256 / 20)) / 256;
    for (int row : {band * 5, band * 5 + 4}) {
      SCOPED_TRACE("band " + std::to_string(band) + " row " + std::to_string(row));
      EXPECT_EQ(bmp.pixel(0, row), rgb(r, g, b));
      EXPECT_EQ(bmp.pixel(29, row), rgb(r, g, b));
    }
  }
}

TEST(DeviceContext, BandedGradientDrawsNoMoreBandsThanTheRectangleIsWide) {
  Bitmap bmp(4, 40, kWhite);
  {
    DeviceContext dc(bmp);
    dc.bandedGradient(Rect{0, 0, 40, 4}, 0, rgb(200, 200, 200), 10, true);
  }
  // 4 bands of 40 / 10 = 4 rows; the fourth reaches the bottom.
  EXPECT_EQ(bmp.pixel(0, 0), rgb(0, 0, 0));
  EXPECT_EQ(bmp.pixel(0, 12), rgb(60, 60, 60));
  EXPECT_EQ(bmp.pixel(0, 39), rgb(60, 60, 60));
}

TEST(DeviceContext, DrawEdgeUsesTheSystemThreeDColours) {
  Bitmap bmp(10, 10, kWhite);
  {
    DeviceContext dc(bmp);
    dc.drawEdge(Rect{0, 0, 10, 10}, gui::EDGE_SUNKEN);
  }
  EXPECT_EQ(bmp.pixel(0, 0), gui::getSysColor(gui::COLOR_BTNSHADOW));
  EXPECT_EQ(bmp.pixel(9, 9), gui::getSysColor(gui::COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(bmp.pixel(1, 1), gui::getSysColor(gui::COLOR_3DDKSHADOW));
  EXPECT_EQ(bmp.pixel(5, 5), kWhite);
}

TEST(DeviceContext, RegionsFillAndFrame) {
  Bitmap bmp(40, 40, kWhite);
  gui::Region a = gui::Region::rect(Rect{0, 0, 20, 20});
  gui::Region b = gui::Region::rect(Rect{10, 10, 30, 30});
  gui::Region both = a.combined(b, gui::CombineMode::Or);
  EXPECT_TRUE(both.contains(25, 25));
  EXPECT_FALSE(a.combined(b, gui::CombineMode::Diff).contains(15, 15));
  {
    DeviceContext dc(bmp);
    dc.fillRegion(a.combined(b, gui::CombineMode::And), Brush::solid(kRed));
    dc.frameRegion(gui::Region::rect(Rect{30, 30, 40, 40}), Brush::solid(kBlue), 2, 2);
  }
  EXPECT_EQ(bmp.pixel(15, 15), kRed);
  EXPECT_EQ(bmp.pixel(5, 5), kWhite);
  EXPECT_EQ(bmp.pixel(31, 31), kBlue);
  EXPECT_EQ(bmp.pixel(35, 35), kWhite);
}

TEST(DeviceContext, TextIsDrawnInsideItsRectangleOnly) {
  Bitmap bmp(200, 40, kWhite);
  Rect r{10, 10, 30, 60};
  {
    DeviceContext dc(bmp);
    dc.selectFont(gui::Font(gui::LogFont{"Arial", -14, 0, true}));
    dc.setBkMode(gui::BkMode::Transparent);
    dc.setTextColor(0);
    dc.drawText("WWWWWWWWWWWWWW", r, gui::DT_SINGLELINE);
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      bool dark = gui::redOf(bmp.pixel(x, y)) < 128;
      if (r.contains(x, y)) inside += dark;
      else outside += dark;
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST(DeviceContext, OpaqueTextFillsItsCellWithTheBackgroundColour) {
  Bitmap bmp(100, 30, kWhite);
  gui::Font font(gui::LogFont{"Arial", -12});
  {
    DeviceContext dc(bmp);
    dc.selectFont(font);
    dc.setBkColor(kBlue);
    dc.textOut(5, 5, "i");
  }
  EXPECT_EQ(bmp.pixel(5, 5), kBlue);
  EXPECT_EQ(bmp.pixel(5, 5 + font.height()), kWhite);
}

TEST(DeviceContext, CalcRectMeasuresWithTheSelectedFont) {
  Bitmap bmp(10, 10);
  DeviceContext dc(bmp);
  gui::Font font(gui::LogFont{"Tahoma", -11});
  dc.selectFont(font);
  Rect r{0, 0, 0, 1000};
  int h = dc.drawText("uno\r\ndos", r, gui::DT_CALCRECT);
  EXPECT_EQ(h, 2 * font.height());
  EXPECT_EQ(r.bottom, 2 * font.height());
  EXPECT_EQ(r.right, std::max(font.textWidth("uno"), font.textWidth("dos")));
}

TEST(DeviceContext, ColourKeyedBitmapLeavesTheKeyOut) {
  Bitmap sprite(4, 4, rgb(255, 0, 255));
  {
    DeviceContext dc(sprite);
    dc.fillSolidRect(Rect{1, 1, 3, 3}, kRed);
  }
  Bitmap bmp(10, 10, kWhite);
  {
    DeviceContext dc(bmp);
    dc.drawTransparentBitmap(sprite, 2, 2, rgb(255, 0, 255));
  }
  EXPECT_EQ(bmp.pixel(2, 2), kWhite);
  EXPECT_EQ(bmp.pixel(3, 3), kRed);
}

TEST(DeviceContext, BitBltCopiesFromAMemoryContext) {
  Bitmap source(5, 5, kRed);
  Bitmap target(10, 10, kWhite);
  {
    DeviceContext from(source);
    DeviceContext to(target);
    to.bitBlt(5, 5, 3, 3, from, 0, 0);
  }
  EXPECT_EQ(target.pixel(5, 5), kRed);
  EXPECT_EQ(target.pixel(7, 7), kRed);
  EXPECT_EQ(target.pixel(8, 8), kWhite);
}

TEST(DeviceContext, RotatedFontTurnsTheText) {
  Bitmap bmp(60, 120, kWhite);
  {
    DeviceContext dc(bmp);
    dc.selectFont(gui::Font(gui::LogFont{"Arial", -14, 0, true, false, false, false, 900}));
    dc.setBkMode(gui::BkMode::Transparent);
    dc.textOut(10, 110, "WWWWWW");  // upwards from (10, 110)
  }
  int topHalf = 0, rightOfStart = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 60; ++x)
      if (gui::redOf(bmp.pixel(x, y)) < 128) {
        if (y < 100) ++topHalf;
        if (x > 40) ++rightOfStart;
      }
  EXPECT_GT(topHalf, 20);     // the text goes up
  EXPECT_EQ(rightOfStart, 0); // not to the right
}

}  // namespace
