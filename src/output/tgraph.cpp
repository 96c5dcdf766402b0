// TGraph: the chart control over the chart painter.
#include "output/tgraph.h"


#include <algorithm>
#include <cmath>

#include "base/registry.h"
#include "frame/msgbox.h"
#include "gui/clipboard.h"
#include "gui/control_widgets.h"
#include "gui/device_context.h"
#include "gui/menu.h"
#include "os/error.h"
#include "os/file.h"
#include "os/private_folder.h"
#include "os/winpath.h"
#include "output/chart_geometry.h"
#include "output/metafile.h"
#include "output/page_file.h"
#include "output/printer.h"

namespace output {

namespace {
// The screen's resolution the chart is laid out for; a printed chart is scaled from it.
constexpr double kScreenDpi = 96.0;
}  // namespace

std::shared_ptr<TGraph> TGraph::New(int nRow, int nCol, controls::TWindow& oWnd, int nWidth, int nHeight, bool lPixel,
                                    bool l3D, bool lxGrid, bool lyGrid, bool lxVal, bool lyVal, bool lPopUp,
                                    bool lLegends, int nType) {
  auto g = std::make_shared<TGraph>();
  // Only the position is ever given in text cells; nWidth and nHeight are pixels either way. With
  // lPixel false, row 2 and column 3 become top 28 and left 24.
  const int top = lPixel ? nRow : nRow * 14, left = lPixel ? nCol : nCol * 8;
  g->data.options.l3D = l3D;
  g->data.options.lxGrid = lxGrid;
  g->data.options.lyGrid = lyGrid;
  g->data.options.lxVal = lxVal;
  g->data.options.lyVal = lyVal;
  g->data.options.lPopUp = lPopUp;
  g->data.options.lLegends = lLegends;
  g->data.options.nType = nType;
  auto* control = new gui::CustomControl(oWnd.widget(), gui::ControlKind::Custom, -1, 0);
  control->setGeometry(left, top, nWidth, nHeight);
  control->setBackground(gui::Brush::hollow());
  g->placeNew(oWnd, control);
  oWnd.AddControl(g);
  return g;
}

TGraph::~TGraph() {
  // The recorded page lives in this folder, so a path answered by Metafile is good only while the
  // chart exists. A folder that cannot be removed is passed over silently.
  if (!privateFolder_.empty()) (void)os::removeTree(privateFolder_);
}

// The series goes into the displayed lists and the full copies alike, so a later SelSerie or
// SelPeriod still finds it. Series and values are matched by position, so each push to one list
// needs its partner. Nothing is repainted here; the caller calls Refresh or Display when the
// series are in.
int TGraph::AddSerie(std::vector<double> aValues, std::string_view cName, gui::Color nColour, bool lShown) {
  ChartSeries s{std::string(cName), nColour, lShown};
  data.aSeries.push_back(s);
  data.aData.push_back(aValues);
  aSTemp.push_back(s);
  aDTemp.push_back(std::move(aValues));
  return static_cast<int>(data.aSeries.size());
}

// The period labels and their copy stay as they are, ready for new series over the same periods;
// SetYVals replaces them.
int TGraph::Reset() {
  data.aSeries.clear();
  data.aData.clear();
  aSTemp.clear();
  aDTemp.clear();
  return 0;
}

std::vector<std::string> TGraph::SetYVals(std::vector<std::string> aLabels) {
  // Moved out before the new labels are stored. These are the displayed labels, so after SelPeriod
  // the caller gets back just that one period's label.
  std::vector<std::string> previous = std::move(data.aYVals);
  data.aYVals = aLabels;
  aYTemp = std::move(aLabels);
  return previous;
}

void TGraph::SelSerie() {
  data.aSeries = aSTemp;
  data.aData = aDTemp;
  data.aYVals = aYTemp;
}

// It picks from the full copies, not from what is displayed, so SelSerie(2) can be followed
// directly by SelSerie(3). The labels come back whole, which also undoes an earlier SelPeriod. A
// number out of range changes nothing.
void TGraph::SelSerie(int n) {
  if (n < 1 || static_cast<size_t>(n) > aSTemp.size()) return;
  data.aSeries = {aSTemp[static_cast<size_t>(n - 1)]};
  data.aData = {aDTemp[static_cast<size_t>(n - 1)]};
  data.aYVals = aYTemp;
}

void TGraph::SelPeriod(int n) {
  if (aYTemp.empty() || n < 1) return;
  const size_t p = static_cast<size_t>(n - 1);
  data.aSeries = aSTemp;
  data.aData.clear();
  // Each series shrinks to a single value: with n = 2, {5, 7, 9} becomes {7}, and a series holding
  // only {5} becomes {0}. A period past the last label is not refused; it gets an empty label.
  for (const auto& values : aDTemp) data.aData.push_back({p < values.size() ? values[p] : 0});
  data.aYVals = {p < aYTemp.size() ? aYTemp[p] : std::string()};
}

int TGraph::Display() {
  Refresh();
  return 0;
}

void TGraph::Refresh(bool lErase) {
  // Print changes the chart's options for a while, so a repaint of the screen in the middle of it
  // would show them.
  if (lPrinting) return;
  TControl::Refresh(lErase);
}

bool TGraph::Paint(gui::DeviceContext& dc) { return Paint(dc, nWidth(), nHeight()); }

bool TGraph::Paint(gui::DeviceContext& dc, int width, int height, bool printing) {
  ChartPaintMode mode;
  mode.printing = printing;
  return paintChart(dc, data, width, height, mode);
}

QImage TGraph::image() const { return image(nWidth(), nHeight()); }

QImage TGraph::image(int width, int height) const {
  // At least one pixel each way, because Qt gives a null image for an empty size and nothing can
  // be painted on it. A new QImage holds undefined pixels, hence the white fill.
  QImage img(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The inner block ends the device context before the image is handed out. The chart is painted
    // from a copy, so this const method leaves the control's data alone whatever the painter does
    // with it.
    gui::DeviceContext dc(&img);
    ChartData copy = data;
    paintChart(dc, copy, width, height);
  }
  return img;
}

void TGraph::Print(TPrinter& oPrinter, int nTop, int nLeft, int nHeight, int nWidth) {
  gui::DeviceContext* dc = oPrinter.hDCOut();
  if (!dc || nWidth <= 0 || nHeight <= 0) return;
  lPrinting = true;
  // The chart is laid out at screen size and scaled onto the page, so its fonts keep their sizes
  // relative to the chart as they are on the screen.
  const double scale = std::max(1.0, oPrinter.nLogPixelX() / kScreenDpi);
  // On a 600 dpi printer the scale is 6.25, so a rectangle of 2500 x 1250 device pixels is laid
  // out as 400 x 200 and enlarged. Below 96 dpi the scale stays 1 and the layout uses the
  // rectangle's own pixels.
  const int width = static_cast<int>(nWidth / scale), height = static_cast<int>(nHeight / scale);
  // Printed without cBitmap, which is put back at the end.
  const std::string keepBitmap = data.options.cBitmap;
  data.options.cBitmap.clear();
  dc->save();
  QPainter& p = dc->painter();
  p.save();
  // The move comes before the scaling because nLeft and nTop are device pixels; the other way
  // round they would be multiplied by the scale.
  p.translate(nLeft, nTop);
  p.scale(scale, scale);
  Paint(*dc, width, height, true);
  p.restore();
  dc->restore();
  data.options.cBitmap = keepBitmap;
  lPrinting = false;
}

std::string TGraph::Metafile() {
  // The folder is made on the first call and kept, so later calls write to the same path again.
  if (privateFolder_.empty()) {
    if (auto folder = os::makePrivateFolder(printFolder(), "zsgrf")) privateFolder_ = *folder;
  }
  const std::string file = privateFolder_.empty() ? std::string() : os::joinPath(privateFolder_, "grafico.emf");
  const int width = std::max(1, nWidth()), height = std::max(1, nHeight());
  // Cleared first, so that after any failure below cMetaFile() answers "" and not the path of an
  // earlier recording.
  cMetaFile_.clear();
  if (file.empty()) {
    frame::MsgStop(base::Value("Error (" + std::to_string(os::lastError()) + ") creating enhanced metafile"),
                   base::Value(std::string("grafico.emf")));
    return {};
  }
  // A page of the chart's size at the screen's resolution.
  PrinterDevice reference;
  reference.pixels = reference.physical = gui::Size{width, height};
  reference.dpiX = reference.dpiY = static_cast<int>(kScreenDpi);
  std::unique_ptr<MetaFileDC> hDC = CREATEENHMETAFILE(reference, file, "Gráfico de Zarn");
  if (!hDC) return {};  // the routine said why
  // The missing border and the white pane belong to the recording alone; the copy keeps them off
  // the screen's chart.
  ChartData copy = data;
  copy.options.lPintaBorde = false;
  copy.options.nClrPane = gui::kWhite;
  paintChart(hDC->dc(), copy, width, height);
  MetaFile hMeta = CLOSEENHMETAFILE(std::move(hDC));
  if (!hMeta) return {};
  DELETEEMF(hMeta);
  cMetaFile_ = file;
  return file;
}

void TGraph::Imprimir() {
  SetFocus();
  std::unique_ptr<TPrinter> prn = TPrinter::New("prueba", true);
  // The page is opened before Print, which paints on the current page, and closed before the job
  // is ended.
  prn->StartPage();
  const int pageW = prn->nHorzRes(), pageH = prn->nVertRes();
  // Four centimetres in device pixels, worked out for each axis because the two resolutions may
  // differ: about 945 at 600 dpi.
  const double cm4x = 4.0 * prn->nLogPixelX() / 2.54, cm4y = 4.0 * prn->nLogPixelY() / 2.54;
  const double w = std::max(1, nWidth()), h = std::max(1, nHeight());
  // The longer side of the chart takes the page's matching side less 4 cm.
  const double scale = w >= h ? (pageW - cm4x) / w : (pageH - cm4y) / h;
  // A 400 x 200 chart on a page of 4800 x 6800 at 600 dpi gets a scale of about 9.64, so it prints
  // 3855 x 1927, with its left edge at 472 and its top at 2436.
  const int outW = static_cast<int>(w * scale), outH = static_cast<int>(h * scale);
  const bool keepBorder = data.options.lPintaBorde;
  data.options.lPintaBorde = false;
  Print(*prn, (pageH - outH) / 2, (pageW - outW) / 2, outH, outW);
  data.options.lPintaBorde = keepBorder;
  prn->EndPage();
  prn->End();
}

bool TGraph::Save2Bmp(std::string_view cFile) {
  const gui::Bitmap bitmap(image());
  std::string name(cFile);
  // The device-independent bitmap format whatever the extension says.
  if (!gui::saveBitmapFile(bitmap, name)) return false;
  return os::fileExists(name);
}

void TGraph::Copy2ClipBoard() {
  const bool english = data.options.nLanguage != 2;
  if (gui::setClipboardImage(gui::Bitmap(image()))) {
    frame::MsgInfo(base::Value(std::string(english ? "Graph image on clipboard." : "La imagen ha sido enviada al portapapeles.")),
                   base::Value(std::string(english ? "Info" : "Información")));
  } else {
    frame::MsgInfo(base::Value(std::string("No pudo enviarse la imagen al portapapeles.")),
                   base::Value(std::string("Información")));
  }
}

std::optional<gui::LResult> TGraph::HandleEvent(unsigned nMsg, gui::WParam nWParam, gui::LParam nLParam) {
  switch (nMsg) {
    case gui::WM_ERASEBKGND: return 1;
    case gui::WM_PAINT:
      // The device context arrives as a pointer in the first parameter. Without one nothing is
      // painted, yet the message still counts as handled. bPainted runs after the chart, so what
      // it draws lies on top.
      if (auto* dc = reinterpret_cast<gui::DeviceContext*>(nWParam)) {
        Paint(*dc);
        if (bPainted) bPainted(*dc);
      }
      return 0;
    case gui::WM_RBUTTONDOWN:
      if (data.options.lPopUp) {
        // PopMenu takes the row first, so y goes before x.
        PopMenu(gui::yOfLParam(nLParam), gui::xOfLParam(nLParam));
        return 0;
      }
      return TControl::HandleEvent(nMsg, nWParam, nLParam);
    default: return TControl::HandleEvent(nMsg, nWParam, nLParam);
  }
}

}  // namespace output
