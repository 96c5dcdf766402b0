// Where a report goes: the destination dialog (also on a machine without printers), the settings it
// hands back, and a report run printed through the destination's device.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QWidget>

#include <algorithm>

#include "base/registry.h"
#include "base/text.h"
#include "controls/choices/tbutton.h"
#include "controls/choices/tcheckbox.h"
#include "controls/choices/tradmenu.h"
#include "controls/edits/tget.h"
#include "controls/kit/tdialog.h"
#include "controls/kit/twindow.h"
#include "dbf/workarea.h"
#include "fixtures/stand_in_printer.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "gui/control_widgets.h"
#include "gui/messages.h"
#include "os/directory.h"
#include "os/file.h"
#include "os/path.h"
#include "output/html_pages.h"
#include "output/page_file.h"
#include "output/preview.h"
#include "output/printer.h"
#include "output/printer_dialog.h"
#include "reports/definitions/common.h"
#include "reports/definitions/tinforme.h"
#include "reports/print/destination.h"
#include "reports/print/html_device.h"
#include "reports/print/report_print.h"
#include "reports/run/report_run.h"
#include "reports/trees/report_windows.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;
using Fields = std::vector<std::pair<std::string, Value>>;

// The printer state lives outside the fixture, so it is reset both before a test sets its own
// printer and after the test. TEMP points into the test's folder, so that files written through it
// stay there.
class ReportDestinationTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    output::resetPrinterState();
    // One printer, which the system does not know: its jobs record on the virtual device.
    output::setSystemPrinters(std::vector<std::string>{"Oficina"});
    output::setVirtualPaper([](const QImage&) {});
    ::setenv("TEMP", folder.path().c_str(), 1);
  }
  void TearDown() override {
    output::resetPrinterState();
    ReportsTest::TearDown();
  }
};

// Reports are laid out on a printer's page: without one the dialog does not open.
TEST_F(ReportDestinationTest, WithoutAPrinterNoReportRuns) {
  output::setNoSystemPrinters(true);
  auto answer = acceptAll();
  const reports::ReportDestination d = reports::TI_SELDESTINO("VEN", "Ventas", "Ventas del mes");
  EXPECT_FALSE(d.lOk);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Debe tener al menos una impresora instalada en Windows para poder ejecutar informes.");
  EXPECT_EQ(seen[0].title, " Atención");
}

// The screenshot program's machine has no printer: its stand-in printer lets the dialog open, and
// the refusal is back once the stand-in has gone.
TEST_F(ReportDestinationTest, AStandInPrinterLetsTheDialogOpenOnAMachineWithoutPrinters) {
  output::setNoSystemPrinters(true);
  std::vector<std::string> shown;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // A message box has no resource name, so its text is recorded in its place; that tells the
    // dialog 20169 from the refusal in one list.
    shown.push_back(run.resourceName().empty() ? run.text() : run.resourceName());
    if (run.resourceName() == "20169") run.press(401);
    else run.pressButton(1);
  });
  {
    fixtures::StandInPrinter printer;
    (void)reports::TI_SELDESTINO("VEN", "Ventas", "Ventas del mes");
  }
  output::setNoSystemPrinters(true);
  (void)reports::TI_SELDESTINO("VEN", "Ventas", "Ventas del mes");
  EXPECT_EQ(shown, (std::vector<std::string>{"20169",
                                             "Debe tener al menos una impresora instalada en Windows para poder "
                                             "ejecutar informes."}));
}

TEST_F(ReportDestinationTest, TheDialogOffersTheTextFile) {
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20169") {
      run.pressButton(1);
      return;
    }
    // The file option is chosen before the name is typed; 400 accepts the dialog and 401, used in
    // other tests, cancels it.
    run.press(reports::kDstFile);
    run.typeText(reports::kDstFileName, path("Informe.txt"));
    run.press(400);
  });
  const reports::ReportDestination d = reports::TI_SELDESTINO("VEN", "Ventas", "Ventas del mes");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, " Impresión de informes");
  EXPECT_EQ(seen[0].controls[reports::kDstCode], "VEN");
  EXPECT_TRUE(d.lOk);
  EXPECT_EQ(d.nDestino, reports::kDestFile);
  EXPECT_EQ(d.cFileDst, path("Informe.txt"));
  EXPECT_FALSE(d.lPreview);
  // The file was only tested: nothing is there yet.
  EXPECT_FALSE(os::fileExists(path("Informe.txt")));
}

TEST_F(ReportDestinationTest, AFileTypedAndThenThePrinterChosenCarriesNoFileName) {
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20169") {
      run.pressButton(1);
      return;
    }
    // A name has already been typed for the file when the printer is chosen, so it has to be
    // dropped from the answer on the way out; lPreview comes back true without the test touching
    // it.
    run.press(reports::kDstFile);
    run.typeText(reports::kDstFileName, path("Informe.txt"));
    run.press(reports::kDstPrinter);
    run.press(400);
  });
  const reports::ReportDestination d = reports::TI_SELDESTINO("VEN", "Ventas", "Ventas");
  EXPECT_TRUE(d.lOk);
  EXPECT_EQ(d.nDestino, reports::kDestPrinter);
  EXPECT_TRUE(d.cFileDst.empty());
  EXPECT_TRUE(d.lPreview);
}

TEST_F(ReportDestinationTest, AFileThatCannotBeCreatedKeepsTheDialogOpen) {
  // shown counts the openings of dialog 20169, so 1 at the end proves that it stayed open and was
  // not opened anew. The message about the file comes up while press(400) is still running and
  // passes through this same answer, which closes it by the first branch.
  int shown = 0;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20169") {
      run.pressButton(1);
      return;
    }
    ++shown;
    run.press(reports::kDstFile);
    run.press(400);  // an empty name: nothing happens
    EXPECT_TRUE(run.isOpen());
    run.typeText(reports::kDstFileName, path("no/such/folder/x.txt"));
    run.press(400);
    EXPECT_TRUE(run.isOpen());
    run.press(401);
  });
  const reports::ReportDestination d = reports::TI_SELDESTINO("VEN", "Ventas", "Ventas");
  EXPECT_FALSE(d.lOk);
  EXPECT_EQ(shown, 1);
  bool said = false;
  for (const auto& s : seen) said = said || s.text.find("El fichero indicado no puede crearse.") != std::string::npos;
  EXPECT_TRUE(said);
}

