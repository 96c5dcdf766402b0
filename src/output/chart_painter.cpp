// The chart painter: frame, scale, grids, titles, legends and the nine kinds of chart.
//
// Sections: fonts and text; primitives (lines, bars, points); the frame and scale; the series;
// the pie; the radial chart; paintChart.
#include "output/chart_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "base/transform.h"
#include "base/value.h"
#include "gui/bitmap.h"
#include "gui/brush.h"
#include "gui/device_context.h"
#include "os/file.h"
#include "output/chart_geometry.h"

namespace output {

// Series may differ in length, so the longest one sets the number of periods: series of 3 and 5
// values give 5. The shorter ones are read through valueAt, which answers 0 past their end.
// Without data the answer is 0, which the callers have to allow for.
int ChartData::nMax() const {
  size_t n = 0;
  for (const auto& s : aData) n = std::max(n, s.size());
  return static_cast<int>(n);
}

// The order is a contract: the painting code asks for these fonts by number, 1 to 9, through
// Painter::font, and fontsOf uses the same positions to fill in fonts a chart doesn't set. The
// sixth is turned by 898 tenths of a degree, almost upright, for the scale's title.
std::vector<gui::LogFont> defaultChartFonts() {
  auto f = [](int height, bool bold, int escapement = 0) {
    gui::LogFont lf;
    lf.face = "Arial";
    lf.height = height;
    lf.bold = bold;
    lf.escapement = escapement;
    return lf;
  };
  return {f(-15, true), f(-10, false), f(-10, false), f(-10, false), f(-10, true),
          f(-12, true, 898), f(-12, true), f(-10, false), f(-11, true)};
}

namespace {

// ======================================================================================== fonts, text

enum class Align { Left, Center, Right };

constexpr gui::Color kShadowText = gui::kLightGrey;
constexpr gui::Color kBlack = 0;
using gui::kWhite;

// What one paint works with, built by paintChart and passed to each drawing step. It keeps
// references to the device context, data and mode, so all three must outlive it. It is filled by
// position, so the order of the fields matters.
struct Painter {
  gui::DeviceContext& dc;
  const ChartData& g;
  const ChartPaintMode& mode;
  std::vector<gui::Font> fonts;  // the nine fonts, 0-based
  std::vector<gui::Rect> coords;  // the value labels placed so far, so that none covers another

  // n counts from 1 and isn't checked. Numbers up to 9 are valid because fontsOf answers at least
  // nine fonts.
  const gui::Font& font(int n) const { return fonts[static_cast<size_t>(n - 1)]; }

  int textWidth(int n, std::string_view text) const { return font(n).textWidth(text); }

  // Say: a text at (x, y), its top; aligned on x; transparent unless a background is given.
  void say(int x, int y, std::string_view text, const gui::Font& f, gui::Color colour, Align align = Align::Left,
           gui::Color back = gui::kNoColor) {
    // Returning before the device context is touched lets callers pass names and labels that may
    // be empty.
    if (text.empty()) return;
    const int w = f.textWidth(text);
    // x is the left edge, the middle or the right edge of the text. For a text 40 pixels wide at x
    // = 100 the drawing starts at 100, 80 or 60.
    const int x0 = align == Align::Center ? x - w / 2 : align == Align::Right ? x - w : x;
    dc.selectFont(f);
    dc.setTextColor(colour);
    // The background mode stays set on the device context between calls, so both branches set it;
    // otherwise a text could inherit the opaque background of the one before.
    if (back == gui::kNoColor) {
      dc.setBkMode(gui::BkMode::Transparent);
    } else {
      dc.setBkMode(gui::BkMode::Opaque);
      dc.setBkColor(back);
    }
    dc.textOut(x0, y, text);
  }

  // A title text with its shadow copy first when asked for.
  void sayTitle(int x, int y, std::string_view text, int fontNo, gui::Color colour, bool shadow, Align align) {
    // The shadow lies one pixel right and down and must come first, so that the title itself is
    // drawn over it.
    if (shadow) say(x + 1, y + 1, text, font(fontNo), kShadowText, align);
    say(x, y, text, font(fontNo), colour, align);
  }

  // ===================================================================================== primitives

  void line(int x1, int y1, int x2, int y2, gui::Color colour, bool dotted = false, int width = 1) {
    // The pen is solid even for a dotted line, because the dashes are cut by hand below.
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, width, colour});
    if (!dotted) {
      dc.moveTo(x1, y1);
      dc.lineTo(x2, y2);
      return;
    }
    // 2-pixel dashes every 3 pixels along the line.
    const double len = std::hypot(x2 - x1, y2 - y1);
    // A line without length has no direction, and the division below would be by zero.
    if (len == 0) return;
    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    // (ux, uy) is the line's direction with length 1, so t counts pixels along it at any slope. A
    // line of 7 pixels gets the dashes 0-2, 3-5 and 6-7, the last one cut by min so that it
    // doesn't run past the end.
    for (double t = 0; t < len; t += 3) {
      const double t2 = std::min(len, t + 2);
      dc.moveTo(static_cast<int>(std::lround(x1 + ux * t)), static_cast<int>(std::lround(y1 + uy * t)));
      dc.lineTo(static_cast<int>(std::lround(x1 + ux * t2)), static_cast<int>(std::lround(y1 + uy * t2)));
    }
  }

  // The order of the arguments is that of gui::Rect: top, left, bottom, right. Opposite sides may
  // come in either order, as they are swapped when needed.
  void fillRect(int top, int left, int bottom, int right, gui::Color colour) {
    if (bottom < top) std::swap(top, bottom);
    if (right < left) std::swap(left, right);
    dc.fillSolidRect(gui::Rect{top, left, bottom, right}, colour);
  }

