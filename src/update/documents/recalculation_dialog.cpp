// The waiting dialog of the bulk recalculation (see recalculation_dialog.h).
#include "update/documents/recalculation_dialog.h"

#include <string>

#include "base/registry.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tfont.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "controls/pictures/tbitmap.h"
#include "frame/system_routines.h"
#include "gui/dialog_window.h"
#include "gui/system_metrics.h"
#include "os/process.h"

namespace update {

namespace {

RecalculationDialog* g_current = nullptr;

// The system colours of the meter: the pane, its text, the bar and the text over the bar.
constexpr int kPaneColour = 15;
constexpr int kTextColour = 16;
constexpr int kBarColour = 13;
constexpr int kBarTextColour = 14;

}  // namespace

RecalculationDialog::RecalculationDialog() {
  dialog_ = controls::TDialog::Resource("ESPERAR");
  controls::TDialog& dlg = *dialog_;
  // The dialog draws no caption; its title names it in the desktop's lists of windows.
  dlg.dialogWindow()->setTitle("Recalculando totales de documentos");
  dlg.SetFont(controls::TFont::New(frame::CFONTNAME(), frame::NFONTVSIZE(), frame::NFONTHSIZE()));
  // The bitmap is not among the program's resources: the control stays empty.
  (void)controls::TBitmap::ReDefine(600, "BMP_INFORMACION", {}, dlg);
  (void)controls::TSay::ReDefine(110, std::string("Recalculando totales"), dlg);
  (void)controls::TSay::ReDefine(130, std::string("de documentos"), dlg);
  meter_ = controls::TMeter::ReDefine(150, {}, 100, dlg);
  meter_->SetColor(gui::getSysColor(kTextColour), gui::getSysColor(kPaneColour));
  meter_->nClrBar = gui::getSysColor(kBarColour);
  meter_->nClrBText = gui::getSysColor(kBarTextColour);
  // Not opened yet: a window shown and hidden at once may still be mapped by the window manager
  // after the program hid it, and showing it again later then finds it mapped. It opens, centred,
  // the first time the run has something to show.
  g_current = this;
}

RecalculationDialog::~RecalculationDialog() {
  end();
  if (g_current == this) g_current = nullptr;
}

void RecalculationDialog::setText(std::string_view text) { meter_->SetText(text); }
void RecalculationDialog::setTotal(double total) { meter_->SetTotal(total); }
void RecalculationDialog::setValue(double value) { meter_->Set(value); }
void RecalculationDialog::show() {
  if (ended_) return;
  if (!opened_) {
    opened_ = true;
    (void)dialog_->Activate(true, true);
    return;
  }
  dialog_->Show();
}

void RecalculationDialog::end() {
  if (ended_) return;
  ended_ = true;
  (void)dialog_->End();
}

void RecalculationDialog::setAside() {
  if (ended_) return;
  dialog_->Hide();
  meter_->SetText("");
  meter_->SetTotal(100);
  meter_->Set(0);
  if (g_current == this) g_current = nullptr;
}

void RecalculationDialog::takeUp() {
  if (!ended_) g_current = this;
}

RecalculationDialog* currentRecalculationDialog() { return g_current; }

void RECALCULARDOCUMENTOSUPGRADE2011(std::string_view folder) {
  RecalculationDialog dialog;
  RECALCULARDOCUMENTOS(folder, dialog, true);
  dialog.end();
  os::runPendingEvents();
}

void registerRecalculationDialogFunctions() {
  base::registerFunction("RECALCULARDOCUMENTOSUPGRADE2011", base::Effects::WritesTables, [](base::Args a) {
    const std::string folder = !a.empty() && a[0].isText() ? a[0].text() : std::string();
    if (!folder.empty()) RECALCULARDOCUMENTOSUPGRADE2011(folder);
    return base::Value();
  });
}

}  // namespace update
