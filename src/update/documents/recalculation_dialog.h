// The waiting dialog "ESPERAR" of the bulk recalculation of document totals, and the update's entry
// to that recalculation.
//
// The dialog shows a picture, "Recalculando totales" / "de documentos" and a meter: the bulk run sets
// the meter's text to the document table it walks and moves it on after each document. It opens
// centred and not modal, so the work runs while it is on the screen; it stays hidden while the bulk
// run finds nothing to show (a pending-only run over calculated documents).
#pragma once

#include <memory>
#include <string_view>

#include "update/documents/totals.h"

namespace controls {
class TDialog;
class TMeter;
class TSay;
class TBitmap;
}  // namespace controls

namespace update {

class RecalculationDialog : public RecalculationMeter {
 public:
  // Builds the dialog from its resource with the framework's dialog font; it opens, centred and not
  // modal, the first time the run shows it, and is never on the screen before.
  RecalculationDialog();
  ~RecalculationDialog() override;

  void setText(std::string_view text) override;
  void setTotal(double total) override;
  void setValue(double value) override;
  void show() override;

  // Ends the dialog (the destructor does it when nobody did).
  void end();

  // Hides the dialog and puts its meter back as built, no longer the current one: a later run shows on
  // it as on a new dialog once takeUp() makes it current again (the program's mirror of its workers'
  // runs keeps one for them all rather than building one per company).
  void setAside();
  void takeUp();

  controls::TDialog& dialog() const { return *dialog_; }
  controls::TMeter& meter() const { return *meter_; }

 private:
  std::shared_ptr<controls::TDialog> dialog_;
  std::shared_ptr<controls::TMeter> meter_;
  bool ended_ = false;
  bool opened_ = false;  // activated once, by the first show()
};

// RECALCULARDOCUMENTOSUPGRADE2011: the bulk recalculation of the company folder (with its final
// "\") under the dialog "ESPERAR", every document updated; the dialog is ended afterwards and window
// messages run.
void RECALCULARDOCUMENTOSUPGRADE2011(std::string_view folder);

// Registers RECALCULARDOCUMENTOSUPGRADE2011 by name (the company folder its only argument).
void registerRecalculationDialogFunctions();

// The dialog of the run under way, for whoever wants to look at it (none between runs).
RecalculationDialog* currentRecalculationDialog();

}  // namespace update