  // DrawPoly: filled, outlined only with lBorders and an outline colour.
  void poly(const std::vector<gui::Point>& points, gui::Color colour, gui::Color outline = gui::kNoColor) {
    dc.selectBrush(gui::Brush::solid(colour));
    // The pen takes the fill colour when there is no outline to show, so the polygon's edge is
    // still painted instead of keeping whatever pen was selected before.
    if (g.options.lBorders && outline != gui::kNoColor) dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, outline});
    else dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, colour});
    dc.polygon(points);
  }

  void circle(int x, int y, int diameter, gui::Color colour) {
    dc.selectBrush(gui::Brush::solid(colour));
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, colour});
    // The far sides are the near sides plus the full diameter, so an odd diameter isn't cut by the
    // halving: diameter 5 at x = 10 spans 8 to 13.
    dc.ellipse(gui::Rect{y - diameter / 2, x - diameter / 2, y - diameter / 2 + diameter, x - diameter / 2 + diameter});
  }

  // DrawBar: the front face from (x, y) (the zero line) up by height (down when negative), the top
  // face in the shadow colour and the right face in the shadow of the shadow.
  void bar(int x, int y, int height, int width, int depth, gui::Color colour) {
    // Screen y grows downwards, so a positive height puts the other end above y. With y = 100,
    // height 20 spans 80 to 100 and height -20 spans 100 to 120; y1 is the upper edge in both
    // cases.
    const int top = y - height;
    const int y1 = std::min(y, top), y2 = std::max(y, top);
    // A bar of height 0 would have no area, so it is made one pixel tall and stays visible on the
    // zero line.
    fillRect(y1, x, std::max(y2, y1 + 1), x + width, colour);
    if (depth > 0) {
      // The shadow is taken twice for the right face, which makes it darker than the top one: a
      // component of 255 becomes 176 on the top (255 / 1.5 + 6) and 123 on the right.
      const gui::Color shade = ClrShadow(colour), shade2 = ClrShadow(shade);
      poly({{x, y1}, {x + depth, y1 - depth}, {x + width + depth, y1 - depth}, {x + width, y1}}, shade, kBlack);
      poly({{x + width, y1}, {x + width + depth, y1 - depth}, {x + width + depth, y2 - depth}, {x + width, y2}}, shade2,
           kBlack);
    }
    if (g.options.lBorders) {
      // The border is drawn after the faces, and with a hollow brush, so that it doesn't paint
      // over the front colour.
      dc.selectBrush(gui::Brush::hollow());
      dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlack});
      dc.rectangle(gui::Rect{y1, x, std::max(y2, y1 + 1) + 1, x + width + 1});
    }
  }

  // DrawPoint: the marker of nPoint at (x, y).
  void point(int x, int y, gui::Color colour) {
    // Any nPoint other than 1 or 2 gets the default marker. The circles go from large to small,
    // each covering the middle of the one before, which is how the rings come about.
    switch (g.options.nPoint) {
      case 1:
        circle(x, y, 6, colour);
        circle(x, y, 5, ClrShadow(colour));
        circle(x, y, 4, colour);
        break;
      case 2:
        line(x - 5, y, x + 6, y, colour);
        line(x, y - 5, x, y + 6, colour);
        fillRect(y - 2, x - 2, y + 3, x + 3, colour);
        break;
      default:
        line(x - 4, y, x + 5, y, colour);
        line(x, y - 4, x, y + 5, colour);
        circle(x, y, 8, colour);
        circle(x, y, 6, kWhite);
        circle(x, y, 4, colour);
        break;
    }
  }
};

// =================================================================================== the series

struct Plot {
  gui::Rect front;     // where values are drawn
  int d = 0;           // depth offset (0 when flat)
  double column = 0;   // period column width
  int periods = 0;
  ChartScale scale;
  // plotOf sets this to 0 when the scale has no range, and yOf then puts every value on zeroY.
  double perUnit = 0;  // pixels per unit of value
  int zeroY = 0;

  // period counts from 0, but the first column stands one column width in from the left edge. A
  // front 300 pixels wide with 5 periods has columns of 50, so the periods lie at 50, 100, 150,
  // 200 and 250, with a margin at both ends.
  int xOf(int period) const { return front.left + static_cast<int>(std::lround(column * (period + 1))); }
  // The value is subtracted because screen y grows downwards: with zeroY = 200 and half a pixel
  // per unit, 40 lies at 180 and -40 at 220.
  int yOf(double v) const { return zeroY - static_cast<int>(std::lround(v * perUnit)); }
};

// A missing series or a series that is too short reads as 0, so the drawing loops can run over all
// series and nMax() periods without checking bounds themselves.
double valueAt(const ChartData& g, size_t s, size_t p) {
  return s < g.aData.size() && p < g.aData[s].size() ? g.aData[s][p] : 0;
}

std::string pictured(double v, const std::string& picture) { return base::transform(base::Value(v), picture); }

// Bars: side by side per period, centred on the period's column.
void drawBars(Painter& pt, const Plot& pl) {
  const ChartData& g = pt.g;
  int shown = 0;
  for (const auto& s : g.aSeries) shown += s.shown ? 1 : 0;
  // The width is worked out from all the series, hidden ones too, so hiding one leaves the others
  // as wide as they were; only the group gets narrower.
  const BarGeometry bg = barGeometry(pl.column, static_cast<int>(g.aSeries.size()), pl.periods, g.options.nBarSep);
  // There is one gap fewer than there are bars: three bars of 10 with gaps of 2 take 34 pixels.
  // The max keeps the gap count from going to -1 when no series is shown.
  const int group = shown * bg.width + std::max(0, shown - 1) * bg.gap;
  for (int p = 0; p < pl.periods; ++p) {
    int x = pl.xOf(p) - group / 2;
    for (size_t s = 0; s < g.aSeries.size(); ++s) {
      // A hidden series is skipped before x moves on, so the bars after it close up.
      // drawValueLabels counts its positions in the same way.
      if (!g.aSeries[s].shown) continue;
      const double v = valueAt(g, s, static_cast<size_t>(p));
      // zeroY - yOf(v) turns the value into a height in pixels with its sign kept, which is what
      // bar needs to grow up or down from the zero line.
      pt.bar(x, pl.zeroY, pl.zeroY - pl.yOf(v), bg.width, pl.d, g.aSeries[s].colour);
      x += bg.width + bg.gap;
    }
  }
}

