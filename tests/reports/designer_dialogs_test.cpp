// The report designer driven through its dialogs on a generated installation: a sort, a grouping,
// a filter and an initial function added on the definition dialog's pages, a calculated column
// added in the column designer, then the report run and its result table compared; cancels that
// leave the report's tables as they were; and the refusals of the designer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "base/registry.h"
#include "controls/menus/menu_look.h"
#include "controls/menus/tmenu.h"
#include "dictionary/tdictqz.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "os/directory.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "popup_probe.h"
#include "reports/definitions/condition_dialogs.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/designer_columns_dialog.h"
#include "reports/print/design_preview.h"
#include "reports/print/report_device.h"
#include "reports/run/report_run.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

using Fields = std::vector<std::pair<std::string, Value>>;

// Gives each test its own dictionary with one report, VEN, over a six-row sales table, and the
// helpers to drive it. A test calls openReports, installs a handler that answers the modal
// dialogs, calls the entry point of the designer, then closeReports, and only afterwards reads the
// tables or runs the report. The handler must be installed before the entry point is called,
// because that call returns only once its dialog has been answered.
class DesignerDialogsTest : public ReportsTest {
 protected:
  // The base set-up and makeDictionary come first, since the rows added below go into the
  // dictionary's tables. The expected positions, widths and row orders in the tests are worked out
  // from the data written here.
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    // User 00 may change the report's columns. The access test at the end switches to 01 after
    // this and is refused.
    frame::CCODUSER("00");
    ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                  {"IMPORTE", 'N', 10, 2},
                                                                                  {"ESTADO", 'C', 1, 0}}));
    // The order of these rows matters: a run without a sort returns them as they stand here. The
    // amounts include one negative, -5, so that a filter on amounts greater than 0 has exactly one
    // row to drop, and customers are interleaved so that grouping visibly reorders them.
    addRows("Ventas", {sale("C02", 50, "P"), sale("C01", -5, "C"), sale("C01", 30, "P"), sale("C03", 1200, "C"),
                       sale("C01", 7.5, "P"), sale("C02", 20, "C")});
    addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(dir())},
                        {"DESCRIPC", Value("Ventas")}, {"VISIBLE", Value("S")}}});
    // Just two of the three fields of the sales table are described here. CLIENTE is the first and
    // IMPORTE the second, which is why the tests pick entry 2 of the designer's field list to add
    // an amount.
    addRows("Campos", {{{"TABLA", Value("VENTAS")}, {"ORDEN", Value(1)}, {"CAMPO", Value("CLIENTE")},
                        {"TIPO", Value("C")}, {"LONGITUD", Value(5)}, {"DESCRIPC", Value("Cliente")},
                        {"VISIBLE", Value("S")}, {"ANCHOMAX", Value(5)}},
                       {{"TABLA", Value("VENTAS")}, {"ORDEN", Value(2)}, {"CAMPO", Value("IMPORTE")},
                        {"TIPO", Value("N")}, {"LONGITUD", Value(10)}, {"DECIMAL", Value(2)},
                        {"DESCRIPC", Value("Importe")}, {"VISIBLE", Value("S")}, {"ANCHOMAX", Value(10)}}});
    addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
    addRows("Informes", {{{"INFORME", Value("VEN")}, {"DESGLOSE", Value(true)}, {"CATEGORIA", Value("VENTA")}, {"TABLAMAST", Value("VENTAS")},
                          {"DESCRIPC", Value("Ventas")}, {"INFMASTER", Value("VEN")}, {"ACCESO1", Value("002")},
                          {"TITULO", Value("Ventas")}, {"LINEASR", Value(1)}}});
    // Cliente takes positions 1 to 5 and Importe 7 to 16, with one blank between them, so the next
    // free start is 7 + 10 + 1 = 18.
    addRows("Columnas", {column(1, "Cliente", "C", 5, 0, "CLIENTE", 1), column(2, "Importe", "N", 10, 2, "IMPORTE", 7)});
  }

  static Fields sale(const char* cliente, double importe, const char* estado) {
    return {{"CLIENTE", Value(cliente)}, {"IMPORTE", Value(importe)}, {"ESTADO", Value(estado)}};
  }
  // Builds one row for the report's columns table, with CAMPO made from the id, so id 2 becomes
  // Colum2. This overload would hide the inherited column(table, field) that rowsOf calls; the
  // using declaration further down keeps both usable.
  static Fields column(int id, const char* title, const char* type, int width, int decimals, const char* field,
                       int start) {
    return {{"INFORME", Value("VEN")},    {"IDCOL", Value(id)},       {"TIPOCOL", Value(1)},
            {"TITULO", Value(title)},     {"TIPO", Value(type)},      {"ANCHOMAX", Value(width)},
            {"LONGITUD", Value(width)},   {"DECIMAL", Value(decimals)}, {"CAMPOREL", Value(field)},
            {"CODEXPR", Value("VENTAS")}, {"CAMPO", Value("Colum" + std::to_string(id))},
            {"IMPRIMIR", Value(true)},    {"VISIBLE", Value("S")},    {"LINEA", Value(1)},
            {"PINICIAL", Value(start)},   {"ANCHO", Value(width)}};
  }

  // Opens the report set with the report current, as the report list does.
  void openReports() {
    // Messages shown while the set opens are accepted here and then dropped by the clear below, so
    // a test that counts the entries of seen counts just its own.
    auto quiet = acceptAll();
    inf = reports::TInforme::New(dir());
    ASSERT_TRUE(inf->OpenSet());
    dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes));
    ASSERT_NE(a, nullptr);
    // Stands on the first report row. VEN is the only one the fixture adds, so this makes it the
    // current report for MngInformes. A failed assertion leaves only this helper, not the test
    // that called it.
    ASSERT_TRUE(a->goTop());
    seen.clear();
  }
  void closeReports() {
    // Does nothing when no set is open, so a second call is harmless. The tests close the set
    // before they compare table contents or start a run, which opens a set of its own.
    if (inf) inf->End();
    inf.reset();
  }

  // Runs the report and answers the values of a result field in record order, as trimmed texts.
  std::vector<std::string> runAndRead(const std::vector<std::string>& fields, reports::RunStatusKind* status = nullptr) {
    std::vector<std::string> out;
    auto quiet = acceptAll();
    // The run works on a set opened here, separate from the one the designer used, so it sees only
    // what was saved to the tables.
    auto dict = openSet();
    reports::RunOptions options;
    options.cTempPath = dictionary::dictionaryClassData().cTempPath;
    auto run = reports::RunInforme("VEN", options);
    if (status) *status = run->status();
    // Any other outcome answers an empty list. A test that wants to tell a failed run from one
    // without rows passes the status pointer, which is filled before this return.
    if (run->status() != reports::RunStatusKind::Done) return out;
    dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
      std::string row;
      for (const std::string& f : fields) {
        const Value v = a->fieldGet(a->fieldPos(f));
        // Numbers are written with two decimals and trimmed, so 7.5 reads as 7.50 whatever the
        // width of the result field, and fields are joined with a bar, as in C01|7.50.
        row += (row.empty() ? "" : "|") + (v.isText() ? base::allTrim(v.text()) : base::allTrim(base::str(v.number(), 20, 2)));
      }
      out.push_back(row);
    }
    run->End();
    return out;
  }

  // The live rows of a dictionary table as "FIELD=value" texts of the given fields.
  std::vector<std::string> rowsOf(const std::string& table, const std::vector<std::string>& fields) {
    std::vector<std::vector<std::string>> cols;
    // Reads the table one field at a time and turns the lists into rows afterwards. The first list
    // sets the number of rows, so the lists must be equally long; asking for no fields answers no
    // rows.
    for (const std::string& f : fields) cols.push_back(column(table, f));
    std::vector<std::string> out;
    for (std::size_t r = 0; !cols.empty() && r < cols[0].size(); ++r) {
      std::string row;
      for (std::size_t c = 0; c < cols.size(); ++c) row += (c ? "|" : "") + cols[c][r];
      out.push_back(row);
    }
    return out;
  }
  using ReportsTest::column;

  std::shared_ptr<reports::TInforme> inf;
};