// in is what the dialog would hand over; preview, shadow and file are what must be left after
// settledDestination(), where file only says whether a name remains.
struct SettleCase {
  const char* name;
  reports::ReportDestination in;
  bool preview;
  bool shadow;
  bool file;
};
class Settle : public ::testing::TestWithParam<SettleCase> {};
TEST_P(Settle, AppliesTheRulesOfEachDestination) {
  const reports::ReportDestination d = reports::settledDestination(GetParam().in);
  EXPECT_EQ(d.lPreview, GetParam().preview);
  EXPECT_EQ(d.lShadow, GetParam().shadow);
  EXPECT_EQ(!d.cFileDst.empty(), GetParam().file);
}
// In each input the second value is the destination, the third the preview, the fourth the mode,
// the sixth the file name and the last the shading. The first two cases both print, but mode 2
// loses preview and shading; HTML turns on a preview that came in as false; the file destination
// drops both and is the one that keeps "x.txt".
INSTANTIATE_TEST_SUITE_P(
    Cases, Settle,
    ::testing::Values(SettleCase{"PrinterPreview", {true, 1, true, 1, 1, "x.txt", true}, true, true, false},
                      SettleCase{"DraftDropsPreviewAndShading", {true, 1, true, 2, 1, "", true}, false, false, false},
                      SettleCase{"HtmlAlwaysPreviews", {true, 3, false, 1, 1, "", true}, true, false, false},
                      SettleCase{"FileKeepsItsName", {true, 2, true, 1, 1, "x.txt", true}, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A report run printed through its destination
// ---------------------------------------------------------------------------------------------

class ReportPrintTest : public ReportDestinationTest {
 protected:
  // The report's first condition set to the third column (IMPRIME "Colum3", VALOR "1"), as the group
  // tests need it.
  void groupByColumn3() {
    // The change is made in a set of its own, ended before the test calls run(), which opens
    // another. The first row of Condicio is the grouping condition of VEN, and it is locked by its
    // number before its fields are written. A failed ASSERT leaves just this method, which is why
    // callers look at HasFatalFailure() afterwards.
    auto quiet = acceptAll();
    auto set = dictionary::TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(set->Activate());
    dbf::WorkArea* c = dbf::areaOf(dictionary::TDictQZ::alias(dictionary::SetTable::Condicio));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->goTop());
    ASSERT_TRUE(c->rLock(c->recNo(), true));
    ASSERT_TRUE(c->fieldPut("IMPRIME", Value("Colum3")));
    ASSERT_TRUE(c->fieldPut("VALOR", Value("1")));
    (void)c->unlock();
    ASSERT_TRUE(c->commit());
    set->End();
  }
  void SetUp() override {
    ReportDestinationTest::SetUp();
    makeDictionary();
    frame::CCODUSER("01");
    ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                  {"IMPORTE", 'N', 10, 2}}));
    // The expected figures come from these rows: C01 has -5 and -10, so -15; C02 has 50 and 20, so
    // 70; C03 has 1200. Together they give 1255. The rows are not in customer order, so the two of
    // C02 must be brought together by the grouping.
    addRows("Ventas", {sale("C02", 50), sale("C01", -5), sale("C01", -10), sale("C03", 1200), sale("C02", 20)});
    addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(dir())}}});
    addRows("Informes", {{{"INFORME", Value("VEN")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("VEN")},
                          {"ACCESO1", Value("012")}, {"TITULO", Value("Ventas")}, {"HASTA", Value("TOTAL")},
                          {"MARGEN", Value(0)}}});
    addRows("Columnas", {column(1, "Cliente", "C", 7, 0, "CLIENTE", "I", false, ""),
                         column(2, "Importe", "N", 10, 2, "IMPORTE", "D", true, "999999.99")});
    // Type B groups the run by Colum1, the customer. TEXTOTIT opens each group and TEXTOPIE labels
    // its sum, which gives "Cliente C01" and "Suma" in the printed text.
    addRows("Condicio", {{{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("B")},
                          {"ORDEN", Value("A")}, {"ENLACE", Value(1)}, {"CAMPO", Value("Colum1")},
                          {"COLUMNA", Value("Colum1")}, {"OPERADOR", Value(1)}, {"FLDTIPO", Value("C")},
                          {"TEXTOTIT", Value("Cliente")}, {"TEXTOPIE", Value("Suma")}}});
  }
  static Fields sale(const char* cliente, double importe) {
    return {{"CLIENTE", Value(cliente)}, {"IMPORTE", Value(importe)}};
  }
  static Fields column(int id, const char* title, const char* type, int width, int decimals, const char* field,
                       const char* align, bool total, const char* mask) {
    // CAMPO is made from the id, so column 3 is Colum3 in expressions and conditions. INFORME,
    // TIPOCOL and IMPRIMIR are fixed here; tests that need others replace the value in the
    // returned list by its name.
    return {{"INFORME", Value("VEN")},   {"IDCOL", Value(id)},         {"TIPOCOL", Value(1)},
            {"TITULO", Value(title)},    {"TIPO", Value(type)},        {"ANCHOMAX", Value(width)},
            {"ANCHO", Value(width)},     {"DECIMAL", Value(decimals)}, {"CAMPOREL", Value(field)},
            {"CODEXPR", Value("VENTAS")}, {"CAMPO", Value("Colum" + std::to_string(id))},
            {"ALINEACION", Value(align)}, {"TOTAL", Value(total)},     {"MASCARA", Value(mask)},
            {"IMPRIMIR", Value(true)},   {"LINEA", Value(1)},          {"PINICIAL", Value(0)}};
  }
  // The set goes into the member dict so that it is still open after this method returns, when the
  // test prints the result. The report is run but not printed, and seen is emptied at the end so
  // that it holds only the dialogs of the test itself. EXPECT is used because ASSERT cannot leave
  // a function that returns a value.
  std::unique_ptr<reports::ReportRun> run() {
    auto quiet = acceptAll();
    dict = dictionary::TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    EXPECT_TRUE(dict->Activate());
    reports::RunOptions options;
    options.cTempPath = dictionary::dictionaryClassData().cTempPath;
    auto r = reports::RunInforme("VEN", options);
    seen.clear();
    return r;
  }
  std::shared_ptr<dictionary::TDictQZ> dict;
};

TEST_F(ReportPrintTest, AGroupedRunWrittenToATextFile) {
  auto r = run();
  ASSERT_EQ(r->status(), reports::RunStatusKind::Done);
  reports::ReportDestination d;
  d.lOk = true;
  d.nDestino = reports::kDestFile;
  d.cFileDst = path("Ventas.txt");
  const reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
  EXPECT_TRUE(printed.lOk);
  EXPECT_EQ(printed.nPages, 1);
  const std::string bytes = fixtures::readBytes(path("Ventas.txt"));
  // One page of 64 lines, each ending in CR LF, 28 characters at most (18 wide + 10).
  std::vector<std::string> lines;
  // end is found in the condition itself, and the next search starts two characters later, past CR
  // LF. Text after the last CR LF would not be taken, so the count of 64 covers ended lines only.
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  ASSERT_EQ(lines.size(), 64u);
  std::string all;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 28u) << l;
    all += base::rTrim(l) + "|";
  }
  // With the lines trimmed on the right and joined by a bar, neighbouring lines can be matched as
  // one text. The customer is printed on the first row of its group only, so the row of -10.00
  // starts with blanks.
  EXPECT_NE(all.find("Cliente C01|"), std::string::npos) << all;
  // Cliente at 5 (margin (28 - 18) / 2), Importe right-aligned in its 10 characters from 13.
  EXPECT_NE(all.find("||    Cliente    Importe|    ------- ----------|    Cliente C01|    C01          -5.00|"
                     "                -10.00|    ------- ----------|    Suma        -15.00||"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("|    ------- ----------|    TOTAL      1255.00|"), std::string::npos) << all;
  r->End();
}