void drawAreas(Painter& pt, const Plot& pl) {
  const ChartData& g = pt.g;
  const int raise = pl.d > 0 ? 15 : 0;
  for (size_t s = 0; s < g.aSeries.size(); ++s) {
    // Without periods there is no first or last column to close the polygon on.
    if (!g.aSeries[s].shown || pl.periods == 0) continue;
    const gui::Color c = g.aSeries[s].colour;
    std::vector<gui::Point> pts;
    // The outline starts and ends on the zero line, below or above the first and last value, so
    // pts holds periods + 2 points and the values are at 1 .. periods.
    pts.push_back({pl.xOf(0), pl.zeroY});
    for (int p = 0; p < pl.periods; ++p) pts.push_back({pl.xOf(p), pl.yOf(valueAt(g, s, static_cast<size_t>(p)))});
    pts.push_back({pl.xOf(pl.periods - 1), pl.zeroY});
    if (raise > 0) {
      // Shaded strips along the top edge, 15 pixels deep.
      for (size_t i = 1; i + 2 < pts.size(); ++i) {
        // Only neighbouring values are joined, not the two closing points: with 3 periods pts has
        // 5 points and i takes 1 and 2.
        const gui::Point a = pts[i], b = pts[i + 1];
        pt.poly({a, {a.x + raise, a.y - raise}, {b.x + raise, b.y - raise}, b}, ClrShadow(c), kBlack);
      }
      // The last value, just before the closing point. The right-hand wall goes from here down or
      // up to the zero line, in the shadow of the shadow as on a bar.
      const gui::Point last = pts[pts.size() - 2];
      pt.poly({last, {last.x + raise, last.y - raise}, {last.x + raise, pl.zeroY - raise}, {last.x, pl.zeroY}},
              ClrShadow(ClrShadow(c)), kBlack);
    }
    // The front goes on after the strips and the wall, so it covers the parts of them that lie
    // behind it.
    pt.poly(pts, c, kBlack);
  }
}

void drawLines(Painter& pt, const Plot& pl) {
  const ChartData& g = pt.g;
  const bool depth = pl.d > 0;
  for (size_t s = 0; s < g.aSeries.size(); ++s) {
    if (!g.aSeries[s].shown) continue;
    const gui::Color c = g.aSeries[s].colour;
    // A segment needs two periods, so a chart with a single period gets no line from here.
    for (int p = 0; p + 1 < pl.periods; ++p) {
      const gui::Point a{pl.xOf(p), pl.yOf(valueAt(g, s, static_cast<size_t>(p)))};
      const gui::Point b{pl.xOf(p + 1), pl.yOf(valueAt(g, s, static_cast<size_t>(p + 1)))};
      if (depth) {
        // In depth each segment is a band from the front plane to the back, d pixels right and up.
        // Its edges are black whatever lBorders says, because the pen is selected here and not
        // through poly.
        pt.dc.selectBrush(gui::Brush::solid(c));
        pt.dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlack});
        const std::vector<gui::Point> ribbon{a, {a.x + pl.d, a.y - pl.d}, {b.x + pl.d, b.y - pl.d}, b};
        pt.dc.polygon(ribbon);
      } else {
        // The points chart and the bars with points also come through here; they use nPenWidth,
        // while the plain line chart has a fixed width of 2.
        pt.line(a.x, a.y, b.x, b.y, c, false, g.options.nType == kChartLines ? 2 : g.options.nPenWidth);
      }
    }
    // The markers come after all the segments of the series, so that no segment crosses them. The
    // other kinds that use these lines get their markers from drawPoints.
    if (g.options.nType == kChartLines && !g.aYVals.empty())
      for (int p = 0; p < pl.periods; ++p) pt.circle(pl.xOf(p), pl.yOf(valueAt(g, s, static_cast<size_t>(p))), 6, c);
  }
}

void drawPoints(Painter& pt, const Plot& pl) {
  const ChartData& g = pt.g;
  for (size_t s = 0; s < g.aSeries.size(); ++s) {
    if (!g.aSeries[s].shown) continue;
    for (int p = 0; p < pl.periods; ++p)
      pt.point(pl.xOf(p), pl.yOf(valueAt(g, s, static_cast<size_t>(p))), g.aSeries[s].colour);
  }
}

void drawValueLabels(Painter& pt, const Plot& pl) {
  const ChartData& g = pt.g;
  const bool bars = g.options.nType == kChartBars || g.options.nType == kChartBarsPoints;
  // The bar width, gap and group must be worked out exactly as in drawBars, or the labels no
  // longer stand over their bars. A change to one has to be made in the other.
  const BarGeometry bg = barGeometry(pl.column, static_cast<int>(g.aSeries.size()), pl.periods, g.options.nBarSep);
  int shown = 0;
  for (const auto& s : g.aSeries) shown += s.shown ? 1 : 0;
  const int group = shown * bg.width + std::max(0, shown - 1) * bg.gap;
  for (int p = 0; p < pl.periods; ++p) {
    int k = 0;
    for (size_t s = 0; s < g.aSeries.size(); ++s) {
      if (!g.aSeries[s].shown) continue;
      const double v = valueAt(g, s, static_cast<size_t>(p));
      // The middle of the k-th bar shown. With xOf(p) = 100 and three bars of 10 with gaps of 2,
      // the group starts at 83 and the second bar (k = 1) has its middle at 83 + 12 + 5 = 100.
      const int x = bars ? pl.xOf(p) - group / 2 + k * (bg.width + bg.gap) + bg.width / 2 : pl.xOf(p);
      // k moves on before the test for 0, because a bar of value 0 still takes its place in the
      // group.
      ++k;
      if (v == 0) continue;
      // The smaller y is the higher one, so a positive value has its label above its point and a
      // negative one above the zero line. The labels placed earlier in this paint, in pt.coords,
      // push this one further up when they collide.
      const gui::Rect box = placeValueLabel(pt.coords, x, std::min(pl.yOf(v), pl.zeroY) - 2);
      pt.say(x, box.top, " " + pictured(v, g.options.cPicture), pt.font(8), g.options.nClrV, Align::Center, kWhite);
    }
  }
}

// ================================================================================ the pie

