// Pictures of the dictionary window over a generated dictionary that knows one application table:
// the frame with its button bar and message bar, and the browse windows of tables (alone, in the
// frame, with the mouse over a button, in the 2007 look and in the classic look) and of that table's
// fields.
#include <stdlib.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "base/registry.h"
#include "classic_user.h"
#include "controls/kit/appearance.h"
#include "controls/kit/tcontrol.h"
#include "controls/kit/twindow.h"
#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/dictionary_window.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/table_structure.h"
#include "dictionary/tbrwdataqz.h"
#include "dictionary/tdictqz.h"
#include "dictionary_folder.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "shots.h"

namespace {

using base::Value;

// A report folder with the dictionary's tables, CLIENTES described in it from its file in data/.
std::string makeDictionaryFolder() {
  const std::string folder = shots::makeDictionaryFolder("dictwinshots");
  if (folder.empty()) return {};
  std::filesystem::create_directory(folder + "data");
  const std::string data = folder + "data/";
  (void)dbf::createTable(data + "CLIENTES.dbf",
                         std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 40, 0},
                                                     {"SALDO", 'N', 12, 2}, {"ALTA", 'D', 8, 0}, {"ACTIVO", 'L', 1, 0}});
  dbf::UseOptions options;
  options.exclusive = true;
  if (dbf::useTable(data + "CLIENTES.dbf", options)) {
    (void)dbf::currentArea()->createTag("CODIGO", "UPPER(CODIGO)");
    (void)dbf::currentArea()->createTag("NOMBRE", "UPPER(NOMBRE)");
    (void)dbf::closeCurrentArea();
  }
  if (dbf::useTable(folder + "Tablas.dbf", options)) {
    dbf::WorkArea* area = dbf::currentArea();
    auto add = [&](const char* table, const char* path, const char* description) {
      if (!area->append()) return;
      (void)area->fieldPut("TABLA", Value(table));
      (void)area->fieldPut("RUTA", Value(path));
      (void)area->fieldPut("FICHERO", Value(table));
      (void)area->fieldPut("DESCRIPC", Value(description));
      (void)area->fieldPut("EXACTA", Value(true));
      (void)area->fieldPut("VISIBLE", Value("S"));
    };
    add("CLIENTES", data.c_str(), "Clientes");
    add("PROVEEDO", data.c_str(), "Proveedores");
    (void)dbf::closeCurrentArea();
  }
  return folder;
}

// The picture button of the browse's bar whose message is that text.
QWidget* buttonWithMessage(dictionary::TBrwDataQZ& browse, const std::string& message) {
  for (const auto& control : browse.aPopupButtons)
    if (control->cMsg() == message) return control->widget();
  return nullptr;
}

// The mouse moving over the button (a real mouse-move event, as the user's mouse sends it), and leaving.
void hover(QWidget* button) {
  const QPointF at(5, 5);
  QMouseEvent move(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(button, &move);
}
void leave(QWidget* button) {
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(button, &e);
}

}  // namespace

ZS_SCREENSHOTS(dictionaryWindow) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  dbf::startEngine();
  dictionary::registerDictionaryFunctions();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  const std::string folder = makeDictionaryFolder();
  if (folder.empty()) return;
  {
    std::shared_ptr<dictionary::TDictQZ> dict = dictionary::TDictQZ::New(folder);
    dictionary::dictionaryClassData().lShowWindow = true;
    if (dict->Activate()) {
      (void)dictionary::replaceTableDescription("CLIENTES", "CLIENTES", folder + "data/");
      if (dict->oWnd && dict->oWnd->widget()) shots::saveWindow(*dict->oWnd->widget(), "dictionary_window");
      auto tablas = dictionary::Tablas(*dict);
      if (tablas && tablas->oWnd && tablas->oWnd->widget()) {
        shots::saveWindow(*tablas->oWnd->widget(), "dictionary_tables");
        // The browse in the frame, and the mouse over its print button: the frame's message bar says it.
        if (dict->oWnd && dict->oWnd->widget()) {
          shots::saveWindow(*dict->oWnd->widget(), "dictionary_tables_in_frame");
          if (QWidget* print = buttonWithMessage(*tablas, "Imprimir")) {
            hover(print);
            shots::saveWindow(*dict->oWnd->widget(), "dictionary_tables_hover");
            leave(print);
          }
        }
      }
      auto campos = dictionary::Campos(*dict, "CLIENTES");
      if (campos && campos->oWnd && campos->oWnd->widget())
        shots::saveWindow(*campos->oWnd->widget(), "dictionary_fields");
      dictionary::resetDictionaryWindows();
      dict->End();
    }
    // The same browse in the 2007 look, whose document windows carry their bar along the top.
    const base::Function* found = base::findFunction("LLOOK07");
    const base::Function previous = found ? *found : base::Function([](base::Args) { return Value(false); });
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return Value(true); });
    dict = dictionary::TDictQZ::New(folder);
    if (dict->Activate()) {
      auto tablas = dictionary::Tablas(*dict);
      if (tablas && dict->oWnd && dict->oWnd->widget())
        shots::saveWindow(*dict->oWnd->widget(), "dictionary_tables_2007");
      dictionary::resetDictionaryWindows();
      dict->End();
    }
    base::registerFunction("LLOOK07", base::Effects::None, previous);
    // And in the user's classic look, whose document windows carry a 3-D bar along the top.
    controls::setAppearance(std::make_unique<shots::ClassicUser>());
    dict = dictionary::TDictQZ::New(folder);
    if (dict->Activate()) {
      auto tablas = dictionary::Tablas(*dict);
      if (tablas && dict->oWnd && dict->oWnd->widget())
        shots::saveWindow(*dict->oWnd->widget(), "dictionary_tables_classic");
      dictionary::resetDictionaryWindows();
      dict->End();
    }
    controls::setAppearance(nullptr);
    dictionary::dictionaryClassData().lShowWindow = false;
    // The window's slots are kept in the layer's state: let them go while the application lives.
    dictionary::resetForTests();
  }
  std::filesystem::remove_all(folder);
}