// A grouping that prints columns in its header shows them on their lines, after its text, in place
// of the key.
TEST_F(ReportPrintTest, AGroupHeaderShowsItsColumnsOnTheirLines) {
  // The header shows the first amount of each customer; the column itself is not printed.
  Fields first = column(3, "Primero", "N", 10, 2, "IMPORTE", "D", false, "");
  for (auto& [name, value] : first)
    if (name == "IMPRIMIR") value = Value(false);
  addRows("Columnas", {first});
  groupByColumn3();
  if (HasFatalFailure()) return;
  auto r = run();
  ASSERT_EQ(r->status(), reports::RunStatusKind::Done);
  // One grouping gives one list, and its single header line holds one expression. It names Colum3
  // although that column is not printed in the rows: here it serves the header alone.
  ASSERT_EQ(r->groups().aLineaGrupo.size(), 1u);
  ASSERT_EQ(r->groups().aLineaGrupo[0].size(), 1u);
  EXPECT_EQ(r->groups().aLineaGrupo[0][0].cExpr, "Str( Colum3 )");
  EXPECT_EQ(r->groups().aColImprG, (std::vector<std::string>{"Colum3"}));
  reports::ReportDestination d;
  d.lOk = true;
  d.nDestino = reports::kDestFile;
  d.cFileDst = path("Cabecera.txt");
  const reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
  EXPECT_TRUE(printed.lOk);
  const std::string bytes = fixtures::readBytes(path("Cabecera.txt"));
  std::string all;
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    all += base::rTrim(bytes.substr(at, end - at)) + "|";
  // The header text, then Str() of the customer's first amount.
  EXPECT_NE(all.find("|    Cliente         -5|    C01          -5.00|"), std::string::npos) << all;
  // Str() pads the amount to ten places, and one blank parts it from the header text: after
  // "Cliente" come seven blanks and 1200, eleven characters in all. The detail row shows the same
  // amount with the decimals of its own column.
  EXPECT_NE(all.find("|    Cliente       1200|    C03        1200.00|"), std::string::npos) << all;
  EXPECT_EQ(all.find("Cliente C0"), std::string::npos) << all;
  r->End();
}

// A group function writes its part of the header when the result is printed, as a stored text: one
// that reaches a routine starting a program stops the print there, saying which, with nothing started
// and the run released; one that only computes prints its text.
class ReportPrintGroupFunction : public ReportPrintTest, public ::testing::WithParamInterface<bool> {};

// TEXTOGRUPO is registered with no effects in both cases and reaches WAITRUNEX only when it is
// called, so the refusal has to come at that call, during printing. started counts the real calls
// and must stay 0.
TEST_P(ReportPrintGroupFunction, PrintsOrIsRefusedByWhatItReaches) {
  const bool reachesAProgram = GetParam();
  int started = 0;
  base::registerFunction("WAITRUNEX", base::Effects::StartsPrograms, [&started](base::Args) {
    ++started;
    return Value(true);
  });
  base::registerFunction("TEXTOGRUPO", base::Effects::None, [reachesAProgram](base::Args a) {
    if (reachesAProgram) (void)base::callFunction("WAITRUNEX");
    return Value("Grupo de " + base::allTrim(a[0].textOr({})));
  });
  Fields group = column(3, "Grupo", "C", 12, 0, "", "I", false, "");
  // The column takes its value from the call in DATOS, with TIPOCOL 9, and is kept out of the
  // detail rows. TextoGrupo is found although it was registered in capitals.
  for (auto& [name, value] : group) {
    if (name == "TIPOCOL") value = Value(9);
    if (name == "IMPRIMIR") value = Value(false);
  }
  group.push_back({"DATOS", Value("TextoGrupo()")});
  addRows("Columnas", {group});
  groupByColumn3();
  if (HasFatalFailure()) return;
  auto quiet = acceptAll();
  dict = dictionary::TDictQZ::New(dir());
  dictionary::dictionaryClassData().lShowWindow = false;
  ASSERT_TRUE(dict->Activate());
  seen.clear();
  std::vector<std::string> messages;
  // The destination dialog gets the text file and is accepted; any other dialog is a message,
  // whose text is kept before its first button closes it. The refused case must give one message,
  // the other none.
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == "20169") {
      run.press(111);
      run.typeText(150, path("Grupos.txt"));
      run.press(400);
      return;
    }
    messages.push_back(run.text());
    run.pressButton(1);
  });
  const bool printed = reports::RunAndPrintInforme("VEN", dictionary::dictionaryClassData().cTempPath);
  EXPECT_EQ(started, 0);
  // The run's scratch files are looked for by the prefix TMP in the temporary folder. None may
  // remain in either case, so a stopped print has to release the run just as a finished one does.
  std::size_t scratch = 0;
  for (const os::DirectoryEntry& e : os::directory(dictionary::dictionaryClassData().cTempPath + "*.*"))
    if (base::upper(e.name).rfind("TMP", 0) == 0) ++scratch;
  EXPECT_EQ(scratch, 0u);
  if (reachesAProgram) {
    EXPECT_FALSE(printed);
    EXPECT_EQ(messages, std::vector<std::string>{"No se permite ejecutar la función WAITRUNEX desde un informe."});
  } else {
    EXPECT_TRUE(printed);
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(fixtures::readBytes(path("Grupos.txt")).find("Grupo de C01"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportPrintGroupFunction, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "reachesAProgram" : "computes");
                         });

