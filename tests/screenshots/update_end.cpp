// The 2011 update's progress dialog as the run leaves it when it ends, with "Actualización
// Completada" about to be said: every company converted, both meters at their end, whatever share of
// the reckoned steps the last company took.
#include <stdlib.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "gui/modal.h"
#include "update/conversion/progress.h"
#include "update/conversion/run_state.h"
#include "update/run/company_workers.h"
#include "update/run/progress_dialog.h"

#include "shots.h"

ZS_SCREENSHOTS(upgradeEnd) {
  dbf::startEngine();
  char folderTemplate[] = "/tmp/shots-fin-XXXXXX";
  const char* folder = mkdtemp(folderTemplate);
  if (folder == nullptr) return;
  const std::string path = std::string(folder) + "/empresa.dbf";
  const std::vector<dbf::FieldSpec> fields = {{"CODEMP", 'C', 2, 0}, {"CNOMBRE", 'C', 40, 0}};
  dbf::UseOptions options;
  options.alias = "Empresa";
  if (dbf::createTable(path, std::span<const dbf::FieldSpec>(fields)) && dbf::useTable(path, options)) {
    dbf::WorkArea* area = dbf::currentArea();
    const char* names[] = {"EMPRESA DE DEMOSTRACIÓN, S.L.", "COMERCIAL ANDALUZA, S.A.", "TALLERES PÉREZ"};
    bool filled = true;
    for (int i = 0; i < 3 && filled; ++i)
      filled = area->append() && area->fieldPut(1, base::Value("0" + std::to_string(i + 1))) &&
               area->fieldPut(2, base::Value(names[i]));
    (void)area->commit();
    if (filled) {
      gui::ScopedModalHandler h([](gui::ModalRun& run) { run.close(); });
      update::setCompanyWorkers(update::kNoCompanyWorkers);
      (void)update::runProgressDialog(
          update::ProgressTexts{"Proceso de actualización 2011", "C:\\OLVARIN\\EXE", true, "C:\\OLVARIN2011\\EXE"},
          [](update::ProgressDialog& dialog) {
            // Each company's steps reckoned at 100 and 81 of them counted, as a company with fewer
            // tables than reckoned counts them.
            update::forEachCompanyAside(
                [](update::CompanyTurn&) {
                  update::stepsProgress().setTotal(100);
                  update::stepsProgress().setValue(81);
                  return true;
                },
                update::companyWorkers());
            if (QWidget* window = dialog.oDlg->widget()) (void)shots::saveWindow(*window, "dlgins-completed");
            dialog.oDlg->End();
          });
      update::setCompanyWorkers(0);
    }
  }
  update::runSetUp().currentCompany = " ";
  dbf::resetWorkAreas();
  std::filesystem::remove_all(folder);
}