void drawPie(Painter& pt, const gui::Rect& area, bool depth) {
  const ChartData& g = pt.g;
  const int periods = g.nMax();
  // The pie shares out either one series over its periods or one period over the series. The first
  // needs nValues to be 1, more than one period and period labels; anything else falls back to the
  // second.
  const bool byPeriods = g.options.nValues == 1 && periods > 1 && !g.aYVals.empty();
  std::vector<double> values;
  std::vector<std::string> names;
  std::vector<gui::Color> colours;
  // Periods take the colours of the chart palette in turn.
  static const std::vector<gui::Color> palette = aGetPaleta(44);
  // nPieX counts from 1, and 0 or less is taken as 1. It picks the series when the slices are
  // periods, and the period when they are series.
  const size_t pieX = static_cast<size_t>(std::max(1, g.options.nPieX) - 1);
  if (byPeriods) {
    for (int p = 0; p < periods; ++p) {
      values.push_back(valueAt(g, pieX, static_cast<size_t>(p)));
      names.push_back(static_cast<size_t>(p) < g.aYVals.size() ? g.aYVals[static_cast<size_t>(p)] : std::string());
      // The colours repeat after the last entry of the palette: with 44 of them the 45th period
      // has the colour of the first.
      colours.push_back(palette[static_cast<size_t>(p) % palette.size()]);
    }
  } else {
    for (size_t s = 0; s < g.aSeries.size(); ++s) {
      values.push_back(valueAt(g, s, pieX));
      names.push_back(g.aSeries[s].name);
      colours.push_back(g.aSeries[s].colour);
    }
  }
  // Zero values give no slice, so a slice's place here isn't that of its value: 10, 0 and 30 give
  // two slices, of 90 and 270 degrees, with the indices 0 and 2. Names and colours must therefore
  // be looked up by s.index.
  const std::vector<PieSlice> slices = pieSlices(values, g.options.nPieSt);

  gui::Rect box = area;
  if (g.options.lLegends) {
    int widest = 0;
    for (const auto& s : slices) widest = std::max(widest, pt.textWidth(4, names[static_cast<size_t>(s.index)]));
    // The 12 makes room for the colour square in front of the name. With the 5 that legendWidth
    // adds, a widest name of 100 pixels gives a box of 117; short names get the minimum of 80.
    const int lw = legendWidth(widest + 12);
    // The legend is taken off the right of the area, but at least 40 pixels are left for the pie
    // however long the names are.
    box.right = std::max(box.left + 40, box.right - lw - 10);
    const int lx = box.right + 5, ly = box.top;
    const int lh = 15 * static_cast<int>(slices.size()) + 5;
    if (g.options.lBordLeg) {
      pt.dc.selectBrush(gui::Brush::solid(g.options.nClrBLeg));
      pt.dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlack});
      pt.dc.rectangle(gui::Rect{ly, lx, ly + lh, lx + lw});
    }
    int y = ly + 4;
    for (const auto& s : slices) {
      pt.fillRect(y + 2, lx + 4, y + 9, lx + 12, colours[static_cast<size_t>(s.index)]);
      pt.say(lx + 16, y, names[static_cast<size_t>(s.index)], pt.font(4), g.options.nClrL, Align::Left, kWhite);
      y += 15;
    }
  }
  // The area, framed and filled.
  pt.dc.selectBrush(gui::Brush::solid(g.options.nClrBack));
  pt.dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, gui::kGrey});
  pt.dc.rectangle(box);

  gui::Rect pie;
  int pieDepth = 0;
  if (!depth) {
    // A flat pie is a circle with 15 pixels free on each side of the shorter dimension. The max
    // keeps a tiny control from giving a negative size.
    const int side = std::max(2, std::min(box.width(), box.height()) - 30);
    pie.left = box.left + (box.width() - side) / 2;
    pie.top = box.top + (box.height() - side) / 2;
    pie.right = pie.left + side;
    pie.bottom = pie.top + side;
  } else {
    // In depth the pie is a wide ellipse, its height taken from its width. An area of 400 x 300
    // gives a width of 270, a height of 90 - 30 = 60 and a wall of 20; the vertical centring
    // counts the wall too.
    const int w = std::max(4, box.width() * 3 / 4 - 30);
    const int h = std::max(4, std::min(w / 3, box.height()) - 30);
    pieDepth = std::max(1, h / 3);
    pie.left = box.left + (box.width() - w) / 2;
    pie.top = box.top + (box.height() - h - pieDepth) / 2;
    pie.right = pie.left + w;
    pie.bottom = pie.top + h;
  }

  QPainter& qp = pt.dc.painter();
  // Slices run clockwise from the top, so the start is turned into 90 - start and the sweep made
  // negative. A slice from 30 degrees, 90 wide, becomes start 960 and span -1440.
  auto drawSlice = [&](const gui::Rect& r, const PieSlice& s, gui::Color colour) {
    qp.setBrush(gui::toQColor(colour));
    qp.setPen(QPen(gui::toQColor(g.options.lBorders ? kBlack : colour), 1));
    // Qt counts angles counter-clockwise from three o'clock in sixteenths of a degree.
    qp.drawPie(gui::toQRect(r), static_cast<int>(std::lround((90.0 - s.start) * 16)),
               -static_cast<int>(std::lround(s.sweep * 16)));
  };
  if (depth) {
    // The order makes the solid: first the shadowed bottom ellipse, then the walls over it, then
    // the top face, which hides what lies behind it.
    gui::Rect lower = pie;
    lower.top += pieDepth;
    lower.bottom += pieDepth;
    for (const auto& s : slices) drawSlice(lower, s, ClrShadow(colours[static_cast<size_t>(s.index)]));
    // Side walls of the slices that face down (between 90 and 270 degrees).
    for (const auto& s : slices) {
      // Only the front half of the rim shows a wall, so the slice is cut to it: one from 60 to 200
      // degrees gets a wall from 90 to 200, and one wholly in the upper half is skipped by the
      // next test.
      const double from = std::max(s.start, 90.0), to = std::min(s.start + s.sweep, 270.0);
      if (to <= from) continue;
      std::vector<gui::Point> wall;
      // The rim is followed in steps of a 24th of the arc but never under one degree: 5 degrees
      // for a wall of 120, one degree for a wall of 12.
      for (double a = from; a <= to; a += std::max(1.0, (to - from) / 24)) wall.push_back(CountPoint(pie, a));
      // The steps may stop short of the end of the arc, so the exact end is added; without it a
      // gap could show between neighbouring walls. The same is done for the start on the way back.
      wall.push_back(CountPoint(pie, to));
      // Going back along the lower ellipse, from the end to the start, keeps the outline from
      // crossing itself.
      for (double a = to; a >= from; a -= std::max(1.0, (to - from) / 24)) wall.push_back(CountPoint(lower, a));
      wall.push_back(CountPoint(lower, from));
      pt.poly(wall, ClrShadow(colours[static_cast<size_t>(s.index)]), kBlack);
    }
  }
  for (const auto& s : slices) drawSlice(pie, s, colours[static_cast<size_t>(s.index)]);
  if (slices.empty()) {
    // Every value is 0: the pie is there, white, with nothing to share out.
    qp.setBrush(gui::toQColor(kWhite));
    qp.setPen(QPen(gui::toQColor(kBlack), 1));
    qp.drawEllipse(gui::toQRect(pie));
  }

  // Percentages, values and labels.
  double sum = 0;
  // The absolute values are summed, as for the slices' angles, so the percentages match the
  // angles. The division below can't be by zero, since there are no slices when this sum is 0.
  for (double v : values) sum += std::fabs(v);
  const int h = pt.font(2).height();
  const int D = depth ? pieDepth + 10 : 5;
  for (const auto& s : slices) {
    // A slice of 3 degrees or less, under 1% of the pie, gets no texts, as they would run into
    // those of its neighbours.
    if (s.sweep <= 3) continue;
    const double mid = s.start + s.sweep / 2;
    const gui::Point at = CountPoint(pie, mid);
    const std::string pct = pictured(std::fabs(s.value) * 100.0 / sum, "999%");
    const int w = pt.textWidth(8, pct);
    const PieLabelOffsets o = pieLabelOffsets(mid, D);
    // The percentage is taken from the absolute value and loses its sign, so a negative value is
    // told apart by its colour instead.
    pt.say(at.x - w / 2 + o.dx, at.y - h / 2 + o.dy + 1, pct, pt.font(8), s.value < 0 ? 128 : g.options.nClrX);
    if (g.options.lViewVal) {
      const int vyTop = at.y + h / 2 + o.vy;
      pt.say(at.x - w / 2 - o.vx, vyTop, pictured(s.value, g.options.cPicture), pt.font(8), g.options.nClrV);
      if (!g.aYVals.empty())
        pt.say(at.x - w / 2 - o.vx, vyTop - 10, names[static_cast<size_t>(s.index)], pt.font(8), g.options.nClrV);
    }
  }
  // paintTitles leaves this title out on a pie, so it is drawn here, in the lower right corner of
  // the area.
  if (!g.options.cTitY.empty())
    pt.say(box.right - 4, box.bottom - pt.font(8).height() - 4, g.options.cTitY, pt.font(8), g.options.nClrYT, Align::Right);
}

