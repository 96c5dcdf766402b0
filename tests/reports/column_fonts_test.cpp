// The fonts of a report's columns: chosen in the column dialog and kept only while they differ from
// the report's, handed back to every column from the report's definition, and printed: each column's
// texts on the recorded page follow the font of that column.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <sstream>

#include "base/registry.h"
#include "base/text.h"
#include "dictionary/tdictqz.h"
#include "frame/users_state.h"
#include "output/page_file.h"
#include "output/printer.h"
#include "reports/definitions/fonts.h"
#include "reports/definitions/tinforme.h"
#include "reports/designer/column_fonts.h"
#include "reports/designer/designer_columns_dialog.h"
#include "reports/print/report_print.h"
#include "reports/run/report_run.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

using Fields = std::vector<std::pair<std::string, Value>>;

// These tests follow a column's fonts from the choice in the designer to the printed page. SetUp
// builds a dictionary in the test's folder with a two-row sales table, three numbered fonts and
// the report VEN, whose own fonts are all number 1; a second report, OTRO, shows that changes stay
// within their report. A CnfColum row holds the four font numbers of one column. The first test
// writes and removes such rows through the dialogs, the second through TI_CNFCOLUMN, and the last
// runs and prints the report and reads the fonts from the recorded page.
class ColumnFontsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // The pages are recorded on the virtual device, in this test's folder.
    output::resetPrinterState();
    output::setNoSystemPrinters(true);
    ::setenv("TEMP", folder.path().c_str(), 1);
    makeDictionary();
    frame::CCODUSER("00");
    ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"),
                                 std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0}, {"IMPORTE", 'N', 10, 2}}));
    // One negative and one positive amount, so that the printed page can show both in the same
    // column font.
    addRows("Ventas", {{{"CLIENTE", Value("C01")}, {"IMPORTE", Value(-10)}},
                       {{"CLIENTE", Value("C02")}, {"IMPORTE", Value(20)}}});
    // The path is the test's folder, where Ventas.dbf was just created.
    addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(dir())},
                        {"DESCRIPC", Value("Ventas")}, {"VISIBLE", Value("S")}}});
    // The tests refer to these fonts by number: 1 is the report's Arial, 2 Courier New and 3 a
    // bold Times New Roman.
    addRows("Fonts", {font(1, "Arial", false, -13), font(2, "Courier New", false, -13), font(3, "Times New Roman", true, -16)});
    // Since the four fonts of VEN are number 1, a column differs from its report as soon as one of
    // its numbers is not 1.
    addRows("Informes", {{{"INFORME", Value("VEN")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("VENTAS")}, {"DESCRIPC", Value("Ventas")},
                          {"INFMASTER", Value("VEN")}, {"ACCESO1", Value("002")}, {"TITULO", Value("Ventas")},
                          {"LINEASR", Value(1)}, {"FNT_TIT", Value(1)}, {"FNT_LIN", Value(1)}, {"FNT_SUB", Value(1)},
                          {"FNT_TOT", Value(1)}},
                         {{"INFORME", Value("OTRO")}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("OTRO")},
                          {"ACCESO1", Value("002")}}});
    // The customer takes five characters from position 1, so the amount, aligned to the right, can
    // start at 7 with a gap between them.
    addRows("Columnas", {column(1, "Cli", "C", 5, 0, "CLIENTE", "I", 1),
                         column(2, "Importe", "N", 10, 2, "IMPORTE", "D", 7)});
  }
  void TearDown() override {
    // The printer settings made in SetUp are global, so they are reset for the tests that follow.
    output::resetPrinterState();
    ReportsTest::TearDown();
  }
  static Fields font(int n, const char* face, bool bold, double height) {
    return {{"NFONT", Value(n)},   {"CFACENAME", Value(face)}, {"LBOLD", Value(bold)}, {"LITALIC", Value(false)},
            {"NWIDTH", Value(0)}, {"NHEIGHT", Value(height)},  {"NCOLOR", Value(0)}};
  }
  // A column of VEN. One width serves as the maximum, the length and the printed width, and only a
  // column with decimals gets a mask: 2 decimals give "99999.99", 0 give an empty one.
  static Fields column(int id, const char* title, const char* type, int width, int decimals, const char* field,
                       const char* align, int start) {
    return {{"INFORME", Value("VEN")},    {"IDCOL", Value(id)},         {"TIPOCOL", Value(1)},
            {"TITULO", Value(title)},     {"TIPO", Value(type)},        {"ANCHOMAX", Value(width)},
            {"LONGITUD", Value(width)},   {"ANCHO", Value(width)},      {"DECIMAL", Value(decimals)},
            {"CAMPOREL", Value(field)},   {"CODEXPR", Value("VENTAS")}, {"CAMPO", Value("Colum" + std::to_string(id))},
            {"ALINEACION", Value(align)}, {"IMPRIMIR", Value(true)},    {"VISIBLE", Value("S")},
            {"LINEA", Value(1)},          {"PINICIAL", Value(start)},   {"MASCARA", Value(decimals ? "99999.99" : "")}};
  }
  // The four numbers are the fonts of the titles, the lines, the subtotals and the totals, in the
  // order in which TI_CNFCOLUMN takes them too.
  static Fields cnfColum(const char* report, int id, int tit, int lin, int sub, int tot) {
    return {{"INFORME", Value(report)}, {"IDCOL", Value(id)},   {"FNT_TIT", Value(tit)},
            {"FNT_LIN", Value(lin)},    {"FNT_SUB", Value(sub)}, {"FNT_TOT", Value(tot)}};
  }
  // Joins the fields of each record with bars, as in "VEN|2|1|2|1|1", so that whole rows can be
  // compared as one list. An empty field list gives an empty result.
  std::vector<std::string> rowsOf(const std::string& table, const std::vector<std::string>& fields) {
    std::vector<std::vector<std::string>> cols;
    // This is the base fixture's reader of a table's column; the using declaration below is needed
    // because the static helper of the same name would hide it.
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

  // Opens the designer on the report, edits column nRow of its browse with the given answer to the
  // column dialog, and accepts or cancels the designer.
  bool editColumn(int nRow, const std::function<void(gui::ModalRun&)>& columnDialog, bool accept = true) {
    // Messages that appear while the definitions open are accepted, and then cleared from seen so
    // that they do not mix with those of the designer.
    auto quiet = acceptAll();
    auto inf = reports::TInforme::New(dir());
    EXPECT_TRUE(inf->OpenSet());
    seen.clear();
    // One handler serves nested dialogs. Pressing the edit button in the columns dialog opens the
    // column dialog, which comes back here and runs columnDialog; only when that has closed does
    // the outer press return and the designer get its own answer.
    auto answer = answerWith([&](gui::ModalRun& run) {
      const std::string res = run.resourceName();
      if (res == reports::kColumnsDialog) {
        EXPECT_TRUE(run.select(reports::kColumnsBrowse, nRow));
        EXPECT_TRUE(run.press(reports::kColumnsEdit));
        // 400 accepts the designer and 401 cancels it, whatever was answered in the column dialog.
        run.press(accept ? 400 : 401);
      } else if (res == reports::kColumnDialog) {
        columnDialog(run);
      } else {
        run.pressButton(1);
      }
    });
    // The result tells whether the designer was accepted, which is what the tests check before
    // they look at the tables.
    const bool saved = reports::Columnas("VEN");
    inf->End();
    return saved;
  }
};