// A value too wide for its column is stored as the overflow marker and prints as asterisks; so do a
// column calculated from it and every total that takes it, while the other groups' totals stay.
TEST_F(ReportPrintTest, AValueTooWideForItsColumnPrintsAsAsterisksAndSoDoTheTotalsThatTakeIt) {
  // This column has TIPOCOL 4 and computes Colum3 * 2. For C03, 2400 would fit in its eight
  // places, but 1200 does not fit in the three of Colum3, so the result is marked too.
  Fields doble = column(4, "Doble", "N", 8, 0, "", "D", true, "");
  for (auto& [name, value] : doble) {
    if (name == "TIPOCOL") value = Value(4);
    if (name == "ANCHOMAX") value = Value(20);
    if (name == "CODEXPR") value = Value("");
  }
  doble.push_back({"DATOS", Value("Colum3 * 2")});
  addRows("Columnas", {column(3, "Corto", "N", 3, 0, "IMPORTE", "D", true, ""), doble});
  auto r = run();
  ASSERT_EQ(r->status(), reports::RunStatusKind::Done);
  EXPECT_EQ(r->counts().nOverflow, 2u);  // the amount of C03 and the column calculated from it
  reports::ReportDestination d;
  d.lOk = true;
  d.nDestino = reports::kDestFile;
  d.cFileDst = path("Ventas.txt");
  const reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
  EXPECT_TRUE(printed.lOk);
  const std::string bytes = fixtures::readBytes(path("Ventas.txt"));
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    if (!base::allTrim(bytes.substr(at, end - at)).empty()) lines.push_back(base::allTrim(bytes.substr(at, end - at)));
  // Runs of blanks become one and leading ones go, so rows can be compared without their
  // positions. The ends were trimmed before.
  auto squeezed = [](std::string l) {
    std::string out;
    for (char c : l)
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
  };
  std::vector<std::string> all;
  for (const std::string& l : lines) all.push_back(squeezed(l));
  auto has = [&](const std::string& text) { return std::find(all.begin(), all.end(), text) != all.end(); };
  std::string joined;
  for (const std::string& l : all) joined += l + "|";
  // After the label come the amount, the short column and the doubled one. C02 sums to 70, 70 and
  // 140 and C01 to -15, -15 and -30, while C03 and TOTAL show three and eight asterisks, the
  // widths of the columns. The first column holds 1200 in full, so its totals stay numbers:
  // 1200.00 and 1255.00.
  EXPECT_TRUE(has("Cliente C03")) << joined;
  EXPECT_TRUE(has("C03 1200.00 *** ********")) << joined;
  EXPECT_TRUE(has("C01 -5.00 -5 -10")) << joined;
  EXPECT_TRUE(has("Suma -15.00 -15 -30")) << joined;
  EXPECT_TRUE(has("Suma 70.00 70 140")) << joined;
  EXPECT_TRUE(has("Suma 1200.00 *** ********")) << joined;
  EXPECT_TRUE(has("TOTAL 1255.00 *** ********")) << joined;
  r->End();
}

// Grouped by a column whose value can be too wide for it: the overflow marker reads 0, yet its rows
// are a group of their own after every number (never joined to the group of a real 0), and the
// group header shows the asterisks.
TEST_F(ReportPrintTest, AGroupKeyTooWideForItsColumnIsAGroupOfItsOwn) {
  addRows("Ventas", {sale("C04", 0)});
  addRows("Informes", {{{"INFORME", Value("NEG")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("NEG")},
                        {"ACCESO1", Value("012")}, {"TITULO", Value("Negativos")}, {"HASTA", Value("TOTAL")},
                        {"MARGEN", Value(0)}}});
  Fields corto = column(1, "Corto", "N", 3, 0, "IMPORTE", "D", false, "");
  for (auto& [name, value] : corto)
    if (name == "INFORME") value = Value("NEG");
  addRows("Columnas", {corto});
  // The lambda fills what the three conditions share: each is numeric and on Colum1. The B
  // condition groups and the two C conditions select. Of the six sales 50 and 20 fall out, which
  // leaves the four that nKept counts; 1200 passes the test above 999 although the column cannot
  // hold it.
  auto cond = [](const char* tipo, const char* orden, int enlace, int op, const char* valor) {
    return Fields{{"INFORME", Value("NEG")}, {"INFDOC", Value("I")},      {"TIPO", Value(tipo)},
                  {"ORDEN", Value(orden)},   {"ENLACE", Value(enlace)},  {"CAMPO", Value("Colum1")},
                  {"COLUMNA", Value("Colum1")}, {"OPERADOR", Value(op)}, {"VALOR", Value(valor)},
                  {"FLDTIPO", Value("N")},   {"TEXTOTIT", Value("Grupo")}, {"TEXTOPIE", Value("Fin")}};
  };
  // Amounts up to 0, or above 999: -10, -5, 0 and 1200 (which its three digits cannot hold).
  addRows("Condicio", {cond("B", "A", 1, 1, ""), cond("C", "A", 3, 6, "0"), cond("C", "B", 1, 5, "999")});
  auto quiet = acceptAll();
  dict = dictionary::TDictQZ::New(dir());
  dictionary::dictionaryClassData().lShowWindow = false;
  ASSERT_TRUE(dict->Activate());
  reports::RunOptions options;
  options.cTempPath = dictionary::dictionaryClassData().cTempPath;
  auto r = reports::RunInforme("NEG", options);
  ASSERT_EQ(r->status(), reports::RunStatusKind::Done);
  EXPECT_EQ(r->counts().nKept, 4u);
  reports::ReportDestination d;
  d.lOk = true;
  d.nDestino = reports::kDestFile;
  d.cFileDst = path("Neg.txt");
  EXPECT_TRUE(reports::ReportInforme(*r, "NEG", d, {}).lOk);
  const std::string bytes = fixtures::readBytes(path("Neg.txt"));
  std::vector<std::string> headers;
  int footers = 0;
  // Only header and footer lines matter. rfind(text, 0) == 0 tests for a line that begins with the
  // text, since the search may start at position 0 only.
  for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = base::allTrim(bytes.substr(at, end - at));
    if (line.rfind("Grupo", 0) == 0) headers.push_back(line);
    if (line.rfind("Fin", 0) == 0) ++footers;
  }
  // The groups come in the order -10, -5, 0 and the overflow. Had the marker been joined with 0,
  // which it reads as, there would be three headers and three footers.
  ASSERT_EQ(headers.size(), 4u) << bytes;
  EXPECT_EQ(headers[0], "Grupo -10");
  EXPECT_EQ(headers[2], "Grupo 0");
  EXPECT_NE(headers[3].find("***"), std::string::npos) << headers[3];
  EXPECT_EQ(footers, 4) << bytes;
  r->End();
}

TEST_F(ReportPrintTest, APreviewedRunKeepsItsRecordedPagesForThePreview) {
  auto r = run();
  ASSERT_EQ(r->status(), reports::RunStatusKind::Done);
  reports::ReportDestination d;
  d.lOk = true;
  d.nDestino = reports::kDestPrinter;
  d.lPreview = true;
  // With lPreview set, ReportInforme hands back the printer object with its recorded page file,
  // and the preview is left to the caller. The job is still open, so the test ends it with End()
  // after reading the page.
  reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
  ASSERT_TRUE(printed.lOk);
  ASSERT_NE(printed.oPrinter, nullptr);
  ASSERT_EQ(printed.oPrinter->pageFiles().size(), 1u);
  std::optional<output::PageData> page = output::readPageFile(printed.oPrinter->pageFiles()[0]);
  ASSERT_TRUE(page);
  const std::string dump = output::dumpPage(*page);
  // The texts are looked for with their quotes, so each has to be a whole item on the page and not
  // part of a longer one.
  for (const char* text : {"\"Cliente\"", "\"Importe\"", "\"Cliente C01\"", "\"-10.00\"", "\"Suma\"",
                           "\"-15.00\"", "\"TOTAL\"", "\"1255.00\""})
    EXPECT_NE(dump.find(text), std::string::npos) << text;
  printed.oPrinter->End();
  r->End();
}

}  // namespace

