// What a chart shows (the data of the chart control) and the painter that draws it through a device
// context: on the screen, into a memory bitmap, or on a printed page.
//
// The painter draws in the control's pixels, {0, 0} to {width, height}. A printed chart is the same
// drawing under the painter's transform (Print in tgraph.h), so the screen and the page agree.
#pragma once

#include <string>
#include <vector>

#include "gui/color.h"
#include "gui/font.h"
#include "gui/geometry.h"

namespace gui {
class DeviceContext;
}

namespace output {

// Chart kinds (nType).
enum ChartKind : int {
  kChartBars = 1,
  kChartLines = 2,
  kChartPoints = 3,
  kChartPie = 4,
  kChartBarsPoints = 5,
  kChartAreas = 6,
  kChartFrame = 7,
  kChartFrame2 = 8,
  kChartRadial = 9,
};

struct ChartSeries {
  std::string name;
  gui::Color colour = 0;
  bool shown = true;
};

// The nine fonts of a chart: title, scale labels, period labels, legends, subtitle, value-axis title
// (turned upwards), period-axis title, value labels, and one more.
std::vector<gui::LogFont> defaultChartFonts();

// How a chart is drawn: the chart control's settings, with their defaults. The control's routines,
// menus and dialogs set them; the painter only reads them.
struct ChartOptions {
  std::vector<gui::LogFont> aFont = defaultChartFonts();  // nine fonts
  std::string cPicture = "999,999.99";
  std::string cTitle;
  std::string cSubTit;
  std::string cTitX;                       // value-axis title (written upwards at the left)
  std::string cTitY;                       // period-axis title (below the chart)
  std::string cBitmap;                     // background image file
  bool l3D = true;
  bool lDotted = true;
  bool lLegends = true;
  bool lTitle = true;
  bool lxGrid = true, lyGrid = true;
  bool lxVal = true, lyVal = true;
  bool lBorders = false;
  bool lPopUp = false;
  bool lSelBack = true, lSelView = true;
  bool lViewVal = false;
  bool lcTitle = true;
  bool lBordLeg = true;
  bool lPintaBorde = true;
  bool aSTitle[4] = {true, true, true, true};  // shadow copy of title, subtitle, value-axis, period-axis
  int nBarD = 15;
  double nBarSep = 1;
  int nType = kChartBars;
  gui::Color nClrBLeg = gui::kWhite;
  gui::Color nClrBack = gui::kWhite;
  gui::Color nClrGrid = gui::kGrey;
  gui::Color nClrL = 0, nClrST = 0, nClrT = 0, nClrV = 0, nClrX = 0, nClrXT = 0, nClrY = 0, nClrYT = 0;
  gui::Color nClrPane = 15724527;
  gui::Color nClrText = 0;
  int nLanguage = 2;
  double nMaxVal = 0, nMinVal = 0;
  int nPenWidth = 1;
  double nPieSt = 0;
  int nPieX = 1;
  int nPoint = 3;
  int nValues = 1;
  int nXRanges = 4;
};

// What a chart shows: its series over periods, and how it is drawn.
struct ChartData {
  std::vector<std::vector<double>> aData;  // one array per series, one number per period
  std::vector<ChartSeries> aSeries;
  std::vector<std::string> aYVals;         // period labels
  ChartOptions options;
  bool lWorking = false;                   // the series are being changed: nothing is painted

  // nMax(): the largest number of values of any series.
  int nMax() const;
};

// The text shown when there is nothing to chart, and how.
inline constexpr const char* kNoChartData = "No hay datos para representar";

// How a paint is made.
struct ChartPaintMode {
  bool printing = false;  // on a printer: no sunken border, no background image, no plot fill
};

// The plot rectangle of a chart of that size (frame, scale and titles around it), and the front plane
// where values are drawn: the plot less the depth box behind it (the same as the plot when flat).
gui::Rect chartPlot(const ChartData& data, int width, int height);
gui::Rect chartFront(const ChartData& data, int width, int height);

// Paints the chart over {0, 0, height, width} of dc. Nothing is drawn while data.lWorking. Answers
// false when it showed the "no data" text instead of a chart (no series, or a pie with nothing to
// share out).
bool paintChart(gui::DeviceContext& dc, const ChartData& data, int width, int height, const ChartPaintMode& mode = {});

}  // namespace output
