// The chart control's arithmetic: scale, pie, layout, labels and colours.
#include "output/chart_geometry.h"

#include <algorithm>
#include <cmath>

#include "base/number.h"

namespace output {

// ---- Scale ----

double DETMAXVAL(double n) {
  // Rounds the size of a value up to the next quarter of its leading power of ten: 1234 is 1.234
  // thousands, which becomes 1.25 and so 1250; 1300 becomes 1500. The sign is dropped, so a
  // negative value gives a positive end.
  const double a = std::fabs(n);
  // Zero has no logarithm, and infinity or NaN would give no usable exponent; all of them answer
  // 0.
  if (!std::isfinite(a) || a == 0) return 0;
  int exponent = static_cast<int>(std::floor(std::log10(a)));
  // log10 of a value just below a power of ten may round up to it (and the other way round).
  while (exponent > -320 && std::pow(10.0, exponent) > a) --exponent;
  while (std::pow(10.0, exponent + 1) <= a) ++exponent;
  // Below 1 the power is a division by an exact whole power of ten, so 0.3 is three tenths and not
  // 2.9999... tenths.
  const double scale = std::pow(10.0, std::abs(exponent));
  double q = exponent >= 0 ? a / scale : a * scale;
  // The quotient as a person reads it: 12 decimals are far below a quarter and above binary noise.
  q = base::roundHalfAway(q, 12);
  const double whole = std::floor(q);
  // Rounding to 9 decimals before the ceiling keeps a tiny excess over an exact quarter from
  // pushing the end one quarter further.
  const double quarter = std::ceil(base::roundHalfAway((q - whole) * 4, 9)) / 4;
  // The quarter may reach a whole unit: 980 gives 9 + 1 = 10, so the end is 1000.
  const double end = whole + quarter;
  return exponent >= 0 ? end * scale : end / scale;
}

ChartScale chartScale(double high, double low, double nMaxVal, double nMinVal, int nXRanges) {
  // The given limits can only widen the range, and 0 means that none was set.
  if (nMaxVal != 0) high = std::max(high, nMaxVal);
  if (nMinVal != 0) low = std::min(low, nMinVal);
  ChartScale s;
  s.hasPositive = high > 0;
  s.hasNegative = low < 0;
  s.top = high > 0 ? DETMAXVAL(high) : 0;
  s.bottom = low < 0 ? DETMAXVAL(low) : 0;
  // Both sides share one step, taken from the larger end. With high 1234, low -300 and 5 ranges,
  // top is 1250, bottom is 300 (kept as a size, not negative) and the step is 250. A range count
  // below 1 is treated as 1.
  s.step = std::max(s.top, s.bottom) / std::max(1, nXRanges);
  return s;
}

// ---- Pie ----

std::vector<PieSlice> pieSlices(const std::vector<double>& values, double startAngle) {
  double sum = 0;
  // Negative values take a share by their size, while the slice keeps the signed value.
  for (double v : values) sum += std::fabs(v);
  std::vector<PieSlice> slices;
  // This form also catches a NaN sum, which fails every comparison; the result is then an empty
  // pie.
  if (!(sum > 0) || !std::isfinite(sum)) return slices;
  double at = startAngle;
  for (size_t i = 0; i < values.size(); ++i) {
    // Zeros get no slice, but index still points into the input: 30, 0, -10 gives sweeps of 270
    // and 90 degrees with indexes 0 and 2.
    if (values[i] == 0) continue;
    PieSlice s;
    s.index = static_cast<int>(i);
    s.start = at;
    s.sweep = std::fabs(values[i]) * 360.0 / sum;
    s.value = values[i];
    at += s.sweep;
    slices.push_back(s);
  }
  return slices;
}

// Chooses fixed offsets by the band the slice's middle falls in, after bringing the angle into one
// turn: -30 becomes 330 and takes the last row. A limit belongs to the next band, so 45 uses the
// row below 90. The depth enters only from 90 up to 270 degrees, the lower half.
PieLabelOffsets pieLabelOffsets(double middleAngle, int depthOffset) {
  double a = std::fmod(middleAngle, 360.0);
  if (a < 0) a += 360.0;
  const int D = depthOffset;
  if (a < 20) return {5, -8, 20, -30};
  if (a < 45) return {25, -5, 20, -30};
  if (a < 90) return {35, -5, 25, -15};
  if (a < 135) return {25, D, 40, -20};
  if (a < 180) return {25, D, 20, -20};
  if (a < 225) return {-15, D, 10, -20};
  if (a < 270) return {-15, D, -20, -20};
  if (a < 315) return {-20, -5, 0, -20};
  return {-20, -8, 0, -20};
}

// Finds the point on the ellipse inscribed in the rectangle, with 0 degrees at the top and angles
// running clockwise. In a box 200 wide and 100 high at the origin, 90 degrees gives (200, 50).
gui::Point CountPoint(const gui::Rect& rect, double angle) {
  const double rad = angle * 3.1415926536 / 180.0;
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const double rx = rect.width() / 2.0, ry = rect.height() / 2.0;
  return {static_cast<int>(std::lround(cx + rx * std::sin(rad))), static_cast<int>(std::lround(cy - ry * std::cos(rad)))};
}

// ---- Layout ----

gui::Rect plotRect(const ChartLayoutInput& in) {
  // Starts from the control's size and takes margins off each side; titles, legends and labels
  // claim room only when shown. With none of them and no bar depth, 400 x 300 leaves top 16, left
  // 16, bottom 283 and right 383.
  gui::Rect r;
  r.top = 1 + (in.titles ? in.subtitleHeight + in.titleHeight + 30 : 15);
  r.left = 1 + (in.titles ? (in.valueAxisTitleHeight > 0 ? in.valueAxisTitleHeight : 0) + 15 : 15) + in.nBarD;
  r.bottom = in.height - 2 - (in.titles ? in.periodAxisTitleHeight + 15 : 15);
  r.right = in.width - 2 - (in.legends ? in.legendWidth + 5 : 15);
  if (in.scaleLabels) r.left += in.scaleLabelWidth;
  if (in.periodLabels) r.bottom -= in.periodLabelHeight;
  return r;
}

int legendWidth(int widestName) { return std::max(80, 5 + widestName); }

// Divides by one more than the periods, so a column's worth of width is left over: 600 pixels and
// 5 periods give 100 each. The divisor is at least 1.
double columnWidth(int plotWidth, int periods) { return static_cast<double>(plotWidth) / (std::max(0, periods) + 1); }

// A negative separation is a fraction of the column, any other a number of pixels. Column 100, 3
// series, 5 periods and -0.05 give a gap of 5 and a width of 25 - 5 = 20, widened by 10 / 3.5 to
// 22.86 and cut to 22. A bar is never narrower than one pixel.
BarGeometry barGeometry(double column, int series, int periods, double nBarSep) {
  series = std::max(1, series);
  if (periods <= 1) column *= 1.5;
  const double gap = nBarSep < 0 ? column * -nBarSep : nBarSep;
  double w = column / (series + 1) - gap;
  if (periods > 1) w += (w / 2) / (series + 0.5);
  BarGeometry g;
  g.gap = static_cast<int>(std::lround(gap));
  g.width = std::max(1, static_cast<int>(std::floor(w)));
  return g;
}

// ---- Labels ----

gui::Rect placeValueLabel(std::vector<gui::Rect>& placed, int x, int y) {
  // The box is 50 x 13 and stands on the point: (100, 80) gives rows 67 to 80 and columns 75 to
  // 125.
  gui::Rect box{y - 13, x - 25, y, x + 25};
  auto overlaps = [&](const gui::Rect& b) {
    return std::any_of(placed.begin(), placed.end(), [&](const gui::Rect& p) {
      // Touching edges do not count as overlap, so a box raised by its own height of 13 can rest
      // directly on another.
      return b.left < p.right && p.left < b.right && b.top < p.bottom && p.top < b.bottom;
    });
  };
  // However crowded the chart, the search ends: each try moves the box above one more placed box.
  for (size_t tries = 0; overlaps(box) && tries <= placed.size(); ++tries) {
    box.top -= 13;
    box.bottom -= 13;
  }
  // The box is recorded even when the tries ran out. Labels avoid each other only if the caller
  // passes the same list for all of them.
  placed.push_back(box);
  return box;
}

// ---- Angles ----

double PI() { return 3.1415926536; }
double DEGTORAD(double degrees) { return degrees * PI() / 180.0; }
double RADTODEG(double radians) { return radians * 180.0 / PI(); }

double ANGLE360(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  // A tiny negative remainder plus 360 can round to 360 itself, so that case is folded to 0 and
  // the result stays below 360.
  return a >= 360.0 ? 0.0 : a;
}

int SIGNO(double n) { return n > 0 ? 1 : n < 0 ? -1 : 0; }

// Degrees are first brought into one turn, radians are used as given. Rounding to 6 decimals hides
// the residue of the shortened pi, so 180 degrees gives 0.
double SIN(double angle, bool lRadians) {
  return base::roundHalfAway(std::sin(lRadians ? angle : DEGTORAD(ANGLE360(angle))), 6);
}

double COS(double angle, bool lRadians) {
  return base::roundHalfAway(std::cos(lRadians ? angle : DEGTORAD(ANGLE360(angle))), 6);
}

// ---- Colours ----

gui::Color ClrShadow(gui::Color colour) {
  // Darkens each channel to two thirds and adds 6: 255 becomes 176, and 0 becomes 6.
  auto shade = [](int c) { return std::min(255, static_cast<int>(c / 1.5) + 6); };
  return gui::rgb(shade(gui::redOf(colour)), shade(gui::greenOf(colour)), shade(gui::blueOf(colour)));
}

// The conversions of the Windows colour dialog (HLSMAX 240, RGBMAX 255), in integer arithmetic with
// the usual rounding by half the divisor.
namespace {
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// Gives one channel along the hue circle: rising from n1 to n2 over the first 40 units, level
// until 120, falling until 160, then n1. The hue is wrapped once only, which suffices for
// HSL2RGB(), whose values stay between -80 and 319.
int hueToRgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + (((n2 - n1) * hue + (kHlsMax / 12)) / (kHlsMax / 6));
  if (hue < kHlsMax / 2) return n2;
  if (hue < (kHlsMax * 2) / 3) return n1 + (((n2 - n1) * (((kHlsMax * 2) / 3) - hue) + (kHlsMax / 12)) / (kHlsMax / 6));
  return n1;
}
}  // namespace

