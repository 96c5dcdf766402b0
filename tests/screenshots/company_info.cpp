// Pictures of the online company-information dialogs: the log-in, the progress, the confirmation of
// a paid request, the lost session, the error and the risk traffic light of each level.
#include <string>

#include "controls/kit/tdialog.h"
#include "services/company_info.h"
#include "services/company_info_dialogs.h"

#include "shots.h"

using shots::saveAs;

namespace {
// Ends a dialog by pressing the control with the given id, so that the call that opened it can
// return.
void closeWith(gui::ModalRun& run, int id) { run.press(id); }
}  // namespace

ZS_SCREENSHOTS(companyInfo) {
  {
    gui::ScopedModalHandler h(saveAs("company_info_login", [](gui::ModalRun& run) {
      run.typeText(101, "cliente");
      run.typeText(102, "secreto");
      closeWith(run, 401);
    }));
    // These are the texts the dialog starts with; the handler types over them, the name in control
    // 101 and the password in 102.
    std::string name = "<Usuario>";
    std::string password = "<Clave>";
    (void)services::companyInfoLoginDialog(name, password);
  }
  {
    // The progress dialog needs no modal handler: it stays open while this code steps it four
    // times, is saved directly and is then ended.
    services::CompanyInfoProgress progress("Obteniendo información, espere...");
    for (int i = 0; i < 4; ++i) progress.step();
    // Either the dialog or its widget may be missing, and then no picture is taken.
    if (progress.dialog() && progress.dialog()->widget())
      shots::saveWindow(*progress.dialog()->widget(), "company_info_progress");
    progress.end();
  }
  {
    gui::ScopedModalHandler h(saveAs("company_info_cost", [](gui::ModalRun& run) { closeWith(run, 401); }));
    services::CostConfirmation cost;
    cost.nKind = 1;
    cost.cLoginName = "cliente";
    // The sample amounts agree with each other: 120,00 less the cost of 3,50 leaves 116,50.
    cost.cAmount1 = "120,00";
    cost.cAmount1Label = "Saldo";
    cost.cAmount2 = "116,50";
    cost.cAmount2Label = "Saldo final";
    cost.cCost = "3,50";
    cost.cChargingMode = services::chargingModeText("2");
    (void)services::companyInfoCostDialog(cost);
  }
  {
    // This dialog is answered with 400, where the others use 401.
    gui::ScopedModalHandler h(saveAs("company_info_session_lost", [](gui::ModalRun& run) { closeWith(run, 400); }));
    services::companyInfoSessionExpiredDialog();
  }
  {
    gui::ScopedModalHandler h(saveAs("company_info_error_retry", [](gui::ModalRun& run) { closeWith(run, 401); }));
    (void)services::companyInfoErrorDialog("Información no disponible.", "", "", true);
  }
  {
    gui::ScopedModalHandler h(saveAs("company_info_error", [](gui::ModalRun& run) { closeWith(run, 401); }));
    (void)services::companyInfoErrorDialog("Acceso denegado.", "No se ha podido realizar la conexión.", "", false);
  }
  // The level goes into the file name as well, giving company_info_risk_0 to company_info_risk_3.
  for (const char* level : {"0", "1", "2", "3"}) {
    gui::ScopedModalHandler h(
        saveAs(std::string("company_info_risk_") + level, [](gui::ModalRun& run) { closeWith(run, 401); }));
    services::companyInfoRiskDialog(services::riskLevelView(level), {});
  }
}
