// Pictures of the column designer beyond the master table: the designer with a related table and the
// choice among the relations that lead to a table, over a report folder made here; and the progress
// dialog of a report run.
#include <string>
#include <vector>

#include "controls/kit/tdialog.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "dictionary/registration.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/designer_columns_dialog.h"
#include "reports/designer/designer_sources.h"
#include "reports/print/run_progress.h"
#include "reports/registration.h"

#include "dictionary_folder.h"
#include "shots.h"

namespace {

using base::Value;
using shots::addRows;
using shots::Fields;

// The rows agree with each other by code: report VEN has VENTAS as its master table, VENTAS
// reaches CLIENTES by two relations, and CLIENTES reaches ZONAS. Returns the folder with its
// closing slash, or an empty string when it could not be made.
std::string makeSourcesFolder() {
  const std::string folder = shots::makeDictionaryFolder("designersources");
  if (folder.empty()) return {};
  auto table = [&folder](const char* code, const char* desc) {
    return Fields{{"TABLA", Value(code)}, {"FICHERO", Value(code)}, {"RUTA", Value(folder)},
                  {"DESCRIPC", Value(desc)}, {"VISIBLE", Value("S")}};
  };
  addRows(folder, "Tablas", {table("VENTAS", "Facturas emitidas"), table("CLIENTES", "Clientes"),
                             table("ZONAS", "Zonas de venta")});
  auto field = [](const char* tabla, int order, const char* name, const char* type, int width, const char* desc) {
    return Fields{{"TABLA", Value(tabla)},    {"ORDEN", Value(order)},  {"CAMPO", Value(name)},
                  {"TIPO", Value(type)},      {"LONGITUD", Value(width)}, {"DESCRIPC", Value(desc)},
                  {"VISIBLE", Value("S")},    {"ANCHOMAX", Value(width)}};
  };
  addRows(folder, "Campos",
          {field("VENTAS", 1, "CLIENTE", "C", 5, "Código de cliente"), field("VENTAS", 2, "BASE", "N", 12, "Base imponible"),
           field("CLIENTES", 1, "CODIGO", "C", 5, "Código"), field("CLIENTES", 2, "NOMBRE", "C", 40, "Nombre del cliente"),
           field("CLIENTES", 3, "POBLACION", "C", 30, "Población"), field("CLIENTES", 4, "ZONA", "C", 3, "Zona")});
  auto relation = [](int id, const char* from, const char* search, const char* to, const char* desc) {
    return Fields{{"TABORIGEN", Value(from)}, {"EXPBUSCAR", Value(search)}, {"TABDESTINO", Value(to)},
                  {"INDDESTINO", Value("CODIGO")}, {"DESCRIPC", Value(desc)}, {"IDREL", Value(id)}};
  };
  // Relations 1 and 2 both lead from VENTAS to CLIENTES and differ in the search expression,
  // CLIENTE against COBRADOR. That gives the designer a choice to offer; with one of them removed
  // there would be nothing to choose between.
  addRows(folder, "Relacion", {relation(1, "VENTAS", "CLIENTE", "CLIENTES", "Cliente de la factura"),
                               relation(2, "VENTAS", "COBRADOR", "CLIENTES", "Cobrador de la factura"),
                               relation(3, "CLIENTES", "ZONA", "ZONAS", "Zona del cliente")});
  auto way = [](const char* from, const char* to, int id, int next) {
    return Fields{{"TABORIGEN", Value(from)}, {"TABDESTINO", Value(to)}, {"IDREL", Value(id)}, {"IDDIRECTA", Value(next)}};
  };
  // Each row is a way between two tables: IDREL is the relation to take first and IDDIRECTA the
  // one after it, 0 when the first already arrives. VENTAS to ZONAS has 1 and 3: relation 1
  // reaches CLIENTES, then relation 3 goes from there to ZONAS.
  addRows(folder, "RelTab", {way("VENTAS", "CLIENTES", 1, 0), way("VENTAS", "CLIENTES", 2, 0),
                             way("CLIENTES", "ZONAS", 3, 0), way("VENTAS", "ZONAS", 1, 3)});
  addRows(folder, "Expresio", {{{"CODIGO", Value("MARGEN")}, {"DESCRIPC", Value("Margen de la factura")},
                                {"TABLA", Value("VENTAS")}, {"EXPRESION", Value("MargenFactura")}}});
  auto result = [](int n, const char* type, const char* desc, const char* name) {
    return Fields{{"CODIGO", Value("MARGEN")}, {"PARAMETRO", Value(n)}, {"TIPO", Value(type)},
                  {"LONGITUD", Value(12)},     {"DECIMAL", Value(2)},   {"DESCRIPC", Value(desc)},
                  {"CAMPO", Value(name)},      {"ANCHOMAX", Value(12)}, {"VISIBLE", Value("S")}};
  };
  addRows(folder, "ExprCol", {result(1, "N", "Margen bruto", "MBRUTO"), result(2, "N", "Margen sobre venta", "MVENTA")});
  addRows(folder, "Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
  // VEN is the key that the Columnas rows repeat and that the designer is opened with below, so
  // the three must change together.
  addRows(folder, "Informes",
          {{{"INFORME", Value("VEN")}, {"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas por cliente")},
            {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("VEN")}, {"ACCESO1", Value("002")},
            {"TITULO", Value("Ventas por cliente")}, {"LINEASR", Value(1)}, {"DESGLOSE", Value(true)}}});
  // The second column takes NOMBRE from CLIENTES, with the search expression of relation 1,
  // CLIENTE, in DATOS. The first column starts at 1 and is 5 wide, filling 1 to 5, so the second
  // starts at 7 and leaves one blank between them.
  addRows(folder, "Columnas",
          {{{"INFORME", Value("VEN")}, {"IDCOL", Value(1)}, {"TIPOCOL", Value(1)}, {"TITULO", Value("Cliente")},
            {"TIPO", Value("C")}, {"ANCHOMAX", Value(5)}, {"LONGITUD", Value(5)}, {"CAMPOREL", Value("CLIENTE")},
            {"CODEXPR", Value("VENTAS")}, {"CAMPO", Value("Colum1")}, {"IMPRIMIR", Value(true)},
            {"VISIBLE", Value("S")}, {"LINEA", Value(1)}, {"PINICIAL", Value(1)}, {"ANCHO", Value(5)},
            {"ALINEACION", Value("I")}},
           {{"INFORME", Value("VEN")}, {"IDCOL", Value(2)}, {"TIPOCOL", Value(2)}, {"TITULO", Value("Nombre del cliente")},
            {"TIPO", Value("C")}, {"ANCHOMAX", Value(40)}, {"LONGITUD", Value(40)}, {"CAMPOREL", Value("NOMBRE")},
            {"CODEXPR", Value("CLIENTES")}, {"DATOS", Value("CLIENTE")}, {"CAMPO", Value("Colum2")},
            {"IMPRIMIR", Value(true)}, {"VISIBLE", Value("S")}, {"LINEA", Value(1)}, {"PINICIAL", Value(7)},
            {"ANCHO", Value(40)}, {"ALINEACION", Value("I")}}});
  return folder;
}

}  // namespace