Hsl RGB2HSL(int r, int g, int b) {
  // A negative first argument carries a whole packed colour with its sign changed; g and b are
  // then replaced by its parts.
  if (r < 0) {
    const gui::Color c = static_cast<gui::Color>(-r);
    r = gui::redOf(c), g = gui::greenOf(c), b = gui::blueOf(c);
  }
  const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
  Hsl out;
  out.l = (((cMax + cMin) * kHlsMax) + kRgbMax) / (2 * kRgbMax);
  // Greys leave here, because the spread of the channels is a divisor further down.
  if (cMax == cMin) {
    out.s = 0;
    out.h = kUndefinedHue;
    return out;
  }
  if (out.l <= kHlsMax / 2) out.s = (((cMax - cMin) * kHlsMax) + ((cMax + cMin) / 2)) / (cMax + cMin);
  else out.s = (((cMax - cMin) * kHlsMax) + ((2 * kRgbMax - cMax - cMin) / 2)) / (2 * kRgbMax - cMax - cMin);
  const int rDelta = (((cMax - r) * (kHlsMax / 6)) + ((cMax - cMin) / 2)) / (cMax - cMin);
  const int gDelta = (((cMax - g) * (kHlsMax / 6)) + ((cMax - cMin) / 2)) / (cMax - cMin);
  const int bDelta = (((cMax - b) * (kHlsMax / 6)) + ((cMax - cMin) / 2)) / (cMax - cMin);
  // The largest channel sets the third of the circle. Pure green gives 80 + 40 - 40 = 80, with
  // saturation 240 and lightness 120.
  if (r == cMax) out.h = bDelta - gDelta;
  else if (g == cMax) out.h = (kHlsMax / 3) + rDelta - bDelta;
  else out.h = ((2 * kHlsMax) / 3) + gDelta - rDelta;
  if (out.h < 0) out.h += kHlsMax;
  if (out.h > kHlsMax) out.h -= kHlsMax;
  return out;
}

