// The progress dialog DLGINS.
#include "update/run/progress_dialog.h"

#include "base/registry.h"
#include "base/text.h"
#include "controls/browse/browse_bitmaps.h"
#include "controls/browse/table_source.h"
#include "controls/choices/tbutton.h"
#include "controls/kit/product_colour.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/pictures/tbitmap.h"
#include "dbf/workarea.h"
#include "frame/startup.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/system_metrics.h"
#include "gui/window_icon.h"
#include "gui/window_tree.h"
#include "os/file.h"
#include "update/conversion/run_state.h"
#include "update/run/pictures.h"

namespace update {
namespace {

using base::Value;
using controls::TFont;

constexpr gui::Color kTitleColour = gui::rgb(0, 132, 105);
constexpr gui::Color kLabelColour = gui::rgb(126, 139, 122);
using gui::kWhite;
// The user's browse settings as a new user has them (grid-line style 5, plain browses); the update
// runs before any user has logged in.
constexpr int kLineStyle = 5;
constexpr int kBrowseBackground = 5;  // window colour: coloured browses off

ProgressDialog* g_current = nullptr;

// The companies meter of the dialog: each new value also redraws the browse, whose marks follow the
// run's current company.
class CompaniesProgress : public MeterProgress {
 public:
  CompaniesProgress(std::shared_ptr<controls::TMeter> meter, std::shared_ptr<controls::TWBrowse> browse)
      : MeterProgress(std::move(meter)), browse_(std::move(browse)) {}
  void setValue(double value) override {
    if (browse_) browse_->Refresh();
    MeterProgress::setValue(value);
  }

