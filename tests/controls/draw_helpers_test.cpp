// The drawing helpers rendered into memory bitmaps and checked at chosen pixels: gradient ends,
// middles and band counts, the round arrows' chevrons, the dotted pattern, outlines and edges.
#include <gtest/gtest.h>

#include <set>

#include "controls/drawing/draw_helpers.h"
#include "gui/system_metrics.h"

namespace {

using gui::Bitmap;
using gui::Color;
using gui::DeviceContext;
using gui::Rect;
using gui::rgb;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kBlack = 0;

// Channel value of band i as the helpers compute it: 1/256 units, truncated.
int channel(int from, int to, int steps, int band) { return (from * 256 + band * ((to - from) * 256 / steps)) / 256; }
Color bandColour(Color from, Color to, int steps, int band) {
  return rgb(channel(gui::redOf(from), gui::redOf(to), steps, band),
             channel(gui::greenOf(from), gui::greenOf(to), steps, band),
             channel(gui::blueOf(from), gui::blueOf(to), steps, band));
}

// Distinct colours along one line of the picture, in order.
std::vector<Color> runs(const Bitmap& bmp, bool down, int at) {
  std::vector<Color> out;
  const int n = down ? bmp.height() : bmp.width();
  for (int i = 0; i < n; ++i) {
    Color c = down ? bmp.pixel(at, i) : bmp.pixel(i, at);
    if (out.empty() || out.back() != c) out.push_back(c);
  }
  return out;
}

struct GradientCase {
  const char* name;
  bool vertical;   // VGRADIENTFILL
  Rect rect;
  int steps;
  int bands;       // bands expected on the picture
};

class Gradients : public testing::TestWithParam<GradientCase> {};

TEST_P(Gradients, BandsRunFromTheStartColourToTheLastStepAndEndOnTheFarEdge) {
  const GradientCase& c = GetParam();
  const Color from = rgb(0, 132, 105), to = rgb(255, 255, 255);
  Bitmap bmp(c.rect.right + 2, c.rect.bottom + 2, kBlack);
  {
    DeviceContext dc(bmp);
    if (c.vertical) controls::VGRADIENTFILL(dc, c.rect, from, to, c.steps);
    else controls::HGRADIENTFILL(dc, c.rect, from, to, c.steps);
  }
  const int across = c.vertical ? c.rect.left + 1 : c.rect.top + 1;
  std::vector<Color> seen = runs(bmp, c.vertical, across);
  // Outside the rectangle stays black on both sides of the run of bands.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.back(), kBlack);
  seen.pop_back();
  if (!seen.empty() && seen.front() == kBlack && (c.vertical ? c.rect.top : c.rect.left) > 0) seen.erase(seen.begin());
  ASSERT_EQ(static_cast<int>(seen.size()), c.bands);
  const int n = std::max(c.steps, 1);
  EXPECT_EQ(seen.front(), from);
  EXPECT_EQ(seen[seen.size() / 2], bandColour(from, to, n, static_cast<int>(seen.size() / 2)));
  EXPECT_EQ(seen.back(), bandColour(from, to, n, c.bands - 1));
  // The last band reaches the far edge; the pixel past it is untouched.
  const int farIn = c.vertical ? c.rect.bottom - 1 : c.rect.right - 1;
  const Color last = c.vertical ? bmp.pixel(across, farIn) : bmp.pixel(farIn, across);
  const Color past = c.vertical ? bmp.pixel(across, farIn + 1) : bmp.pixel(farIn + 1, across);
  EXPECT_EQ(last, seen.back());
  EXPECT_EQ(past, kBlack);
}

INSTANTIATE_TEST_SUITE_P(
    DrawHelpers, Gradients,
    testing::Values(GradientCase{"TwentyStepsOverOneHundredRows", true, Rect{0, 0, 100, 30}, 20, 20},
                    GradientCase{"SixtyStepsAcrossTwoHundredColumns", false, Rect{0, 0, 20, 200}, 60, 60},
                    GradientCase{"OffsetRectangle", true, Rect{5, 3, 45, 33}, 8, 8},
                    GradientCase{"NarrowRectangleCapsTheBands", true, Rect{0, 0, 40, 4}, 10, 4},
                    GradientCase{"OneStepIsOneColour", false, Rect{0, 0, 10, 50}, 1, 1},
                    GradientCase{"AsManyStepsAsRows", true, Rect{0, 0, 16, 40}, 16, 16}),
    [](const testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

TEST(DrawHelpers, EveryBandOfTwentyOverOneHundredRowsIsFiveRowsHigh) {
  Bitmap bmp(30, 100, kBlack);
  {
    DeviceContext dc(bmp);
    controls::VGRADIENTFILL(dc, Rect{0, 0, 100, 30}, kRed, kBlue, 20);
  }
  for (int band = 0; band < 20; ++band) {
    SCOPED_TRACE(band);
    EXPECT_EQ(bmp.pixel(10, band * 5), bandColour(kRed, kBlue, 20, band));
    EXPECT_EQ(bmp.pixel(10, band * 5 + 4), bandColour(kRed, kBlue, 20, band));
  }
}

TEST(DrawHelpers, NoStepsDrawNothing) {
  Bitmap bmp(10, 10, kBlack);
  {
    DeviceContext dc(bmp);
    controls::HGRADIENTFILL(dc, Rect{0, 0, 10, 10}, kRed, kBlue, 0);
  }
  EXPECT_EQ(bmp.pixel(5, 5), kBlack);
}

// More steps than rows: bands would be 0 rows high and the last one would paint the whole
// rectangle in the colour of the last step. Instead each row shows the first band that reaches it,
// so the picture is still a gradient from the start colour.
TEST(DrawHelpers, MoreStepsThanRowsStaysAGradient) {
  Bitmap bmp(100, 10, kBlack);
  {
    DeviceContext dc(bmp);
    controls::VGRADIENTFILL(dc, Rect{0, 0, 10, 100}, kRed, kBlue, 40);
  }
  for (int row = 0; row < 10; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(bmp.pixel(50, row), bandColour(kRed, kBlue, 40, row * 4));
  }
}

// ---- Round arrows ----

struct ArrowCase {
  const char* name;
  bool down;
  std::vector<gui::Point> chevron;  // pixels drawn in the pen colour, relative to the centre
  std::vector<gui::Point> empty;    // pixels left in the fill colour
};

class Arrows : public testing::TestWithParam<ArrowCase> {};

TEST_P(Arrows, CircleWithADoubleChevronCentredInIt) {
  const ArrowCase& c = GetParam();
  const Color pen = rgb(0, 0, 128), fill = rgb(255, 255, 200);
  Bitmap bmp(24, 24, kWhite);
  {
    DeviceContext dc(bmp);
    if (c.down) controls::ARROWDOWN(dc, 2, 2, 22, 22, pen, fill);
    else controls::ARROWUP(dc, 2, 2, 22, 22, pen, fill);
  }
  const int cx = 12, cy = 12;
  for (const gui::Point& p : c.chevron) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(bmp.pixel(cx + p.x, cy + p.y), pen);
  }
  for (const gui::Point& p : c.empty) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(bmp.pixel(cx + p.x, cy + p.y), fill);
  }
  EXPECT_EQ(bmp.pixel(0, 0), kWhite);     // the corner stays outside the circle
  EXPECT_EQ(bmp.pixel(12, 2), pen);       // the circle's outline at its top
}

INSTANTIATE_TEST_SUITE_P(
    DrawHelpers, Arrows,
    testing::Values(
        // Down: tips at (0, 0) and (0, 4), the inner lines one row above them.
        ArrowCase{"Down", true, {{-3, -3}, {-1, -1}, {0, 0}, {3, -3}, {-2, -3}, {0, -1}, {-3, 1}, {0, 4}, {3, 1}, {0, 3}},
                  {{0, -4}, {0, 2}, {-3, 4}, {4, 4}}},
        // Up: tips at (0, -4) and (0, 0).
        ArrowCase{"Up", false, {{-3, -1}, {0, -4}, {3, -1}, {0, -3}, {-3, 3}, {0, 0}, {3, 3}, {0, 1}},
                  {{0, 2}, {0, 4}, {-3, -4}, {4, -4}}}),
    [](const testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

// ---- Dotted frames, outlines and edges ----

TEST(DrawHelpers, DottedBrushFramesInAFineCheckerOfGreyAndWhite) {
  Bitmap bmp(12, 10, kBlack);
  {
    DeviceContext dc(bmp);
    controls::FRAMEDOTEX(dc, 0, 0, 10, 12, controls::CREATEDOTTEDBRUSH());
  }
  // Along the top row the pattern alternates grey, white; on the next row it is shifted by one.
  for (int x = 0; x < 12; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(bmp.pixel(x, 0), x % 2 == 0 ? controls::kDotColour : kWhite);
    EXPECT_EQ(bmp.pixel(x, 9), x % 2 == 1 ? controls::kDotColour : kWhite);
  }
  EXPECT_EQ(bmp.pixel(0, 1), kWhite);
  EXPECT_EQ(bmp.pixel(11, 1), controls::kDotColour);
  EXPECT_EQ(bmp.pixel(5, 5), kBlack);  // inside is left alone
}

TEST(DrawHelpers, BrushOriginShiftsTheDottedPattern) {
  Bitmap bmp(8, 4, kBlack);
  {
    DeviceContext dc(bmp);
    const gui::Brush dots = controls::CREATEDOTTEDBRUSH();
    controls::SETBRUSHORG(dc, dots, 1, 0);
    controls::FRAMEDOTEX(dc, 0, 0, 4, 8, dots);
  }
  EXPECT_EQ(bmp.pixel(0, 0), kWhite);
  EXPECT_EQ(bmp.pixel(1, 0), controls::kDotColour);
}

TEST(DrawHelpers, FillSolidRectOutlinesOnlyWhenGivenAPenColour) {
  Bitmap plain(20, 20, kWhite), outlined(20, 20, kWhite);
  {
    DeviceContext dc(plain);
    controls::FILLSOLIDRECT(dc, Rect{2, 2, 12, 16}, kRed);
  }
  {
    DeviceContext dc(outlined);
    controls::FILLSOLIDRECT(dc, Rect{2, 2, 12, 16}, kRed, kBlue);
  }
  EXPECT_EQ(plain.pixel(2, 2), kRed);
  EXPECT_EQ(plain.pixel(15, 11), kRed);
  EXPECT_EQ(plain.pixel(2, 12), kWhite);
  // The outline: top from (2, 2), right side at column 16 - 3, bottom on row 12 (below the fill).
  EXPECT_EQ(outlined.pixel(2, 2), kBlue);
  EXPECT_EQ(outlined.pixel(12, 2), kBlue);
  EXPECT_EQ(outlined.pixel(13, 6), kBlue);
  EXPECT_EQ(outlined.pixel(14, 6), kRed);
  EXPECT_EQ(outlined.pixel(6, 12), kBlue);
  EXPECT_EQ(outlined.pixel(2, 8), kBlue);
  EXPECT_EQ(outlined.pixel(6, 6), kRed);
}

TEST(DrawHelpers, BoxExOutlinesWithoutFilling) {
  Bitmap bmp(10, 10, kWhite);
  {
    DeviceContext dc(bmp);
    controls::BOXEX(dc, Rect{1, 1, 9, 9}, kRed);
  }
  EXPECT_EQ(bmp.pixel(1, 1), kRed);
  EXPECT_EQ(bmp.pixel(8, 8), kRed);
  EXPECT_EQ(bmp.pixel(4, 4), kWhite);
  EXPECT_EQ(bmp.pixel(9, 9), kWhite);
}

TEST(DrawHelpers, WndBoxSpDrawsTheBoxInOnePen) {
  Bitmap bmp(12, 12, kWhite);
  {
    DeviceContext dc(bmp);
    controls::WNDBOXSP(dc, 2, 2, 9, 9, gui::Pen{gui::PenStyle::Solid, 1, kBlue});
  }
  EXPECT_EQ(bmp.pixel(2, 9), kBlue);  // left edge from the bottom
  EXPECT_EQ(bmp.pixel(2, 2), kBlue);
  EXPECT_EQ(bmp.pixel(8, 2), kBlue);  // top edge, its end point left out
  EXPECT_EQ(bmp.pixel(9, 9), kBlue);  // bottom-right corner
  EXPECT_EQ(bmp.pixel(9, 2), kBlue);  // right edge reaches the top row
  EXPECT_EQ(bmp.pixel(5, 5), kWhite);
}

TEST(DrawHelpers, PointInRectLeavesBottomAndRightOut) {
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(controls::PTINRECT(10, 20, r));
  EXPECT_TRUE(controls::PTINRECT(29, 39, r));
  EXPECT_FALSE(controls::PTINRECT(30, 25, r));
  EXPECT_FALSE(controls::PTINRECT(15, 40, r));
  EXPECT_FALSE(controls::PTINRECT(9, 25, r));
}

TEST(DrawHelpers, StretchBltCopiesAndScalesFromAMemoryContext) {
  Bitmap source(2, 2, kRed);
  source.image().setPixelColor(1, 1, gui::toQColor(kBlue));
  Bitmap dest(8, 8, kWhite);
  {
    DeviceContext src(source);
    DeviceContext dc(dest);
    EXPECT_TRUE(controls::STRETCHBLT(dc, 0, 0, 8, 8, src, 0, 0, 2, 2));
    EXPECT_FALSE(controls::STRETCHBLT(dc, 0, 0, 8, 8, src, 0, 0, 2, 2, 0x00EE0086u));  // SRCPAINT is not drawn
  }
  EXPECT_EQ(dest.pixel(0, 0), kRed);
  EXPECT_EQ(dest.pixel(7, 7), kBlue);
  EXPECT_EQ(dest.pixel(5, 1), kRed);
}

TEST(DrawHelpers, DrawStateEmbossesADisabledBitmap) {
  Bitmap icon(4, 4, kWhite);
  icon.image().setPixelColor(1, 1, gui::toQColor(kBlack));
  Bitmap bmp(8, 8, rgb(10, 200, 10));
  {
    DeviceContext dc(bmp);
    EXPECT_TRUE(controls::DRAWSTATE(dc, gui::Brush(), icon, 2, 2, 0, 0, controls::DST_BITMAP | controls::DSS_DISABLED));
    EXPECT_FALSE(controls::DRAWSTATE(dc, gui::Brush(), Bitmap(), 0, 0, 0, 0, controls::DST_BITMAP));
  }
  EXPECT_EQ(bmp.pixel(3, 3), gui::getSysColor(gui::COLOR_BTNSHADOW));
  EXPECT_EQ(bmp.pixel(4, 4), gui::getSysColor(gui::COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(bmp.pixel(2, 2), rgb(10, 200, 10));  // the light pixels are not drawn
}

TEST(DrawHelpers, FontAndBitmapMeasures) {
  gui::LogFont lf;
  lf.face = "Arial";
  lf.height = -14;
  const gui::Font arial(lf);
  EXPECT_EQ(controls::GETFONTHEIGHT(arial), -14);
  Bitmap bmp(30, 20);
  DeviceContext dc(bmp);
  dc.selectFont(arial);
  EXPECT_EQ(controls::GETTEXTHEIGHT2(dc), arial.metrics().height);
  const Bitmap made = controls::COMPATBMP(dc, 7, 5);
  EXPECT_EQ(controls::BMPWIDTH(made), 7);
  EXPECT_EQ(controls::BMPHEIGHT(made), 5);
  EXPECT_EQ(made.pixel(3, 3), kBlack);
  EXPECT_TRUE(controls::CREATECAPTIONFONT().logFont().bold);
}

}  // namespace
