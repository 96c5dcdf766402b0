// The chart module's printing routines.
#include "output/chart_print.h"

#include <algorithm>
#include <cmath>

#include "base/registry.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "output/chart_window.h"
#include "output/printer.h"
#include "output/tgraph.h"

namespace output {

namespace {
// Converts between pixels and centimetres, asks where on the page a chart goes, and prints a chart
// scaled to the paper. TGPRINT2 takes the paper's width from the default printer's form, or from
// the job's own page when there is none, works out the chart's size in centimetres from its screen
// pixels, and turns the result back into printer pixels for TGraph::Print. GETPRTCOORS edits a
// record of coordinates in a dialog and writes the page file once the dialog is accepted.
constexpr double kCmPerInch = 2.54;
constexpr int kScreenDpi = 96;

// The paper's width in centimetres of the default printer's form, as the printer hook names it;
// nullopt when there is no hook or no such form.
std::optional<double> defaultFormWidth() {
  const std::optional<base::Value> printer = base::tryCallFunction("LGETPRNDEFEFCTO", {});
  if (!printer) return std::nullopt;
  std::string name;
  // The hook may answer a list, whose first item is then the printer's name, or the name itself.
  if (printer->isArray() && !printer->array()->empty()) name = (*printer->array())[0].textOr("");
  else name = printer->textOr("");
  if (name.empty()) return std::nullopt;
  const std::string form = GETFORM(name);
  if (form.empty()) return std::nullopt;
  const auto [width, height] = GETSIZEFORM(name, form);
  (void)height;
  if (width <= 0) return std::nullopt;
  // A form 210000 wide gives 21 cm.
  return width / 10000.0;  // thousandths of a millimetre
}

}  // namespace

double NWPIX2CM(double pixels, int dpi) { return dpi > 0 ? pixels * kCmPerInch / dpi : 0; }
double NHPIX2CM(double pixels, int dpi) { return dpi > 0 ? pixels * kCmPerInch / dpi : 0; }
// Rounds to the nearest pixel: 2.5 cm at 600 per inch is 590.55, so 591.
int NWCM2PIX(double cm, int dpi) { return static_cast<int>(std::lround(cm * dpi / kCmPerInch)); }
int NHCM2PIX(double cm, int dpi) { return static_cast<int>(std::lround(cm * dpi / kCmPerInch)); }

std::string TGPRINT(TGraph& g) { return g.Metafile(); }

std::optional<ChartPrintCoords> GETPRTCOORS(TGraph& g) {
  ChartPrintCoords c;
  auto dlg = controls::TDialog::New(0, 0, 230, 300, "Imprimir", {}, nullptr, true);
  dlg->lResize16 = false;
  // Each row ties a caption to the address of a member of c, so the edits work on the record
  // itself.
  struct Field {
    const char* caption;
    double* value;
  } fields[] = {{"Superior", &c.nTop}, {"Izquierda", &c.nLeft}, {"Alto", &c.nHeight}, {"Largo", &c.nWidth}};
  int y = 12;
  std::vector<std::shared_ptr<controls::TGet>> gets;
  for (const Field& f : fields) {
    controls::TSay::New(y + 2, 12, controls::TextSource(f.caption), *dlg, {}, {}, false, false, false, true,
                        gui::kNoColor, gui::kNoColor, 80, 16);
    gets.push_back(controls::TGet::New(y, 96, controls::SetGet(*f.value), *dlg, 60, 20, "99.99", {}, true));
    y += 26;
  }
  controls::TRadMenu::New(12, 180, {"&Grafica", "&Imagen"}, controls::SetGet(c.nChoice), *dlg, 100, 18, {}, true);
  // Only the accept button sets this, so closing the dialog in another way counts as cancelling.
  bool accepted = false;
  controls::TButton::New(y + 16, 40, "&Acepta", *dlg,
                         [&accepted, raw = dlg.get()] {
                           accepted = true;
                           raw->End(gui::IDOK);
                         },
                         90, 24, {}, true, true);
  controls::TButton::New(y + 16, 150, "&Cancela", *dlg, [raw = dlg.get()] { raw->End(gui::IDCANCEL); }, 90, 24, {},
                         false, true, true);
  dlg->modalInfo.defaultButton = 2;
  dlg->Activate(true);
  if (!accepted) return std::nullopt;
  for (auto& get : gets) get->Assign();
  (void)TGPRINT(g);
  return c;
}

bool TGPRINT2(TGraph& g, double top, double left) {
  std::unique_ptr<TPrinter> prn = TPrinter::New("TGraph print", false, true);
  if (!prn) return false;
  prn->StartPage();
  const int dpiX = prn->nLogPixelX(), dpiY = prn->nLogPixelY();
  const double paper = defaultFormWidth().value_or(NWPIX2CM(prn->nHorzRes(), dpiX));
  // At least one pixel, so that the division by chartW below cannot be by zero.
  const double chartW = NWPIX2CM(std::max(1, g.nWidth()), kScreenDpi);
  const double chartH = NHPIX2CM(std::max(1, g.nHeight()), kScreenDpi);
  const double widthCm = std::max(1.0, paper - 2.0);
  // An 800 by 400 chart on 21 cm paper becomes 19 cm wide and 9.5 cm high.
  const double heightCm = chartH * widthCm / chartW;
  // Vertical measures use dpiY and horizontal ones dpiX, which keeps the proportions when the two
  // differ.
  g.Print(*prn, NHCM2PIX(top, dpiY), NWCM2PIX(left, dpiX), NHCM2PIX(heightCm, dpiY), NWCM2PIX(widthCm, dpiX));
  prn->EndPage();
  prn->Preview();  // the preview shows the recorded page, then the job ends
  return true;
}

}  // namespace output
