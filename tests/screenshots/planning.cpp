// Pictures of the planning calendar over generated tables: the plans window with three plans, and
// the plan dialog with a year filled, one holiday painted and a rectangle of days painted, the
// search dialog and the notice shown while a plan's grid is built.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/registry.h"
#include "controls/browse/twbrowse.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "gui/messages.h"
#include "services/planning.h"
#include "services/planning_window.h"
#include "shots.h"

ZS_SCREENSHOTS(planning) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  // The pictures show a user with full rights, whatever an earlier group left registered.
  base::registerFunction("LCHKMENU", base::Effects::None, [](base::Args) { return base::Value(true); });
  base::registerFunction("CACCESOMENU", base::Effects::None, [](base::Args) { return base::Value("2"); });
  dbf::startEngine();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  char pattern[] = "/tmp/planningshotsXXXXXX";
  if (!::mkdtemp(pattern)) return;
  const std::string folder = std::string(pattern) + "/";
  frame::CPATHSTART(folder);
  if (!services::CREAPLANNWIN()) return;
  {
    // Three plans, the last one with days painted.
    dbf::UseOptions o;
    o.alias = "SETUP";
    if (!dbf::useTable(services::plansTablePath(), o)) return;
    for (const auto& [title, year] : {std::pair{"Calendario laboral 2024", "2024"}, std::pair{"Oficina de Sevilla", "2025"}}) {
      services::PlanValues plan;
      plan.cTitulo = title;
      services::CREACAL(year, plan);
      (void)services::ACTPLANN("SETUP", plan, true, false);
    }
    services::PlanValues plan;
    plan.cTitulo = "Festivos nacionales";
    services::CREACAL("2024", plan);
    for (auto [m, d] : {std::pair{1, 1}, std::pair{1, 6}, std::pair{3, 29}, std::pair{5, 1}, std::pair{8, 15},
                        std::pair{10, 12}, std::pair{11, 1}, std::pair{12, 6}, std::pair{12, 25}})
      plan.setKey(m, d, 'A');
    plan.setKey(4, 1, 'B');
    (void)services::ACTPLANN("SETUP", plan, true, false);
    (void)dbf::closeArea(dbf::areaNumberOf("SETUP"));
  }
  if (services::PLANNWIN()) {
    const std::string alias = services::plansAlias();
    if (auto* w = services::planningWindow(); w && w->widget()) {
      w->Move(0, 0, 420, 260);
      if (dbf::WorkArea* area = dbf::areaOf(alias)) (void)area->goTop();
      w->Refresh();
      shots::saveWindow(*w->widget(), "planning_window");
    }
    // The dialog of the painted plan: a rectangle of local holidays through two Shift-clicks.
    if (dbf::WorkArea* area = dbf::areaOf(alias)) {
      (void)area->setOrderNumber(1);
      (void)area->seek(base::Value(services::planTitleKey("Festivos nacionales")), false);
    }
    const gui::ModalHandler save = shots::saveAs("planning_dialog", [](gui::ModalRun& run) { run.press(551); });
    gui::ScopedModalHandler handler([save](gui::ModalRun& run) {
      if (run.resourceName() == "20054") {
        if (services::PlanDialogState* st = services::planDialog()) {
          const services::GridGeometry& g = st->painter.geometry();
          auto point = [&](int month, int day) {
            return std::pair{g.nTop + (month - 1) * g.rowHeight() + g.rowHeight() / 2,
                             g.nLeft + (day - 1) * g.colWidth() + g.colWidth() / 2};
          };
          st->painter.setConcept({'B', "Festivo local", 65535});
          const auto [r1, c1] = point(7, 20);
          const auto [r2, c2] = point(8, 23);
          st->painter.LPINCHAR(r1, c1, gui::MK_LBUTTON | gui::MK_SHIFT);
          st->painter.LPINCHAR(r2, c2, gui::MK_LBUTTON | gui::MK_SHIFT);
        }
      }
      save(run);
    });
    (void)services::INSPLANNING(false, false);
    // A free concept's name edited in place over its cell of the concept list.
    const gui::ModalHandler editor = shots::saveAs("planning_concept_edit", [](gui::ModalRun& run) { run.close(); });
    gui::ScopedModalHandler editing([editor](gui::ModalRun& run) {
      if (run.resourceName() != "20054") {
        (void)run.typeText(services::kConceptNameEdit, "Vacaciones de verano");
        return editor(run);
      }
      if (services::PlanDialogState* st = services::planDialog()) {
        if (auto* list = dynamic_cast<controls::TWBrowse*>(st->oDlg->control(107).get()); list && list->bLDblClick) {
          list->GoToRow(6);
          list->bLDblClick(0, 0, 0);
        }
      }
      run.close();
    });
    (void)services::INSPLANNING(false, false);
    // The search dialog over the plans window.
    {
      gui::ScopedModalHandler find(shots::saveAs("planning_find", [](gui::ModalRun& run) { run.close(); }));
      (void)services::FINDPLAN();
    }
    // The notice "Cargando planning..." while the plan's grid is built.
    services::setPlanningNoticeObserver([saved = false](controls::TDialog& notice) mutable {
      if (saved || !notice.widget()) return;
      saved = shots::saveWindow(*notice.widget(), "planning_loading");
    });
    {
      gui::ScopedModalHandler close([](gui::ModalRun& run) { run.press(551); });
      (void)services::INSPLANNING(false, true);
    }
    services::setPlanningNoticeObserver(nullptr);
  }
  services::resetPlanningWindows();
  std::filesystem::remove_all(pattern);
}
