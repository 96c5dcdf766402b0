// The chart's arithmetic as tables: scale ends, scales, pie angles, bar widths, labels and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "output/chart_geometry.h"

namespace output {
namespace {

// Pins down the chart's arithmetic without drawing anything, mostly by running tables of inputs
// against expected numbers. The cases follow the steps of laying out a chart: rounding the highest
// value, deriving the scale, dividing the pie or the columns, placing the plot and its labels, and
// picking colours. Nearly all calls stand alone; the value labels are the exception, as each
// placement depends on the rectangles placed before it. Many expected values sit on a boundary or
// show a fallback for zero, empty or oversized input, so a change in rounding or in a limit shows
// up here.
struct DetCase {
  const char* id;
  double value;
  double expected;
};

// The step is a quarter of the largest power of ten not above the magnitude. For 1234 the power is
// 1000 and the step 250, giving 1250; for 0.0123 they are 0.01 and 0.0025, giving 0.0125. A value
// already on a step stays as it is. Zero, NaN and infinity give 0.
TEST(ChartGeometry, DetMaxValRaisesToTheNextQuarterOfItsPowerOfTen) {
  const DetCase cases[] = {
      {"thousands", 1234, 1250},
      {"hundreds", 870, 875},
      {"exact tens", 40, 40},
      {"exact quarter", 250, 250},
      {"just above a whole", 1001, 1250},
      {"one", 1, 1},
      {"nine and a bit", 9.99, 10},
      {"negative is a magnitude", -40, 40},
      {"negative hundreds", -870, 875},
      {"the last power of the old rule", 9999999999.0, 1e10},
      // Below 1 the powers go on downwards.
      {"just below one", 0.999, 1},
      {"tenths", 0.3, 0.3},
      {"tenths raised", 0.87, 0.875},
      {"hundredths", 0.0123, 0.0125},
      {"negative below one", -0.4, 0.4},
      // From 10^10 upwards the powers go on upwards.
      {"ten thousand millions", 1e10, 1e10},
      {"above ten thousand millions", 1.234e10, 1.25e10},
      {"far above", 8.7e15, 8.75e15},
      // Nothing to scale.
      {"zero", 0, 0},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
      {"infinite", std::numeric_limits<double>::infinity(), 0},
  };
  for (const DetCase& c : cases) {
    SCOPED_TRACE(c.id);
    const double got = DETMAXVAL(c.value);
    // The tolerance is relative because the values run from hundredths to 10^15. Where 0 is
    // expected it becomes 0, so the result must be exact.
    EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * 1e-12) << c.value;
  }
}

TEST(ChartGeometry, ScaleOfOneSeriesEndsAtTheRaisedHighestValue) {
  struct Case {
    const char* id;
    // A maxVal or minVal of 0 leaves that end of the scale to the data.
    double high, low, maxVal, minVal;
    int ranges;
    // bottom is a magnitude, the distance below zero. step is the larger of top and bottom divided
    // by the ranges, not the whole span: for 120 and -40 the ends are 125 and 40, and 125 / 4 =
    // 31.25.
    double top, bottom, step;
    bool negative, positive;
  } cases[] = {
      {"100, 250, 30", 250, 30, 0, 0, 4, 250, 0, 62.5, false, true},
      {"-40 to 120", 120, -40, 0, 0, 4, 125, 40, 31.25, true, true},
      {"all negative", -10, -870, 0, 0, 4, 0, 875, 218.75, true, false},
      {"nMaxVal raises the top", 100, 0, 1000, 0, 4, 1000, 0, 250, false, true},
      {"nMinVal lowers the bottom", 100, -5, 0, -300, 5, 100, 300, 60, true, true},
      {"all zero", 0, 0, 0, 0, 4, 0, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const ChartScale s = chartScale(c.high, c.low, c.maxVal, c.minVal, c.ranges);
    EXPECT_DOUBLE_EQ(s.top, c.top);
    EXPECT_DOUBLE_EQ(s.bottom, c.bottom);
    EXPECT_DOUBLE_EQ(s.step, c.step);
    EXPECT_EQ(s.hasNegative, c.negative);
    EXPECT_EQ(s.hasPositive, c.positive);
  }
}

// Each sweep is the value's share of the summed magnitudes: for -1 and 3 the sum is 4, so 90 and
// 270 degrees. Zeros are skipped, so slice i need not belong to value i: 0, 5, 0, 5 gives two
// slices.
TEST(ChartGeometry, PieSlicesShareOutThreeHundredAndSixtyDegrees) {
  struct Case {
    const char* id;
    std::vector<double> values;
    double start;
    std::vector<double> sweeps;
    std::vector<double> starts;
  } cases[] = {
      {"1, 1, 2", {1, 1, 2}, 0, {90, 90, 180}, {0, 90, 180}},
      {"negatives count by magnitude", {-1, 3}, 0, {90, 270}, {0, 90}},
      {"zeros make no slice", {0, 5, 0, 5}, 0, {180, 180}, {0, 180}},
      {"from a start angle", {1, 1}, 45, {180, 180}, {45, 225}},
      {"sum of zero: no slices at all", {0, 0, 0}, 0, {}, {}},
      {"nothing", {}, 0, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::vector<PieSlice> slices = pieSlices(c.values, c.start);
    // Stops here on a wrong count, since the loop indexes the expected lists by slice.
    ASSERT_EQ(slices.size(), c.sweeps.size());
    for (size_t i = 0; i < slices.size(); ++i) {
      EXPECT_DOUBLE_EQ(slices[i].sweep, c.sweeps[i]);
      EXPECT_DOUBLE_EQ(slices[i].start, c.starts[i]);
    }
  }
}

// The offsets change in steps, not gradually: 19.9 and 20 already fall in different bands, and 405
// counts as 45, which shares its band with 60.
TEST(ChartGeometry, PieLabelOffsetsFollowTheMiddleAngle) {
  struct Case {
    double angle;
    // The 150 degree case uses 27 to show that dy follows the depth there; with 5 alone it could
    // pass for a constant.
    int depth;
    PieLabelOffsets expected;
  } cases[] = {
      {0, 5, {5, -8, 20, -30}},     {19.9, 5, {5, -8, 20, -30}}, {20, 5, {25, -5, 20, -30}},
      {60, 5, {35, -5, 25, -15}},   {90, 5, {25, 5, 40, -20}},   {150, 27, {25, 27, 20, -20}},
      {200, 5, {-15, 5, 10, -20}},  {260, 5, {-15, 5, -20, -20}}, {300, 5, {-20, -5, 0, -20}},
      {359, 5, {-20, -8, 0, -20}},  {405, 5, {35, -5, 25, -15}},  // past 360: taken modulo 360
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    const PieLabelOffsets o = pieLabelOffsets(c.angle, c.depth);
    EXPECT_EQ(o.dx, c.expected.dx);
    EXPECT_EQ(o.dy, c.expected.dy);
    EXPECT_EQ(o.vx, c.expected.vx);
    EXPECT_EQ(o.vy, c.expected.vy);
  }
}

// Rect lists top, left, bottom, right, so this one is 200 wide and 100 high. As y grows downwards,
// 0 degrees is the smallest y and 90 degrees the rightmost point.
TEST(ChartGeometry, CountPointGoesClockwiseFromTheTop) {
  const gui::Rect r{0, 0, 100, 200};  // centre (100, 50), radii 100 and 50
  EXPECT_EQ(CountPoint(r, 0), (gui::Point{100, 0}));
  EXPECT_EQ(CountPoint(r, 90), (gui::Point{200, 50}));
  EXPECT_EQ(CountPoint(r, 180), (gui::Point{100, 100}));
  EXPECT_EQ(CountPoint(r, 270), (gui::Point{0, 50}));
}

TEST(ChartGeometry, BarsAreNeverNarrowerThanOnePixel) {
  struct Case {
    const char* id;
    double column;
    int series, periods;
    // A positive sep is a gap in pixels, a negative one a fraction of the column: -0.1 of 100
    // gives 10. With one series that leaves 100 / 2 - 10 = 40, plus 20 / 1.5 = 13.33, cut to 53.
    double sep;
    int width, gap;
  } cases[] = {
      // 100 / 3 - 1 = 32.33, plus 16.17 / 2.5 = 6.47: 38.
      {"two series, several periods", 100, 2, 3, 1, 38, 1},
      // One period: the column counts 150; 150 / 3 - 1 = 49.
      {"one period", 100, 2, 1, 1, 49, 1},
      {"a tenth of the column apart", 100, 1, 2, -0.1, 53, 10},
      {"many series", 40, 60, 12, 1, 1, 1},
      {"more gap than column", 10, 3, 5, 20, 1, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const BarGeometry g = barGeometry(c.column, c.series, c.periods, c.sep);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.gap, c.gap);
  }
}

TEST(ChartGeometry, PlotRectangleLeavesRoomForTitlesScaleAndLegend) {
  ChartLayoutInput in;
  in.width = 600;
  in.height = 400;
  in.titleHeight = 18;
  in.subtitleHeight = 0;
  in.valueAxisTitleHeight = 15;
  in.periodAxisTitleHeight = 15;
  in.legendWidth = 80;
  in.scaleLabelWidth = 60;
  in.periodLabelHeight = 12;
  const gui::Rect r = plotRect(in);
  EXPECT_EQ(r.top, 1 + 18 + 30);
  EXPECT_EQ(r.left, 1 + 15 + 15 + 15 + 60);
  EXPECT_EQ(r.bottom, 400 - 2 - (15 + 15) - 12);
  EXPECT_EQ(r.right, 600 - 2 - (80 + 5));
  // The measured sizes stay set while the switches go off, so the bare rectangle shows that a size
  // counts only when its part is displayed.
  in.titles = false;
  in.legends = false;
  in.scaleLabels = false;
  in.periodLabels = false;
  const gui::Rect bare = plotRect(in);
  EXPECT_EQ(bare, (gui::Rect{16, 1 + 15 + 15, 400 - 2 - 15, 600 - 2 - 15}));
  // The legend takes the text width plus 5, but at least 80.
  EXPECT_EQ(legendWidth(20), 80);
  EXPECT_EQ(legendWidth(100), 105);
  // Three periods divide the width by four: one more column than periods.
  EXPECT_DOUBLE_EQ(columnWidth(400, 3), 100);
}

TEST(ChartGeometry, ValueLabelsAtTheSamePlaceStackThirteenPixelsUp) {
  // The function adds each rectangle it places to this list and tests later labels against it, so
  // the order of the calls decides the results.
  std::vector<gui::Rect> placed;
  const gui::Rect first = placeValueLabel(placed, 100, 200);
  const gui::Rect second = placeValueLabel(placed, 100, 200);
  // Ten pixels to the side still overlaps both earlier labels, so this one moves up twice, from
  // 187 to 174 to 161.
  const gui::Rect third = placeValueLabel(placed, 110, 200);
  const gui::Rect apart = placeValueLabel(placed, 300, 200);
  EXPECT_EQ(first.top, 187);
  EXPECT_EQ(second.top, first.top - 13);
  EXPECT_EQ(third.top, first.top - 26);
  EXPECT_EQ(apart.top, 187);
}

TEST(ChartGeometry, ShadowColoursAndThePalette) {
  // The expected parts match two thirds of the original plus 6: 255 gives 176, 150 gives 106 and 0
  // gives 6. Black therefore gets a shadow slightly lighter than itself.
  EXPECT_EQ(ClrShadow(gui::rgb(255, 0, 150)), gui::rgb(176, 6, 106));
  EXPECT_EQ(ClrShadow(0), gui::rgb(6, 6, 6));
  // Hue, saturation and luminance run on a scale of 240, not 360 or 100: green's 120 degrees
  // become 80, and half luminance is 120.
  EXPECT_EQ(RGB2HSL(0, 255, 0), (Hsl{80, 240, 120}));
  EXPECT_EQ(RGB2HSL(-65280, 0, 0), (Hsl{80, 240, 120}));  // a negative first argument is an RGB number
  EXPECT_EQ(HSL2RGB(80, 240, 120), gui::rgb(0, 255, 0));
  EXPECT_EQ(HSL2RGB(0, 240, 120), gui::rgb(255, 0, 0));
  EXPECT_EQ(HSL2RGB(0, 0, 240), gui::rgb(255, 255, 255));
  const std::vector<gui::Color> palette = aGetPaleta(44);
  ASSERT_EQ(palette.size(), 44u);
  // Four luminance rounds of eleven hues: the rounds get lighter.
  EXPECT_LT(RGB2HSL(gui::redOf(palette[0]), gui::greenOf(palette[0]), gui::blueOf(palette[0])).l,
            RGB2HSL(gui::redOf(palette[33]), gui::greenOf(palette[33]), gui::blueOf(palette[33])).l);
  // Too small a count gives an empty palette rather than a short one, so callers must check the
  // size before indexing.
  EXPECT_TRUE(aGetPaleta(3).empty());
}

// Rounding to six decimals makes exact comparison possible: the sine of 180 degrees is 0, not the
// tiny remainder floating point leaves.
TEST(ChartGeometry, AnglesInDegreesOrRadiansRoundedToSixDecimals) {
  struct Case {
    double angle;
    bool radians;
    double sin, cos;
  } cases[] = {
      {0, false, 0, 1},        {30, false, 0.5, 0.866025}, {90, false, 1, 0},   {180, false, 0, -1},
      {-90, false, -1, 0},     {450, false, 1, 0},         {PI() / 2, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_DOUBLE_EQ(SIN(c.angle, c.radians), c.sin);
    EXPECT_DOUBLE_EQ(COS(c.angle, c.radians), c.cos);
  }
  // Angles are brought into the range from 0 up to but not including 360, so full turns become 0.
  EXPECT_DOUBLE_EQ(ANGLE360(-30), 330);
  EXPECT_DOUBLE_EQ(ANGLE360(720), 0);
  EXPECT_EQ(SIGNO(-3), -1);
  EXPECT_EQ(SIGNO(0), 0);
  EXPECT_EQ(SIGNO(0.1), 1);
  EXPECT_DOUBLE_EQ(RADTODEG(DEGTORAD(45)), 45);
}

// Series count from 1, so 45 wraps to 1. Series 7 and 39 share a colour, so a colour does not
// identify its series.
TEST(ChartGeometry, SeriesColoursComeFromTheTableAndWrapAfterFortyFour) {
  EXPECT_EQ(seriesColour(1), 16751001u);
  EXPECT_EQ(seriesColour(2), 6697881u);
  EXPECT_EQ(seriesColour(3), 13434879u);
  EXPECT_EQ(seriesColour(7), 16764108u);
  EXPECT_EQ(seriesColour(9), 8421631u);
  EXPECT_EQ(seriesColour(38), 13395456u);
  EXPECT_EQ(seriesColour(39), 16764108u);
  EXPECT_EQ(seriesColour(44), 10197401u);
  EXPECT_EQ(seriesColour(45), seriesColour(1));
}

}  // namespace
}  // namespace output