 private:
  std::shared_ptr<controls::TWBrowse> browse_;
};

// The first column of the browse: converted companies carry the "done" bitmap, the others the
// "pending" one, as pictures of the browse's bitmap registry.
Value companyMark(base::Args args) {
  const std::string code = args.empty() ? std::string() : args[0].textOr("");
  return controls::descriptorValue(controls::XLOADBITMAP(code > runState().currentCompany ? kPendingMark : kConvertedMark));
}

void styleMeter(controls::TMeter& meter, const std::shared_ptr<TFont>& font) {
  meter.SetColor(gui::rgb(128, 128, 128), gui::rgb(192, 192, 192));
  meter.nClrBar = gui::rgb(0, 0, 255);
  meter.nClrBText = gui::rgb(255, 255, 0);
  meter.SetFont(font);
}

// The program's two marks, drawn by us (update/run/pictures.h), registered once under their resource
// names unless the program brings its own.
void registerMarks() {
  if (!gui::findResourceBitmap(kConvertedMark)) gui::registerResourceBitmap(kConvertedMark, convertedMark());
  if (!gui::findResourceBitmap(kPendingMark)) gui::registerResourceBitmap(kPendingMark, pendingMark());
}

}  // namespace

std::string progressTitle(std::string_view destination) {
  static constexpr const char* kVersionTables[] = {"VersionP.Dbf", "VerTpvP.Dbf", "VersionE.Dbf",
                                                   "VerTpvE.Dbf",  "VersionB.Dbf", "Version.Dbf"};
  const std::string folder = std::string(destination) + "\\DBF\\";
  for (const char* name : kVersionTables) {
    if (!os::fileExists(folder + name)) continue;
    std::string version;
    dbf::OpenOptions options;
    options.readOnly = true;
    options.foreignIndex = true;
    if (std::unique_ptr<dbf::Table> table = dbf::Table::open(folder + name, options)) {
      const int field = table->fieldIndex("VERSION");
      if (field >= 0 && table->recordCount() > 0 && table->go(1)) {
        Value value;
        table->fieldValue(field, value);
        version = base::allTrim(value.textOr(""));
      }
    }
    return "Proceso de actualización " + version;
  }
  return "Proceso de actualización 2011";
}

void MeterProgress::setText(std::string_view text) {
  if (meter_) meter_->SetText(text);
}
void MeterProgress::setTotal(double total) {
  if (meter_) meter_->SetTotal(total);
}
void MeterProgress::setValue(double value) {
  if (meter_) meter_->Set(value);
}
void MeterProgress::complete() {
  if (meter_) meter_->Set(meter_->nTotal);
}

void setCurrentCompany(std::string_view code) {
  runSetUp().currentCompany = std::string(code);
  if (g_current != nullptr && g_current->oBrw) g_current->oBrw->Refresh();
}

ProgressDialog* progressDialog() { return g_current; }

int runProgressDialog(const std::function<void(ProgressDialog&)>& start) {
  const RunState& run = runState();
  return runProgressDialog({progressTitle(run.destinationFolder), run.originTyped, true, run.destinationTyped}, start);
}

int runProgressDialog(const ProgressTexts& texts, const std::function<void(ProgressDialog&)>& start) {
  base::registerFunction("UPD_MARCAEMPRESA", base::Effects::None, companyMark);
  registerMarks();
  registerPictures();

  auto oFont = TFont::New("Arial", 5, -14, false, true);
  auto oFontTitle = TFont::New("Arial", 0, -20, false, true);
  auto oFontProduct = TFont::New("Arial", 0, -28);
  auto oFontLabel = TFont::New("Arial", 0, -12, false, true);
  auto oFontValue = TFont::New("Arial", 0, -12);
  auto oFontMeter = TFont::New("Arial", 5, -14);

  ProgressDialog dialog;
  dialog.oDlg = controls::TDialog::Resource("DLGINS");
  controls::TDialog& oDlg = *dialog.oDlg;
  // The dialog is laid out for its picture: it is not widened.
  oDlg.lResize16 = false;
  if (auto* picture = dynamic_cast<gui::BitmapWidget*>(oDlg.dialogWindow()->control(kBackgroundPictureId))) {
    picture->setStretch(true);
    gui::sendToBack(*picture->widget());
  }
  if (auto icon = gui::findResourceBitmap(kWindowIcon); icon && oDlg.widget()) gui::setWindowIcon(*oDlg.widget(), *icon);
  oDlg.SetColor(0, kWhite);
  oDlg.SetFont(oFont);
  // The dialog draws no caption; its title names it in the desktop's lists of windows.
  oDlg.dialogWindow()->setTitle(texts.title);

  auto title = controls::TSay::ReDefine(200, texts.title, oDlg, {}, kTitleColour, kWhite);
  title->SetFont(oFontTitle);
  auto product = controls::TSay::ReDefine(210, std::string("Olvarin"), oDlg, {}, controls::NCLRTEXTPRODUCT("FE"), kWhite);
  product->SetFont(oFontProduct);
  std::shared_ptr<controls::TSay> originLabel;
  for (int id : {112, 111}) {
    auto label = controls::TSay::ReDefine(id, oDlg);
    label->SetColor(kLabelColour, kWhite);
    label->SetFont(oFontLabel);
    if (id == 112) originLabel = label;
  }
  auto origin = controls::TSay::ReDefine(101, texts.origin, oDlg, {}, 0, kWhite);
  origin->SetFont(oFontValue);
  auto destination = controls::TSay::ReDefine(100, texts.destination, oDlg, {}, 0, kWhite);
  destination->SetFont(oFontValue);

  dbf::WorkArea* empresa = dbf::areaOf("Empresa");
  const int empresaArea = empresa != nullptr ? empresa->number() : 0;
  auto source = std::make_shared<controls::TableSource>(
      empresaArea, std::vector<std::string>{"UPD_MARCAEMPRESA(CodEmp)", "CodEmp", "cNombre"});
  dialog.oBrw = controls::TWBrowse::ReDefine(110, source, {"#", "Cod.", "Nombre"}, {16, 30, 185}, oDlg);
  dialog.oBrw->nLineStyle = kLineStyle;
  // The run disables the list while it converts; its companies stay readable in the dialog's black
  // bold all the same, in the gradient look as in the classic one.
  dialog.oBrw->lGreyWhenDisabled = false;
  dialog.oBrw->SetColor(0, gui::getSysColor(kBrowseBackground));
  dialog.oBrw->SetFont(oFont);

  (void)controls::TSay::ReDefine(150, oDlg);
  dialog.oMeterCompanies = controls::TMeter::ReDefine(120, {}, 100, oDlg);
  dialog.oMeterSteps = controls::TMeter::ReDefine(130, {}, 100, oDlg);
  styleMeter(*dialog.oMeterCompanies, oFontMeter);
  styleMeter(*dialog.oMeterSteps, oFontMeter);

  std::vector<std::shared_ptr<controls::TButton>> buttons;
  for (int id : {500, 501, 502, 503, 510}) buttons.push_back(controls::TButton::ReDefine(id, {}, oDlg));

  oDlg.bInit = [&] {
    for (auto& button : buttons) button->Hide();
    if (!texts.showOrigin) {
      originLabel->Hide();
      origin->Hide();
    }
    dialog.oMeterCompanies->SetText(kCompaniesMeterText);
    dialog.oMeterCompanies->SetTotal(empresa != nullptr ? empresa->lastRec() : 0);
    dialog.oMeterCompanies->Set(0);
    dialog.oMeterSteps->SetText(companyStepText());
    dialog.oMeterSteps->SetTotal(100);
    dialog.oMeterSteps->Set(0);
  };
  oDlg.bStart = [&] { start(dialog); };
  oDlg.modalInfo.kind = gui::ModalKind::Progress;

  CompaniesProgress companies(dialog.oMeterCompanies, dialog.oBrw);
  MeterProgress steps(dialog.oMeterSteps);
  const RunMeters meters(companies, steps);
  g_current = &dialog;
  const int result = oDlg.Activate(true);
  g_current = nullptr;
  return result;
}

}  // namespace update