TEST_F(ColumnFontsTest, FontsChosenForAColumnAreKeptOnlyWhileTheyDifferFromTheReports) {
  // Stands in for the system's font dialog and returns the same font whatever font it is offered.
  // Face and height are those of font number 2.
  reports::setFontChooser([](const reports::ReportFont&) {
    reports::ReportFont f;
    f.cFaceName = "Courier New";
    f.nHeight = -13;
    return std::optional<reports::ReportFont>(f);
  });
  std::string sample;
  ASSERT_TRUE(editColumn(2, [&](gui::ModalRun& run) {
    EXPECT_TRUE(run.press(reports::kColFontChooser + 1));  // the lines' font
    sample = run.controlText(reports::kColFontSample + 1);
    run.press(400);
  }));
  EXPECT_EQ(sample.rfind("Courier New, ", 0), 0u) << sample;
  // The row holds all four numbers, also the three that equal the report's; only the lines' font
  // has changed from 1 to 2.
  EXPECT_EQ(rowsOf("CnfColum", {"INFORME", "IDCOL", "FNT_TIT", "FNT_LIN", "FNT_SUB", "FNT_TOT"}),
            (std::vector<std::string>{"VEN|2|1|2|1|1"}));
  // A cancelled designer keeps the row although the column's fonts were set back.
  reports::setFontChooser([](const reports::ReportFont&) {
    reports::ReportFont f;
    f.cFaceName = "Arial";
    f.nHeight = -13;
    return std::optional<reports::ReportFont>(f);
  });
  auto backToReport = [&](gui::ModalRun& run) {
    EXPECT_TRUE(run.press(reports::kColFontChooser + 1));
    run.press(400);
  };
  // The column dialog is accepted and only the designer is cancelled, so a change counts as kept
  // no earlier than the designer's own accept.
  EXPECT_FALSE(editColumn(2, backToReport, false));
  EXPECT_EQ(column("CnfColum", "IDCOL"), std::vector<std::string>{"2"});
  // Set back to the report's fonts and accepted, the column loses its row.
  ASSERT_TRUE(editColumn(2, backToReport));
  EXPECT_TRUE(column("CnfColum", "IDCOL").empty());
  // Both chosen fonts were already in the table, as numbers 2 and 1, so they are found again and
  // no font is added.
  EXPECT_EQ(column("Fonts", "NFONT"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ColumnFontsTest, TheReportsFontsGoToEveryColumnOnlyWhenTheUserSaysYes) {
  // The row of OTRO lies between the two of VEN, so the removal has to pass over it and go on to
  // reach the last one.
  addRows("CnfColum", {cnfColum("VEN", 1, 3, 2, 1, 1), cnfColum("OTRO", 1, 2, 2, 2, 2), cnfColum("VEN", 2, 1, 3, 1, 1)});
  auto quiet = acceptAll();
  auto dict = openSet();
  std::vector<std::string> asked;
  {
    // The answer is No, so the function returns false; the question is recorded with its title to
    // be compared below.
    auto no = answerWith([&](gui::ModalRun& run) {
      asked.push_back(run.title() + "|" + run.text());
      run.pressButton(2);
    });
    std::vector<Value> args = {Value("VEN"), Value(1), Value(1), Value(1), Value(1)};
    EXPECT_FALSE(base::callFunction("TI_CNFCOLUMN", args).logical());
  }
  // The box shows the question's line break as the system writes line breaks.
  EXPECT_EQ(asked, (std::vector<std::string>{std::string(" Atención") + "|" +
                                             base::strTran(reports::kApplyFontsText, "\n\r", "\r\n")}));
  {
    auto yes = answerWith([&](gui::ModalRun& run) { run.pressButton(1); });
    std::vector<Value> args = {Value("VEN"), Value(1), Value(1), Value(1), Value(1)};
    EXPECT_TRUE(base::callFunction("TI_CNFCOLUMN", args).logical());
  }
  dict->End();
  // A column without a row uses the report's fonts, so handing them to every column means deleting
  // the rows of VEN. The row of OTRO stays.
  EXPECT_EQ(rowsOf("CnfColum", {"INFORME", "IDCOL"}), (std::vector<std::string>{"OTRO|1"}));
}

// The texts of a recorded page, each with the font line in force when it was said.
std::vector<std::pair<std::string, std::string>> textsWithFonts(const output::PageData& page) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(output::dumpPage(page));
  std::string font;
  for (std::string l; std::getline(in, l);) {
    // A font line holds for the texts after it until the next font line, so the last one seen is
    // paired with each text. A text before any font line gets an empty font.
    if (l.rfind("font ", 0) == 0) font = l;
    if (const auto said = reports::testing::dumpedText(l)) out.emplace_back(said->text, font);
  }
  return out;
}

TEST_F(ColumnFontsTest, EachColumnPrintsInItsOwnFonts) {
  // The amounts: title in Times New Roman bold, lines in Courier New; the customers keep the report's.
  addRows("CnfColum", {cnfColum("VEN", 2, 3, 2, 1, 1)});
  auto quiet = acceptAll();
  auto dict = openSet();
  reports::RunOptions options;
  options.cTempPath = dictionary::dictionaryClassData().cTempPath;
  auto run = reports::RunInforme("VEN", options);
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  reports::ReportDestination d;
  // The destination is the printer, but with the preview on, and the pages are then read from the
  // files of the returned printer.
  d.lOk = true;
  d.nDestino = reports::kDestPrinter;
  d.lPreview = true;
  reports::PrintedReport printed = reports::ReportInforme(*run, "VEN", d, {});
  ASSERT_TRUE(printed.lOk);
  ASSERT_NE(printed.oPrinter, nullptr);
  ASSERT_EQ(printed.oPrinter->pageFiles().size(), 1u);
  std::optional<output::PageData> page = output::readPageFile(printed.oPrinter->pageFiles()[0]);
  ASSERT_TRUE(page);
  // Looked up by text, so a text printed more than once would keep the font of its last
  // appearance.
  std::map<std::string, std::string> fontOf;
  for (const auto& [said, font] : textsWithFonts(*page)) fontOf[said] = font;
  // The presence of each text is checked first, because operator[] on the map would quietly add a
  // missing one with an empty font.
  for (const char* said : {"Cli", "C01", "C02", "Importe", "-10.00", "20.00"})
    ASSERT_TRUE(fontOf.count(said)) << said;
  // The family name is what stands between the first two quotes of the font line.
  const auto family = [](const std::string& font) {
    const std::size_t open = font.find('"');
    return font.substr(open + 1, font.find('"', open + 1) - open - 1);
  };
  // The dump names the font really used. The Liberation families are the usual replacements for
  // Arial, Times New Roman and Courier New: Sans, Serif and Mono.
  EXPECT_EQ(family(fontOf["Cli"]), "Liberation Sans");
  EXPECT_EQ(family(fontOf["C01"]), "Liberation Sans");
  EXPECT_EQ(fontOf["C01"], fontOf["C02"]);
  EXPECT_EQ(family(fontOf["Importe"]), "Liberation Serif");
  // Font number 3 is bold, and its weight shows in the font line.
  EXPECT_NE(fontOf["Importe"].find("weight"), std::string::npos) << fontOf["Importe"];
  EXPECT_EQ(family(fontOf["-10.00"]), "Liberation Mono");
  // The whole font lines are compared here, so size and style must agree as well as the family,
  // for the negative amount as for the positive one.
  EXPECT_EQ(fontOf["-10.00"], fontOf["20.00"]);
  printed.oPrinter->End();
  run->End();
}

}  // namespace