TEST_F(DesignerDialogsTest, ASortAGroupAFilterAndAnInitialFunctionReachTheRun) {
  int initialCalls = 0;
  // Registered in capitals while the dialog below stores PruebaInicial, so the one call counted at
  // the end also shows that the name is found whatever its case.
  base::registerFunction("PRUEBAINICIAL", base::Effects::None, [&initialCalls](base::Args) {
    ++initialCalls;
    return Value::makeArray({Value(true)});
  });
  openReports();
  // Has to be set before the definition dialog opens, as the page that holds the add button for
  // initial functions depends on it.
  dictionary::dictionaryClassData().lDebug = true;  // the initial functions' page
  int lists = 0;
  // One handler serves the whole chain of dialogs. Pressing a button on the definition dialog
  // opens another one, which comes back into this same lambda and is answered before press
  // returns; the resource name tells which dialog is asking.
  auto answer = answerWith([&](gui::ModalRun& run) {
    const std::string res = run.resourceName();
    if (res == "20150") {
      // The buttons and the summaries share their offsets: 0 for the sort, 2 for the groupings and
      // 10 for the filters. Each summary can be checked here because the dialog behind its button
      // has already been accepted.
      EXPECT_TRUE(run.press(reports::kDefSortBuilder));        // sort
      EXPECT_TRUE(run.press(reports::kDefSortBuilder + 2));    // groupings
      EXPECT_TRUE(run.press(reports::kDefSortBuilder + 10));   // filters
      EXPECT_TRUE(run.press(reports::kDefInitialAdd));         // an initial function
      EXPECT_EQ(run.controlText(reports::kDefSortSummary), "Ordenar por Importe");
      EXPECT_EQ(run.controlText(reports::kDefSortSummary + 1), "Agrupar cuando cambie Cliente");
      EXPECT_EQ(run.controlText(reports::kDefSortSummary + 10),
                "El contenido de la columna Importe sea mayor que 0 ");
      // In these dialogs control 400 accepts and 401 cancels. Without one of them the dialog would
      // not be closed by the handler.
      run.press(400);
    } else if (res == reports::kSortDialog) {
      EXPECT_EQ(run.title(), " Ordenar informe por ...");
      // Entries count from 1 and the first stands for no column, so 3 is the second column of the
      // report, Importe. The group dialog has the same leading entry, hence its 2 for Cliente.
      EXPECT_TRUE(run.select(reports::kOrderLevel1, 3));  // "Ninguno", "Cliente", "Importe"
      run.press(400);
    } else if (res == reports::kConditionListDialog) {
      // The list dialog serves both groupings and filters, so it must come up exactly twice; the
      // sort goes straight to its own dialog.
      ++lists;
      EXPECT_TRUE(run.press(reports::kCondAdd));
      run.press(400);
    } else if (res == reports::kGroupDialog) {
      EXPECT_TRUE(run.select(reports::kOrderLevel1, 2));
      run.typeText(reports::kGroupTitle, "Cliente:");
      run.press(400);
    } else if (res == reports::kConditionDialog) {
      EXPECT_EQ(run.title(), " Añadir condición");
      // This list has no leading entry for none, so Importe is 2 here and not 3. The value is left
      // untouched, and the summary and the stored row show that it counts as 0.
      EXPECT_TRUE(run.select(reports::kCondColumn, 2));    // Importe
      EXPECT_TRUE(run.select(reports::kCondOperator, 5));  // "mayor que"
      run.press(400);
    } else if (res == reports::kInitialDialog) {
      run.typeText(reports::kInitOrder, "1");
      run.typeText(reports::kInitFunction, "PruebaInicial");
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(inf->MngInformes(true));
  EXPECT_EQ(lists, 2);
  closeReports();
  // Sort and group rows keep the report column in CAMPO and leave COLUMNA empty, while the filter
  // row keeps the table's field in CAMPO and the report column in COLUMNA. Each type starts its
  // letters again at A, and a link of 1 marks a condition that nothing follows.
  EXPECT_EQ(rowsOf("Condicio", {"TIPO", "ORDEN", "CAMPO", "COLUMNA", "OPERADOR", "ENLACE", "TEXTOTIT"}),
            (std::vector<std::string>{"A|A|Colum2||1|1|", "B|A|Colum1||1|1|Cliente:",
                                      "C|A|IMPORTE|Colum2|5|1|"}));
  EXPECT_EQ(rowsOf("Inicial", {"ORDEN", "FUNCION"}), (std::vector<std::string>{"1|PruebaInicial"}));

  // The run keeps the positive amounts, grouped by customer and sorted by amount.
  reports::RunStatusKind status{};
  // The filter drops C01 with -5. Sorting by amount alone would give 7.50, 20, 30, 50 and 1200,
  // mixing C01 and C02, so the expected order proves that the group goes before the sort.
  EXPECT_EQ(runAndRead({"Colum1", "Colum2"}, &status),
            (std::vector<std::string>{"C01|7.50", "C01|30.00", "C02|20.00", "C02|50.00", "C03|1200.00"}));
  EXPECT_EQ(status, reports::RunStatusKind::Done);
  EXPECT_EQ(initialCalls, 1);
}

TEST_F(DesignerDialogsTest, CancellingTheDefinitionLeavesTheConditionsAsTheyWere) {
  openReports();
  auto answer = answerWith([&](gui::ModalRun& run) {
    const std::string res = run.resourceName();
    if (res == "20150") {
      EXPECT_TRUE(run.press(reports::kDefSortBuilder));
      // The sort dialog was accepted a moment earlier, yet cancelling the definition must discard
      // it: accepted conditions stay in memory until the definition itself is accepted. The
      // fixture adds no conditions, so an empty table at the end means nothing was written.
      run.press(401);
    } else if (res == reports::kSortDialog) {
      EXPECT_TRUE(run.select(reports::kOrderLevel1, 2));
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_FALSE(inf->MngInformes(true));
  closeReports();
  EXPECT_TRUE(column("Condicio", "TIPO").empty());
}

TEST_F(DesignerDialogsTest, ACalculatedColumnAddedInTheDesignerReachesTheRun) {
  openReports();
  auto answer = answerWith([&](gui::ModalRun& run) {
    const std::string res = run.resourceName();
    if (res == reports::kColumnsDialog) {
      EXPECT_EQ(run.title(), " Informe : Ventas. Tabla maestra : Ventas");
      EXPECT_TRUE(run.press(reports::kColumnsCalculated));
      run.press(400);
    } else if (res == reports::kColumnDialog) {
      EXPECT_EQ(run.title(), " Columna calculada");
      run.typeText(reports::kColTitle, "Doble");
      // Opens the expression dialog on top of this one. It is answered by the branch below before
      // press returns, so the expression is already in place when this dialog is accepted.
      EXPECT_TRUE(run.press(reports::kColMagnifier));
      run.press(400);
    } else if (res == reports::kExpressionDialog) {
      EXPECT_TRUE(run.select(reports::kExprColumns, 2));  // "Colum2 -> Importe"
      // Builds the formula as a user would: adding the column and pressing the operator leave
      // Colum2 and an asterisk in the text, which is then read back, trimmed and completed to
      // Colum2 * 2.
      EXPECT_TRUE(run.press(reports::kExprAddColumn));
      EXPECT_TRUE(run.press(reports::kExprOperator + 2));  // " * "
      run.typeText(reports::kExprText, base::allTrim(run.controlText(reports::kExprText)) + " 2");
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::Columnas("VEN"));
  closeReports();
  // The new column gets the next id, 3, the kind 4 of calculated columns and a name made from its
  // id. Its start is one past the end of Importe, 7 + 10 + 1 = 18, and the other two rows must be
  // unchanged.
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "TIPOCOL", "TITULO", "CAMPO", "TIPO", "DATOS", "PINICIAL", "LONGITUD"}),
            (std::vector<std::string>{"1|1|Cliente|Colum1|C||1|5", "2|1|Importe|Colum2|N||7|10",
                                      "3|4|Doble|Colum3|N|Colum2 * 2|18|20"}));
  // No sort is defined, so the rows come in the order of the sales table. Each amount is doubled,
  // the negative one too: -5 gives -10.00.
  EXPECT_EQ(runAndRead({"Colum1", "Colum3"}),
            (std::vector<std::string>{"C02|100.00", "C01|-10.00", "C01|60.00", "C03|2400.00", "C01|15.00",
                                      "C02|40.00"}));
}

TEST_F(DesignerDialogsTest, CancellingTheDesignerLeavesTheColumnsAsTheyWere) {
  const std::vector<std::string> fields = {"IDCOL", "TITULO", "PINICIAL", "IMPRIMIR"};
  // Taken before the designer opens, so the comparison at the end is with the stored rows and not
  // with values written out by hand.
  const std::vector<std::string> before = rowsOf("Columnas", fields);
  openReports();
  auto answer = answerWith([&](gui::ModalRun& run) {
    const std::string res = run.resourceName();
    if (res == reports::kColumnsDialog) {
      EXPECT_TRUE(run.select(reports::kColumnsFields, 2));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));    // a third column
      EXPECT_TRUE(run.select(reports::kColumnsBrowse, 2));
      EXPECT_TRUE(run.press(reports::kColumnsUp));     // Importe before Cliente
      // Importe was just moved up and is now entry 1, so this deletes a column of the stored
      // report and not the one added a moment ago. Add, move and delete are thus all pending when
      // the dialog is cancelled.
      EXPECT_TRUE(run.select(reports::kColumnsBrowse, 1));
      EXPECT_TRUE(run.press(reports::kColumnsDelete));
      run.press(401);
    } else {
      run.pressButton(1);  // "Sí" to the delete
    }
  });
  EXPECT_FALSE(reports::Columnas("VEN"));
  closeReports();
  EXPECT_EQ(rowsOf("Columnas", fields), before);
}

TEST_F(DesignerDialogsTest, AddingAFieldAndMovingItAreSavedOnAccept) {
  openReports();
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kColumnsDialog) {
      EXPECT_TRUE(run.select(reports::kColumnsFields, 2));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));  // Importe again, at 18 (7 + 10 + 1)
      // The added column is the last of the three, as it starts at 18. Moving it up takes it past
      // the first Importe, still within the same print line.
      EXPECT_TRUE(run.select(reports::kColumnsBrowse, 3));
      EXPECT_TRUE(run.press(reports::kColumnsUp));
      run.press(400);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_TRUE(reports::Columnas("VEN"));
  closeReports();
  // The moved column takes the start of the one it passes, 7, and that one goes after it: 7 + 16 +
  // 1 = 24. The rows keep their ids and record order; the print order lies in PINICIAL alone. The
  // new column is 16 wide, the figure TI_LENCAMPO gives for a length of 10.
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "CAMPO", "CAMPOREL", "PINICIAL", "ANCHO"}),
            (std::vector<std::string>{"1|Colum1|CLIENTE|1|5", "2|Colum2|IMPORTE|24|10", "3|Colum3|IMPORTE|7|16"}));
}