namespace {

TEST_F(ReportPrintTest, AnHtmlRunWritesEscapedPagesAndThePlacingDialogMovesThem) {
  addRows("Ventas", {sale("<b>", 1)});
  auto r = run();
  ASSERT_EQ(r->status(), reports::RunStatusKind::Done);
  reports::ReportDestination d;
  d.lOk = true;
  d.nDestino = reports::kDestHtml;
  d.lPreview = true;
  reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
  ASSERT_TRUE(printed.lOk);
  ASSERT_NE(printed.oWeb, nullptr);
  // The path goes through hostPath() before it is read as a plain file. Of the customer named like
  // a tag only the escaped form may appear, and the blank in the header of C01 has to be a
  // no-break space.
  const std::string page = fixtures::readBytes(os::hostPath(printed.oWeb->cHTMLDir + "P0000001.htm"));
  EXPECT_NE(page.find("&lt;b&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find(">Cliente&nbsp;C01</P>"), std::string::npos);

  // The placing dialog: a folder that exists keeps it open with its message, a new one takes the set.
  ASSERT_TRUE(os::makeFolders(path("Web\\Ventas")));
  int tries = 0;
  // Controls 100, 101 and 102 are the folder, the new folder inside it and the name of the index
  // page. The first accept leaves 101 as it opened and meets the existing Web\Ventas, so the
  // dialog stays open; Ventas2 is free and is accepted. The message in between comes through this
  // same answer.
  auto answer = answerWith([&](gui::ModalRun& m) {
    if (m.resourceName() != "20180") {
      m.pressButton(1);
      return;
    }
    EXPECT_EQ(m.title(), "Destino del Listado/Informe.");
    m.typeText(100, path("Web"));
    m.press(400);
    ++tries;
    EXPECT_TRUE(m.isOpen());
    m.typeText(101, "Ventas2");
    m.typeText(102, "Indice");
    m.press(400);
  });
  EXPECT_TRUE(reports::SetUbication(*printed.oWeb));
  EXPECT_EQ(tries, 1);
  bool said = false;
  for (const auto& s : seen) said = said || s.text == "El directorio ya existe, por favor, seleccione otro";
  EXPECT_TRUE(said);
  EXPECT_TRUE(os::fileExists(path("Web\\Ventas2\\P0000001.htm")));
  EXPECT_TRUE(os::fileExists(path("Web\\Ventas2\\Indice.htm")));
  r->End();
}

// The mail box of the placing dialog starts ticked only when the pages were asked for by mail, and
// then the open box waits for it to be unticked.
TEST_F(ReportPrintTest, TheMailBoxStartsTickedOnlyForPagesAskedForByMail) {
  auto r = run();
  for (const bool byMail : {false, true}) {
    SCOPED_TRACE(byMail);
    reports::ReportDestination d;
    d.nDestino = reports::kDestHtml;
    reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
    ASSERT_NE(printed.oWeb, nullptr);
    // Each variable starts at the opposite of what is expected, so the checks fail if the dialog
    // never opens. The pages are printed again for each case because cancelling the dialog erases
    // them.
    bool mailTicked = !byMail, openEnabled = byMail, folderShaped = true;
    auto answer = answerWith([&](gui::ModalRun& m) {
      mailTicked = m.control(301)->isChecked();
      openEnabled = m.control(302)->isControlEnabled();
      // The folder ("...\HTML\") is drawn letter by letter, never as the font's ligatures.
      folderShaped = (m.control(100)->widget()->font().styleStrategy() & QFont::PreferNoShaping) == 0;
      m.press(401);
    });
    EXPECT_FALSE(reports::SetUbication(*printed.oWeb, byMail));
    EXPECT_EQ(mailTicked, byMail);
    EXPECT_EQ(openEnabled, !byMail);
    EXPECT_FALSE(folderShaped);
  }
  r->End();
}

TEST_F(ReportPrintTest, CancellingThePlacingErasesTheJobsPages) {
  auto r = run();
  reports::ReportDestination d;
  d.nDestino = reports::kDestHtml;
  reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
  ASSERT_NE(printed.oWeb, nullptr);
  // 401 cancels, SetUbication answers false, and the page that ReportInforme had written must be
  // gone from cHTMLDir.
  auto answer = answerWith([&](gui::ModalRun& m) { m.press(401); });
  EXPECT_FALSE(reports::SetUbication(*printed.oWeb));
  EXPECT_FALSE(os::fileExists(printed.oWeb->cHTMLDir + "P0000001.htm"));
  r->End();
}

TEST_F(ReportPrintTest, TheMailTickMailsThePlacedSetAndTheOpenTickOpensItOtherwise) {
  struct Case {
    const char* id;
    bool mail, open;
    int mails, opened;
  } cases[] = {{"mail", true, false, 1, 0}, {"open", false, true, 0, 1}, {"mail and open", true, true, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto r = run();
    reports::ReportDestination d;
    d.nDestino = reports::kDestHtml;
    reports::PrintedReport printed = reports::ReportInforme(*r, "VEN", d, {});
    ASSERT_NE(printed.oWeb, nullptr);
    std::vector<std::vector<std::string>> mailed;
    std::string body;
    bool asked = false;
    // Both routines are replaced by recorders. Of the mail's arguments, counted from 0, 1 is the
    // body, 8 the recipients, 9 the files and 11 the flag that leaves the recipients to be asked.
    // The lists are declared inside the loop, so each case starts with none.
    base::registerFunction("ZARNSENDMAIL", base::Effects::None, [&](base::Args a) {
      std::vector<std::string> files;
      for (const base::Value& f : *a[9].array()) files.push_back(f.text());
      mailed.push_back(files);
      body = a[1].text();
      asked = a[11].logical() && a[8].array()->empty();
      return base::Value(0);
    });
    std::vector<std::string> opened;
    base::registerFunction("QZCCWEBBROWSE", base::Effects::None, [&](base::Args a) {
      opened.push_back(a[0].text());
      return base::Value();
    });
    // Each case needs a folder that does not exist yet. The first letter of the id is m in two
    // cases, so the open flag is added to tell them apart: Setm0, Seto1 and Setm1.
    const std::string sub = std::string("Set") + c.id[0] + std::to_string(c.open);
    auto answer = answerWith([&](gui::ModalRun& m) {
      if (m.resourceName() != "20180") return m.pressButton(1), void();
      m.typeText(100, path("Web"));
      m.typeText(101, sub);
      m.typeText(102, "Indice");
      // The mail box starts unticked because SetUbication is called without byMail, so one press
      // ticks it. In the third case both boxes are pressed, and the mail goes out while the
      // browser is not opened.
      if (c.mail) m.press(301);
      if (c.open) m.press(302);
      m.press(400);
    });
    EXPECT_TRUE(reports::SetUbication(*printed.oWeb));
    const std::string navigator = path("Web\\" + sub + "\\Indice.htm");
    ASSERT_EQ(mailed.size(), static_cast<std::size_t>(c.mails));
    if (c.mails) {
      // The navigator first, then the pages, all in the destination; the recipients asked by the dialog.
      ASSERT_EQ(mailed[0].size(), 2u);
      EXPECT_EQ(mailed[0][0], navigator);
      EXPECT_EQ(mailed[0][1], path("Web\\" + sub + "\\P0000001.htm"));
      for (const std::string& f : mailed[0]) EXPECT_TRUE(os::fileExists(f)) << f;
      EXPECT_TRUE(asked);
      EXPECT_EQ(body.rfind("Nota : Guarde todos los archivos adjuntos para una visualización correcta.\r\n", 0), 0u);
    }
    ASSERT_EQ(opened.size(), static_cast<std::size_t>(c.opened));
    if (c.opened) {
      EXPECT_EQ(opened[0], navigator);
    }
    r->End();
  }
}

}  // namespace

namespace {

TEST_F(ReportPrintTest, APreviewedRunGoesToThePreviewWindowWhichEndsTheJob) {
  output::resetPreviewState();
  {
    // This answer is limited to the block: it serves the opening of the set, and the dialogs of
    // the run go to the one set up below.
    auto quiet = acceptAll();
    dict = dictionary::TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict->Activate());
  }
  std::vector<std::string> shownPages;
  // This callback takes the window's place and runs inside RunAndPrintInforme. Here the page file
  // still exists; after the call it is gone, so the names are copied out to be checked later.
  output::setPreviewWindow([&](output::TPrinter& prn, output::PreviewModel& m) {
    shownPages = prn.pageFiles();
    EXPECT_EQ(m.nPages(), 1);
    EXPECT_TRUE(os::fileExists(shownPages.front()));
  });
  auto answer = answerWith([](gui::ModalRun& m) {
    if (m.resourceName() != "20169") {
      m.pressButton(1);
      return;
    }
    m.press(reports::kDstPrinter);
    m.press(400);
  });
  EXPECT_TRUE(reports::RunAndPrintInforme("VEN", dictionary::dictionaryClassData().cTempPath));
  ASSERT_EQ(shownPages.size(), 1u);
  // The preview ended the job: its pages are gone.
  EXPECT_FALSE(os::fileExists(shownPages.front()));
  output::resetPreviewState();
}

// A report run from the tree previews modally and hands the tree's dialog to the preview, which
// hides it while it is open and gives it back after.
TEST_F(ReportPrintTest, ARunFromTheTreeHandsTheTreeDialogToAModalPreview) {
  output::resetPreviewState();
  addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
  {
    // The fixture's row has neither category nor description, and this test's tree needs them.
    // Exclusive use makes a record lock unnecessary, and the area is closed before INFORMES works
    // on the same folder. VEN is the only report, so the current record is the right one.
    dbf::UseOptions o;
    o.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("Informes.dbf"), o));
    ASSERT_TRUE(dbf::currentArea()->fieldPut("CATEGORIA", Value("VENTA")));
    ASSERT_TRUE(dbf::currentArea()->fieldPut("DESCRIPC", Value("Ventas del mes")));
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
  controls::TWindow* caller = nullptr;
  bool modal = false;
  std::size_t pages = 0;
  output::setPreviewWindow([&](output::TPrinter& prn, output::PreviewModel&) {
    caller = output::previewCaller();
    modal = prn.lPrvModal;
    pages = prn.pageFiles().size();
  });
  auto answer = answerWith([](gui::ModalRun& m) {
    if (m.resourceName() == "20147") {
      // The report is the tree's second node, under its category.
      if (m.select(reports::kTreeControl, 2)) m.press(reports::kTreeRun);
      // When the run is over the tree is still open, and its last button closes it; buttons are
      // counted from 1, so their count is the number of the last.
      m.pressButton(m.buttons().size());
      return;
    }
    if (m.resourceName() != "20169") {
      m.pressButton(1);
      return;
    }
    m.press(reports::kDstPrinter);
    m.press(400);
  });
  EXPECT_TRUE(reports::INFORMES(dir()));
  EXPECT_EQ(pages, 1u);
  ASSERT_NE(caller, nullptr);
  EXPECT_EQ(caller->cCaption(), "Informes");
  EXPECT_TRUE(modal);
  output::resetPreviewState();
}

TEST_F(ReportPrintTest, WithoutAPreviewWindowThePreviewSaysItIsNotThereYet) {
  output::resetPreviewState();
  {
    auto quiet = acceptAll();
    dict = dictionary::TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict->Activate());
  }
  auto answer = answerWith([](gui::ModalRun& m) {
    if (m.resourceName() != "20169") {
      m.pressButton(1);
      return;
    }
    m.press(reports::kDstPrinter);
    m.press(400);
  });
  (void)reports::RunAndPrintInforme("VEN", dictionary::dictionaryClassData().cTempPath);
  // The preview state was reset and no window was set, so the run ends in a message instead. Other
  // dialogs are recorded as well, the destination's among them, and so the whole of seen is
  // searched.
  bool said = false;
  for (const auto& s : seen) said = said || s.text == reports::kNoPreviewText;
  EXPECT_TRUE(said);
}

}  // namespace

