// DLGINS: the progress dialog of the data updates. It shows the origin and the destination, the
// companies of the destination's Empresa with a mark on those converted, a meter of companies and a
// meter of the steps of the current company. Its start callback (at the first display) runs the
// conversion, which closes the dialog when it is done. While it runs, its two meters are the run's
// (update/conversion/progress.h): the conversion reports to them without knowing the dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/browse/twbrowse.h"
#include "controls/kit/tdialog.h"
#include "controls/labels/tmeter.h"
#include "update/conversion/progress.h"
#include "update/run/company_run.h"

namespace update {

// A meter of a dialog as a progress display.
class MeterProgress : public Progress {
 public:
  explicit MeterProgress(std::shared_ptr<controls::TMeter> meter) : meter_(std::move(meter)) {}
  void setText(std::string_view text) override;
  void setTotal(double total) override;
  void setValue(double value) override;
  void complete() override;

 private:
  std::shared_ptr<controls::TMeter> meter_;
};

inline constexpr const char* kCompaniesMeterText = "ACTUALIZANDO EMPRESAS";

struct ProgressDialog {
  std::shared_ptr<controls::TDialog> oDlg;
  std::shared_ptr<controls::TWBrowse> oBrw;          // 110: the companies
  std::shared_ptr<controls::TMeter> oMeterCompanies;  // 120
  std::shared_ptr<controls::TMeter> oMeterSteps;      // 130
};

// "Proceso de actualización " + the trimmed VERSION of the destination's version table (the first of
// VersionP, VerTpvP, VersionE, VerTpvE, VersionB, Version that exists in its DBF folder; empty when it
// cannot be read); "Proceso de actualización 2011" when none exists.
std::string progressTitle(std::string_view destination);

// What the dialog shows above the companies.
struct ProgressTexts {
  std::string title;
  std::string origin;          // the origin as given
  bool showOrigin = true;      // upgrade2012 has no origin: its two labels are hidden
  std::string destination;     // the destination as given
};

// Builds DLGINS over the open Empresa (order 1), shows it modally and, at its first display, calls
// start with it. Answers the dialog's result. While it runs, progressDialog() answers it (the
// program's main window for the hooks) and its meters are the run's.
int runProgressDialog(const ProgressTexts& texts, const std::function<void(ProgressDialog&)>& start);
// The same with the texts of the 2011 update's run (its title, origin and destination).
int runProgressDialog(const std::function<void(ProgressDialog&)>& start);
ProgressDialog* progressDialog();

// Marks every company up to `code` as converted in the browse: the browse's first column compares
// each CodEmp with the run's current company code.
void setCurrentCompany(std::string_view code);

}  // namespace update