// The designer's preview button hands the work copy as it stands, unsaved, to the preview the
// engine installs.
TEST_F(DesignerDialogsTest, ThePreviewButtonHandsTheWorkCopyToTheInstalledPreview) {
  std::vector<std::size_t> previewed;
  // Takes the place of the real preview and notes just how many columns the work copy holds at
  // each press. The counts 2 and then 3 show that the second preview sees the column added in
  // between, although the dialog is cancelled afterwards.
  reports::setColumnsPreview([&](const reports::ColumnsWork& work) { previewed.push_back(work.aColumns.size()); });
  openReports();
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kColumnsDialog) {
      EXPECT_TRUE(run.press(reports::kColumnsPreview));
      EXPECT_TRUE(run.select(reports::kColumnsFields, 2));
      EXPECT_TRUE(run.press(reports::kColumnsAdd));
      EXPECT_TRUE(run.press(reports::kColumnsPreview));
      run.press(401);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_FALSE(reports::Columnas("VEN"));
  closeReports();
  EXPECT_EQ(previewed, (std::vector<std::size_t>{2, 3}));
}

// The preview prints the work copy as it stands: an unsaved title and a column that is not printed
// show on its page as they would in a run, and nothing reaches the report's tables.
TEST_F(DesignerDialogsTest, ThePreviewPrintsTheUnsavedColumnsOfTheWorkCopy) {
  openReports();
  // Works on the copy directly, without the designer dialog. The two changes below are made in
  // memory and never saved, so they can reach the page only through this copy.
  reports::ColumnsWork work = reports::loadColumnsWork("VEN");
  ASSERT_EQ(work.aColumns.size(), 2u);
  work.aColumns[1].set("TITULO", Value("Cobrado"));
  work.aColumns[0].set("IMPRIMIR", Value(false));
  auto device = std::make_unique<reports::PrinterReportDevice>(output::TPrinter::New("x", false, true), true);
  auto quiet = acceptAll();
  reports::PrintedReport printed = reports::designPreview(work, std::move(device));
  ASSERT_TRUE(printed.lOk);
  // The preview must go through without a single message, which acceptAll would otherwise answer
  // unnoticed.
  EXPECT_TRUE(seen.empty());
  ASSERT_NE(printed.oPrinter, nullptr);
  ASSERT_EQ(printed.oPrinter->pageFiles().size(), 1u);
  std::optional<output::PageData> page = output::readPageFile(printed.oPrinter->pageFiles()[0]);
  ASSERT_TRUE(page);
  const std::string dump = output::dumpPage(*page);
  // The quotes are part of the searched text, so a whole printed text has to match. Finding
  // Cobrado shows that the unsaved title is used, and the missing Importe that the stored title is
  // not printed as well.
  EXPECT_NE(dump.find("\"Cobrado\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("\"Importe\""), std::string::npos) << dump;
  EXPECT_EQ(dump.find("\"Cliente\""), std::string::npos) << dump;
  printed.oPrinter->End();
  closeReports();
  EXPECT_EQ(rowsOf("Columnas", {"IDCOL", "TITULO", "IMPRIMIR"}), (std::vector<std::string>{"1|Cliente|T", "2|Importe|T"}));
  // No scratch table is left behind.
  std::size_t scratch = 0;
  // Counts the names that begin with TMP, in any case, in the temporary folder. It runs after the
  // printer and the report set are closed.
  for (const os::DirectoryEntry& e : os::directory(dictionary::dictionaryClassData().cTempPath + "*.*"))
    if (base::upper(e.name).rfind("TMP", 0) == 0) ++scratch;
  EXPECT_EQ(scratch, 0u);
}

