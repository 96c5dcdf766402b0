// Pictures of the data browse, the report tree and the report list, over a report folder made here.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QMenu>
#include <QPoint>
#include <QWidget>

#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "reports/definitions/tinforme.h"
#include "reports/registration.h"
#include "reports/trees/report_windows.h"

#include "dictionary_folder.h"
#include "shots.h"

namespace {

using base::Value;
using shots::addRows;
using shots::Fields;

// A report folder with a few categories, subcategories, reports and dictionary tables.
std::string makeReportFolder() {
  // An empty name is the failure signal: it is passed on as an empty string and the caller leaves
  // before taking a picture. Otherwise the folder stays on disk and the caller has to delete it.
  const std::string folder = shots::makeDictionaryFolder("reportshots");
  if (folder.empty()) return {};
  // The reports below name these TABLA codes in TABLAMAST: FACCLI, PROVEEDO and ARTICULO are used,
  // CLIENTES is not. PROVEEDO is the one row with VISIBLE "N".
  addRows(folder, "Tablas",
          {{{"TABLA", Value("CLIENTES")}, {"RUTA", Value("DBF")}, {"FICHERO", Value("Clientes")},
            {"DESCRIPC", Value("Fichero de clientes")}, {"VISIBLE", Value("S")}},
           {{"TABLA", Value("ARTICULO")}, {"RUTA", Value("DBF")}, {"FICHERO", Value("Articulo")},
            {"DESCRIPC", Value("Artículos y servicios")}, {"VISIBLE", Value("S")}},
           {{"TABLA", Value("FACCLI")}, {"RUTA", Value("DBF")}, {"FICHERO", Value("FacCli")},
            {"DESCRIPC", Value("Facturas emitidas")}, {"VISIBLE", Value("S")}},
           {{"TABLA", Value("PROVEEDO")}, {"RUTA", Value("DBF")}, {"FICHERO", Value("Proveedo")},
            {"DESCRIPC", Value("Fichero de proveedores")}, {"VISIBLE", Value("N")}}});
  // These codes are repeated in the CATEGORIA of the subcategories and reports, so rename them
  // together. The tree pictures pick nodes by number (1, 2 and 5), so adding or removing a row
  // here can change which node they land on.
  addRows(folder, "Categor",
          {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}},
           {{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}},
           {{"CATEGORIA", Value("ALMAC")}, {"DESCRIPC", Value("Almacén")}, {"INFDOC", Value("I")}}});
  addRows(folder, "SubCat",
          {{{"SUBCAT", Value("S0001")}, {"DESCRIPC", Value("Facturas")}, {"CATEGORIA", Value("VENTA")}},
           {{"SUBCAT", Value("S0002")}, {"DESCRIPC", Value("Pedidos")}, {"CATEGORIA", Value("COMPR")}}});
  // The code fills both INFORME and INFMASTER, and ACCESO1 and DESGLOSE are the same for every
  // report.
  auto report = [](const char* code, const char* cat, const char* sub, const char* desc, const char* table) {
    return Fields{{"INFORME", Value(code)},  {"CATEGORIA", Value(cat)}, {"SUBCAT", Value(sub)},
                  {"DESCRIPC", Value(desc)}, {"INFMASTER", Value(code)}, {"ACCESO1", Value("002")},
                  {"TABLAMAST", Value(table)}, {"DESGLOSE", Value(true)}};
  };
  // VENTA mixes a report with no subcategory and two under S0001, COMPR has its only report under
  // S0002, and ALMAC has two reports and no subcategory.
  addRows(folder, "Informes",
          {report("VENCLI", "VENTA", "", "Ventas por cliente", "FACCLI"),
           report("FACPEN", "VENTA", "S0001", "Facturas pendientes de cobro", "FACCLI"),
           report("FACMES", "VENTA", "S0001", "Facturación mensual", "FACCLI"),
           report("PEDPRO", "COMPR", "S0002", "Pedidos a proveedores", "PROVEEDO"),
           report("STOCK", "ALMAC", "", "Existencias por almacén", "ARTICULO"),
           report("ROTACI", "ALMAC", "", "Rotación de artículos", "ARTICULO")});
  return folder;
}

}  // namespace

