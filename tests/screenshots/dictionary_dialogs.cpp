// Pictures of the dictionary window's dialogs over a report folder made here: the field dialog with
// both its pages and its coded value, the index tag dialog, the table dialog, the import of a
// folder's tables, the expression builder and its function picker, the object inspector, the
// environment dialog with several tables selected and the plain browse of a table.
#include <functional>
#include <string>
#include <vector>

#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/environment_editor.h"
#include "dictionary/expression_builder.h"
#include "dictionary/field_dialog.h"
#include "dictionary/import_dialog.h"
#include "dictionary/index_dialog.h"
#include "dictionary/plain_browse.h"
#include "dictionary/registration.h"
#include "dictionary/table_dialog.h"
#include "dictionary/tdictqz.h"
#include "dictionary_folder.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "os/file.h"
#include "shots.h"

namespace {

using base::Value;
using shots::addRows;

// CLIENTES gets fields, coded values and an index tag, while three empty files in a subfolder wait
// to be imported. The record numbers used later follow the order of the rows here, so inserting a
// row above another changes which one a dialog opens on.
std::string makeDialogsFolder() {
  const std::string folder = shots::makeDictionaryFolder("dictdlgshots");
  if (folder.empty()) return {};
  addRows(folder, "Tablas",
          {{{"TABLA", Value("CLIENTES")}, {"RUTA", Value("C:\\QZ\\DBF01\\")}, {"FICHERO", Value("CLIENTES")},
            {"DESCRIPC", Value("Fichero de clientes")}, {"EXACTA", Value(true)}, {"VISIBLE", Value("S")}},
           {{"TABLA", Value("FACCLI")}, {"FICHERO", Value("FACCLI")}, {"DESCRIPC", Value("Facturas emitidas")},
            {"VISIBLE", Value("S")}}});
  addRows(folder, "Campos",
          {{{"TABLA", Value("CLIENTES")}, {"ORDEN", Value(1)}, {"CAMPO", Value("CCODCLI")}, {"TIPO", Value("C")},
            {"LONGITUD", Value(6)}, {"DESCRIPC", Value("Código de cliente")}, {"VISIBLE", Value("S")},
            {"ANCHOMAX", Value(6)}},
           {{"TABLA", Value("CLIENTES")}, {"ORDEN", Value(2)}, {"CAMPO", Value("NESTADO")}, {"TIPO", Value("N")},
            {"LONGITUD", Value(1)}, {"DESCRIPC", Value("Estado del cliente")}, {"VISIBLE", Value("S")},
            {"MASCARA", Value("9")}, {"ANCHOMAX", Value(10)}, {"VALORES", Value(true)}, {"DIVISA", Value("")}}});
  // These rows belong to the NESTADO field above by TABLA and CAMPO, and its VALORES flag goes
  // with them: 1 stands for Activo, 2 for Bloqueado, 3 for Baja.
  addRows(folder, "CampoRes",
          {{{"TABLA", Value("CLIENTES")}, {"CAMPO", Value("NESTADO")}, {"VALOR", Value("1")}, {"RESULTA", Value("Activo")}},
           {{"TABLA", Value("CLIENTES")}, {"CAMPO", Value("NESTADO")}, {"VALOR", Value("2")}, {"RESULTA", Value("Bloqueado")}},
           {{"TABLA", Value("CLIENTES")}, {"CAMPO", Value("NESTADO")}, {"VALOR", Value("3")}, {"RESULTA", Value("Baja")}}});
  addRows(folder, "Indices",
          {{{"TABLA", Value("CLIENTES")}, {"ORDEN", Value(1)}, {"TAG", Value("CODIGO")}, {"EXPRESION", Value("CCODCLI")},
            {"DESCRIPC", Value("Por código")}}});
  // Files to import.
  if (os::makeFolder(folder + "import")) {
    // The three files share a one-field structure and have no row in Tablas, so they are new to
    // the dictionary. If the subfolder could not be made, the folder is still returned, without
    // anything to import.
    const std::vector<dbf::FieldSpec> fields = {{"CCODPRO", 'C', 6, 0}};
    (void)dbf::createTable(folder + "import/PROVEEDO.dbf", fields);
    (void)dbf::createTable(folder + "import/ARTICULO.dbf", fields);
    (void)dbf::createTable(folder + "import/ALMACEN.dbf", fields);
  }
  return folder;
}

// Saves the dialog of that resource under the name (after `prepare`), answering every other run
// with its first button.
gui::ScopedModalHandler saveDialog(const std::string& resource, const std::string& name,
                                   std::function<void(gui::ModalRun&)> prepare = {}) {
  // Closing the run in the callback, after the picture, lets the modal call that opened the dialog
  // return.
  gui::ModalHandler save = shots::saveAs(name, [](gui::ModalRun& run) { run.close(); });
  // The captures are copies because the handler is returned and runs after these parameters and
  // locals are gone.
  return gui::ScopedModalHandler([save, resource, prepare](gui::ModalRun& run) {
    if (run.resourceName() == resource) {
      // With no prepare given the function is empty, and calling it would throw.
      if (prepare) prepare(run);
      save(run);
    } else {
      run.pressButton(1);
    }
  });
}

// Record numbers start at 1. When the table has no open area nothing moves and the caller is not
// told.
void goTo(dictionary::SetTable table, std::uint32_t recno) {
  if (dbf::WorkArea* a = dbf::areaOf(dictionary::TDictQZ::alias(table))) (void)a->goTo(recno);
}

}  // namespace

