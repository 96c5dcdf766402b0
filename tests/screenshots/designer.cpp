// Pictures of the report designer: the definition dialog's condition pages, the sort, grouping,
// condition and initial-function dialogs, the column designer, the column dialog, the expression
// dialog, the question about euros and the designer's preview page, over a report folder made here.
#include <stdlib.h>

#include <QImage>
#include <QPainter>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dbf/areahost.h"
#include "dbf/tablefiles.h"
#include "dbf/workarea.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary/registration.h"
#include "dictionary/reindex.h"
#include "dictionary/tdictqz.h"
#include "expr/expression.h"
#include "frame/registration.h"
#include "frame/users_state.h"
#include "frame/views.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "reports/definitions/condition_dialogs.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/designer_columns_dialog.h"
#include "reports/print/design_preview.h"
#include "reports/print/report_device.h"
#include "reports/registration.h"
#include "reports/run/run_currency.h"

#include "dictionary_folder.h"
#include "shots.h"

namespace {

using base::Value;
using shots::addRows;
using shots::Fields;

Fields column(int id, int kind, const char* title, const char* type, int width, int decimals, const char* field,
              int start) {
  return {{"INFORME", Value("VEN")},    {"IDCOL", Value(id)},         {"TIPOCOL", Value(kind)},
          {"TITULO", Value(title)},     {"TIPO", Value(type)},        {"ANCHOMAX", Value(width)},
          {"LONGITUD", Value(width)},   {"DECIMAL", Value(decimals)}, {"CAMPOREL", Value(field)},
          {"CODEXPR", Value("VENTAS")}, {"CAMPO", Value("Colum" + std::to_string(id))},
          {"IMPRIMIR", Value(true)},    {"VISIBLE", Value("S")},      {"LINEA", Value(1)},
          {"PINICIAL", Value(start)},   {"ANCHO", Value(width)},      {"ALINEACION", Value(type[0] == 'C' ? "I" : "D")},
          {"DATOS", Value(kind == 4 ? "Colum2 * 0.21" : "")}};
}

// Makes a dictionary folder and fills it with one table, one category and one report, and returns
// its path, or an empty string if the folder could not be made. The rows are tied together by
// their keys: VENTAS for the table, VENTA for the category and VEN for the report. Changing one
// key means changing it in each of the row sets below.
std::string makeFolder() {
  const std::string folder = shots::makeDictionaryFolder("designershots");
  if (folder.empty()) return {};
  addRows(folder, "Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(folder)},
                              {"DESCRIPC", Value("Facturas emitidas")}, {"VISIBLE", Value("S")}}});
  // Describes one field of VENTAS; the same width serves as LONGITUD and ANCHOMAX.
  auto field = [](int order, const char* name, const char* type, int width, int decimals, const char* desc) {
    return Fields{{"TABLA", Value("VENTAS")}, {"ORDEN", Value(order)},      {"CAMPO", Value(name)},
                  {"TIPO", Value(type)},      {"LONGITUD", Value(width)},   {"DECIMAL", Value(decimals)},
                  {"DESCRIPC", Value(desc)},  {"VISIBLE", Value("S")},      {"ANCHOMAX", Value(width)}};
  };
  addRows(folder, "Campos",
          {field(1, "CLIENTE", "C", 5, 0, "Código de cliente"), field(2, "NOMBRE", "C", 40, 0, "Nombre del cliente"),
           field(3, "FECHA", "D", 8, 0, "Fecha de la factura"), field(4, "BASE", "N", 12, 2, "Base imponible"),
           field(5, "IVA", "N", 12, 2, "Cuota de IVA")});
  addRows(folder, "Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
  addRows(folder, "Informes",
          {{{"INFORME", Value("VEN")}, {"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas por cliente")},
            {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("VEN")}, {"ACCESO1", Value("002")},
            {"TITULO", Value("Ventas por cliente")}, {"LINEASR", Value(1)}, {"DESGLOSE", Value(true)}}});
  // Each start leaves one free place after the column before it: 1 + 5 + 1 = 7, 7 + 12 + 1 = 20
  // and 20 + 12 + 1 = 33. The fourth column is of kind 4, so it has no field and gets the formula
  // instead.
  addRows(folder, "Columnas",
          {column(1, 1, "Cliente", "C", 5, 0, "CLIENTE", 1), column(2, 1, "Base imponible", "N", 12, 2, "BASE", 7),
           column(3, 1, "Cuota de IVA", "N", 12, 2, "IVA", 20), column(4, 4, "IVA teórico", "N", 20, 6, "", 33)});
  // One row of each TIPO, A, B and C, so that each of the lists opened later has an entry to show.
  // They point at report columns by their built names, Colum1 and Colum2, which must exist among
  // the columns above. Only the row of TIPO C compares with a value, and it names the table's
  // field as well as the column.
  addRows(folder, "Condicio",
          {{{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("A")}, {"ORDEN", Value("A")},
            {"CAMPO", Value("Colum2")}, {"FLDTIPO", Value("N")}},
           {{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("B")}, {"ORDEN", Value("A")},
            {"CAMPO", Value("Colum1")}, {"FLDTIPO", Value("C")}, {"TEXTOTIT", Value("Cliente:")}},
           {{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("C")}, {"ORDEN", Value("A")},
            {"CAMPO", Value("BASE")}, {"COLUMNA", Value("Colum2")}, {"OPERADOR", Value(5)}, {"VALOR", Value("100")},
            {"FLDTIPO", Value("N")}, {"ENLACE", Value(1)}, {"TABLA", Value("VENTAS")}}});
  addRows(folder, "Inicial", {{{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"ORDEN", Value(1)},
                               {"FUNCION", Value("FiltroEjercicio()")}, {"DESCRIPC", Value("Ejercicio en curso")}}});
  return folder;
}

}  // namespace