// Destinations the program does not offer are hidden or disabled when the dialog opens.
TEST_F(ReportDestinationTest, DestinationsNotOfferedAreHiddenOrDisabled) {
  // The defaults are the opposite of what is expected with nothing offered: file and HTML visible,
  // controls enabled and the printer hidden. If the answer never ran, the checks of none would
  // fail.
  struct Seen {
    bool fileHidden = false, htmlHidden = false, printerHidden = true;
    bool fileGetEnabled = true, fileButtonEnabled = true, copiesEnabled = true, shadowEnabled = true,
         setupEnabled = true, draftEnabled = true;
  };
  const auto open = [&](const reports::DestinationFlags& flags) {
    Seen s;
    auto answer = answerWith([&](gui::ModalRun& run) {
      const auto hidden = [&](int id) { return run.control(id) != nullptr && !run.control(id)->isControlVisible(); };
      const auto enabled = [&](int id) { return run.control(id) != nullptr && run.control(id)->isControlEnabled(); };
      s.fileHidden = hidden(reports::kDstFile);
      s.htmlHidden = hidden(reports::kDstHtml);
      s.printerHidden = hidden(reports::kDstPrinter);
      s.fileGetEnabled = enabled(reports::kDstFileName);
      s.fileButtonEnabled = enabled(reports::kDstFileButton);
      s.copiesEnabled = enabled(reports::kDstCopies);
      s.shadowEnabled = enabled(reports::kDstShadow);
      s.setupEnabled = enabled(reports::kDstSetup);
      s.draftEnabled = enabled(reports::kDstDraft);
      run.press(401);
    });
    int destino = 1, modo = 1;
    double copies = 1;
    bool shadow = false;
    std::string file = base::space(100);
    // The dialog is built by hand on the template, with just the controls that these checks need,
    // so UPDATECONTROLSTATUS is tested apart from TI_SELDESTINO. It runs from bInit, before the
    // answer looks at the controls. The callbacks take the plain pointer d, while dlg keeps the
    // dialog until Activate(true) has returned.
    auto dlg = controls::TDialog::Resource("20169");
    controls::TDialog* d = dlg.get();
    controls::TRadMenu::ReDefine(controls::SetGet(destino), *dlg,
                                 {reports::kDstPrinter, reports::kDstFile, reports::kDstHtml});
    controls::TRadMenu::ReDefine(controls::SetGet(modo), *dlg, {reports::kDstNormal, reports::kDstDraft});
    controls::TGet::ReDefine(reports::kDstCopies, controls::SetGet(copies), *dlg, "99");
    controls::TCheckBox::ReDefine(reports::kDstShadow, controls::SetGet(shadow), *dlg);
    controls::TButton::ReDefine(reports::kDstSetup, [] {}, *dlg);
    controls::TGet::ReDefine(reports::kDstFileName, controls::SetGet(file), *dlg);
    controls::TButton::ReDefine(reports::kDstFileButton, [] {}, *dlg);
    controls::TButton::ReDefine(401, [d] { d->End(gui::IDCANCEL); }, *dlg);
    dlg->bInit = [d, flags] { reports::UPDATECONTROLSTATUS(*d, flags); };
    dlg->Activate(true);
    return s;
  };
  const Seen all = open({true, true, true});
  EXPECT_FALSE(all.fileHidden);
  EXPECT_FALSE(all.htmlHidden);
  EXPECT_TRUE(all.fileGetEnabled && all.copiesEnabled && all.setupEnabled && all.draftEnabled);

  // The file and HTML choices are hidden outright, but the printer choice stays visible even when
  // it is not offered; only copies, shading, set-up and draft are disabled.
  const Seen none = open({false, false, false});
  EXPECT_TRUE(none.fileHidden);
  EXPECT_TRUE(none.htmlHidden);
  EXPECT_FALSE(none.printerHidden);
  EXPECT_FALSE(none.fileGetEnabled);
  EXPECT_FALSE(none.fileButtonEnabled);
  EXPECT_FALSE(none.copiesEnabled);
  EXPECT_FALSE(none.shadowEnabled);
  EXPECT_FALSE(none.setupEnabled);
  EXPECT_FALSE(none.draftEnabled);

  // An unset flag counts as offered.
  const reports::DestinationFlags unset = reports::destinationFlags();
  EXPECT_TRUE(unset.lPrinter && unset.lFile && unset.lHtml);
}