ZS_SCREENSHOTS(designer_sources) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  // Must come before makeSourcesFolder, which creates and fills tables through the engine.
  dbf::startEngine();
  dictionary::registerDictionaryFunctions();
  reports::registerReportsFunctions();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  const std::string folder = makeSourcesFolder();
  if (folder.empty()) return;
  auto inf = reports::TInforme::New(folder);
  if (!inf->OpenSet()) return;
  // The handler may be called more than once for the same dialog, so these flags keep each picture
  // to the first time.
  bool designerShot = false, choiceShot = false;
  {
    // Stands in for the user while Columnas runs, so it has to exist before that call; it lasts
    // until the block ends.
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      const std::string res = run.resourceName();
      if (res == reports::kColumnsDialog) {
        // Both choices are made before the picture, so that it shows them selected.
        run.select(reports::kColumnsTables, 2);
        run.select(reports::kColumnsFields, 2);
        if (!designerShot) {
          designerShot = true;
          // The callback is empty so that the dialog stays open after the picture; the presses
          // below still need it.
          gui::ModalHandler save = shots::saveAs("designer_columns_related", [](gui::ModalRun&) {});
          save(run);
        }
        // If adding the field opens the relation choice, that dialog arrives at this same handler
        // as a run of its own and is answered in the next branch.
        run.press(reports::kColumnsAdd);
        run.press(401);
      } else if (res == reports::kSelectRelationDialog) {
        if (!choiceShot) {
          choiceShot = true;
          gui::ModalHandler save = shots::saveAs("designer_select_relation", [](gui::ModalRun&) {});
          save(run);
        }
        run.press(401);
      } else {
        // Buttons count from 1, so the size of the list is the position of the last one: with
        // three buttons, 3 is pressed.
        run.pressButton(static_cast<int>(run.buttons().size()));
      }
    });
    (void)reports::Columnas("VEN");
  }
  inf->End();
  // The progress dialog of a run while it reads, its first step done.
  {
    reports::TRunProgress progress;
    // The opening step is marked done first, so the dialog is pictured in the reading that
    // follows, at 65 of 160, about 41 percent.
    progress.markDone(reports::RunStepKind::Open);
    (void)progress.step(65, 160);
    if (progress.dialog() && progress.dialog()->widget())
      shots::saveWindow(*progress.dialog()->widget(), "designer_run_progress");
  }
}
