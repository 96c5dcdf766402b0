// Report definitions run the way a user runs them (the destination dialog answered with a text file)
// and their printed text read back line by line: detail and summary printouts, masked and unmasked
// amounts, calculated columns, a header model with every kind of item.
#include <gtest/gtest.h>

#include <functional>

#include "base/args.h"
#include "base/date.h"
#include "base/registry.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "frame/company.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "output/printer.h"
#include "reports/definitions/tinforme.h"
#include "reports/print/destination.h"
#include "reports/print/report_print.h"
#include "reports/run/report_run.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;
using Fields = std::vector<std::pair<std::string, Value>>;

Fields sale(const char* cliente, double importe) { return {{"CLIENTE", Value(cliente)}, {"IMPORTE", Value(importe)}}; }

// A column of report VEN in the form the column designer writes it.
Fields definedColumn(int id, int kind, const char* title, const char* type, int width, int decimals, const char* field,
              const char* align, bool total, const char* mask, bool picture = false, const char* datos = "") {
  // Kinds 4 and 5 are computed and not read from VENTAS, so they name no table in CODEXPR and are
  // stored wider than they print: a kind 4 column given width 10 and 2 decimals keeps ANCHO 10 and
  // NUMDECIMAL 2 but gets LONGITUD and ANCHOMAX 20 and DECIMAL 6. Other kinds use the same figures
  // for both.
  const bool calculated = kind == 4 || kind == 5;
  // CAMPO is built from the id, and that name is what the rest of a definition refers to: the
  // calculation "Colum2 * 2" and the grouping row's COLUMNA "Colum1" find their columns through
  // it. Changing an id in define means changing those texts too.
  return {{"INFORME", Value("VEN")},
          {"IDCOL", Value(id)},
          {"TIPOCOL", Value(kind)},
          {"TITULO", Value(title)},
          {"DATOS", Value(datos)},
          {"ANCHO", Value(width)},
          {"NUMDECIMAL", Value(decimals)},
          {"ALINEACION", Value(align)},
          {"TOTAL", Value(total)},
          {"PICTURE", Value(picture)},
          {"MASCARA", Value(mask)},
          {"CAMPO", Value("Colum" + std::to_string(id))},
          {"TIPO", Value(type)},
          {"LONGITUD", Value(calculated ? 20 : width)},
          {"DECIMAL", Value(calculated ? 6 : decimals)},
          {"CODEXPR", Value(calculated ? "" : "VENTAS")},
          {"CAMPOREL", Value(field)},
          {"LINEA", Value(1)},
          {"PINICIAL", Value(0)},
          {"ANCHOMAX", Value(calculated ? 20 : width)},
          {"IMPRIMIR", Value(true)},
          {"VISIBLE", Value("S")},
          {"INIGRUPO", Value(false)}};
}

// One definition of the table: what differs from the base report (grouped by customer, amounts
// totalled) and the text expected in the file, its non-blank lines right-trimmed.
struct PrintCase {
  const char* name;
  // True prints a line for each sale; false leaves the group headings and totals, so C01 goes
  // straight from its heading to its Suma line.
  bool desglose;
  const char* mask;   // of the amount
  // Taken with an empty mask it asks for thousands separators: 1200 prints as 1.200,00 and not as
  // 1200,00.
  bool picture;       // of the amount
  bool calculated;    // a third column: the amount doubled
  bool header;        // the header model with every kind of item
  // Leading blanks are part of the comparison, so a change of left margin or column position fails
  // the case even when the words and amounts are right.
  std::vector<std::string> expected;
};

