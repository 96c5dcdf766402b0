// Pictures of the editors of relations, expressions, environments and charts, over a report folder
// made here: each browse window and each dialog.
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/kit/twindow.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/chart_editor.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/editor_windows_p.h"
#include "dictionary/environment_editor.h"
#include "dictionary/expression_editor.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/relation_editor.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "dictionary_folder.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "shots.h"

namespace {

using base::Value;
using shots::addRows;
using shots::Fields;

// The rows form one small sales dictionary: FACCLI leads to CLIENTES and CLIENTES to FPAGO, with
// an expression and an environment over those tables and a chart in its own category. The scenario
// places its tables on record 1, so the first row added to each is the one that counts.
std::string makeEditorsFolder() {
  const std::string folder = shots::makeDictionaryFolder("dictedshots");
  if (folder.empty()) return {};
  addRows(folder, "Tablas",
          {{{"TABLA", Value("CLIENTES")}, {"FICHERO", Value("Clientes")}, {"DESCRIPC", Value("Fichero de clientes")}},
           {{"TABLA", Value("FACCLI")}, {"FICHERO", Value("FacCli")}, {"DESCRIPC", Value("Facturas emitidas")}},
           {{"TABLA", Value("FPAGO")}, {"FICHERO", Value("FPago")}, {"DESCRIPC", Value("Formas de pago")}},
           {{"TABLA", Value("ARTICULO")}, {"FICHERO", Value("Articulo")}, {"DESCRIPC", Value("Artículos")}}});
  addRows(folder, "Indices",
          {{{"TABLA", Value("CLIENTES")}, {"ORDEN", Value(1)}, {"TAG", Value("CODIGO")}, {"EXPRESION", Value("CCODCLI")},
            {"DESCRIPC", Value("Por código")}}});
  addRows(folder, "Relacion",
          {{{"TABORIGEN", Value("FACCLI")}, {"EXPBUSCAR", Value("CCODCLI")}, {"TABDESTINO", Value("CLIENTES")},
            {"INDDESTINO", Value("CODIGO")}, {"DESCRIPC", Value("Cliente de la factura")}, {"IDREL", Value(1)}},
           {{"TABORIGEN", Value("CLIENTES")}, {"EXPBUSCAR", Value("CFPAGO")}, {"TABDESTINO", Value("FPAGO")},
            {"INDDESTINO", Value("CODIGO")}, {"DESCRIPC", Value("Forma de pago del cliente")}, {"IDREL", Value(2)}}});
  // FACCLI reaches CLIENTES by relation 1 alone, so IDDIRECTA is left unset. FPAGO is two steps
  // away: relation 1 to CLIENTES, then relation 2, named in IDDIRECTA, on to FPAGO.
  addRows(folder, "RelTab",
          {{{"TABORIGEN", Value("FACCLI")}, {"TABDESTINO", Value("CLIENTES")}, {"IDREL", Value(1)}},
           {{"TABORIGEN", Value("FACCLI")}, {"TABDESTINO", Value("FPAGO")}, {"IDREL", Value(1)}, {"IDDIRECTA", Value(2)}}});
  addRows(folder, "Expresio",
          {{{"CODIGO", Value("TOTFAC")}, {"DESCRIPC", Value("Total facturado")}, {"TABLA", Value("FACCLI")},
            {"EXPRESION", Value("TOTALDOC")}, {"ENTORNO", Value("VENTAS")}}});
  // TOTFAC gives two results, numbered by PARAMETRO. In an xBase picture @E swaps the comma and
  // the point, so 1234.5 shows as 1.234,50.
  addRows(folder, "ExprCol",
          {{{"CODIGO", Value("TOTFAC")}, {"PARAMETRO", Value(1)}, {"TIPO", Value("N")}, {"LONGITUD", Value(12)},
            {"DECIMAL", Value(2)}, {"MASCARA", Value("@E 999,999.99")}, {"DESCRIPC", Value("Base")}, {"VISIBLE", Value("S")}},
           {{"CODIGO", Value("TOTFAC")}, {"PARAMETRO", Value(2)}, {"TIPO", Value("N")}, {"LONGITUD", Value(12)},
            {"DECIMAL", Value(2)}, {"MASCARA", Value("@E 999,999.99")}, {"DESCRIPC", Value("Total")}, {"VISIBLE", Value("S")}}});
  // An environment has one row for each of its tables, so its code and description are repeated;
  // ORDEN sequences the tables, and here only FACCLI has S in INICIAL.
  addRows(folder, "Entorno",
          {{{"ENTORNO", Value("VENTAS")}, {"DESCRIPC", Value("Ventas")}, {"TABLA", Value("FACCLI")}, {"ORDEN", Value(1)},
            {"INICIAL", Value("S")}},
           {{"ENTORNO", Value("VENTAS")}, {"DESCRIPC", Value("Ventas")}, {"TABLA", Value("CLIENTES")}, {"ORDEN", Value(2)},
            {"INICIAL", Value("N")}}});
  // The chart below names this code in CATEGORIA.
  addRows(folder, "GrafCat", {{{"CODIGO", Value("VENTAS")}, {"DESCRIPC", Value("Ventas")}}});
  addRows(folder, "Graficos",
          {{{"CODIGO", Value("VENMES")}, {"CATEGORIA", Value("VENTAS")}, {"DESCRIPC", Value("Ventas por mes")},
            {"FUNCION", Value("GRAFVENMES")}}});
  return folder;
}

// Saves the window of an editor slot and closes it.
void saveSlot(int nSlot, const std::string& name) {
  // A window with no widget gets no picture but is still ended, so it does not stay open while the
  // next editor runs.
  auto brw = dictionary::editors::editorWindow(nSlot);
  if (brw && brw->oWnd && brw->oWnd->widget()) shots::saveWindow(*brw->oWnd->widget(), name);
  if (brw && brw->oWnd) brw->oWnd->End();
}

// Saves the dialog of that resource under the name, answering every other run with its first button.
gui::ScopedModalHandler saveEditor(const std::string& resource, const std::string& name) {
  gui::ModalHandler save = shots::saveAs(name, [](gui::ModalRun& run) { run.close(); });
  // The captures are copies, since the handler outlives this call.
  return gui::ScopedModalHandler([save, resource](gui::ModalRun& run) {
    if (run.resourceName() == resource)
      save(run);
    else
      run.pressButton(1);
  });
}

// Does nothing when the table's area is not open; the numbers follow the order in which the
// folder's rows were added.
void goToRow(dictionary::SetTable table, std::uint32_t recno) {
  if (dbf::WorkArea* a = dbf::areaOf(dictionary::TDictQZ::alias(table))) (void)a->goTo(recno);
}

}  // namespace

