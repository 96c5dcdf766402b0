// Each kind of chart rendered to an image, with chosen pixels checked against the chart's geometry.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <set>

#include "gui/device_context.h"
#include "output/chart_geometry.h"
#include "output/chart_painter.h"
#include "output_test_support.h"

namespace output {
namespace {

using testing::OutputTest;

constexpr int kW = 480, kH = 360;
constexpr gui::Color kRed = 255;
constexpr gui::Color kGreen = gui::rgb(0, 160, 0);
constexpr gui::Color kBlue = gui::rgb(0, 0, 255);

gui::Color at(const QImage& image, int x, int y) { return gui::fromQColor(image.pixelColor(x, y)); }

// Whether any pixel within `r` pixels of (x, y) has the colour.
bool near(const QImage& image, int x, int y, gui::Color colour, int r = 1) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (at(image, x + dx, y + dy) == colour) return true;
  return false;
}

// A chart with nothing around the plot but the frame: no titles, legends, grids or labels.
ChartData bare(int type, bool depth = false) {
  ChartData g;
  g.options.nType = type;
  g.options.l3D = depth;
  g.options.lTitle = false;
  g.options.lLegends = false;
  g.options.lxGrid = g.options.lyGrid = false;
  g.options.lxVal = g.options.lyVal = false;
  return g;
}

QImage render(ChartData& g, bool* shown = nullptr, int width = kW, int height = kH) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  gui::DeviceContext dc(&image);
  const bool drawn = paintChart(dc, g, width, height);
  if (shown) *shown = drawn;
  return image;
}

struct Geometry {
  gui::Rect front;
  double column;
  int zeroY;
  double perUnit;
  int x(int period) const { return front.left + static_cast<int>(std::lround(column * (period + 1))); }
  int y(double v) const { return zeroY - static_cast<int>(std::lround(v * perUnit)); }
};

// Where the painter puts values of a chart whose scale runs from 0 to `top`.
Geometry geometryOf(const ChartData& g, double top) {
  Geometry geo;
  geo.front = chartFront(g, kW, kH);
  geo.column = columnWidth(geo.front.width(), g.nMax());
  geo.perUnit = geo.front.height() / top;
  geo.zeroY = geo.front.top + static_cast<int>(std::lround(top * geo.perUnit));
  return geo;
}

class ChartPainterTest : public OutputTest {};

TEST_F(ChartPainterTest, FlatBarsRiseFromTheZeroLineToTheirValue) {
  ChartData g = bare(kChartBars);
  g.aSeries = {{"Ventas", kRed, true}};
  g.aData = {{100, 250, 30}};
  const QImage image = render(g);
  const Geometry geo = geometryOf(g, 250);
  EXPECT_EQ(at(image, geo.x(1), geo.front.top + 3), kRed);   // 250 reaches the scale's end
  EXPECT_EQ(at(image, geo.x(2), geo.y(30) + 3), kRed);       // inside the short bar
  EXPECT_EQ(at(image, geo.x(2), geo.y(30) - 4), gui::Color(16777215));  // above it: the plot's colour
  EXPECT_EQ(at(image, geo.x(0), geo.y(100) + 3), kRed);
  EXPECT_EQ(at(image, geo.x(0), geo.zeroY), gui::Color(0));  // the black zero line over the bar's foot
}

TEST_F(ChartPainterTest, BarsWithDepthShowTheirTopInTheShadowColour) {
  ChartData g = bare(kChartBars, true);
  g.aSeries = {{"Ventas", kRed, true}};
  g.aData = {{100, 250, 30}};
  const QImage image = render(g);
  const Geometry geo = geometryOf(g, 250);
  const int x = geo.x(0);
  EXPECT_EQ(at(image, x, geo.y(100) + 4), kRed);
  // The top face goes up and right from the front's top edge.
  EXPECT_TRUE(near(image, x + 4, geo.y(100) - 3, ClrShadow(kRed)));
}

TEST_F(ChartPainterTest, NegativeAndPositiveValuesGetARedZeroLineWhenFlat) {
  ChartData g = bare(kChartBars);
  g.aSeries = {{"Saldo", kBlue, true}};
  g.aData = {{120, -40}};
  const QImage image = render(g);
  const gui::Rect front = chartFront(g, kW, kH);
  // Top 125 and bottom 40: the zero line sits 125/165 of the way down.
  const int zeroY = front.top + static_cast<int>(std::lround(125 * (front.height() / 165.0)));
  EXPECT_EQ(at(image, front.left + 2, zeroY), kRed);
  EXPECT_EQ(at(image, front.right - 2, zeroY), kRed);
}

TEST_F(ChartPainterTest, LinesJoinTheValuesTwoPixelsWide) {
  ChartData g = bare(kChartLines);
  g.aSeries = {{"Ventas", kRed, true}};
  g.aData = {{100, 200}};
  const QImage image = render(g);
  const Geometry geo = geometryOf(g, 200);
  const int mx = (geo.x(0) + geo.x(1)) / 2, my = (geo.y(100) + geo.y(200)) / 2;
  EXPECT_TRUE(near(image, mx, my, kRed));
  EXPECT_FALSE(near(image, mx, my + 20, kRed, 2));
}