ZS_SCREENSHOTS(designer) {
  expr::registerExprFunctions();
  frame::registerFrameFunctions();
  dbf::startEngine();
  dictionary::registerDictionaryFunctions();
  reports::registerReportsFunctions();
  frame::NHANDLERS(2000);
  frame::CCODUSER("00");
  const std::string folder = makeFolder();
  if (folder.empty()) return;
  auto inf = reports::TInforme::New(folder);
  // The later parts work on the tables this opens, so without them no picture is tried.
  if (!inf->OpenSet()) return;
  dictionary::dictionaryClassData().lDebug = true;  // the initial functions' page
  if (dbf::WorkArea* a = dbf::areaOf(dictionary::TDictQZ::alias(dictionary::SetTable::Informes))) (void)a->goTop();

  // Each dialog is saved the first time it shows; then it is answered as the flow needs.
  std::set<std::string> shot;
  auto once = [&shot](gui::ModalRun& run, const std::string& name) {
    // insert reports false for a name already in the set, so a dialog that opens again is answered
    // without another picture.
    if (!shot.insert(name).second) return;
    // The action given is empty, so this only saves; pressing buttons is left to the caller, which
    // may still have other pages to visit.
    gui::ModalHandler save = shots::saveAs(name, [](gui::ModalRun&) {});
    save(run);
  };
  {
    // One handler answers whatever dialogs MngInformes brings up and tells them apart by resource
    // name. A press in one branch can open a dialog that another branch then answers, so each
    // branch has to end its own dialog.
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      const std::string res = run.resourceName();
      if (res == "20150") {
        // A page is selected before its picture is taken and before its buttons are pressed. The
        // buttons that open the sort, grouping and filter lists are reached by their distance from
        // the first one: 0, 2 and 10.
        run.select(reports::kDefFolder, 3);
        once(run, "designer_page_presentation");
        run.press(reports::kDefSortBuilder);
        run.press(reports::kDefSortBuilder + 2);
        run.select(reports::kDefFolder, 4);
        once(run, "designer_page_filters");
        run.press(reports::kDefSortBuilder + 10);
        run.select(reports::kDefFolder, 5);
        once(run, "designer_page_initial_functions");
        run.press(reports::kDefInitialModify);
        run.press(401);
      } else if (res == reports::kSortDialog) {
        once(run, "designer_sort");
        run.press(401);
      } else if (res == reports::kConditionListDialog) {
        // Grouping and filters share this list dialog. The grouping button is pressed first, so
        // the first time it shows is the grouping list and the next time the filter list. Swapping
        // those presses would swap the two pictures' names.
        once(run, shot.count("designer_group_list") ? "designer_filter_list" : "designer_group_list");
        run.press(reports::kCondModify);
        run.press(401);
      } else if (res == reports::kGroupDialog) {
        once(run, "designer_group");
        run.press(401);
      } else if (res == reports::kConditionDialog) {
        once(run, "designer_condition");
        run.press(401);
      } else if (res == reports::kInitialDialog) {
        once(run, "designer_initial_function");
        run.press(401);
      } else {
        // An unexpected dialog gets its last button pressed, for example number 3 of 3, so that
        // the flow goes on without a picture of it.
        run.pressButton(static_cast<int>(run.buttons().size()));
      }
    });
    (void)inf->MngInformes(true);
  }
  {
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      const std::string res = run.resourceName();
      if (res == reports::kColumnsDialog) {
        run.select(reports::kColumnsFields, 2);
        // Row 4 is the calculated column and is edited first; row 2, an ordinary one, is edited
        // second. The column dialog's branch relies on this order to name its pictures.
        run.select(reports::kColumnsBrowse, 4);
        once(run, "designer_columns");
        run.press(reports::kColumnsEdit);
        run.select(reports::kColumnsBrowse, 2);
        run.press(reports::kColumnsEdit);
        run.press(401);
      } else if (res == reports::kColumnDialog) {
        // The first column dialog is the calculated one, and only there is the magnifier pressed,
        // which leads on to the expression dialog. The second time the name is already in the set,
        // so the ordinary column is pictured.
        if (!shot.count("designer_calculated_column")) {
          once(run, "designer_calculated_column");
          run.press(reports::kColMagnifier);
        } else {
          once(run, "designer_column");
        }
        run.press(401);
      } else if (res == reports::kExpressionDialog) {
        run.select(reports::kExprColumns, 2);
        once(run, "designer_expression");
        run.press(401);
      } else {
        run.pressButton(static_cast<int>(run.buttons().size()));
      }
    });
    (void)reports::Columnas("VEN");
  }
  // The question a run asks about amounts in pesetas.
  {
    gui::ScopedModalHandler h([&](gui::ModalRun& run) {
      if (run.resourceName() == reports::kEurosDialog) {
        // The box is ticked before the picture is taken, so it shows as checked.
        run.check(reports::kEurosCheck, true);
        once(run, "designer_euros");
      }
      run.press(401);
    });
    (void)reports::PIDEEUROS();
  }
  // The designer's preview of the columns as they stand, its page replayed onto an image.
  {
    // The columns are read from the report tables again, so the set opened at the start has to be
    // open still.
    reports::ColumnsWork work = reports::loadColumnsWork("VEN");
    auto device = std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("x", false, true), true);
    reports::PrintedReport printed = reports::designPreview(work, std::move(device));
    // The preview may come back without a printer or without pages, and both are checked before
    // the first page file is used.
    if (printed.oPrinter && !printed.oPrinter->pageFiles().empty()) {
      if (const std::optional<output::PageData> page = output::readPageFile(printed.oPrinter->pageFiles()[0])) {
        // The page is pictured at a sixth of its size: one of 4800 x 6600 dots would become 800 x
        // 1100.
        QImage image(QSize(page->pixels.width, page->pixels.height) / 6, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
          // The inner block destroys the painter, and so finishes the drawing, before the image is
          // saved.
          QPainter p(&image);
          p.setRenderHint(QPainter::TextAntialiasing);
          // The target rectangle makes the page shrink to the reduced image; its drawing is laid
          // out for the full number of dots.
          output::playPage(p, *page, QRectF(0, 0, image.width(), image.height()));
        }
        image.save(QString::fromStdString((shots::folder() / "designer_preview_page.png").string()));
      }
      // The job is ended only after its page file has been read.
      printed.oPrinter->End();
    }
  }
  // The report set is closed last, because the column dialogs and the preview both used it.
  inf->End();
}