ZS_SCREENSHOTS(dictionaryEditors) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  dbf::startEngine();
  dictionary::registerDictionaryFunctions();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  const std::string folder = makeEditorsFolder();
  if (folder.empty()) return;
  auto dict = dictionary::TDictQZ::New(folder);
  // Held by the class rather than by this object, so it is set here whatever an earlier scenario
  // left in it.
  dictionary::dictionaryClassData().lShowWindow = false;
  if (!dict->Activate()) return;
  using dictionary::SetTable;

  // The editors follow one order: open the window, place the table on a row where one is to be
  // modified, picture the dialogs, then call saveSlot, which must be last because it ends the
  // window. An editor that does not open is skipped with its dialogs and the rest go on.
  if (dictionary::Relaciones()) {
    goToRow(SetTable::Relacion, 1);
    {
      auto h = saveEditor("20120", "relation_dialog");
      dictionary::MngRelaciones(true);
    }
    {
      auto h = saveEditor("20121", "relation_chains");
      // The window's own button, which knows its scratch table.
      auto brw = dictionary::editors::editorWindow(4);
      // Placed again, as the dialog before may have moved the record.
      goToRow(SetTable::Relacion, 1);
      // The window, its list of buttons and the action are each checked, since any of them may be
      // missing; then this picture is not made and the scenario goes on.
      if (brw && !brw->aExtraButtons.empty() && brw->aExtraButtons[0].bAction) brw->aExtraButtons[0].bAction();
    }
    saveSlot(4, "relations_window");
  }
  if (dictionary::Expresiones()) {
    goToRow(SetTable::Expresio, 1);
    {
      auto h = saveEditor("20114", "expression_dialog");
      (void)dictionary::MngExpresiones(dictionary::ModelActionKind::Modify);
    }
    {
      // The result column dialog, opened from the expression dialog on its first column.
      gui::ModalHandler save = shots::saveAs("expression_column_dialog", [](gui::ModalRun& run) { run.close(); });
      // Two dialogs are nested here. The expression dialog, 20114, is not pictured: pressing its
      // edit button opens the column dialog, 20111, which comes back to this handler and is
      // pictured and closed by save.
      gui::ScopedModalHandler h([save](gui::ModalRun& run) {
        if (run.resourceName() == "20111") {
          save(run);
        } else if (run.resourceName() == "20114") {
          run.press(dictionary::kExpEditColumn);
          // Without this the expression dialog would stay open after its column was pictured, and
          // MngExpresiones would not return.
          run.close();
        } else {
          run.pressButton(1);
        }
      });
      (void)dictionary::MngExpresiones(dictionary::ModelActionKind::Modify);
    }
    {
      auto h = saveEditor("20116", "expression_duplicate");
      (void)dictionary::DupExpresiones();
    }
    saveSlot(5, "expressions_window");
  }
  if (dictionary::Entornos()) {
    goToRow(SetTable::Entorno, 1);
    {
      auto h = saveEditor("20113", "environment_dialog");
      (void)dictionary::MngEntornos(dictionary::ModelActionKind::Modify);
    }
    saveSlot(6, "environments_window");
  }
  if (dictionary::Graficos()) {
    goToRow(SetTable::Graficos, 1);
    {
      auto h = saveEditor("20127", "chart_dialog");
      (void)dictionary::MngGraficos(dictionary::ModelActionKind::Modify);
    }
    saveSlot(13, "charts_window");
  }
  if (dictionary::GrafCate()) {
    {
      // Add starts a new category, so no row is placed first as in the editors above.
      auto h = saveEditor("20128", "chart_category_dialog");
      (void)dictionary::MngCatGraficos(dictionary::ModelActionKind::Add);
    }
    saveSlot(14, "chart_categories_window");
  }
  dict->End();
  // The editors' windows are kept in the layer's state: let them go while the application lives.
  dictionary::resetForTests();
}