TEST_F(ChartPainterTest, PointsDrawTheirMarkerAtEachValue) {
  ChartData g = bare(kChartPoints, true);  // points are always flat
  g.aSeries = {{"Ventas", kRed, true}};
  g.aData = {{100, 200}};
  const QImage image = render(g);
  const Geometry geo = geometryOf(g, 200);
  EXPECT_EQ(chartFront(g, kW, kH), chartPlot(g, kW, kH));
  // Marker 3: a cross of 9 pixels with circles of 8, 6 and 4: the centre is the colour, the ring
  // between the circles white.
  EXPECT_EQ(at(image, geo.x(0), geo.y(100)), kRed);
  EXPECT_EQ(at(image, geo.x(0) - 4, geo.y(100) - 4), gui::Color(16777215));
  EXPECT_TRUE(near(image, geo.x(1), geo.y(200), kRed));
}

TEST_F(ChartPainterTest, FlatPieSlicesFollowTheirAnglesClockwiseFromTheTop) {
  ChartData g = bare(kChartPie);
  g.aSeries = {{"A", kRed, true}, {"B", kGreen, true}, {"C", kBlue, true}};
  g.aData = {{1}, {1}, {2}};  // one period: the series share the pie, 90, 90 and 180 degrees
  const QImage image = render(g);
  const gui::Rect box = chartPlot(g, kW, kH);
  const int cx = box.left + box.width() / 2, cy = box.top + box.height() / 2;
  const int r = (std::min(box.width(), box.height()) - 30) / 4;  // half the radius
  EXPECT_EQ(at(image, cx + r, cy - r), kRed);    // top right: 0 to 90
  EXPECT_EQ(at(image, cx + r, cy + r), kGreen);  // bottom right: 90 to 180
  EXPECT_EQ(at(image, cx - r, cy + r), kBlue);   // the left half: 180 to 360
  EXPECT_EQ(at(image, cx - r, cy - r), kBlue);
}

TEST_F(ChartPainterTest, PieWithDepthHasAShadowedWallBelowItsFrontSlices) {
  ChartData g = bare(kChartPie, true);
  g.aSeries = {{"A", kRed, true}, {"B", kBlue, true}};
  g.aData = {{1}, {1}};  // red on the right half, blue on the left
  const QImage image = render(g);
  const gui::Rect box = chartPlot(g, kW, kH);
  const int w = box.width() * 3 / 4 - 30;
  const int h = std::min(w / 3, box.height()) - 30;
  const int depth = h / 3;
  const int left = box.left + (box.width() - w) / 2, top = box.top + (box.height() - h - depth) / 2;
  const int cx = left + w / 2, cy = top + h / 2;
  EXPECT_EQ(at(image, cx + w / 4, cy), kRed);
  EXPECT_EQ(at(image, cx - w / 4, cy), kBlue);
  // Just below the top pie's lower edge on the right: the red slice's wall in its shadow colour.
  EXPECT_EQ(at(image, cx + 4, top + h + depth / 2), ClrShadow(kRed));
}

TEST_F(ChartPainterTest, BarsWithPointsDrawBothAtEachPeriod) {
  ChartData g = bare(kChartBarsPoints);
  g.aSeries = {{"Ventas", kRed, true}};
  g.aData = {{100, 200}};
  g.options.nPoint = 2;  // a cross with a filled square
  const QImage image = render(g);
  const Geometry geo = geometryOf(g, 200);
  EXPECT_EQ(at(image, geo.x(0), geo.y(100) + 10), kRed);  // the bar
  EXPECT_EQ(at(image, geo.x(1), geo.y(200)), kRed);        // the marker's square at the value
}

TEST_F(ChartPainterTest, AreasFillDownToTheZeroLine) {
  ChartData g = bare(kChartAreas);
  g.aSeries = {{"Ventas", kGreen, true}};
  g.aData = {{100, 200, 100}};
  const QImage image = render(g);
  const Geometry geo = geometryOf(g, 200);
  EXPECT_EQ(at(image, geo.x(1), geo.zeroY - 5), kGreen);
  EXPECT_EQ(at(image, (geo.x(0) + geo.x(1)) / 2, geo.y(120)), kGreen);
  EXPECT_EQ(at(image, geo.x(0) - 5, geo.zeroY - 5), gui::Color(16777215));  // before the first period
}

TEST_F(ChartPainterTest, FrameKindsShowTheScaledFrameWithoutValues) {
  for (int type : {kChartFrame, kChartFrame2}) {
    SCOPED_TRACE(type);
    ChartData g = bare(type);
    g.options.lxVal = true;
    g.aSeries = {{"Ventas", kRed, true}};
    g.aData = {{100, 250, 30}};
    const QImage image = render(g);
    const gui::Rect front = chartFront(g, kW, kH);
    for (int y = front.top + 1; y < front.bottom - 1; y += 3)
      for (int x = front.left + 1; x < front.right - 1; x += 3) ASSERT_NE(at(image, x, y), kRed) << x << "," << y;
    EXPECT_EQ(at(image, front.left + 5, front.top + 5), gui::Color(16777215));
  }
}