TEST_F(DesignerDialogsTest, ThePreviewOfNoColumnsSaysSoAndPrintsNothing) {
  openReports();
  reports::ColumnsWork work = reports::loadColumnsWork("VEN");
  work.aColumns.clear();
  auto quiet = acceptAll();
  // No device is passed, as the refusal comes before anything is printed: the result is not ok,
  // holds no printer, and one message was shown.
  const reports::PrintedReport printed = reports::designPreview(work);
  EXPECT_FALSE(printed.lOk);
  EXPECT_EQ(printed.oPrinter, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Debe definir alguna columna");
  closeReports();
}

// Right clicks in the designer: the columns offer add, delete and edit (only edit on a master
// report), the field list offers add.
TEST_F(DesignerDialogsTest, RightClicksOfferTheButtonsOfEachList) {
  std::vector<std::vector<std::string>> menus;
  // Replaces the showing of a context menu with a recorder of its prompts, so no popup opens and
  // the handler can go on to the next click.
  controls::setContextMenuRunner([&](controls::TMenu& menu, controls::TWindow*, int, int) {
    std::vector<std::string> prompts;
    for (auto& item : menu.aItems) prompts.push_back(item->cPrompt);
    menus.push_back(prompts);
  });
  auto rightClick = [](gui::ModalRun& run, int id) {
    gui::ControlWidget* c = run.control(id);
    if (c == nullptr) return false;
    // The click goes to the control's widget and to each of its descendants, because the one that
    // reacts may be an inner widget. Several menus can come out of one click, so the checks below
    // ask for at least two and compare the first and the last.
    std::vector<QWidget*> targets = {c->widget()};
    for (QWidget* w : c->widget()->findChildren<QWidget*>()) targets.push_back(w);
    for (QWidget* w : targets) {
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                        Qt::RightButton, Qt::NoModifier);
      QApplication::sendEvent(w, &press);
    }
    return true;
  };
  // Runs the designer once and leaves only that run's menus in the list. The columns are clicked
  // before the field list, so the first menu belongs to the columns and the last to the fields.
  auto clicks = [&](bool master) {
    menus.clear();
    openReports();
    if (master) {
      dbf::WorkArea* a = dbf::areaOf(alias(SetTable::Informes));
      // The flag is written to the stored row, locked, committed and unlocked, before the designer
      // opens. It stays set afterwards, so the ordinary report has to be tried first.
      ASSERT_TRUE(a->rLock());
      ASSERT_TRUE(a->fieldPut("MAESTRO", Value(true)));
      ASSERT_TRUE(a->commit());
      ASSERT_TRUE(a->unlock());
    }
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == reports::kColumnsDialog) {
        EXPECT_TRUE(rightClick(run, reports::kColumnsBrowse));
        EXPECT_TRUE(run.select(reports::kColumnsFields, 2));
        EXPECT_TRUE(rightClick(run, reports::kColumnsFields));
        run.press(401);
      } else {
        run.pressButton(1);
      }
    });
    EXPECT_FALSE(reports::Columnas("VEN"));
    closeReports();
  };
  clicks(false);
  ASSERT_GE(menus.size(), 2u);
  EXPECT_EQ(menus.front(), (std::vector<std::string>{"Añadir", "Eliminar", "Editar"}));
  EXPECT_EQ(menus.back(), (std::vector<std::string>{"Añadir"}));
  clicks(true);
  ASSERT_GE(menus.size(), 2u);
  EXPECT_EQ(menus.front(), (std::vector<std::string>{"Editar"}));
  EXPECT_EQ(menus.back(), (std::vector<std::string>{"Añadir"}));
  // The recorder refers to the local menus list, so it is taken out before that list goes away.
  controls::setContextMenuRunner(nullptr);
}