ZS_SCREENSHOTS(dictionaryDialogs) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  dbf::startEngine();
  dictionary::registerDictionaryFunctions();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  const std::string folder = makeDialogsFolder();
  if (folder.empty()) return;
  auto dict = dictionary::TDictQZ::New(folder);
  // The flag belongs to the class, not to this object, so another scenario may have left it true.
  // It is set before Activate, and the dialogs are then pictured without the dictionary window.
  dictionary::dictionaryClassData().lShowWindow = false;
  if (!dict->Activate()) return;
  using dictionary::SetTable;

  // Record 2 is NESTADO, the field with coded values, and both field dialogs below open on it.
  goTo(SetTable::Campos, 2);
  {
    auto h = saveDialog("20124", "field_dialog");
    (void)dictionary::MngCampo(true);
  }
  {
    // The dialog is opened again from the start and turned to its second page before the picture.
    auto h = saveDialog("20124", "field_dialog_values",
                        [](gui::ModalRun& run) { run.select(dictionary::kFieldFolder, 2); });
    (void)dictionary::MngCampo(true);
  }
  {
    auto h = saveDialog(dictionary::kValueDialog, "field_value_dialog", [](gui::ModalRun& run) {
      // A fourth value, after the three that NESTADO already has, typed in before the picture.
      run.typeText(dictionary::kValueGet, "4");
      run.typeText(dictionary::kValueTextGet, "Moroso");
    });
    std::vector<std::pair<std::string, std::string>> values;
    int at = 0;
    (void)dictionary::ValorCampo(values, 1, &at);
  }
  goTo(SetTable::Indices, 1);
  {
    auto h = saveDialog("20117", "index_dialog");
    (void)dictionary::MngIndice({}, dictionary::ModelActionKind::Modify);
  }
  {
    auto h = saveDialog("20122", "table_dialog");
    (void)dictionary::EditTable("CLIENTES");
  }
  {
    gui::ModalHandler save = shots::saveAs("import_dialog", [](gui::ModalRun& run) { run.close(); });
    // saveDialog does not fit here, as a run that asks for a folder has to be filled in too. One
    // with a path edit is given the import subfolder and accepted; the run of resource 20118 is
    // the one pictured.
    gui::ScopedModalHandler h([save, folder](gui::ModalRun& run) {
      if (run.resourceName() == "20118") {
        save(run);
      } else if (run.control(gui::kPathEdit) != nullptr) {
        run.typeText(gui::kPathEdit, folder + "import");
        // press takes the id of a control, where pressButton takes a position among the buttons.
        run.press(1);
      } else {
        run.pressButton(1);
      }
    });
    (void)dictionary::ImportTables();
  }
  {
    auto h = saveDialog("20112", "expression_builder",
                        [](gui::ModalRun& run) { run.typeText(dictionary::kBuilderText, "CCODCLI + \"-\""); });
    (void)dictionary::ExpBuilder("CLIENTES", nullptr);
  }
  {
    auto h = saveDialog("20119", "function_picker", [](gui::ModalRun& run) { run.select(dictionary::kFunctionBrowse, 3); });
    (void)dictionary::TI_UFUNCION("C");
  }
  // The object inspector of the dictionary object, from the window's button.
  {
    gui::ModalHandler save = shots::saveAs("object_inspector", [](gui::ModalRun& run) { run.close(); });
    gui::ScopedModalHandler h([save](gui::ModalRun& run) {
      // Searching backwards from position 0 can match only at the start, so the title must begin
      // with " Inspector", leading blank included, and may go on with other text.
      if (run.title().rfind(" Inspector", 0) == 0) save(run);
      else run.pressButton(1);
    });
    (void)dictionary::runWindowAction("Inspector", *dict);
  }
  // The environment dialog with two tables selected at once.
  {
    // The dialog is opened to add an environment, so a code is typed first. The cast gives null if
    // the control is not a list box, and then no table is selected.
    auto h = saveDialog("20113", "environment_multiselect", [](gui::ModalRun& run) {
      run.typeText(dictionary::kEnvCodeGet, "VENTAS");
      if (auto* list = dynamic_cast<gui::ListBoxWidget*>(run.control(dictionary::kEnvAvailableList)))
        for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(true);
    });
    (void)dictionary::MngEntornos(dictionary::ModelActionKind::Add);
  }
  // The plain browse of a table, whose print button makes the quick report.
  if (dbf::WorkArea* tablas = dbf::areaOf(dictionary::TDictQZ::alias(SetTable::Tablas))) {
    (void)dbf::selectArea(tablas->number());
    (void)tablas->goTop();
    gui::ModalHandler save = shots::saveAs("plain_browse", [](gui::ModalRun& run) { run.close(); });
    gui::ScopedModalHandler h([save](gui::ModalRun& run) {
      if (run.title() == "Browse") save(run);
      else run.pressButton(1);
    });
    // TI_BROWSE is given no table: it works on the current area, which is why Tablas was selected
    // and moved to its top first.
    dictionary::TI_BROWSE();
  }
  dict->End();
  dictionary::resetForTests();
}