TEST_F(ChartPainterTest, RadialDrawsEachSeriesAsAClosedLineOnTheSpokes) {
  ChartData g = bare(kChartRadial);
  g.aSeries = {{"Ventas", kRed, true}};
  g.aData = {{100, 100, 100, 100}};
  const QImage image = render(g);
  const gui::Rect plot = chartPlot(g, kW, kH);
  const int side = std::min(plot.width(), plot.height()) - 60;
  const int cx = plot.left + plot.width() / 2, cy = plot.top + plot.height() / 2;
  // Values of 100 on a scale ending at 100 reach the spokes' ends: the square's corners of a diamond.
  EXPECT_TRUE(near(image, cx, cy - side / 2, kRed));
  EXPECT_TRUE(near(image, cx + side / 4, cy - side / 4, kRed));  // halfway along the first side
  EXPECT_FALSE(near(image, cx, cy, kRed, 3));
}

TEST_F(ChartPainterTest, ManySeriesKeepBarsOfAtLeastOnePixel) {
  // Sixty series side by side over seven periods, columns of 60 pixels and no gap: a bar's share of
  // a column is below one pixel, yet every series shows.
  ChartData g = bare(kChartBars);
  g.options.nBarSep = 0;
  for (int s = 0; s < 60; ++s) {
    g.aSeries.push_back({"S" + std::to_string(s), gui::rgb(200, s * 4, 0), true});
    g.aData.push_back(std::vector<double>(7, 100));
  }
  constexpr int width = 528;
  ASSERT_EQ(chartFront(g, width, kH).width(), 480);
  ASSERT_LT(60.0 / 61, 1.0);
  const QImage image = render(g, nullptr, width, kH);
  std::set<gui::Color> seen;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < width; ++x) seen.insert(at(image, x, y));
  for (int s = 0; s < 60; ++s) EXPECT_TRUE(seen.count(gui::rgb(200, s * 4, 0))) << "series " << s;
}

TEST_F(ChartPainterTest, NoSeriesShowsTheNoDataState) {
  ChartData empty = bare(kChartBars);
  bool drawn = true;
  const QImage image = render(empty, &drawn);
  EXPECT_FALSE(drawn);
  // No pane: white, with the grey text in the middle.
  EXPECT_EQ(at(image, 3, 3), gui::Color(16777215));
  bool grey = false;
  for (int y = kH / 2 - 10; y < kH / 2 + 10; ++y)
    for (int x = 0; x < kW; ++x) grey = grey || at(image, x, y) == gui::Color(12632256);
  EXPECT_TRUE(grey);
}

TEST_F(ChartPainterTest, APieOfZerosIsAWhitePie) {
  ChartData zeros = bare(kChartPie);
  zeros.aSeries = {{"A", kRed, true}, {"B", kBlue, true}};
  zeros.aData = {{0}, {0}};
  zeros.options.nClrBack = gui::rgb(255, 255, 192);
  bool drawn = false;
  const QImage image = render(zeros, &drawn);
  EXPECT_TRUE(drawn);
  // The pie's middle is white inside the pale area, its edge black on the middle row; no slice colour,
  // no "no data" text.
  EXPECT_EQ(at(image, kW / 2, kH / 2), gui::Color(16777215));
  bool black = false, sliceColour = false, grey = false;
  for (int x = 0; x < kW; ++x) black = black || at(image, x, kH / 2) == gui::Color(0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const gui::Color c = at(image, x, y);
      sliceColour = sliceColour || c == kRed || c == kBlue;
      grey = grey || c == gui::Color(12632256);
    }
  EXPECT_TRUE(black);
  EXPECT_FALSE(sliceColour);
  EXPECT_FALSE(grey);
}

TEST_F(ChartPainterTest, LegendsShowEachSeriesColour) {
  ChartData g = bare(kChartBars);
  g.options.lLegends = true;
  g.aSeries = {{"Ventas", kRed, true}, {"Compras", kBlue, true}};
  g.aData = {{10}, {20}};
  const QImage image = render(g);
  const gui::Rect plot = chartPlot(g, kW, kH);
  const int lx = plot.right + 5, ly = plot.top;
  EXPECT_EQ(at(image, lx + 8, ly + 4 + 5), kRed);
  EXPECT_EQ(at(image, lx + 8, ly + 4 + 15 + 5), kBlue);
}

TEST_F(ChartPainterTest, NothingIsPaintedWhilePaintingIsSuspended) {
  ChartData g = bare(kChartBars);
  g.aSeries = {{"Ventas", kRed, true}};
  g.aData = {{10}};
  g.lWorking = true;
  QImage image(kW, kH, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    gui::DeviceContext dc(&image);
    paintChart(dc, g, kW, kH);
  }
  EXPECT_EQ(at(image, kW / 2, kH / 2), gui::Color(0));
}

}  // namespace
}  // namespace output
