// The progress dialog of a report run (contract in run_progress.h).
#include "reports/print/run_progress.h"

#include <algorithm>

#include "controls/choices/tbutton.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/tsay.h"
#include "controls/labels/tmeter.h"
#include "controls/pictures/tbitmap.h"
#include "gui/application.h"
#include "reports/print/report_engine.h"
#include "reports/print/run_progress_pictures.h"

namespace reports {

std::string engineButtonText(DeviceKind kind) {
  return kind == DeviceKind::Screen || kind == DeviceKind::Html ? "&Previsualizar" : "&Cancelar";
}

TRunProgress::TRunProgress() {
  registerRunProgressPictures();
  dialog_ = controls::TDialog::Resource(kRunProgressDialog, nullptr, "Espere por favor...");
  controls::TDialog& dlg = *dialog_;
  (void)controls::TBitmap::ReDefine(600, kInformationBitmap, {}, dlg);
  for (int i = 0; i < 5; ++i) marks_[i] = controls::TBitmap::ReDefine(kProgressStepMark + i, {}, {}, dlg).get();
  page_ = controls::TSay::ReDefine(kProgressPage, controls::TextSource(std::function<base::Value()>([this] { return base::Value(pageValue_); })), dlg).get();
  meter_ = controls::TMeter::ReDefine(kProgressMeter, controls::SetGet(meterValue_), 100, dlg).get();
  button_ = controls::TButton::ReDefine(kProgressButton, [this] { cancelled_ = true; }, dlg).get();
  // Closing the dialog asks the run to stop, as the button does; the dialog itself stays until the
  // run ends it.
  dialog_->bValid = [this] {
    if (dialog_ == nullptr || !ending_) {
      cancelled_ = true;
      if (button_ && button_->bAction && attached_) button_->bAction();
      return false;
    }
    return true;
  };
  (void)dialog_->Activate(true, true);
  gui::runPendingEvents();
}

TRunProgress::~TRunProgress() { end(); }

void TRunProgress::markDone(RunStepKind step) {
  const int i = static_cast<int>(step);
  if (i < 0 || i >= 5 || done_[i]) return;
  done_[i] = true;
  if (marks_[i]) (void)marks_[i]->LoadBitmap(kStepDoneBitmap);
  gui::runPendingEvents();
}

bool TRunProgress::step(std::size_t nDone, std::size_t nTotal) {
  // The meter and the messages every 64 records and at the last one: a large table is read at the
  // speed of its records, not of the window system, and a press is seen within 64 records.
  if (nDone % 64 == 1 || nDone >= nTotal) {
    if (meter_) {
      meter_->SetTotal(static_cast<double>(std::max<std::size_t>(nTotal, 1)));
      meter_->Set(static_cast<double>(nDone));
    }
    gui::runPendingEvents();
  }
  return !cancelled_;
}

void TRunProgress::attach(TQZReport& oEngine, DeviceKind kind) {
  markDone(RunStepKind::Print);
  attached_ = true;
  if (meter_) meter_->Hide();
  if (button_) {
    button_->SetText(engineButtonText(kind));
    TQZReport* engine = &oEngine;
    button_->bAction = [this, engine] {
      cancelled_ = true;
      engine->Break();
    };
  }
  oEngine.hooks.oPagina = [this](int nPage) {
    pageValue_ = std::to_string(nPage);
    if (page_) page_->Refresh();
    gui::runPendingEvents();
  };
}

void TRunProgress::detach() {
  attached_ = false;
  if (button_) button_->bAction = [this] { cancelled_ = true; };
}

void TRunProgress::end() {
  if (!dialog_) return;
  ending_ = true;
  (void)dialog_->End(gui::IDOK);
  dialog_.reset();
  button_ = nullptr;
  meter_ = nullptr;
  page_ = nullptr;
  for (controls::TBitmap*& m : marks_) m = nullptr;
}

std::string TRunProgress::pageText() const { return pageValue_; }

}  // namespace reports