// ================================================================================ the radial chart

void drawRadial(Painter& pt, const gui::Rect& plot) {
  const ChartData& g = pt.g;
  // The 60 pixels leave 30 on each side for the period labels, which stand 14 pixels outside the
  // circle.
  const int side = std::max(2, std::min(plot.width(), plot.height()) - 60);
  const int cx = plot.left + plot.width() / 2, cy = plot.top + plot.height() / 2;
  const gui::Rect sq{cy - side / 2, cx - side / 2, cy - side / 2 + side, cx - side / 2 + side};
  const double radius = side / 2.0;
  const int periods = g.nMax();
  // The angles below divide by the number of periods.
  if (periods == 0) return;
  double high = 0, low = 0;
  for (size_t s = 0; s < g.aSeries.size(); ++s)
    if (g.aSeries[s].shown)
      for (double v : g.aData[s]) high = std::max(high, v), low = std::min(low, v);
  const ChartScale sc = chartScale(high, low, g.options.nMaxVal, g.options.nMinVal, g.options.nXRanges);
  // With nothing positive the scale end is 0. Using 1 avoids dividing by it and leaves all the
  // points at the centre.
  const double end = sc.top > 0 ? sc.top : 1;
  const int tick = radius > 250 ? 6 : 4;
  for (int p = 0; p < periods; ++p) {
    // The periods share the circle evenly, clockwise from the top: four of them lie at 0, 90, 180
    // and 270 degrees.
    const double a = 360.0 * p / periods;
    const gui::Point tip = CountPoint(sq, a);
    pt.line(cx, cy, tip.x, tip.y, g.options.nClrGrid);
    const double rad = a * 3.1415926536 / 180;
    for (int k = 1; k <= g.options.nXRanges; ++k) {
      const double r = radius * k / g.options.nXRanges;
      const double px = cx + r * std::sin(rad), py = cy - r * std::cos(rad);
      // (cos, sin) is at right angles to the spoke, whose own direction is (sin, -cos), so the
      // scale mark crosses it with half its length on each side. On the upright first spoke the
      // mark is level.
      const double nx = std::cos(rad) * tick / 2, ny = std::sin(rad) * tick / 2;
      pt.line(static_cast<int>(px - nx), static_cast<int>(py - ny), static_cast<int>(px + nx),
              static_cast<int>(py + ny), g.options.nClrGrid);
    }
    if (static_cast<size_t>(p) < g.aYVals.size()) {
      const gui::Rect beyond{sq.top - 14, sq.left - 14, sq.bottom + 14, sq.right + 14};
      const gui::Point at = CountPoint(beyond, a);
      pt.say(at.x, at.y - pt.font(8).height() / 2, g.aYVals[static_cast<size_t>(p)], pt.font(8), g.options.nClrYT,
             Align::Center);
    }
  }
  for (size_t s = 0; s < g.aSeries.size(); ++s) {
    if (!g.aSeries[s].shown) continue;
    std::vector<gui::Point> pts;
    for (int p = 0; p < periods; ++p) {
      // The centre stands for 0 and there is nothing below it, so negative values are drawn there.
      // Their labels further down still show the real value.
      const double v = std::max(0.0, valueAt(g, s, static_cast<size_t>(p)));
      const double r = radius * v / end;
      const double rad = 360.0 * p / periods * 3.1415926536 / 180;
      pts.push_back({static_cast<int>(std::lround(cx + r * std::sin(rad))), static_cast<int>(std::lround(cy - r * std::cos(rad)))});
    }
    const int w = radius > 250 ? 2 : 1;
    for (size_t i = 0; i < pts.size(); ++i) {
      // The modulo joins the last period back to the first and closes the outline.
      const gui::Point a = pts[i], b = pts[(i + 1) % pts.size()];
      pt.line(a.x, a.y, b.x, b.y, g.aSeries[s].colour, false, w);
    }
    if (g.options.lViewVal)
      for (int p = 0; p < periods; ++p)
        pt.say(pts[static_cast<size_t>(p)].x + 3, pts[static_cast<size_t>(p)].y, pictured(valueAt(g, s, static_cast<size_t>(p)), g.options.cPicture),
               pt.font(8), g.options.nClrV);
  }
}