// The HTML recorder's items: texts placed by their pad with the font recorded, lines and boxes with
// their width in points.
struct TextOutCase {
  const char* name;
  int pad;
  const char* adjust;
  int shift;  // how far left of the column the text starts, in halves of its width
};

class HtmlTextOut : public ReportDestinationTest, public ::testing::WithParamInterface<TextOutCase> {};

TEST_P(HtmlTextOut, PlacesTheTextByItsPad) {
  const TextOutCase& c = GetParam();
  reports::TQZWebPr web("Prueba", folder.path());
  ASSERT_TRUE(web.hasContext());
  web.StartPage();
  const int dpi = web.nLogPixelY();
  // A negative height is the letter height in pixels: 12 points at 600 dots per inch are 12 * 600
  // / 72 = 100. The recorder turns it back into points, so nFontSize must be 12 at the printer's
  // own resolution.
  const gui::Font font(gui::LogFont{"Arial", -12 * dpi / 72});
  const int entry = web.SelectFont(font, 255);
  // The blanks around Total are dropped before it is placed, so the width used for the shift is
  // that of the five letters.
  web.QZTextOut(100, 1000, "  Total  ", c.pad, entry);
  ASSERT_EQ(web.web().aItems.size(), 1u);
  const output::CaptureItem& item = web.web().aItems[0];
  EXPECT_EQ(item.cData, "Total");
  EXPECT_EQ(item.cAdjust, c.adjust);
  EXPECT_EQ(item.nFont, entry);
  EXPECT_EQ(item.cFontFace, "Arial");
  EXPECT_EQ(item.nFontSize, 12);
  EXPECT_EQ(item.nColor, 255);
  const int w = gui::Font(gui::LogFont{"Arial", -12 * dpi / 72}).textWidth("Total");
  // With a text 300 pixels wide at column 1000, right starts at 700, centre at 850 and left at
  // 1000; a pad that is none of the three starts at 1000 too, recorded as I. nHorzSize() over
  // nHorzRes() then turns pixels into the page's measure.
  const int col = 1000 - (c.shift == 2 ? w : c.shift == 1 ? w / 2 : 0);
  EXPECT_DOUBLE_EQ(item.nLeft, col * web.nHorzSize() / web.nHorzRes());
  EXPECT_EQ(item.nMaxLength, 0);
  EXPECT_EQ(item.nLineSpacing, 0);
  EXPECT_EQ(item.nCharSpacing, 0);
  EXPECT_FALSE(item.lStretch);
}