ZS_SCREENSHOTS(reportWindows) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  dbf::startEngine();
  dictionary::registerDictionaryFunctions();
  reports::registerReportsFunctions();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  const std::string folder = makeReportFolder();
  if (folder.empty()) return;

  // The data browse over the dictionary's tables.
  {
    auto dict = dictionary::TDictQZ::New(folder);
    // The flag is shared class data, not a member of dict, so it is set before Activate() runs;
    // nothing below turns it on again.
    dictionary::dictionaryClassData().lShowWindow = false;
    if (dict->Activate()) {
      // The browse works on the alias of the dictionary's own table, so its window is ended before
      // dict is.
      auto browse = dictionary::TBrwDataQZ::New("Tablas", dictionary::TDictQZ::alias(dictionary::SetTable::Tablas),
                                                "Tablas del diccionario");
      browse->Activate();
      if (browse->oWnd && browse->oWnd->widget()) shots::saveWindow(*browse->oWnd->widget(), "data_browse");
      if (browse->oWnd) browse->oWnd->End();
      dict->End();
    }
  }
  // The report tree, opened on its first report.
  {
    // The button count used as a button number means the last button, as numbering starts at 1.
    // INFORMES is modal and returns only once its dialog has been ended.
    gui::ModalHandler save = shots::saveAs("report_tree", [](gui::ModalRun& run) {
      run.pressButton(static_cast<int>(run.buttons().size()));
    });
    // The handler answers each modal dialog INFORMES raises. Only resource 20147 is the tree;
    // another dialog gets its first button, so that the run does not wait for a user.
    gui::ScopedModalHandler h([save](gui::ModalRun& run) {
      if (run.resourceName() == "20147") {
        // Selecting comes before saving, so that the picture shows node 2 as the current one.
        run.select(reports::kTreeControl, 2);
        save(run);
      } else {
        run.pressButton(1);
      }
    });
    (void)reports::INFORMES(folder);
  }
  // The Add pop-up of a category node and of a subcategory node, open below the node.
  for (const auto& [node, name] : std::vector<std::pair<int, std::string>>{{1, "report_tree_add_category"},
                                                                          {5, "report_tree_add_subcategory"}}) {
    // The runner stands in for the normal display of a context menu and takes the picture itself.
    // The init capture copies name because a structured binding cannot be captured directly before
    // C++20.
    controls::setContextMenuRunner([name = name](controls::TMenu& menu, controls::TWindow* oWnd, int nRow, int nCol) {
      auto* pop = dynamic_cast<QMenu*>(menu.menu().widget());
      if (!pop || !oWnd || !oWnd->widget()) return;
      QWidget* window = oWnd->widget()->window();
      // As a plain child widget the menu is drawn as part of the window, so one picture holds
      // both. Left as a popup it would be a top-level window of its own.
      pop->setParent(window, Qt::Widget);
      pop->adjustSize();
      // nRow and nCol are relative to oWnd, hence the mapping to the top-level window. QPoint
      // takes x first, so the column comes before the row.
      pop->move(oWnd->widget()->mapTo(window, QPoint(nCol, nRow)));
      pop->show();
      pop->raise();
      (void)shots::saveWindow(*window, name);
      pop->hide();
      // Detaches the menu again: a Qt parent deletes its children, so the window would otherwise
      // take the menu's widget with it.
      pop->setParent(nullptr, Qt::Popup);
    });
    gui::ScopedModalHandler h([node = node](gui::ModalRun& run) {
      if (run.resourceName() == "20147") {
        run.select(reports::kTreeControl, node);
        // Pressing Add brings up the context menu, so the runner above saves the picture here; the
        // last button then ends the tree.
        run.press(reports::kTreeAdd);
        run.pressButton(static_cast<int>(run.buttons().size()));
      } else {
        run.pressButton(1);
      }
    });
    (void)reports::INFORMES(folder);
    // Unlike the scoped modal handler, the runner does not end with the loop body, so it is
    // cleared by hand before other menus are shown.
    controls::setContextMenuRunner(nullptr);
  }
  // The report list.
  {
    if (reports::INFORMES(folder, {}, false)) {
      auto informe = reports::openReportList();
      if (informe && informe->oBrw && informe->oBrw->oWnd && informe->oBrw->oWnd->widget()) {
        shots::saveWindow(*informe->oBrw->oWnd->widget(), "report_list");
        informe->oBrw->oWnd->End();
      }
    }
    reports::openReportList().reset();
  }
  // Comes last, when the windows over these tables have been ended. This overload throws if the
  // deletion fails.
  std::filesystem::remove_all(folder);
}