// ================================================================================ the "no data" state

void paintNoData(gui::DeviceContext& dc, int width, int height) {
  gui::LogFont lf;
  lf.face = "Courier New";
  lf.height = -12;
  lf.italic = true;
  const gui::Font f(lf);
  dc.selectFont(f);
  dc.setTextColor(gui::kLightGrey);
  dc.setBkMode(gui::BkMode::Transparent);
  const int w = f.textWidth(kNoChartData);
  dc.textOut((width - w) / 2, (height - f.height()) / 2, kNoChartData);
}

// The chart may bring fewer than nine fonts. The missing ones come from the defaults at the same
// position, so with three given, fonts 4 to 9 are the default ones and Painter::font can rely on
// all nine.
std::vector<gui::Font> fontsOf(const ChartData& g) {
  std::vector<gui::Font> fonts;
  for (const gui::LogFont& lf : g.options.aFont) fonts.emplace_back(lf);
  while (fonts.size() < 9) fonts.emplace_back(defaultChartFonts()[fonts.size()]);
  return fonts;
}

// Steps 1 to 3 of a paint: what the plot rectangle depends on.
ChartLayoutInput layoutInput(const std::vector<gui::Font>& fonts, const ChartData& g, int width, int height) {
  // paintChart and chartPlot both get their input from here, which keeps the rectangle told to
  // callers equal to the one painted.
  const bool pie = g.options.nType == kChartPie;
  int widest = 0;
  for (const auto& s : g.aSeries) widest = std::max(widest, fonts[3].textWidth(s.name));
  ChartLayoutInput in;
  in.width = width;
  in.height = height;
  in.titles = g.options.lTitle;
  in.titleHeight = fonts[0].height();
  // A height of 0 stands for a title that isn't there, so that plotRect keeps no room for it.
  in.subtitleHeight = g.options.cSubTit.empty() ? 0 : fonts[4].height();
  in.valueAxisTitleHeight = g.options.cTitX.empty() ? 0 : fonts[5].height();
  in.periodAxisTitleHeight = fonts[6].height();
  in.legends = g.options.lLegends;
  in.legendWidth = legendWidth(widest + 12);
  in.scaleLabels = g.options.lxVal && !pie;
  // The width of the picture itself stands in for that of the numbers printed with it, so the room
  // kept doesn't change with the data.
  in.scaleLabelWidth = std::max(30, fonts[1].textWidth(g.options.cPicture));
  in.periodLabels = g.options.lyVal && !pie && !g.aYVals.empty();
  in.periodLabelHeight = fonts[3].height();
  in.nBarD = g.options.nBarD;
  return in;
}

}  // namespace

gui::Rect chartPlot(const ChartData& g, int width, int height) {
  return plotRect(layoutInput(fontsOf(g), g, width, height));
}

// Works out the front plane without painting. The rule for d, including that a points chart has no
// depth, is repeated in paintChart, and both must change together or positions taken from here
// miss what is on the screen.
gui::Rect chartFront(const ChartData& g, int width, int height) {
  gui::Rect front = chartPlot(g, width, height);
  const int d = g.options.l3D && g.options.nType != kChartPoints ? g.options.nBarD : 0;
  front.top += d;
  front.right -= d;
  return front;
}

// ================================================================================ paintChart
//
// paintChart draws in this order, each phase over the one before: the pane (border, background
// picture or colour), the plot's box (flat frame or depth box), the titles; then a pie is drawn and
// the chart ends; else the legends, and a radial chart is drawn and ends; else the scale (its
// labels and the value grid), the periods (their grid and labels), the series, the value labels and
// the zero line.

