// Pictures of the header-model dialogs, the category dialog, the charts tree and the listings tree,
// over a report folder made here.
#include <stdlib.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "controls/kit/twindow.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "gui/control_widgets.h"
#include "reports/definitions/category_dialogs.h"
#include "reports/print/header_model_dialogs.h"
#include "reports/registration.h"
#include "reports/trees/listings_tree.h"
#include "reports/trees/report_windows.h"

#include "dictionary_folder.h"
#include "shots.h"

namespace {

using base::Value;
using Fields = std::vector<std::pair<const char*, Value>>;

// Opens the table exclusively, appends one record for each entry of rows and fills its fields by
// name; a field that an entry does not name stays as append leaves it. A table that does not open
// is skipped and a failed append ends the loop. Neither is reported to the caller, so a wrong file
// or field name shows up only as data absent from a picture.
void addRows(const std::string& file, const std::vector<Fields>& rows) {
  dbf::UseOptions options;
  options.exclusive = true;
  if (!dbf::useTable(file, options)) return;
  dbf::WorkArea* area = dbf::currentArea();
  for (const Fields& row : rows) {
    if (!area->append()) break;
    for (const auto& [name, value] : row) (void)area->fieldPut(name, value);
  }
  (void)dbf::closeArea(area->number());
}

// Builds one record for CabeD.dbf. COD is fixed at "001", which ties every item to the first model
// written to CabeH.dbf, and FUENTE 1 matches the NFONT 1 record in Fonts.dbf; changing either
// number means changing the other table too.
Fields headerItem(int kind, const char* text, double row, double col, const char* align) {
  return {{"COD", Value("001")},  {"DATO", Value(static_cast<double>(kind))}, {"TEXTO", Value(text)},
          {"LINEA", Value(row)},  {"COLUMNA", Value(col)},                   {"AJUSTE", Value(align)},
          {"ACTIVO", Value(true)}, {"FUENTE", Value(1.0)},                   {"GROSOR", Value(2.0)}};
}

// Fills the folder made by makeDictionaryFolder and returns its path, or an empty string when that
// folder could not be made. File names are appended straight to the path, so it has to end in a
// separator. The caller removes the folder.
std::string makeHeadersFolder() {
  const std::string folder = shots::makeDictionaryFolder("headershots");
  if (folder.empty()) return {};
  addRows(folder + "Fonts.dbf", {{{"NFONT", Value(1.0)}, {"CFACENAME", Value("Arial")}, {"NHEIGHT", Value(-13.0)}}});
  addRows(folder + "CabeH.dbf", {{{"COD", Value("001")}, {"DESCRIP", Value("Cabecera estándar")},
                                  {"POSICION", Value(35.0)}, {"ACTIVO", Value(true)}, {"PFINAL", Value(10.0)}},
                                 {{"COD", Value("002")}, {"DESCRIP", Value("Cabecera sin logotipo")},
                                  {"POSICION", Value(30.0)}, {"ACTIVO", Value(false)}, {"PFINAL", Value(10.0)}}});
  // The last of the six items, of kind 1, is the only one that carries a text of its own; the
  // others pass an empty TEXTO and differ in kind, position and alignment.
  addRows(folder + "CabeD.dbf", {headerItem(4, "", 5, 10, "I"), headerItem(5, "", 5, 30, "I"), headerItem(8, "", 12, 100, "C"),
                                 headerItem(7, "", 5, 190, "D"), headerItem(6, "", 10, 190, "D"), headerItem(1, "Confidencial", 18, 10, "I")});
  addRows(folder + "GrafCat.dbf", {{{"CODIGO", Value("VEN")}, {"DESCRIPC", Value("Ventas")}},
                                   {{"CODIGO", Value("COM")}, {"DESCRIPC", Value("Compras")}}});
  addRows(folder + "Graficos.dbf",
          {{{"CODIGO", Value("G1")}, {"CATEGORIA", Value("VEN")}, {"DESCRIPC", Value("Ventas por mes")}},
           {{"CODIGO", Value("G2")}, {"CATEGORIA", Value("VEN")}, {"DESCRIPC", Value("Ventas por cliente")}},
           {{"CODIGO", Value("G3")}, {"CATEGORIA", Value("COM")}, {"DESCRIPC", Value("Compras por proveedor")}}});
  (void)dbf::createTable(folder + "Listados.dbf", std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 10, 0}, {"NIVEL1", 'C', 30, 0}, {"NIVEL2", 'C', 30, 0},
                                                   {"TITULO", 'C', 60, 0}, {"VISIBLE", 'C', 100, 0},
                                                   {"FUNCION", 'C', 100, 0}, {"ACCESOS", 'C', 200, 0}});
  // Names four of the table's seven fields; VISIBLE, FUNCION and ACCESOS keep what append gives
  // them.
  auto listing = [](const char* code, const char* n1, const char* n2, const char* title) {
    return Fields{{"CODIGO", Value(code)}, {"NIVEL1", Value(n1)}, {"NIVEL2", Value(n2)}, {"TITULO", Value(title)}};
  };
  // L02 and L03 share both levels while the other rows leave NIVEL2 empty, so the tree gets
  // listings directly under a first level as well as under a second one.
  addRows(folder + "Listados.dbf",
          {listing("L01", "Clientes", "", "Listado de clientes"), listing("L02", "Clientes", "Etiquetas", "Etiquetas de clientes"),
           listing("L03", "Clientes", "Etiquetas", "Etiquetas por zona"), listing("L04", "Artículos", "", "Tarifa de precios"),
           listing("L05", "Artículos", "", "Inventario valorado")});
  // addRows has closed the table, so it is opened again to make its tags. The Niveles key joins
  // fields of fixed width, 30 + 30 + 10 characters, so it sorts by first level, second level and
  // code: L01, with a blank second level, comes before L02 under "Etiquetas".
  dbf::UseOptions options;
  options.exclusive = true;
  if (dbf::useTable(folder + "Listados.dbf", options)) {
    (void)dbf::currentArea()->createTag("Niveles", "Nivel1 + Nivel2 + Codigo", "");
    (void)dbf::currentArea()->createTag("Codigo", "Codigo", "");
    (void)dbf::closeCurrentArea();
  }
  return folder;
}

}  // namespace

