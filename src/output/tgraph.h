// TGraph: the chart control. Series of numbers over periods drawn as bars, lines, points, areas, a pie
// or a radial chart (chart_painter.h), on the screen, into an image, or on a printed page.
//
// The control keeps full copies of its series, values and period labels (aSTemp, aDTemp, aYTemp) so
// that keeping one series or one period (SelSerie, SelPeriod) and going back loses nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/tcontrol.h"
#include "output/chart_painter.h"

class QImage;

namespace output {

class TPrinter;

class TGraph : public controls::TControl {
 public:
  std::string className() const override { return "TGRAPH"; }

  ChartData data;  // what the chart shows (the control's data members)
  std::vector<std::vector<double>> aDTemp;
  std::vector<ChartSeries> aSTemp;
  std::vector<std::string> aYTemp;
  bool lPrinting = false;  // painting on a printer (Refresh does nothing meanwhile)

  // New(row, col, oWnd, width, height, -, lDrag, lPixel, l3D, lxGrid, lyGrid, lxVal, lyVal, lPopUp,
  // lLegends, nType): position in pixels, or in text cells of 14 x 8 pixels when not lPixel.
  static std::shared_ptr<TGraph> New(int nRow, int nCol, controls::TWindow& oWnd, int nWidth = 100, int nHeight = 100,
                                     bool lPixel = true, bool l3D = true, bool lxGrid = true, bool lyGrid = true,
                                     bool lxVal = true, bool lyVal = true, bool lPopUp = false, bool lLegends = true,
                                     int nType = kChartBars);

  // AddSerie(aValues, cName, nColour, lShown) -> the number of series.
  int AddSerie(std::vector<double> aValues, std::string_view cName, gui::Color nColour, bool lShown = true);
  // Reset() -> 0: no series, values or copies.
  int Reset();
  // SetYVals(aLabels) -> the previous labels.
  std::vector<std::string> SetYVals(std::vector<std::string> aLabels);
  // SelSerie(): every series back from the full copies; SelSerie(n): only series n (from 1).
  void SelSerie();
  void SelSerie(int n);
  // SelPeriod(n): when there are labels, period n (from 1) of every series and its label.
  void SelPeriod(int n);
  int nMax() const { return data.nMax(); }
  int Display();
  void Refresh(bool lErase = true) override;

  // Paints the chart on a device context at the control's size (or the size given).
  bool Paint(gui::DeviceContext& dc);
  bool Paint(gui::DeviceContext& dc, int width, int height, bool printing = false);
  // The chart as an image of the control's size (or the size given).
  QImage image() const;
  QImage image(int width, int height) const;

  // Print(oPrinter, top, left, height, width): paints onto the printer's current page inside that
  // rectangle of device pixels, scaled as the printer's resolution is to the screen's.
  void Print(TPrinter& oPrinter, int nTop, int nLeft, int nHeight, int nWidth);
  // Metafile(): the chart as a recorded page file in a folder private to this chart (never a fixed
  // name in the current folder); answers its path, "" (with a message) when it cannot be written.
  std::string Metafile();
  const std::string& cMetaFile() const { return cMetaFile_; }
  // Imprimir(): prints the chart on a new print job ("prueba"), centred and scaled keeping its
  // proportions so that its longer side is the page's matching side less 4 cm.
  void Imprimir();
  // Save2Bmp(cFile) -> whether the file exists afterwards.
  bool Save2Bmp(std::string_view cFile = "TGraph.Bmp");
  // Copy2ClipBoard(): the chart as an image on the clipboard, then a message saying so.
  void Copy2ClipBoard();
  // PopMenu(row, col): the context menu (only when lPopUp).
  void PopMenu(int nRow, int nCol);
  // ShowSeries(): the dialog that orders, shows and hides the series.
  void ShowSeries();
  // EditValues(): the grid of the series' values, edited in place.
  void EditValues();
  // GetDataEdit(n) -> {name of series n, its values...} as texts for the grid.
  std::vector<base::Value> GetDataEdit(int n) const;
  // The series put in the order of `names` (matched exactly after trimming) with their shown flags;
  // names that match no series are left out, series that no name matches keep their place at the end.
  void applySeriesOrder(const std::vector<std::string>& names, const std::vector<bool>& shown);
  // One value of the grid: series n, period p (from 1) into the values and their full copy.
  void setValue(int n, int p, double value);

  std::optional<gui::LResult> HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) override;
  ~TGraph() override;

 private:
  std::string privateFolder_;
  std::string cMetaFile_;
};

// The chart control's routines by name.
void registerChartFunctions();

}  // namespace output