namespace {

// The pane, its sunken border on the screen, and the background: the picture of cBitmap stretched
// over the pane when it can be read, else the plot's colour (a pie has none).
void paintPane(Painter& pt, const gui::Rect& plot, int width, int height) {
  gui::DeviceContext& dc = pt.dc;
  const ChartData& g = pt.g;
  const bool printing = pt.mode.printing;
  dc.fillSolidRect(gui::Rect{0, 0, height, width}, g.options.nClrPane);
  if (!printing && g.options.lPintaBorde) dc.drawEdge(gui::Rect{0, 0, height, width}, gui::EDGE_SUNKEN);
  bool background = false;
  // Printing leaves out the border, the picture and the plot colour, and keeps only the pane
  // colour.
  if (!printing && !g.options.cBitmap.empty()) {
    if (os::fileExists(g.options.cBitmap)) {
      // A file that exists but can't be loaded leaves background false, so the plot still gets its
      // colour below.
      if (std::optional<gui::Bitmap> bmp = gui::loadBitmapFile(g.options.cBitmap)) {
        dc.stretchBitmap(*bmp, gui::Rect{0, 0, height, width});
        background = true;
      }
    }
  }
  if (!background && !printing && g.options.nType != kChartPie) dc.fillSolidRect(plot, g.options.nClrBack);
}

// The front plane of the values and, in depth, the box behind it (a pie and a radial chart have
// neither).
void paintPlotBox(Painter& pt, const gui::Rect& plot, const gui::Rect& front, bool depth, int d) {
  const ChartData& g = pt.g;
  if (g.options.nType == kChartPie || g.options.nType == kChartRadial) return;
  if (!depth) {
    pt.line(plot.left, plot.bottom, plot.right, plot.bottom, 14803425);
    pt.line(plot.right, plot.top, plot.right, plot.bottom + 1, 14803425);
    pt.line(plot.left, plot.top, plot.right, plot.top, gui::kGrey);
    pt.line(plot.left, plot.top, plot.left, plot.bottom, gui::kGrey);
    return;
  }
  // The back plane is the front one moved d pixels right and up, and both fit in the plot. With a
  // plot 300 wide and 200 high and d = 15, the front covers x 0-285 and y 15-200, the back x
  // 15-300 and y 0-185.
  const gui::Rect back{plot.top, plot.left + d, plot.bottom - d, plot.right};
  pt.fillRect(back.top, back.left, back.bottom, back.right, gui::kLightGrey);
  pt.poly({{front.left, front.top}, {back.left, back.top}, {back.left, back.bottom}, {front.left, front.bottom}},
          kWhite, gui::kGrey);
  pt.line(back.left, back.top, back.right, back.top, gui::kGrey);
  pt.line(back.right, back.top, back.right, back.bottom, gui::kGrey);
  pt.line(back.left, back.top, back.left, back.bottom, kBlack);
  pt.line(back.left, back.bottom, back.right, back.bottom, kBlack);
  pt.line(front.left, front.top, back.left, back.top, kBlack);
  pt.line(front.left, front.bottom, back.left, back.bottom, kBlack);
  pt.line(front.left, front.top, front.left, front.bottom, kBlack);
}

// The title and subtitle at the top; the scale's title upright at the left and the periods' title
// under their labels (neither on a pie).
void paintTitles(Painter& pt, const gui::Rect& plot, bool periodLabels) {
  const ChartData& g = pt.g;
  if (!g.options.lTitle) return;
  const bool pie = g.options.nType == kChartPie;
  const int titleX = pie ? plot.left : (g.options.lcTitle ? (plot.left + plot.right) / 2 : plot.left);
  const Align titleAlign = pie || !g.options.lcTitle ? Align::Left : Align::Center;
  pt.sayTitle(titleX, 6, g.options.cTitle, 1, g.options.nClrT, g.options.aSTitle[0], titleAlign);
  if (!g.options.cSubTit.empty())
    pt.sayTitle(titleX, 6 + pt.font(1).height(), g.options.cSubTit, 5, g.options.nClrST, g.options.aSTitle[1], titleAlign);
  if (!g.options.cTitX.empty() && !pie) {
    // The text runs upwards from its starting point, so it starts half its length below the middle
    // of the plot to end up centred.
    const int w = pt.textWidth(6, g.options.cTitX);
    if (g.options.aSTitle[2]) pt.say(4, (plot.top + plot.bottom) / 2 + w / 2 + 1, g.options.cTitX, pt.font(6), kShadowText);
    pt.say(3, (plot.top + plot.bottom) / 2 + w / 2, g.options.cTitX, pt.font(6), g.options.nClrXT);
  }
  // The title goes below the period labels: their height is added only when they are shown, then 5
  // pixels more.
  if (!g.options.cTitY.empty() && !pie)
    pt.sayTitle((plot.left + plot.right) / 2, plot.bottom + (periodLabels ? pt.font(4).height() : 0) + 5, g.options.cTitY, 7,
                g.options.nClrYT, g.options.aSTitle[3], Align::Center);
}

// The legends right of the plot: a colour square and the name of each series, in a bordered box
// when lBordLeg.
void paintLegends(Painter& pt, const gui::Rect& plot, int legendWidth) {
  gui::DeviceContext& dc = pt.dc;
  const ChartData& g = pt.g;
  if (!g.options.lLegends) return;
  const int lx = plot.right + 5, ly = plot.top;
  // Each series takes a row of 15 pixels, with 5 more for the margins: four series make a box 65
  // high. The rows below must advance by the same 15.
  const int lh = 15 * static_cast<int>(g.aSeries.size()) + 5;
  if (g.options.lBordLeg) {
    dc.selectBrush(gui::Brush::solid(g.options.nClrBLeg));
    dc.selectPen(gui::Pen{gui::PenStyle::Solid, 1, kBlack});
    dc.rectangle(gui::Rect{ly, lx, ly + lh, lx + legendWidth});
  }
  int y = ly + 4;
  for (const auto& s : g.aSeries) {
    pt.fillRect(y + 2, lx + 4, y + 9, lx + 12, s.colour);
    pt.say(lx + 16, y, s.name, pt.font(4), g.options.nClrL, Align::Left, kWhite);
    y += 15;
  }
}

// Where the values go: the periods' columns over the front plane and the scale over the highest
// and lowest value of the series shown.
Plot plotOf(const ChartData& g, const gui::Rect& front, int d) {
  Plot pl;
  pl.front = front;
  pl.d = d;
  pl.periods = g.nMax();
  pl.column = columnWidth(front.width(), pl.periods);
  double high = 0, low = 0;
  // The first value replaces the starting zeros instead of being compared with them. For -5 and -2
  // the highest is thus -2, not 0, and chartScale sees the real range.
  bool first = true;
  for (size_t s = 0; s < g.aSeries.size(); ++s) {
    if (!g.aSeries[s].shown || s >= g.aData.size()) continue;
    for (double v : g.aData[s]) {
      high = first ? v : std::max(high, v);
      low = first ? v : std::min(low, v);
      first = false;
    }
  }
  pl.scale = chartScale(high, low, g.options.nMaxVal, g.options.nMinVal, g.options.nXRanges);
  const double range = pl.scale.top + pl.scale.bottom;
  // The height is shared between both sides of zero: 200 pixels for a top of 150 and a bottom of
  // 50 give one pixel per unit, with zero 150 below the upper edge. With no range, zero goes to
  // the bottom edge and nothing is divided by 0.
  pl.perUnit = range > 0 ? front.height() / range : 0;
  pl.zeroY = range > 0 ? front.top + static_cast<int>(std::lround(pl.scale.top * pl.perUnit)) : front.bottom;
  return pl;
}

// The scale: in depth, the floor at zero; each step's label left of the front plane and its grid
// line across the back, upwards and downwards from zero; without labels, only a "0".
void paintScale(Painter& pt, const Plot& pl, bool depth, bool scaleLabels) {
  const ChartData& g = pt.g;
  const gui::Rect& front = pl.front;
  const int d = pl.d;
  if (depth)
    pt.poly({{front.left, pl.zeroY}, {front.left + d, pl.zeroY - d}, {front.right + d, pl.zeroY - d}, {front.right, pl.zeroY}},
            gui::kGrey, gui::kGrey);
  if (pl.scale.step > 0) {
    for (int k = 0; k <= g.options.nXRanges; ++k) {
      const double v = pl.scale.step * k;
      for (int sign : {1, -1}) {
        if (sign < 0 && k == 0) continue;
        // The step comes from the larger side, so the smaller one runs out earlier: with a top of
        // 1000, a bottom of 250 and 5 steps of 200, the labels reach 1000 but only -200. The tiny
        // tolerance keeps the last step when rounding puts step x k just above the end.
        if ((sign > 0 && v > pl.scale.top + 1e-9 * pl.scale.top) || (sign < 0 && v > pl.scale.bottom * (1 + 1e-9))) continue;
        const int y = pl.yOf(sign * v);
        if (scaleLabels)
          pt.say(front.left - 4, y - pt.font(2).height() / 2, pictured(sign * v, g.options.cPicture), pt.font(2), g.options.nClrX,
                 Align::Right);
        // Zero gets no grid line, because paintZeroLine draws its own. In depth a short slanted
        // piece first joins the front plane to the back, where the line itself runs.
        if (g.options.lxGrid && k > 0) {
          if (d > 0) pt.line(front.left, y, front.left + d, y - d, g.options.nClrGrid, g.options.lDotted);
          pt.line(front.left + d, y - d, front.right + d, y - d, g.options.nClrGrid, g.options.lDotted);
        }
      }
    }
  }
  if (!scaleLabels) pt.say(front.left - 4, pl.zeroY - pt.font(8).height() / 2, "0", pt.font(8), g.options.nClrX, Align::Right);
}

// The periods: each one's grid line up the back and its label under the front plane.
void paintPeriods(Painter& pt, const Plot& pl, bool periodLabels) {
  const ChartData& g = pt.g;
  const gui::Rect& front = pl.front;
  const int d = pl.d;
  for (int p = 0; p < pl.periods; ++p) {
    const int x = pl.xOf(p);
    if (g.options.lyGrid) {
      // front.top - d is the top of the back plane, so the line stands on the back wall; the
      // slanted piece after it leads there from the period's place on the front edge.
      pt.line(x + d, front.top - d, x + d, front.bottom - d, g.options.nClrGrid, g.options.lDotted);
      if (d > 0) pt.line(x, front.bottom, x + d, front.bottom - d, g.options.nClrGrid, g.options.lDotted);
    }
    // There may be fewer labels than periods, and those past the end go without.
    if (periodLabels && static_cast<size_t>(p) < g.aYVals.size())
      pt.say(x, front.bottom + 2, g.aYVals[static_cast<size_t>(p)], pt.font(3), g.options.nClrY, Align::Center);
  }
}

// The series as the chart's kind draws them, then their values when lViewVal (not on the frames).
void paintSeries(Painter& pt, const Plot& pl) {
  const ChartData& g = pt.g;
  // Where a kind combines several drawings, the order decides what stays visible: lines cover
  // bars, and points cover lines.
  switch (g.options.nType) {
    case kChartBars: drawBars(pt, pl); break;
    case kChartAreas: drawAreas(pt, pl); break;
    case kChartLines: drawLines(pt, pl); break;
    case kChartPoints:
      drawLines(pt, pl);
      drawPoints(pt, pl);
      break;
    case kChartBarsPoints:
      drawBars(pt, pl);
      drawLines(pt, pl);
      drawPoints(pt, pl);
      break;
    default: break;  // frame, scale, grids, titles and legends only
  }
  // Labels wait until all the series are drawn, otherwise a later series could cover them.
  if (g.options.lViewVal && g.options.nType != kChartFrame && g.options.nType != kChartFrame2) drawValueLabels(pt, pl);
}

// The zero line across the front plane: grey in depth with negative values, red flat with values on
// both sides, else black.
void paintZeroLine(Painter& pt, const Plot& pl, bool depth) {
  const gui::Color zero = depth ? (pl.scale.hasNegative ? gui::kGrey : kBlack)
                                : (pl.scale.hasNegative && pl.scale.hasPositive ? gui::Color(255) : kBlack);
  pt.line(pl.front.left, pl.zeroY, pl.front.right, pl.zeroY, zero);
}

}  // namespace

