// The arithmetic of the chart control, apart from any drawing: scale ends and steps, pie angles,
// bar widths, the plot rectangle, label placement, shadow colours and the colour palette.
//
// Every function here is pure, so the chart's geometry is tested as tables of numbers; the painter
// (chart_painter.h) only draws what these answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/color.h"
#include "gui/geometry.h"

namespace output {

// ---- Scale ----

// DETMAXVAL(n): the scale end for a value, a magnitude. The power of ten p is the largest one that
// goes into |n| at least once; the fraction of |n| / p above its whole part is raised to the next
// quarter (0, .25, .5, .75 or 1), and the end is (whole + quarter) x p: 1234 -> 1250, 870 -> 875,
// 40 -> 40. The rule holds for every magnitude: below 1 the powers go on downwards (0.123 -> 0.125)
// and from 10^10 upwards (1.234e10 -> 1.25e10). Zero, NaN and infinities answer 0.
double DETMAXVAL(double n);

// The value scale of a bar, line, point or area chart.
struct ChartScale {
  double top = 0;     // scale end above zero (0 when nothing is positive)
  double bottom = 0;  // scale end below zero, as a magnitude (0 when nothing is negative)
  double step = 0;    // the larger of top and bottom divided by the number of steps
  bool hasNegative = false;
  bool hasPositive = false;
};
// high and low are the largest and smallest value shown; nMaxVal and nMinVal, when not 0, are values
// the scale must reach at least.
ChartScale chartScale(double high, double low, double nMaxVal, double nMinVal, int nXRanges);

// ---- Pie ----

// One slice of a pie: the index of its value, where it starts and how wide it is, in degrees
// counted clockwise from the top (from nPieSt).
struct PieSlice {
  int index = 0;       // 0-based index of the value
  double start = 0;    // degrees
  double sweep = 0;    // degrees
  double value = 0;
};
// A slice's angle is |value| x 360 / the sum of the absolute values; zero values make no slice.
// Values that sum to 0 (nothing to share out) give no slices at all: the chart shows its "no data"
// state instead of an empty white disc.
std::vector<PieSlice> pieSlices(const std::vector<double>& values, double startAngle = 0);

// The offsets of a slice's percentage (dx, dy) and of its value (vx, vy) by the slice's middle angle;
// `depthOffset` stands for the rows where the table gives the depth (5 for a flat pie). Middle angles
// of 360 or more (a start angle above 0) are taken modulo 360.
struct PieLabelOffsets {
  int dx = 0, dy = 0, vx = 0, vy = 0;
};
PieLabelOffsets pieLabelOffsets(double middleAngle, int depthOffset);

// CountPoint(rect, angle): the point at that angle (degrees, clockwise from the top) on the ellipse
// inscribed in rect.
gui::Point CountPoint(const gui::Rect& rect, double angle);

// ---- Layout ----

// What the plot rectangle depends on.
struct ChartLayoutInput {
  int width = 0, height = 0;           // the control's client size
  bool titles = true;                  // lTitle
  int titleHeight = 0;                 // font 1
  int subtitleHeight = 0;              // font 5, 0 when there is no subtitle
  int valueAxisTitleHeight = 0;        // font 6, 0 when there is no value-axis title
  int periodAxisTitleHeight = 0;       // font 7
  bool legends = true;
  int legendWidth = 80;
  bool scaleLabels = true;             // lxVal (off for the pie)
  int scaleLabelWidth = 30;
  bool periodLabels = true;            // lyVal (off for the pie) with labels to show
  int periodLabelHeight = 0;           // font 4
  int nBarD = 15;
};
// The plot rectangle {top, left, bottom, right}.
gui::Rect plotRect(const ChartLayoutInput& in);

// The legend box width: the larger of 80 and 5 + the widest series name.
int legendWidth(int widestName);

// Column width of the periods: plot width / (periods + 1); column positions are at 1 .. periods
// columns from the plot's left edge.
double columnWidth(int plotWidth, int periods);

// Bar width of bar charts: column / (series + 1) - gap, a little wider when there are several periods
// (plus half of itself divided by series + 0.5); with one period the column counts 1.5 times wider.
// A negative nBarSep is a fraction of the column width (-0.1: a tenth). However many series there
// are, a bar is at least one pixel wide, so every value stays visible.
struct BarGeometry {
  int width = 1;  // pixels, at least 1
  int gap = 0;    // pixels between bars of a period
};
BarGeometry barGeometry(double column, int series, int periods, double nBarSep);

// ---- Labels ----

// The box of a value label (13 x 50 pixels, centred on x above y) moved up 13 pixels at a time
// until it overlaps none of the boxes already placed; the box is added to `placed` and answered.
gui::Rect placeValueLabel(std::vector<gui::Rect>& placed, int x, int y);

// ---- Angles ----

// PI(): 3.1415926536, the value the chart's arithmetic uses.
double PI();
double DEGTORAD(double degrees);
double RADTODEG(double radians);
// ANGLE360(a): an angle in degrees brought into 0 (included) .. 360 (excluded).
double ANGLE360(double degrees);
// SIGNO(n): -1, 0 or 1.
int SIGNO(double n);
// SIN and COS of degrees (of radians with lRadians), rounded to six decimals.
double SIN(double angle, bool lRadians = false);
double COS(double angle, bool lRadians = false);

// ---- Colours ----

// ClrShadow(colour): each of red, green and blue divided by 1.5, whole part, plus 6.
gui::Color ClrShadow(gui::Color colour);

// RGB2HSL and HSL2RGB on the 0..239 scale of the Windows colour dialog.
struct Hsl {
  int h = 0, s = 0, l = 0;
  friend bool operator==(const Hsl&, const Hsl&) = default;
};
Hsl RGB2HSL(int r, int g, int b);
gui::Color HSL2RGB(int h, int s, int l);

// aGetPaleta(n, nMode): n colours (n a multiple of 4) starting from pure green: n / 4 steps of
// 240 / (n / 4) in hue (mode 1), saturation (mode 2) or luminance (mode 3), each in four rounds of
// luminance 50 + k x 37.5 (k = 1..4; saturation instead in mode 3), the rounds one after the other.
std::vector<gui::Color> aGetPaleta(int n, int nMode = 1);

// The 44-colour table of the chart window's series: series i (from 1) takes entry ((i - 1) mod 44) + 1.
gui::Color seriesColour(int i);

}  // namespace output