// A right click on the columns opens their menu, which stays after the click is handled; choosing
// "Editar" opens the column dialog.
TEST_F(DesignerDialogsTest, TheColumnsMenuOfARightClickStaysAndEditsTheColumn) {
  openReports();
  std::vector<std::string> opened;
  bool shownAfterTheClick = false;
  auto answer = answerWith([&](gui::ModalRun& run) {
    opened.push_back(run.resourceName());
    if (run.resourceName() == reports::kColumnsDialog) {
      gui::ControlWidget* c = run.control(reports::kColumnsBrowse);
      ASSERT_NE(c, nullptr);
      // Unlike the test above, this one installs no recorder, so a real popup opens. The click
      // falls at half the height of the list, and the popup is looked for only after the click has
      // been handled, since a menu that closes with the click would be gone by then.
      popup_probe::clickThroughWindow(c->widget(), QPoint(60, c->widget()->height() / 2), Qt::RightButton);
      shownAfterTheClick = popup_probe::shownPopup() != nullptr;
      if (shownAfterTheClick) {
        EXPECT_NE(popup_probe::popupItem(popup_probe::shownPopup(), "Añadir"), nullptr);
        EXPECT_TRUE(popup_probe::chooseFromPopup("Editar"));
      }
      run.press(401);
    } else if (run.resourceName() == reports::kColumnDialog) {
      run.press(401);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_FALSE(reports::Columnas("VEN"));
  closeReports();
  EXPECT_TRUE(shownAfterTheClick);
  // Exactly two dialogs, in this order: choosing the menu entry opened the column dialog over the
  // designer, and no message came between them.
  EXPECT_EQ(opened, (std::vector<std::string>{reports::kColumnsDialog, reports::kColumnDialog}));
}

// Total (107) and mask (108) of the column dialog by the column's kind and type: numbers, and the
// character results of expressions (kinds 3, 6, 9), which add up as text cells do in the run.
TEST_F(DesignerDialogsTest, TotalAndMaskFollowTheKindAndTypeOfTheColumn) {
  // Each case gives a kind, a type and a mask, and whether the total and the mask controls must be
  // enabled. A character result of kind 3 with no mask enables both; with the mask @! the total
  // stays enabled and the mask control does not. A date of kind 3 and a character column of kind 7
  // enable neither.
  const struct {
    int kind;
    const char* type;
    const char* mask;
    bool total, picture;
  } cases[] = {{1, "C", "", false, false}, {1, "N", "", true, true},  {3, "C", "", true, true},
               {6, "C", "", true, true},   {9, "C", "", true, true},  {3, "C", "@!", true, false},
               {3, "D", "", false, false}, {7, "C", "", false, false}};
  openReports();
  for (const auto& c : cases) {
    // A fresh work copy for each case, so no values carry over from the one before. Only its first
    // column is changed, and the dialog is cancelled once the two controls have been read.
    reports::ColumnsWork work = reports::loadColumnsWork("VEN");
    ASSERT_EQ(work.aColumns.size(), 2u);
    work.aColumns[0].set("TIPOCOL", Value(c.kind));
    work.aColumns[0].set("TIPO", Value(c.type));
    work.aColumns[0].set("MASCARA", Value(c.mask));
    // Both start as false, so a control that the dialog lacks counts as disabled.
    bool total = false, picture = false;
    auto answer = answerWith([&](gui::ModalRun& run) {
      if (run.resourceName() == reports::kColumnDialog) {
        if (gui::ControlWidget* w = run.control(reports::kColTotal)) total = w->isControlEnabled();
        if (gui::ControlWidget* w = run.control(reports::kColPicture)) picture = w->isControlEnabled();
        run.press(401);
      } else {
        run.pressButton(1);
      }
    });
    (void)reports::EditColumna(work, 0);
    EXPECT_EQ(total, c.total) << c.kind << c.type << c.mask;
    EXPECT_EQ(picture, c.picture) << c.kind << c.type << c.mask;
  }
  closeReports();
}

// The "I." column draws the print flag as a picture: green ticks for the two printed columns, a red
// cross below them for the third, which is not printed, in the column's 20 pixels.
TEST_F(DesignerDialogsTest, TheFirstColumnDrawsThePrintFlagAsAPicture) {
  // Starts at 18, after Importe, so it is the third and lowest row of the list. The print flag
  // that column() sets to true is turned off before the row is stored.
  Fields hidden = column(3, "Estado", "C", 1, 0, "ESTADO", 18);
  for (auto& [name, value] : hidden)
    if (name == "IMPRIMIR") value = Value(false);
  addRows("Columnas", {hidden});
  openReports();
  std::vector<int> tickRows, crossRows;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kColumnsDialog) {
      gui::ControlWidget* c = run.control(reports::kColumnsBrowse);
      ASSERT_NE(c, nullptr);
      const QImage shot = c->widget()->grab().toImage();
      // Goes from top to bottom, so both lists of rows come out in ascending order, with one entry
      // per matching pixel. That lets the last tick be compared with the first cross below.
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < 20 && x < shot.width(); ++x) {
          const QColor px = shot.pixelColor(x, y);
          if (px == QColor(0, 150, 0)) tickRows.push_back(y);
          if (px == QColor(200, 0, 0)) crossRows.push_back(y);
        }
      run.press(401);
    } else {
      run.pressButton(1);
    }
  });
  EXPECT_FALSE(reports::Columnas("VEN"));
  closeReports();
  // At least six pixels of each exact colour are asked for, so a few stray ones do not pass for a
  // picture. The size checks also guard the back and front calls that follow.
  ASSERT_GE(tickRows.size(), 6u);
  ASSERT_GE(crossRows.size(), 6u);
  EXPECT_LT(tickRows.back(), crossRows.front());
}