// Answers false only when there are no series and the "no data" text is painted instead. A chart
// with lWorking set answers true although nothing is drawn.
bool paintChart(gui::DeviceContext& dc, const ChartData& g, int width, int height, const ChartPaintMode& mode) {
  if (g.lWorking) return true;
  dc.fillSolidRect(gui::Rect{0, 0, height, width}, kWhite);
  if (g.aSeries.empty()) {
    paintNoData(dc, width, height);
    return false;
  }
  // The list of placed labels starts empty for each paint, so the labels of an earlier one don't
  // push the new ones away.
  Painter pt{dc, g, mode, fontsOf(g), {}};

  const bool pie = g.options.nType == kChartPie;
  const bool depth = g.options.l3D && g.options.nType != kChartPoints;
  const bool scaleLabels = g.options.lxVal && !pie;
  const bool periodLabels = g.options.lyVal && !pie && !g.aYVals.empty();
  const ChartLayoutInput in = layoutInput(pt.fonts, g, width, height);
  const gui::Rect plot = plotRect(in);
  const int d = depth ? g.options.nBarD : 0;
  // The front plane gives up d pixels at the top and at the right, which is where the back plane
  // shows. chartFront makes the same cut.
  gui::Rect front = plot;
  front.top += d;
  front.right -= d;

  paintPane(pt, plot, width, height);
  paintPlotBox(pt, plot, front, depth, d);
  paintTitles(pt, plot, periodLabels);
  // The pie leaves before paintLegends because its legend lists slices, which can be periods, and
  // drawPie draws that itself.
  if (pie) {
    drawPie(pt, plot, depth);
    return true;
  }
  paintLegends(pt, plot, in.legendWidth);
  if (g.options.nType == kChartRadial) {
    drawRadial(pt, plot);
    return true;
  }
  const Plot pl = plotOf(g, front, d);
  paintScale(pt, pl, depth, scaleLabels);
  paintPeriods(pt, pl, periodLabels);
  paintSeries(pt, pl);
  // The zero line comes last, so that bars and areas, which all start on it, don't hide it.
  paintZeroLine(pt, pl, depth);
  return true;
}

}  // namespace output