INSTANTIATE_TEST_SUITE_P(Pads, HtmlTextOut,
                         ::testing::Values(TextOutCase{"left", 0, "L", 0}, TextOutCase{"right", 1, "R", 2},
                                           TextOutCase{"centre", 2, "C", 1}, TextOutCase{"other", 7, "I", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportDestinationTest, HtmlLinesAndBoxesKeepTheirWidthInPoints) {
  reports::TQZWebPr web("Prueba", folder.path());
  ASSERT_TRUE(web.hasContext());
  web.StartPage();
  // Fractions of the resolution are used so that the points expected do not depend on the printer:
  // a quarter of dpi is 72 / 4 = 18 points, whatever dpi is.
  const int dpi = web.nLogPixelY();
  web.QZLine(10, 20, 10, 400, 0x0000FF, dpi / 4, 0);      // a quarter inch: 18 points
  web.QZRectangle(50, 20, 90, 400, 0, dpi / 2, 2);       // half an inch: 36 points
  ASSERT_EQ(web.web().aItems.size(), 2u);
  EXPECT_EQ(web.web().aItems[0].kind, output::CaptureKind::Line);
  EXPECT_EQ(web.web().aItems[0].nGrosor, 18);
  EXPECT_EQ(web.web().aItems[0].nColor, 0x0000FF);
  EXPECT_EQ(web.web().aItems[0].cAdjust, "I");
  EXPECT_TRUE(web.web().aItems[0].cFontFace.empty());
  EXPECT_EQ(web.web().aItems[1].kind, output::CaptureKind::Box);
  EXPECT_EQ(web.web().aItems[1].nGrosor, 36);
  EXPECT_EQ(web.web().aItems[1].nEstilo, 2);
}

// The report object asks where a report goes with the report's code, category and title, and keeps
// the answer.
TEST_F(ReportPrintTest, SelDestinoAsksWithTheReportsLabelsAndKeepsTheAnswer) {
  addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas y clientes")}, {"INFDOC", Value("I")}}});
  addRows("Informes", {{{"INFORME", Value("VEN2")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("VENTAS")}, {"CATEGORIA", Value("VENTA")},
                        {"TITULO", Value("Ventas por cliente")}}});
  {
    auto quiet = acceptAll();
    dict = dictionary::TDictQZ::New(dir());
    dictionary::dictionaryClassData().lShowWindow = false;
    ASSERT_TRUE(dict->Activate());
  }
  auto inf = reports::TInforme::New(dir(), true);
  seen.clear();
  auto answer = answerWith([&](gui::ModalRun& run) {
    run.typeText(reports::kDstFileName, path("Ventas.txt"));
    run.press(reports::kDstFile);
    run.typeText(reports::kDstFileName, path("Ventas.txt"));
    run.press(400);
  });
  // The code goes in as ven2 and the dialog shows VEN2. The category shown is the description
  // found in Categor, not the code VENTA.
  EXPECT_TRUE(inf->SelDestino("ven2"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].controls[reports::kDstCode], "VEN2");
  EXPECT_EQ(seen[0].controls[reports::kDstCategory], "Ventas y clientes");
  EXPECT_EQ(seen[0].controls[reports::kDstTitle], "Ventas por cliente");
  EXPECT_TRUE(inf->oStDestino.lOk);
  EXPECT_EQ(inf->oStDestino.nDestino, reports::kDestFile);
  EXPECT_EQ(inf->oStDestino.cFileDst, path("Ventas.txt"));
}

// The set-up button chooses the printer of the program's jobs and the dialog shows it.
TEST_F(ReportDestinationTest, TheSetupButtonChoosesTheProgramsPrinterAndShowsIt) {
  output::setSystemPrinters(std::vector<std::string>{"Oficina", "Almacen"});
  reports::setProfileDeviceSource([] { return std::string("Oficina,winspool,Ne00:"); });
  std::string before, after;
  auto answer = answerWith([&](gui::ModalRun& run) {
    // Pressing set-up opens the printer dialog inside press(), and it is answered by this same
    // function, so after is read when that dialog has closed. Entry 2 of the list is Almacen.
    if (run.resourceName() == "20169") {
      before = run.controlText(reports::kDstPrinterName);
      run.press(reports::kDstSetup);
      after = run.controlText(reports::kDstPrinterName);
      run.press(401);
      return;
    }
    EXPECT_EQ(run.title(), "Configurar impresora");
    run.select(output::kPrinterList, 2);
    run.press(gui::IDOK);
  });
  const reports::ReportDestination d = reports::TI_SELDESTINO("VEN", "Ventas", "Ventas");
  // The destination dialog is cancelled, but the printer chosen in between stays as the default of
  // the program's jobs.
  EXPECT_FALSE(d.lOk);
  EXPECT_EQ(before, "Oficina");
  EXPECT_EQ(after, "Almacen");
  EXPECT_EQ(output::jobDefaultPrinter(), "Almacen");
  reports::setProfileDeviceSource({});
}

TEST_F(ReportDestinationTest, HtmlImagesAreRecordedByNameAndCopiedBesideThePages) {
  reports::TQZWebPr web("Prueba", folder.path());
  ASSERT_TRUE(web.hasContext());
  EXPECT_TRUE(web.Ok());
  EXPECT_EQ(web.nHeight(), web.nVertRes());
  EXPECT_EQ(web.nWidth(), web.nHorzRes());
  web.StartPage();
  QImage logo(8, 8, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(QString::fromStdString(path("logo.png"))));
  const int dpi = web.nLogPixelY();
  // Width and height are given in pixels and recorded in millimetres: dpi gives 25.4 and dpi / 2
  // gives 12.7. The missing file returns false and records nothing, so one item is left.
  EXPECT_TRUE(web.QZDibDraw(0, 0, path("logo.png"), dpi, dpi / 2));  // an inch by half an inch
  EXPECT_FALSE(web.QZDibDraw(0, 0, path("no_hay.png"), dpi, dpi));
  ASSERT_EQ(web.web().aItems.size(), 1u);
  const output::CaptureItem& item = web.web().aItems[0];
  EXPECT_EQ(item.kind, output::CaptureKind::Image);
  // The item keeps the name without its folder, which matches the copy placed in cHTMLDir beside
  // the pages.
  EXPECT_EQ(item.cData, "logo.png");
  EXPECT_NEAR(item.nWidth, 25.4, 0.1);
  EXPECT_NEAR(item.nHeight, 12.7, 0.1);
  EXPECT_EQ(item.cAdjust, "I");
  EXPECT_TRUE(os::fileExists(web.web().cHTMLDir + "logo.png"));
}

// The help button asks for the dialog's help topic.
TEST_F(ReportDestinationTest, TheHelpButtonAsksForTheDestinationHelpTopic) {
  std::vector<double> topics;
  base::registerFunction("HELPTOPIC", base::Effects::None, [&topics](base::Args a) {
    // A call without a topic, or with one that is not a number, is kept as -1, so it shows up in
    // the check instead of passing unseen.
    topics.push_back(a.empty() ? -1 : a[0].numberOr(-1));
    return Value();
  });
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() != "20169") {
      run.pressButton(1);
      return;
    }
    run.press(402);
    run.press(401);
  });
  (void)reports::TI_SELDESTINO("VEN", "Ventas", "Ventas");
  // The function is registered again without captures: the first one refers to topics, which is
  // gone when the test ends, while the registry goes on.
  base::registerFunction("HELPTOPIC", base::Effects::None, [](base::Args) { return Value(); });
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0], reports::kDestinationHelpId);
}