class ReportPrintText : public ReportsTest, public ::testing::WithParamInterface<PrintCase> {
 protected:
  // The printer state is cleared here and again in TearDown because it lives outside the fixture:
  // a printer list or paper handler left by one test would otherwise reach the next.
  void SetUp() override {
    ReportsTest::SetUp();
    output::resetPrinterState();
    // Reports are laid out on a printer's page, so one printer is there, which the system does not
    // know; the report itself goes to a text file.
    output::setSystemPrinters(std::vector<std::string>{"Oficina"});
    output::setVirtualPaper([](const QImage&) {});
    ::setenv("TEMP", folder.path().c_str(), 1);
    makeDictionary();
    frame::CCODUSER("01");
    frame::CCODUSUARIO("01");
    frame::setCurrentUserName("Ana Pérez");
    // Day and month differ so that their order shows: the ninth of March must print as 03/09/11,
    // month first.
    frame::DSETDATE(base::makeDate(2011, 3, 9));
    // The code comes with a leading blank and the name below with trailing ones, as fixed-width
    // fields would give them. The header case expects the code without its blank: "Empresa" fills
    // seven characters and the 2 follows at once in the eighth.
    base::registerFunction("CCODEMPRESA", base::Effects::None, [](base::Args) { return Value(" 2"); });
    base::registerFunction("CNOMEMPRESA", base::Effects::None, [](base::Args) { return Value("Talleres Ruiz, S.L.      "); });
    ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                  {"IMPORTE", 'N', 10, 2}}));
    // C02 is added before C01 so that the grouping has to reorder the rows. The amounts give
    // totals that are easy to follow: -5 + 7.5 = 2.5 for C01, 1200 for C02 and 1202.5 overall.
    addRows("Ventas", {sale("C02", 1200), sale("C01", -5), sale("C01", 7.5)});
    addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(dir())}}});
  }
  void TearDown() override {
    output::resetPrinterState();
    ReportsTest::TearDown();
  }

  // With c.header the report names the model "C01"; withEveryItem adds that model with every kind of
  // item, else the test adds a model of its own.
  void define(const PrintCase& c, bool withEveryItem = true) {
    addRows("Informes", {{{"INFORME", Value("VEN")},
                          {"TABLAMAST", Value("VENTAS")},
                          {"INFMASTER", Value("VEN")},
                          {"ACCESO1", Value("012")},
                          {"TITULO", Value("Ventas")},
                          {"HASTA", Value("TOTAL")},
                          {"MARGEN", Value(0)},
                          {"LINEASR", Value(1)},
                          {"DESGLOSE", Value(c.desglose)},
                          {"CABECERA", Value(c.header ? "C01" : "")}}});
    // The widths 7 and 10 show in the printout as rules of seven and ten dashes, and "I" and "D"
    // set the customer against the left edge and the amount against the right one.
    std::vector<Fields> columns = {definedColumn(1, 1, "Cliente", "C", 7, 0, "CLIENTE", "I", false, ""),
                                   definedColumn(2, 1, "Importe", "N", 10, 2, "IMPORTE", "D", true, c.mask, c.picture)};
    // Doubling makes the totals checkable by hand: 2 * 2.5 = 5 and 2 * 1202.5 = 2405. This column
    // has neither mask nor picture flag, so its format does not follow that of the amount it is
    // computed from.
    if (c.calculated) columns.push_back(definedColumn(3, 4, "Doble", "N", 10, 2, "", "D", true, "", false, "Colum2 * 2"));
    addRows("Columnas", columns);
    // TIPO "B" makes this a grouping by customer. TEXTOTIT begins the line that opens a group
    // ("Cliente C01") and TEXTOPIE the line with its totals ("Suma").
    addRows("Condicio", {{{"INFORME", Value("VEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("B")},
                          {"ORDEN", Value("A")}, {"ENLACE", Value(1)}, {"CAMPO", Value("Colum1")},
                          {"COLUMNA", Value("Colum1")}, {"OPERADOR", Value(1)}, {"FLDTIPO", Value("C")},
                          {"TEXTOTIT", Value("Cliente")}, {"TEXTOPIE", Value("Suma")}}});
    if (!c.header || !withEveryItem) return;
    addRows("CabeH", {{{"COD", Value("C01")}, {"DESCRIP", Value("Cabecera completa")}, {"POSICION", Value(127)},
                       {"ACTIVO", Value(true)}, {"PFINAL", Value(0)}}});
    // Every kind of item; on a text file lines, boxes and images draw nothing, and LINEA and COLUMNA
    // are line and character numbers.
    auto item = [](int kind, const char* text, double line, double col) {
      return Fields{{"COD", Value("C01")},     {"DATO", Value(kind)},      {"TEXTO", Value(text)},
                    {"LINEA", Value(line)},    {"COLUMNA", Value(col)},    {"LINEA2", Value(line)},
                    {"COLUMNA2", Value(60)},   {"AJUSTE", Value("I")},     {"ACTIVO", Value(true)},
                    {"GROSOR", Value(1)},      {"FUENTE", Value(1)}};
    };
    addRows("CabeD", {item(1, "Empresa", 0, 0), item(4, "", 0, 8), item(5, "", 0, 12), item(6, "", 0, 40),
                      item(7, "", 1, 0), item(8, "", 1, 12), item(9, "", 2, 0), item(10, "", 3, 0),
                      item(2, "", 4, 0), item(3, "nada.bmp", 4, 0), item(11, "7", 4, 0)});
  }

  // The run from the destination dialog onwards, as RunGenInforme does it, into a text file: its
  // non-blank lines, right-trimmed.
  std::vector<std::string> runToFile() {
    std::vector<std::string> lines = runToFileLines();
    // Lines are already trimmed, so one holding nothing but blanks is dropped as well. How many
    // empty lines fill the page is therefore not checked here.
    std::erase(lines, std::string());
    return lines;
  }
  // The same, every line of the file (blank ones too), right-trimmed.
  std::vector<std::string> runToFileLines() {
    {
      // Opening the dictionary may raise questions of its own. quiet ends with this block, before
      // answerWith puts the answers for the run in place.
      auto quiet = acceptAll();
      dict = dictionary::TDictQZ::New(dir());
      dictionary::dictionaryClassData().lShowWindow = false;
      EXPECT_TRUE(dict->Activate());
    }
    const std::string file = path("Ventas.txt");
    auto answer = answerWith([&](gui::ModalRun& m) {
      if (m.resourceName() != "20169") {
        m.pressButton(1);
        return;
      }
      m.press(reports::kDstFile);
      m.typeText(reports::kDstFileName, file);
      m.press(400);
    });
    EXPECT_TRUE(reports::RunAndPrintInforme("VEN", dictionary::dictionaryClassData().cTempPath));
    const std::string bytes = fixtures::readBytes(file);
    std::vector<std::string> lines;
    // Cuts at each CR LF. Text after the last one would be left out, so a line has to be ended in
    // the file to be seen here.
    for (std::size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(base::rTrim(bytes.substr(at, end - at)));
    }
    return lines;
  }
  std::shared_ptr<dictionary::TDictQZ> dict;
};

TEST_P(ReportPrintText, PrintsWhatItsDefinitionSays) {
  define(GetParam());
  const std::vector<std::string> lines = runToFile();
  EXPECT_EQ(lines, GetParam().expected);
}

// A model laid out on lines 1 to 8 of a text file (its columns count from 1), taller than the 35 mm
// it says it is (a line for every 25.4 mm): the report's body starts below the model's last line and
// writes over none of it.
TEST_F(ReportPrintText, TheBodyStartsBelowTheLastLineOfATallHeaderModel) {
  // expected stays empty, as this test does its own comparison, and withEveryItem is false because
  // the model added next must be the one model called C01.
  define(PrintCase{"TallHeader", true, "@E 9999999.99", false, false, true, {}}, false);
  addRows("CabeH", {{{"COD", Value("C01")}, {"DESCRIP", Value("Cabecera alta")}, {"POSICION", Value(35)},
                     {"ACTIVO", Value(true)}, {"PFINAL", Value(0)}}});
  auto item = [](int kind, const char* text, double line, double col) {
    return Fields{{"COD", Value("C01")},   {"DATO", Value(kind)},     {"TEXTO", Value(text)},
                  {"LINEA", Value(line)},  {"COLUMNA", Value(col)},   {"LINEA2", Value(line)},
                  {"COLUMNA2", Value(60)}, {"AJUSTE", Value("I")},    {"ACTIVO", Value(true)},
                  {"GROSOR", Value(1)},    {"FUENTE", Value(1)}};
  };
  addRows("CabeD", {item(1, "Listado de ventas", 1, 0), item(4, "", 3, 1), item(5, "", 3, 5), item(7, "", 5, 0),
                    item(8, "", 6, 0), item(10, "", 8, 0), item(6, "", 8, 31)});
  const std::vector<std::string> lines = runToFileLines();
  // Without more than nine lines the iterators below could run past the end, so the test has to
  // stop here and not just record a failure.
  ASSERT_GT(lines.size(), 9u);
  const std::vector<std::string> header(lines.begin(), lines.begin() + 9);
  EXPECT_EQ(header, (std::vector<std::string>{"", "Listado de ventas", "", "2   Talleres Ruiz, S.L.", "",
                                              "03/09/11", "Ventas", "", "Ana Pérez                     1"}));
  std::vector<std::string> body(lines.begin() + 9, lines.end());
  std::erase(body, std::string());
  EXPECT_EQ(body, (std::vector<std::string>{"    Cliente    Importe", "    ------- ----------", "    Cliente C01",
                                            "    C01          -5,00", "                  7,50", "    ------- ----------",
                                            "    Suma          2,50", "    Cliente C02", "    C02        1200,00",
                                            "    ------- ----------", "    Suma       1200,00", "    ------- ----------",
                                            "    TOTAL      1202,50"}));
}

// Cases differ from the first in a few settings, so a failure points at the setting. The empty
// mask must print what the first case's mask prints. In the last summary case the picture flag
// belongs to Importe alone: its total reads 1.200,00 beside 2400,00 for the calculated column.
INSTANTIATE_TEST_SUITE_P(
    Definitions, ReportPrintText,
    ::testing::Values(
        PrintCase{"DetailWithItsOwnMask", true, "@E 9999999.99", false, false, false,
                  {
             "    Cliente    Importe",
             "    ------- ----------",
             "    Cliente C01",
             "    C01          -5,00",
             "                  7,50",
             "    ------- ----------",
             "    Suma          2,50",
             "    Cliente C02",
             "    C02        1200,00",
             "    ------- ----------",
             "    Suma       1200,00",
             "    ------- ----------",
             "    TOTAL      1202,50"}},
        PrintCase{"SummaryOnlyKeysAndTotals", false, "@E 9999999.99", false, false, false,
                  {
             "    Cliente    Importe",
             "    ------- ----------",
             "    Cliente C01",
             "    Suma          2,50",
             "    Cliente C02",
             "    Suma       1200,00",
             "    ------- ----------",
             "    TOTAL      1202,50"}},
        PrintCase{"UnmaskedAmountGetsNines", true, "", false, false, false,
                  {
             "    Cliente    Importe",
             "    ------- ----------",
             "    Cliente C01",
             "    C01          -5,00",
             "                  7,50",
             "    ------- ----------",
             "    Suma          2,50",
             "    Cliente C02",
             "    C02        1200,00",
             "    ------- ----------",
             "    Suma       1200,00",
             "    ------- ----------",
             "    TOTAL      1202,50"}},
        PrintCase{"PictureFlagGroupsThousands", true, "", true, false, false,
                  {
             "    Cliente    Importe",
             "    ------- ----------",
             "    Cliente C01",
             "    C01          -5,00",
             "                  7,50",
             "    ------- ----------",
             "    Suma          2,50",
             "    Cliente C02",
             "    C02       1.200,00",
             "    ------- ----------",
             "    Suma      1.200,00",
             "    ------- ----------",
             "    TOTAL     1.202,50"}},
        PrintCase{"CalculatedColumnGetsItsMask", true, "", false, true, false,
                  {
             "    Cliente    Importe      Doble",
             "    ------- ---------- ----------",
             "    Cliente C01",
             "    C01          -5,00     -10,00",
             "                  7,50      15,00",
             "    ------- ---------- ----------",
             "    Suma          2,50       5,00",
             "    Cliente C02",
             "    C02        1200,00    2400,00",
             "    ------- ---------- ----------",
             "    Suma       1200,00    2400,00",
             "    ------- ---------- ----------",
             "    TOTAL      1202,50    2405,00"}},
        PrintCase{"SummaryWithCalculatedColumn", false, "", true, true, false,
                  {
             "    Cliente    Importe      Doble",
             "    ------- ---------- ----------",
             "    Cliente C01",
             "    Suma          2,50       5,00",
             "    Cliente C02",
             "    Suma      1.200,00    2400,00",
             "    ------- ---------- ----------",
             "    TOTAL     1.202,50    2405,00"}},
        PrintCase{"HeaderModelWithEveryItem", true, "@E 9999999.99", false, false, true,
                  {
             "Empresa2   Talleres Ruiz, S.L.         1",
             "03/09/11   Ventas",
             "C01 C02",
             "Ana Pérez",
             "    Cliente    Importe",
             "    ------- ----------",
             "    Cliente C01",
             "    C01          -5,00",
             "                  7,50",
             "    ------- ----------",
             "    Suma          2,50",
             "    Cliente C02",
             "    C02        1200,00",
             "    ------- ----------",
             "    Suma       1200,00",
             "    ------- ----------",
             "    TOTAL      1202,50"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