// ---- Refusals ---------------------------------------------------------------------------------------

struct ExpressionCase {
  // Becomes part of the test's name and also picks out the one case that is refused without a
  // message.
  const char* name;
  const char* expression;
  const char* message;  // "" when accepted
};

// Runs on the same fixture, so the expressions are checked against a report whose Colum1 is text
// and whose Colum2 is a number.
class DesignerExpressionRefusal : public DesignerDialogsTest, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(DesignerExpressionRefusal, TheExpressionDialogRefusesWhatCannotRun) {
  const ExpressionCase& c = GetParam();
  openReports();
  reports::ColumnsWork work = reports::loadColumnsWork("VEN");
  bool accepted = false;
  std::vector<std::string> messages;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kExpressionDialog) {
      run.typeText(reports::kExprText, c.expression);
      run.press(400);
      // A refused expression leaves the dialog open after accept. It then has to be cancelled, or
      // CalcExpresion would not return.
      if (run.isOpen()) run.press(401);
    } else {
      messages.push_back(run.text());
      run.pressButton(1);
    }
  });
  std::string expression;
  accepted = reports::CalcExpresion(work, expression);
  closeReports();
  // An empty message normally means accepted. The bad syntax case is the exception: it is refused,
  // yet no message reaches the handler, so it is told apart by its name.
  EXPECT_EQ(accepted, std::string(c.message).empty() && std::string(c.name) != "bad syntax") << c.name;
  if (std::string(c.message).empty())
    EXPECT_TRUE(messages.empty()) << c.name;
  else
    EXPECT_EQ(messages, (std::vector<std::string>{c.message})) << c.name;
}

// Colum9 is unknown because the report ends at Colum2. Dividing by a constant zero is accepted, so
// the dialog does not treat it as an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignerExpressionRefusal,
    ::testing::Values(ExpressionCase{"known", "Colum2 * 2", ""},
                      ExpressionCase{"unknown", "Colum2 + Colum9", "La columna Colum9 no existe en este informe"},
                      ExpressionCase{"character column", "Colum1 + 1", "La columna Colum1 no contiene datos numéricos"},
                      ExpressionCase{"division by zero", "Colum2 / 0", ""},
                      ExpressionCase{"bad syntax", "Colum2 * * (", ""}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "division by
      // zero" becomes division_by_zero.
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(DesignerDialogsTest, TheDesignerNeedsFullAccessAndIsNotForDirectListings) {
  // Replaces the user 00 of the set-up before anything opens. The designer must then return false
  // after one message, without showing its dialog.
  frame::CCODUSER("01");
  openReports();
  auto answer = acceptAll();
  EXPECT_FALSE(reports::Columnas("VEN"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No dispone de acceso para modificar las columnas de este informe.");
  EXPECT_EQ(seen[0].title, " Acceso denegado");
  closeReports();
}

}  // namespace