// Registers the expression functions and starts the engine, then takes the model and category
// pictures with a dictionary active over the folder, and last the two trees, which are given the
// folder path instead.
ZS_SCREENSHOTS(headerModels) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  dbf::startEngine();
  dictionary::registerDictionaryFunctions();
  reports::registerReportsFunctions();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  const std::string folder = makeHeadersFolder();
  if (folder.empty()) return;
  auto dict = dictionary::TDictQZ::New(folder);
  dictionary::dictionaryClassData().lShowWindow = false;
  // When the dictionary does not activate, the model and category pictures are skipped and the
  // trees are still tried. End is called only after a successful Activate.
  if (dict->Activate()) {
    // The model dialog over model 001, and one of its items.
    {
      gui::ModalHandler model = shots::saveAs("header_model", [](gui::ModalRun& run) { run.press(401); });
      gui::ModalHandler one = shots::saveAs("header_item", [](gui::ModalRun& run) { run.press(401); });
      // A single handler answers whatever dialog comes up while MngCabLis runs, so it tells them
      // apart by resource name: 20162 is the model, 20166 the item. Anything else gets its first
      // button pressed, so an unexpected box does not hold up the run.
      gui::ScopedModalHandler h([&](gui::ModalRun& run) {
        if (run.resourceName() == "20162") {
          // The item is selected before the modify button is pressed, since the button needs an
          // item to work on. The model's own picture comes after that, because its handler ends by
          // pressing 401.
          run.select(reports::kModelItems, 6);
          run.press(reports::kModelItemModify);
          model(run);
        } else if (run.resourceName() == "20166") {
          one(run);
        } else {
          run.pressButton(1);
        }
      });
      // MngCabLis is given no model code: it works on the record where the CabeH area stands, so
      // goTop chooses model 001. If the area is not open or goTop fails, the picture is skipped.
      dbf::WorkArea* area = dbf::areaOf(dictionary::TDictQZ::alias(dictionary::SetTable::CabeH));
      if (area && area->goTop()) (void)reports::MngCabLis(dictionary::ModelActionKind::Modify);
    }
    // The model's items with their context menu open where the mouse was pressed.
    {
      // Replaces the way a context menu is run. A popup is a window of its own and would be
      // missing from a picture of the dialog, so the menu is put inside the dialog as an ordinary
      // child, saved with it and then detached.
      controls::setContextMenuRunner([](controls::TMenu& menu, controls::TWindow* oWnd, int nRow, int nCol) {
        auto* pop = dynamic_cast<QMenu*>(menu.menu().widget());
        if (!pop || !oWnd || !oWnd->widget()) return;
        QWidget* window = oWnd->widget()->window();
        // setParent hides the widget and replaces its window flags, so show has to come after it;
        // raise then puts the menu above its sibling controls.
        pop->setParent(window, Qt::Widget);
        pop->adjustSize();
        // The runner receives row before column, while QPoint takes x first, hence the swap. The
        // point is relative to the control and is mapped to the dialog that now holds the menu.
        pop->move(oWnd->widget()->mapTo(window, QPoint(nCol, nRow)));
        pop->show();
        pop->raise();
        (void)shots::saveWindow(*window, "header_model_menu");
        pop->hide();
        // Qt deletes children along with their parent, so the menu is detached before the dialog
        // goes away, and gets its popup flag back.
        pop->setParent(nullptr, Qt::Popup);
      });
      gui::ScopedModalHandler h([](gui::ModalRun& run) {
        if (run.resourceName() == "20162") {
          QWidget* list = run.control(reports::kModelItems)->widget();
          const QPointF at(80, 40);
          // The position is given both in the list's own coordinates and on the screen. sendEvent
          // delivers the press before it returns, so 401 is pressed only once the list has handled
          // it.
          QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                            Qt::NoModifier);
          (void)QCoreApplication::sendEvent(list, &press);
          run.press(401);
        } else {
          run.pressButton(1);
        }
      });
      dbf::WorkArea* area = dbf::areaOf(dictionary::TDictQZ::alias(dictionary::SetTable::CabeH));
      if (area && area->goTop()) (void)reports::MngCabLis(dictionary::ModelActionKind::Modify);
      // Unlike the scoped modal handler, the runner stays installed until it is replaced, so it is
      // cleared by hand, also when MngCabLis was not called.
      controls::setContextMenuRunner(nullptr);
    }
    // The list of models.
    {
      gui::ScopedModalHandler h(shots::saveAs("header_models", [](gui::ModalRun& run) { run.press(510); }));
      (void)reports::CabInformes();
    }
    // A new category.
    {
      gui::ScopedModalHandler h(shots::saveAs("category", [](gui::ModalRun& run) { run.press(401); }));
      (void)reports::MngCategorias(dictionary::ModelActionKind::Add);
    }
    dict->End();
  }
  // The charts tree.
  {
    gui::ModalHandler save = shots::saveAs("charts_tree", [](gui::ModalRun& run) { run.press(411); });
    // Both trees use resource 20147, so the same test serves the listings tree below. An entry is
    // selected before saving so that the picture shows the tree with a selection.
    gui::ScopedModalHandler h([save](gui::ModalRun& run) {
      if (run.resourceName() == "20147") {
        run.select(100, 2);
        save(run);
      } else {
        run.pressButton(1);
      }
    });
    (void)reports::INFGRAFICOS(folder);
  }
  // The listings tree.
  {
    // ARBOLDELISTADOS takes no folder argument, unlike INFGRAFICOS, so the start path is pointed
    // at the folder first.
    frame::CPATHSTART(folder);
    gui::ModalHandler save = shots::saveAs("listings_tree", [](gui::ModalRun& run) { run.press(411); });
    gui::ScopedModalHandler h([save](gui::ModalRun& run) {
      if (run.resourceName() == "20147") {
        run.select(100, 3);
        save(run);
      } else {
        run.pressButton(1);
      }
    });
    (void)reports::ARBOLDELISTADOS();
  }
  // Comes last because the trees still read the tables in the folder.
  std::filesystem::remove_all(folder);
}