gui::Color HSL2RGB(int h, int s, int l) {
  // The hue wraps round, so -10 becomes 230, while saturation and lightness are held at their
  // limits.
  h = ((h % kHlsMax) + kHlsMax) % kHlsMax;
  s = std::clamp(s, 0, kHlsMax);
  l = std::clamp(l, 0, kHlsMax);
  if (s == 0) {
    const int v = (l * kRgbMax) / kHlsMax;
    return gui::rgb(v, v, v);
  }
  const int magic2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + (kHlsMax / 2)) / kHlsMax
                                      : l + s - ((l * s) + (kHlsMax / 2)) / kHlsMax;
  const int magic1 = 2 * l - magic2;
  auto channel = [&](int hue) {
    return std::clamp((hueToRgb(magic1, magic2, hue) * kRgbMax + (kHlsMax / 2)) / kHlsMax, 0, 255);
  };
  return gui::rgb(channel(h + kHlsMax / 3), channel(h), channel(h - kHlsMax / 3));
}

std::vector<gui::Color> aGetPaleta(int n, int nMode) {
  std::vector<gui::Color> colours;
  if (n < 4) return colours;
  // The count is cut to a multiple of four: 10 gives 8 colours, and fewer than 4 give none.
  const int per = n / 4;
  const Hsl green = RGB2HSL(0, 255, 0);
  const double step = 240.0 / per;
  for (int k = 1; k <= 4; ++k) {
    const int round = static_cast<int>(50 + k * 37.5);
    for (int i = 1; i <= per; ++i) {
      // The last step of a group comes round to 0. With n = 16 the steps are 60, 120, 180 and 0,
      // so the default mode ends each group on green's own hue.
      const int stepped = static_cast<int>(i * step) % 240;
      if (nMode == 2) colours.push_back(HSL2RGB(green.h, stepped, round));
      else if (nMode == 3) colours.push_back(HSL2RGB(green.h, round, stepped));
      else colours.push_back(HSL2RGB((green.h + stepped) % 240, green.s, round));
    }
  }
  return colours;
}

gui::Color seriesColour(int i) {
  static const gui::Color head[6] = {16751001, 6697881, 13434879, 16764108, 8421631, 13395456};
  static const gui::Color repeated[4] = {16764108, 16764108, 8421631, 13395456};
  static const gui::Color tail[6] = {16764108, 8388608, 16711935, 65535, 16776960, 10197401};
  // Numbers count from 1, lower ones are taken as 1, and the table of 44 starts over, so 45 gives
  // the first colour again. Entries 7 to 38 are eight rounds of the four repeated colours: 9 takes
  // repeated[2], and 40 takes tail[1].
  const int entry = ((std::max(1, i) - 1) % 44) + 1;
  if (entry <= 6) return head[entry - 1];
  if (entry <= 38) return repeated[(entry - 7) % 4];
  return tail[entry - 39];
}

}  // namespace output
