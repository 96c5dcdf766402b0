// The report run: a sales report over generated tables run into its result table, checked value by
// value (columns, a lookup chain, coded values, calculated columns, groups and sort, filters, the end
// condition), and the failure paths with their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/number.h"
#include "base/registry.h"
#include "dictionary/tdictqz.h"
#include "dictionary/ttemporal.h"
#include "fixtures/tables.h"
#include "frame/folders.h"
#include "frame/startup_settings.h"
#include "frame/users_state.h"
#include "os/directory.h"
#include "os/file.h"
#include "output/printer.h"
#include "reports/definitions/tinforme.h"
#include "reports/print/destination.h"
#include "reports/print/report_print.h"
#include "reports/run/report_run.h"
#include "reports/run/run_currency.h"
#include "reports/run/run_log.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

using Fields = std::vector<std::pair<std::string, Value>>;

using reports::testing::Cond;

// addRows and path are made public here because the arrange functions of the case tables below are
// free lambdas that take a ReportRunTest& and call them from outside the class.
class ReportRunTest : public ReportsTest {
 public:
  using ReportsTest::addRows;
  using ReportsTest::path;
  void TearDown() override {
    output::resetPrinterState();
    ReportsTest::TearDown();
  }
  void SetUp() override {
    ReportsTest::SetUp();
    // One printer, which the system does not know: its jobs print on the virtual device's paper.
    output::resetPrinterState();
    output::setSystemPrinters(std::vector<std::string>{"Oficina"});
    output::setVirtualPaper([](const QImage&) {});
    makeDictionary();
    frame::CCODUSER("01");
    // The data: sales, and the customers a lookup chain reaches through their tag.
    ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                  {"IMPORTE", 'N', 10, 2},
                                                                                  {"ESTADO", 'C', 1, 0}}));
    // The customers stop at C03 while the sales include C09: that gap is what exercises a lookup
    // that finds nothing.
    ASSERT_TRUE(dbf::createTable(path("Clientes.dbf"),
                                 std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 5, 0}, {"NOMBRE", 'C', 30, 0}}));
    // The order is chosen so that record order, customer order and amount order differ. The amount
    // 1200 is too wide for the three digits of column 7, and 7.5 becomes 8 there because that
    // column has no decimals.
    addRows("Ventas", {sale("C02", 50, "P"), sale("C01", -5, "C"), sale("C01", -10, "P"), sale("C03", 1200, "C"),
                       sale("C09", 7.5, "P"), sale("C02", 20, "C")});
    addRows("Clientes", {{{"CODIGO", Value("C01")}, {"NOMBRE", Value("Alfa")}},
                         {{"CODIGO", Value("C02")}, {"NOMBRE", Value("Beta")}},
                         {{"CODIGO", Value("C03")}, {"NOMBRE", Value("Gamma")}}});
    {
      // Opened exclusively to build the tag, then closed so that the run can open the table by
      // itself. The tag must exist in the file because Indices below describes it; a tag listed
      // there and missing from the file makes the run fail, as the tooFewIndexTags case shows.
      dbf::UseOptions o;
      o.exclusive = true;
      ASSERT_TRUE(dbf::useTable(path("Clientes.dbf"), o));
      ASSERT_TRUE(dbf::currentArea()->createTag("CODIGO", "Upper( CODIGO )"));
      ASSERT_TRUE(dbf::closeCurrentArea());
    }
    addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(dir())}},
                       {{"TABLA", Value("CLIENTES")}, {"FICHERO", Value("Clientes")}, {"RUTA", Value(dir())}}});
    addRows("Indices", {{{"TABLA", Value("CLIENTES")}, {"ORDEN", Value(1)}, {"TAG", Value("CODIGO")},
                         {"EXPRESION", Value("Upper( Codigo )")}}});
    // The two pairs give the text that column 4, of kind 7, shows in place of the stored letter: P
    // becomes Pendiente and C becomes Cobrado.
    addRows("CampoRes", {{{"TABLA", Value("VENTAS")}, {"CAMPO", Value("ESTADO")}, {"VALOR", Value("P")},
                          {"RESULTA", Value("Pendiente")}},
                         {{"TABLA", Value("VENTAS")}, {"CAMPO", Value("ESTADO")}, {"VALOR", Value("C")},
                          {"RESULTA", Value("Cobrado")}}});
    addRows("Informes", {{{"INFORME", Value("VEN")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("VEN")},
                          {"ACCESO1", Value("012")}, {"TITULO", Value("Ventas")}}});
    // Four kinds appear: 1 reads a field, 2 looks up another table, 7 translates a code and 4
    // calculates from other columns of the result. Column 7 reads the same IMPORTE as column 3 but
    // in three digits, so that one record overflows.
    addRows("Columnas",
            {column(1, 1, "Cliente", "C", 5, 0, "CLIENTE", "VENTAS", ""),
             column(2, 2, "Nombre", "C", 20, 0, "NOMBRE", "CLIENTES", "CLIENTE"),
             column(3, 1, "Importe", "N", 10, 2, "IMPORTE", "VENTAS", ""),
             column(4, 7, "Estado", "C", 10, 0, "ESTADO", "VENTAS", ""),
             column(5, 4, "Mitad", "N", 10, 2, "", "", "Colum3 / 2"),
             column(6, 4, "Por cero", "N", 10, 2, "", "", "Colum3 / 0"),
             column(7, 1, "Pequeño", "N", 3, 0, "IMPORTE", "VENTAS", "")});
    // The single step of column 2's lookup: the value of CLIENTE, taken from the column's DATOS,
    // is sought in CLIENTES with the tag CODIGO, and NOMBRE is the answer. For a sale of C02 that
    // gives Beta.
    addRows("Recol", {{{"INFORME", Value("VEN")}, {"IDCOL", Value(2)}, {"ORDEN", Value(1)},
                       {"TABBUSCAR", Value("CLIENTES")}, {"INDBUSCAR", Value("CODIGO")}, {"EXPBUSCAR", Value("NOMBRE")},
                       {"INFDOC", Value("I")}, {"IDCUERPO", Value(0)}}});
  }

  static Fields sale(const char* cliente, double importe, const char* estado) {
    return {{"CLIENTE", Value(cliente)}, {"IMPORTE", Value(importe)}, {"ESTADO", Value(estado)}};
  }
  // Static and public so that case tables can build a column without a fixture. The width goes to
  // both ANCHOMAX and ANCHO and the decimals to both DECIMAL and NUMDECIMAL, so the printed and
  // the stored figures agree. Callers append further fields such as PARAMETRO or MASCARA to the
  // list it returns.
  static Fields column(int id, int kind, const char* title, const char* type, int width, int decimals,
                       const char* field, const char* table, const char* datos) {
    return {{"INFORME", Value("VEN")},        {"IDCOL", Value(id)},          {"TIPOCOL", Value(kind)},
            {"TITULO", Value(title)},         {"TIPO", Value(type)},         {"ANCHOMAX", Value(width)},
            {"DECIMAL", Value(decimals)},     {"CAMPOREL", Value(field)},    {"CODEXPR", Value(table)},
            {"DATOS", Value(datos)},          {"CAMPO", Value("Colum" + std::to_string(id))},
            {"IMPRIMIR", Value(true)},        {"ANCHO", Value(width)},       {"NUMDECIMAL", Value(decimals)}};
  }
  void addConditions(const std::vector<Cond>& rows) {
    addRows("Condicio", reports::testing::conditionRows(rows));
  }

  // Opens the dictionary and runs the report. The dictionary is kept in dict because the caller
  // goes on using the run, and its class data, after this returns. Rows must be added before the
  // call: the run reads the definition as it finds it. A progress function that answers false
  // cancels the run; without one it goes to its end.
  std::unique_ptr<reports::ReportRun> runReport(std::string_view code = "VEN",
                                               std::function<bool(std::size_t, std::size_t)> progress = {}) {
    dict = openSet();
    reports::RunOptions options;
    options.cTempPath = dictionary::dictionaryClassData().cTempPath;
    options.progress = std::move(progress);
    return reports::RunInforme(code, options);
  }

  // The values of a result field in record order, as trimmed texts (numbers through Str()).
  static std::vector<std::string> result(const reports::ReportRun& run, const std::string& field) {
    std::vector<std::string> out;
    // No area under that name means that the run has no result open. The empty list then fails the
    // caller's comparison and the test does not follow a null pointer.
    dbf::WorkArea* a = dbf::areaOf(run.masterAlias());
    if (a == nullptr) return out;
    const int pos = a->fieldPos(field);
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
      const Value v = a->fieldGet(pos);
      // Field positions count from 1 while the table below the area counts from 0, hence pos - 1.
      // Overflow is asked about before the value is used, because the stored marker is not a
      // number and must not go through Str() with the rest.
      if (a->table().isFieldOverflow(pos - 1)) out.push_back("*");
      else out.push_back(v.isText() ? base::allTrim(v.text()) : base::allTrim(base::str(v.number(), 20, 2)));
    }
    return out;
  }
  // The scratch tables left in the temporary folder.
  std::size_t scratchFiles() const {
    // Counts files whose name begins with TMP in either case. Tests use it both ways: above zero
    // while a result is open, zero once the run has ended, failed or been cancelled.
    std::size_t n = 0;
    for (const os::DirectoryEntry& e : os::directory(dictionary::dictionaryClassData().cTempPath + "*.*"))
      if (base::upper(e.name).rfind("TMP", 0) == 0) ++n;
    return n;
  }

  std::shared_ptr<dictionary::TDictQZ> dict;
};

TEST_F(ReportRunTest, TheResultHoldsEveryColumnGroupedAndSortedByValue) {
  // Type B groups and type A sorts, with the group key in front. C09 with 7.50 therefore comes
  // after C03 with 1200.00, although its amount is smaller.
  addConditions({{"B", "A", 1, "Colum1", 1, "", "C"}, {"A", "A", 1, "Colum3", 1, "", "N"}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(run->counts().nRead, 6u);
  EXPECT_EQ(run->counts().nKept, 6u);
  // Grouped by customer, then by amount: negative amounts in numeric order (-10 before -5).
  EXPECT_EQ(result(*run, "Colum1"), (std::vector<std::string>{"C01", "C01", "C02", "C02", "C03", "C09"}));
  EXPECT_EQ(result(*run, "Colum3"),
            (std::vector<std::string>{"-10.00", "-5.00", "20.00", "50.00", "1200.00", "7.50"}));
  // The lookup chain: a customer that is not there gives an empty name.
  EXPECT_EQ(result(*run, "Colum2"), (std::vector<std::string>{"Alfa", "Alfa", "Beta", "Beta", "Gamma", ""}));
  // Coded values shown by their text.
  EXPECT_EQ(result(*run, "Colum4"),
            (std::vector<std::string>{"Pendiente", "Cobrado", "Cobrado", "Pendiente", "Cobrado", "Pendiente"}));
  // Calculated columns; a division by zero gives 0.
  EXPECT_EQ(result(*run, "Colum5"), (std::vector<std::string>{"-5.00", "-2.50", "10.00", "25.00", "600.00", "3.75"}));
  EXPECT_EQ(result(*run, "Colum6"), (std::vector<std::string>{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
  // A value too large for its three digits is stored as the overflow marker (moved with its row by
  // the sort) and counted.
  EXPECT_EQ(result(*run, "Colum7"), (std::vector<std::string>{"-10.00", "-5.00", "20.00", "50.00", "*", "8.00"}));
  EXPECT_EQ(run->counts().nOverflow, 1u);
  // The two expressions are kept as text, blanks included, so the comparison is exact. The index
  // puts the group key first and turns the amount into text with Str, since an index key joins its
  // parts as one string.
  EXPECT_EQ(run->groups().acEjectFor, (std::vector<std::string>{"Upper( Colum1 ) "}));
  EXPECT_EQ(run->order().cIndice, "Upper( Colum1 )  + Str( Colum3)");
  EXPECT_EQ(run->groups().aColGrupo, (std::vector<std::string>{"Colum1"}));
  EXPECT_TRUE(run->order().lOrden);
  EXPECT_EQ(run->order().cDesde, "C01");
  EXPECT_EQ(run->order().cHasta, "C09");
  // The result structure: one field per column, numbers 20 wide, and lTotaliza last.
  dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
  ASSERT_NE(a, nullptr);
  // Seven columns plus lTotaliza make 8. Colum3 is defined 10 wide but stored 20 wide; Colum2 is
  // 20 wide because its definition says so.
  EXPECT_EQ(a->fieldCount(), 8);
  EXPECT_EQ(a->fieldLen(3), 20);
  EXPECT_EQ(a->fieldLen(2), 20);
  EXPECT_EQ(base::upper(a->fieldName(8)), "LTOTALIZA");
  // Taken while the result is open to show that the count can see its files; without it a zero
  // after End would prove nothing.
  const std::size_t before = scratchFiles();
  EXPECT_GT(before, 0u);
  run->End();
  EXPECT_EQ(scratchFiles(), 0u);
}

// Master fields read into the result as their stored bytes hold exactly what writing their values
// would: texts as they are, numbers with the same decimals moved right in the wider result field.
TEST_F(ReportRunTest, MasterFieldsReachTheResultAsTheirValuesWouldBeWritten) {
  addConditions({{"C", "A", 1, "Colum3", 5, "0", "N"}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
  ASSERT_NE(a, nullptr);
  std::vector<std::string> customers;
  std::vector<std::string> amounts;
  for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
    // Reads the bytes in the record, padding included, where fieldGet would give back a value. The
    // position is lowered by one for the table's count from 0.
    customers.emplace_back(a->table().fieldBytes(a->fieldPos("Colum1") - 1));
    amounts.emplace_back(a->table().fieldBytes(a->fieldPos("Colum3") - 1));
    // fieldText gives the text that writing this number would produce at 20 places and 2 decimals,
    // so the copied bytes are held against the written form row by row.
    EXPECT_EQ(amounts.back(), base::fieldText(a->fieldGet(a->fieldPos("Colum3")).number(), 20, 2));
  }
  EXPECT_EQ(customers, (std::vector<std::string>{"C02  ", "C03  ", "C09  ", "C02  "}));
  EXPECT_EQ(amounts, (std::vector<std::string>{std::string(15, ' ') + "50.00", std::string(13, ' ') + "1200.00",
                                               std::string(16, ' ') + "7.50", std::string(15, ' ') + "20.00"}));
  run->End();
}

// The value a printed column shows for the current row of the result, and the value it adds to totals.
TEST_F(ReportRunTest, BuildColumnaGivesTheCellsAndTheTotalsOfTheResult) {
  addConditions({{"A", "A", 1, "Colum3", 1, "", "N"}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
  ASSERT_NE(a, nullptr);
  const int totaliza = a->fieldPos("lTotaliza");
  // Sorted by amount: the rows hold -10, -5, 7.5, 20, 50 and 1200 (Colum7 of 1200 overflows).
  ASSERT_TRUE(a->goTo(6));
  // The fields are the result's alias, the position of the column, the printed width, the position
  // of lTotaliza and whether the run is grouped. The name gets a width of 3 so that the cut shows:
  // Gamma becomes Gam.
  reports::BuildColumnData name{run->masterAlias(), a->fieldPos("Colum2"), 3, totaliza, false};
  reports::BuildColumnData small{run->masterAlias(), a->fieldPos("Colum7"), 3, totaliza, false};
  reports::BuildColumnData amount{run->masterAlias(), a->fieldPos("Colum3"), 10, totaliza, true};
  EXPECT_EQ(reports::BuildColumna(name, false).text(), "Gam");  // a text cut to the width
  EXPECT_EQ(reports::BuildColumna(small, false).text(), "*");   // the overflow marker
  // The second argument chooses between the cell to show (false) and the amount to add to a total
  // (true).
  EXPECT_EQ(reports::BuildColumna(amount, false).number(), 1200);
  // A grouped run counts only the rows marked for totals: this one is not.
  EXPECT_EQ(reports::BuildColumna(amount, true).number(), 0);
  ASSERT_TRUE(a->fieldPut(totaliza, Value(true)));
  EXPECT_EQ(reports::BuildColumna(amount, true).number(), 1200);
  // Without groups the mark has no say: it is taken off again and the amount still counts.
  amount.lAgrupado = false;
  ASSERT_TRUE(a->fieldPut(totaliza, Value(false)));
  EXPECT_EQ(reports::BuildColumna(amount, true).number(), 1200);
  run->End();
}

// A value stored as the overflow marker sorts after every number (its size is only known to be
// beyond the column), and the run leaves one line with the count in the report folder's run log.
TEST_F(ReportRunTest, AnOverflowedValueSortsAfterEveryNumberAndTheRunLogsTheCount) {
  // Sorting by the three-digit column itself makes the overflowed 1200 part of the key, so its
  // place shows how the marker is ordered.
  addConditions({{"A", "A", 1, "Colum7", 1, "", "N"}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  // 7.5 is stored as 8 in a column without decimals, and the 1200 shows as the marker at the end;
  // the customers below confirm that the other fields moved with it.
  EXPECT_EQ(result(*run, "Colum7"), (std::vector<std::string>{"-10.00", "-5.00", "8.00", "20.00", "50.00", "*"}));
  EXPECT_EQ(result(*run, "Colum1"), (std::vector<std::string>{"C01", "C01", "C09", "C02", "C02", "C03"}));
  // The ends of the sort are kept as text: "-10" without padding, and for the overflowed value the
  // marker over the field's full 20 places.
  EXPECT_EQ(run->order().cDesde, "-10");
  EXPECT_EQ(run->order().cHasta, std::string(20, '*'));
  EXPECT_EQ(run->counts().nOverflow, 1u);
  const std::string text = fixtures::readBytes(path(reports::kRunLogFile));
  // Looks for the entry anywhere in the log, from the report's code to the line end, so whatever
  // is written before "Informe:" is not checked.
  EXPECT_NE(text.find("Informe:VEN\tRegistros leídos:6\tFilas del informe:6\tValores demasiado grandes:1\r\n"),
            std::string::npos)
      << text;
  run->End();
}

// Keeping amounts below 100 leaves out the sale of 1200, the one that would overflow in column 7.
// A filtered record must not count as an overflow, and then the log file is not even created.
TEST_F(ReportRunTest, ARunWithoutOverflowWritesNoLogLine) {
  addConditions({{"C", "A", 1, "Colum3", 4, "100", "N"}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_EQ(run->counts().nOverflow, 0u);
  EXPECT_FALSE(os::fileExists(path("Informes.log")));
  run->End();
}

// Filters and end conditions, each a case of rows, with the customers and amounts kept (in record
// order when nothing sorts).
struct FilterCase {
  const char* name;
  std::vector<Cond> rows;
  std::vector<std::string> customers;
  std::vector<std::string> amounts;
};

class ReportRunFilter : public ReportRunTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ReportRunFilter, KeepsTheRowsItShould) {
  const FilterCase& c = GetParam();
  addConditions(c.rows);
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_TRUE(seen.empty());
  // Two columns are compared because a customer alone does not identify a sale: C01 and C02 have
  // two each.
  EXPECT_EQ(result(*run, "Colum1"), c.customers);
  EXPECT_EQ(result(*run, "Colum3"), c.amounts);
}

// The fifth value of a row is the operator: 2 equal, 3 different, 4 below, 5 above, 6 at most, 7
// at least, 8 empty, 9 not empty, 10 containing. The third links it to the next row, 2 for "and",
// 3 for "or". In numbersAndThenOr the 1200 sale is not below 0, so reading stops before the "and"
// and the last row, which it would meet, is not reached; -10 fails both the second row and the
// last.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRunFilter,
    ::testing::Values(
        FilterCase{"none", {}, {"C02", "C01", "C01", "C03", "C09", "C02"}, {"50.00", "-5.00", "-10.00", "1200.00", "7.50", "20.00"}},
        FilterCase{"positive", {{"C", "A", 1, "Colum3", 5, "0", "N"}}, {"C02", "C03", "C09", "C02"},
                   {"50.00", "1200.00", "7.50", "20.00"}},
        // Read from the left: (A and B) or C, and a false result before an "and" stops the reading,
        // so C03 (A false) is not kept although C holds for it.
        FilterCase{"AndThenOr",
                   {{"C", "A", 2, "Colum1", 2, "C01", "C"}, {"C", "B", 3, "Colum3", 4, "0", "N"}, {"C", "C", 1, "Colum1", 2, "C03", "C"}},
                   {"C01", "C01"},
                   {"-5.00", "-10.00"}},
        // A or B and C: (A or B) and C.
        FilterCase{"OrThenAnd",
                   {{"C", "A", 3, "Colum1", 2, "C02", "C"}, {"C", "B", 2, "Colum1", 2, "C03", "C"}, {"C", "C", 1, "Colum3", 5, "30", "N"}},
                   {"C02", "C03"},
                   {"50.00", "1200.00"}},
        FilterCase{"containing", {{"C", "A", 1, "Colum2", 10, "mm", "C"}}, {"C03"}, {"1200.00"}},
        FilterCase{"emptyName", {{"C", "A", 1, "Colum2", 8, "", "C"}}, {"C09"}, {"7.50"}},
        FilterCase{"differentFrom", {{"C", "A", 1, "Colum1", 3, "C01", "C"}}, {"C02", "C03", "C09", "C02"},
                   {"50.00", "1200.00", "7.50", "20.00"}},
        // A value too wide for its column (1200 in three digits) is stored as the overflow marker,
        // but the conditions compare the value read: it passes "above 999" and fails "below 100".
        FilterCase{"overflowAbove", {{"C", "A", 1, "Colum7", 5, "999", "N"}}, {"C03"}, {"1200.00"}},
        FilterCase{"overflowBelow", {{"C", "A", 1, "Colum7", 4, "100", "N"}}, {"C02", "C01", "C01", "C09", "C02"},
                   {"50.00", "-5.00", "-10.00", "7.50", "20.00"}},
        FilterCase{"overflowNotEmpty", {{"C", "A", 1, "Colum7", 9, "", "N"}}, {"C02", "C01", "C01", "C03", "C09", "C02"},
                   {"50.00", "-5.00", "-10.00", "1200.00", "7.50", "20.00"}},
        // Number columns only: read from the left in the same way.
        FilterCase{"numbersOr",
                   {{"C", "A", 3, "Colum3", 4, "0", "N"}, {"C", "B", 1, "Colum3", 5, "1000", "N"}},
                   {"C01", "C01", "C03"},
                   {"-5.00", "-10.00", "1200.00"}},
        FilterCase{"numbersAnd",
                   {{"C", "A", 2, "Colum3", 5, "0", "N"}, {"C", "B", 1, "Colum7", 6, "20", "N"}},
                   {"C09", "C02"},
                   {"7.50", "20.00"}},
        FilterCase{"numbersAndThenOr",
                   {{"C", "A", 2, "Colum3", 4, "0", "N"}, {"C", "B", 3, "Colum3", 7, "-5", "N"}, {"C", "C", 1, "Colum3", 1, "1200.000", "N"}},
                   {"C01"},
                   {"-5.00"}},
        FilterCase{"numbersEqualAndDifferent",
                   {{"C", "A", 2, "Colum3", 1, "7.5", "N"}, {"C", "B", 1, "Colum7", 3, "0", "N"}},
                   {"C09"},
                   {"7.50"}},
        // The end condition stops at the first record it holds for, which is not kept.
        FilterCase{"endAbove1000", {{"D", "A", 1, "Colum3", 5, "1000", "N"}}, {"C02", "C01", "C01"},
                   {"50.00", "-5.00", "-10.00"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// A failing run: what is arranged, the report run, and its one message (as shown, with its title).
struct FailureCase {
  const char* name;
  // Called in the test body, after SetUp has built the good report, so a case describes just what
  // it breaks or adds.
  std::function<void(ReportRunTest&)> arrange;
  const char* code;
  // Kept in the form the user sees. The direct check passes the run's message through shown()
  // before comparing, and cases that use the program's own texts do the same.
  std::string message;
  std::string title = "Atención";
};

class ReportRunFailure : public ReportRunTest, public ::testing::WithParamInterface<FailureCase> {};

// The run itself shows nothing: it hands its message back.
TEST_P(ReportRunFailure, SaysWhyAndLeavesNoResultBehind) {
  const FailureCase& c = GetParam();
  c.arrange(*this);
  auto quiet = acceptAll();
  auto run = runReport(c.code);
  EXPECT_EQ(run->status(), reports::RunStatusKind::Failed);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(frame::testing::shown(run->message()), c.message);
  EXPECT_EQ(run->messageTitle(), c.title);
  // A failed run is not ended by the test, so the scratch files and the view must be gone by the
  // time RunInforme returns.
  EXPECT_EQ(scratchFiles(), 0u);
  EXPECT_EQ(run->dataView(), 0);
}

// Running and printing shows the run's message, once, and prints nothing.
TEST_P(ReportRunFailure, RunningAndPrintingShowsTheMessage) {
  const FailureCase& c = GetParam();
  c.arrange(*this);
  dict = openSet();
  auto quiet = acceptAll();
  EXPECT_FALSE(reports::RunAndPrintInforme(c.code, dictionary::dictionaryClassData().cTempPath));
  // The message box counts as one dialog seen. A second would be the destination being asked for,
  // or the message shown twice.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, c.message);
  EXPECT_EQ(seen[0].title, c.title);
  EXPECT_EQ(scratchFiles(), 0u);
}

// Cases cover a definition with nothing to print, tables that cannot be opened, expressions that
// do not compile or name something unknown, and a user without access. Messages about a column
// name it by its title, as the user knows it, and a faulty expression is quoted as it is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRunFailure,
    ::testing::Values(
        FailureCase{"noColumns",
                    [](ReportRunTest& t) {
                      t.addRows("Informes", {{{"INFORME", Value("VACIO")}, {"TABLAMAST", Value("VENTAS")}, {"ACCESO1", Value("012")}}});
                    },
                    "VACIO", frame::testing::shown(reports::kNoColumnsText)},
        FailureCase{"missingMasterFile", [](ReportRunTest& t) { ASSERT_TRUE(os::eraseFile(t.path("Ventas.dbf"))); }, "VEN",
                    frame::testing::shown(reports::kOpenFailedText)},
        FailureCase{"masterNotInTablas",
                    [](ReportRunTest& t) {
                      // NOHAY has no row in Tablas, so the run cannot tell which file to open. The
                      // column is there to get past the check for a report without columns.
                      t.addRows("Informes", {{{"INFORME", Value("OTRO")}, {"TABLAMAST", Value("NOHAY")}, {"ACCESO1", Value("012")}}});
                      t.addRows("Columnas", {{{"INFORME", Value("OTRO")}, {"IDCOL", Value(1)}, {"TIPOCOL", Value(1)},
                                              {"CAMPO", Value("Colum1")}, {"TIPO", Value("C")}, {"ANCHOMAX", Value(5)}}});
                    },
                    "OTRO", frame::testing::shown(reports::kOpenFailedText)},
        FailureCase{"tooFewIndexTags",
                    [](ReportRunTest& t) {
                      // Indices now lists two tags for CLIENTES while the file has the one made in
                      // SetUp.
                      t.addRows("Indices", {{{"TABLA", Value("CLIENTES")}, {"ORDEN", Value(2)}, {"TAG", Value("NOMBRE")},
                                             {"EXPRESION", Value("Upper( Nombre )")}}});
                    },
                    "VEN", frame::testing::shown(reports::kOpenFailedText)},
        FailureCase{"unknownColumnInACalculation",
                    [](ReportRunTest& t) { t.addRows("Columnas", {ReportRunTest::column(8, 4, "Doble", "N", 10, 2, "", "", "Colum99 * 2")}); },
                    "VEN", "La columna Doble usa la columna Colum99, que no existe en este informe."},
        FailureCase{"calculationThatDoesNotCompile",
                    [](ReportRunTest& t) { t.addRows("Columnas", {ReportRunTest::column(8, 4, "Doble", "N", 10, 2, "", "", "Colum3 * * 2")}); },
                    "VEN", "La expresión de la columna Doble no es válida: Colum3 * * 2"},
        FailureCase{"lookupThatDoesNotCompile",
                    [](ReportRunTest& t) {
                      // The key expression ends after its plus sign, so it cannot be compiled; the
                      // text given back is the column's DATOS.
                      t.addRows("Columnas", {ReportRunTest::column(8, 2, "Otro", "C", 10, 0, "NOMBRE", "CLIENTES", "CLIENTE +")});
                    },
                    "VEN", "La expresión de la columna Otro no es válida: CLIENTE +"},
        FailureCase{"expressionRoutineNotRegistered",
                    [](ReportRunTest& t) {
                      t.addRows("Columnas", {ReportRunTest::column(8, 3, "Doble", "N", 10, 2, "", "IMPVENTA", "Nohay")});
                    },
                    "VEN", "La función Nohay de la columna Doble no existe."},
        FailureCase{"noAccess", [](ReportRunTest&) { frame::CCODUSER("02"); }, "VEN", reports::kRunDeniedText,
                    "Acceso denegado"},
        FailureCase{"initialFunctionNotRegistered",
                    [](ReportRunTest& t) {
                      t.addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("NOHAY( 1 )")},
                                             {"INFDOC", Value("I")}}});
                    },
                    "VEN", "La función inicial NOHAY no existe."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A routine the report's tables name runs as a stored text: one that starts a program is refused
// wherever the report names it, before the destination is asked or anything is read, and the run
// says which; one that only computes, named in the same place, does its part.
struct StoredRoutineCase {
  const char* name;
  // Gets the routine's name as text, so that one case serves both fixtures: the place in the
  // definition stays the same and the routine put there changes.
  std::function<void(ReportRunTest&, const std::string& routine)> arrange;
  bool calledByTheRun;  // a group function is called when the result is printed
};

// Registers the routines, then lets the case write one of them into the report. routine() is pure
// virtual and is answered by the two classes below; it is called from SetUp because in a
// constructor the derived class's answer could not be reached yet.
class ReportRunStoredRoutine : public ReportRunTest, public ::testing::WithParamInterface<StoredRoutineCase> {
 protected:
  void SetUp() override {
    ReportRunTest::SetUp();
    // Both answer what each place expects: the value they are given back, else one element.
    auto answer = [](base::Args a) {
      // A single text comes back unchanged, so the condition Calcula( CLIENTE ) compares the
      // customer itself. Otherwise the answer is a list holding 1, from which a column with
      // PARAMETRO 1 takes its value.
      return a.size() == 1 && a[0].isText() ? a[0] : Value::makeArray({Value(1)});
    };
    // Declared as StartsPrograms where CALCULA is declared None; that is the difference the tests
    // are about. It does no more than count its calls, so a count above zero would mean that the
    // run let it through.
    base::registerFunction("WAITRUNEX", base::Effects::StartsPrograms, [this, answer](base::Args a) {
      ++started;
      return answer(a);
    });
    base::registerFunction("CALCULA", base::Effects::None, [this, answer](base::Args a) {
      ++computed;
      return answer(a);
    });
    base::registerFunction("IMPORTES", base::Effects::None, [](base::Args) { return Value::makeArray({Value(2)}); });
    GetParam().arrange(*this, routine());
  }
  virtual std::string routine() const = 0;
  int started = 0;
  int computed = 0;
};

class ReportRunRefusedRoutine : public ReportRunStoredRoutine {
  std::string routine() const override { return "WaitRunEx"; }
};
class ReportRunComputingRoutine : public ReportRunStoredRoutine {
  std::string routine() const override { return "Calcula"; }
};

// Stopped sets a refusal apart from Failed, the status of a definition that cannot run. The same
// text is expected whichever place holds the routine: it names the function, in capitals, and not
// the place.
TEST_P(ReportRunRefusedRoutine, StopsTheRunSayingWhichAndStartsNothing) {
  auto quiet = acceptAll();
  auto run = runReport();
  EXPECT_EQ(run->status(), reports::RunStatusKind::Stopped);
  EXPECT_EQ(run->message(), "No se permite ejecutar la función WAITRUNEX desde un informe.");
  EXPECT_EQ(run->messageTitle(), "Atención");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(started, 0);
  EXPECT_EQ(scratchFiles(), 0u);
  EXPECT_EQ(run->dataView(), 0);
}

// Running from the trees shows that one message and asks nothing, not even where to print.
TEST_P(ReportRunRefusedRoutine, RunningAndPrintingShowsTheRefusalOnly) {
  dict = openSet();
  auto quiet = acceptAll();
  EXPECT_FALSE(reports::RunAndPrintInforme("VEN", dictionary::dictionaryClassData().cTempPath));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "No se permite ejecutar la función WAITRUNEX desde un informe.");
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(started, 0);
  EXPECT_EQ(scratchFiles(), 0u);
}

TEST_P(ReportRunComputingRoutine, RunsInTheSamePlace) {
  auto quiet = acceptAll();
  auto run = runReport();
  EXPECT_EQ(run->status(), reports::RunStatusKind::Done) << run->message();
  // Checks both directions: a routine that should run has run, and one that is left for the
  // printing has not been called early.
  EXPECT_EQ(computed > 0, GetParam().calledByTheRun);
  run->End();
}

const auto kStoredRoutineCases = ::testing::Values(
    StoredRoutineCase{"dataFunction",
                      [](ReportRunTest& t, const std::string& routine) {
                        // The column's own routine is Importes, which may run, so a refusal can
                        // come only from FUNDATOS, where the routine under test is put.
                        t.addRows("Expresio", {{{"CODIGO", Value("IMPVENTA")}, {"TABLA", Value("VENTAS")},
                                                {"DESCRIPC", Value("touch hecho.txt")}}});
                        Fields f = ReportRunTest::column(8, 3, "Doble", "N", 10, 2, "", "IMPVENTA", "Importes");
                        f.push_back({"PARAMETRO", Value(1)});
                        f.push_back({"FUNDATOS", Value(routine)});
                        t.addRows("Columnas", {f});
                      },
                      true},
    StoredRoutineCase{"expressionRoutine",
                      [](ReportRunTest& t, const std::string& routine) {
                        Fields f = ReportRunTest::column(8, 3, "Doble", "N", 10, 2, "", "IMPVENTA", routine.c_str());
                        f.push_back({"PARAMETRO", Value(1)});
                        t.addRows("Columnas", {f});
                      },
                      true},
    StoredRoutineCase{"columnFunction",
                      [](ReportRunTest& t, const std::string& routine) {
                        Fields f = ReportRunTest::column(8, 6, "Seis", "N", 10, 2, "", "IMPVENTA", routine.c_str());
                        f.push_back({"PARAMETRO", Value(1)});
                        // The description is handed to a kind 6 routine as its last parameter, so
                        // here it is a command line that a program starter could act on.
                        f.push_back({"DESCRIPC", Value("touch hecho.txt")});
                        t.addRows("Columnas", {f});
                      },
                      true},
    StoredRoutineCase{"groupFunction",
                      [](ReportRunTest& t, const std::string& routine) {
                        // Kind 9 gets a call in DATOS, brackets included, where kinds 3 and 6
                        // above get a bare name.
                        t.addRows("Columnas", {ReportRunTest::column(8, 9, "Grupo", "C", 10, 0, "", "IMPVENTA",
                                                                     (routine + "()").c_str())});
                      },
                      false},
    StoredRoutineCase{"conditionFunction",
                      [](ReportRunTest& t, const std::string& routine) {
                        // An initial function gives back the conditions as the second element of
                        // its answer. The item here puts the routine round the field, so it is
                        // evaluated for the records read: with Calcula the term comes down to
                        // CLIENTE equal to C01.
                        const Value items = Value::makeArray(
                            {Value::makeArray({Value("VENTAS"), Value(routine + "( CLIENTE )"), Value("C01")})});
                        base::registerFunction("CONDICIONES", base::Effects::None,
                                               [items](base::Args) { return Value::makeArray({Value(true), items}); });
                        t.addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)},
                                               {"FUNCION", Value("Condiciones")}, {"INFDOC", Value("I")}}});
                      },
                      true});

INSTANTIATE_TEST_SUITE_P(Cases, ReportRunRefusedRoutine, kStoredRoutineCases,
                         [](const ::testing::TestParamInfo<StoredRoutineCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, ReportRunComputingRoutine, kStoredRoutineCases,
                         [](const ::testing::TestParamInfo<StoredRoutineCase>& info) { return std::string(info.param.name); });

TEST_F(ReportRunTest, ExpressionColumnsCallTheirRoutineOncePerRecordAndTakeTheirElement) {
  int calls = 0;
  base::registerFunction("IMPORTES", base::Effects::None, [&calls](base::Args a) {
    ++calls;
    // The first argument is the alias of the table being read, standing on the current record, so
    // the routine reads the amount itself. The list it returns has a number first and a text
    // second, one for each of the two columns.
    dbf::WorkArea* area = dbf::areaOf(a[0].text());
    const double importe = area ? area->fieldGet(area->fieldPos("IMPORTE")).number() : 0;
    return Value::makeArray({Value(importe * 2), Value(importe > 0 ? "Cargo" : "Abono")});
  });
  // Both columns name the expression IMPVENTA and the routine Importes and differ in PARAMETRO,
  // which picks the element: 1 the doubled amount, 2 the word.
  Fields doble = column(8, 3, "Doble", "N", 10, 2, "", "IMPVENTA", "Importes");
  doble.push_back({"PARAMETRO", Value(1)});
  Fields signo = column(9, 3, "Signo", "C", 6, 0, "", "IMPVENTA", "Importes");
  signo.push_back({"PARAMETRO", Value(2)});
  addRows("Columnas", {doble, signo});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  // Six records give six calls, not twelve: the two columns share one answer per record.
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(result(*run, "Colum8"),
            (std::vector<std::string>{"100.00", "-10.00", "-20.00", "2400.00", "15.00", "40.00"}));
  EXPECT_EQ(result(*run, "Colum9"), (std::vector<std::string>{"Cargo", "Abono", "Abono", "Cargo", "Cargo", "Cargo"}));
}

// A kind 6 column hands its expression the column's description (not its title) as its last
// parameter; a text answer of a masked expression column is kept without its outer blanks, an
// unmasked one as it came.
TEST_F(ReportRunTest, ColumnFunctionsGetTheDescriptionAndMaskedTextsLoseTheirBlanks) {
  addRows("Expresio", {{{"CODIGO", Value("IMPTEXTO")}, {"TABLA", Value("VENTAS")}, {"DESCRIPC", Value("Importe en texto")}}});
  std::vector<std::string> lastParams;
  base::registerFunction("IMPTEXTO", base::Effects::None, [&](base::Args a) {
    // The fourth argument is the list of parameters. An empty list, or one ending in something
    // that is not text, is noted as an empty string so that the column without a description can
    // share this routine.
    const base::Array& params = *a[3].array();
    lastParams.push_back(params.empty() || !params.back().isText() ? std::string() : params.back().text());
    return Value::makeArray({Value("  12,50  ")});
  });
  Fields seis = column(8, 6, "Título seis", "C", 10, 0, "", "IMPTEXTO", "ImpTexto");
  seis.push_back({"PARAMETRO", Value(1)});
  seis.push_back({"DESCRIPC", Value("Descripción seis")});
  seis.push_back({"MASCARA", Value("@R 99,99")});
  Fields tres = column(9, 3, "Tres", "C", 10, 0, "", "IMPTEXTO", "ImpTexto");
  tres.push_back({"PARAMETRO", Value(1)});
  addRows("Columnas", {seis, tres});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  // Searches the whole list and not one entry, because the routine also serves column 9 and runs
  // for several records.
  EXPECT_NE(std::find(lastParams.begin(), lastParams.end(), "Descripción seis"), lastParams.end());
  EXPECT_EQ(std::find(lastParams.begin(), lastParams.end(), "Título seis"), lastParams.end());
  dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->goTop());
  // The field is 10 wide: the trimmed "12,50" is padded on the right with five blanks, while the
  // unmasked answer keeps its nine characters, blanks included, and gets one more.
  EXPECT_EQ(a->fieldGet(a->fieldPos("Colum8")).text(), "12,50     ");
  EXPECT_EQ(a->fieldGet(a->fieldPos("Colum9")).text(), "  12,50   ");
}

// "que contenga" finds the stored text anywhere in the value: a stored text shorter than the value is
// not padded to the value's length first, for padded it could only ever be the whole value ("igual
// a"). A sorted result carries its order as the tag "Indice", and is read in the order of the sort.
TEST_F(ReportRunTest, QueContengaFindsTheTextInsideTheValueAndTheSortedResultHasItsIndexTag) {
  // "lf" sits in the middle of Alfa, so a comparison from the start of the value would not find
  // it.
  addConditions({{"C", "A", 1, "Colum2", 10, "lf", "C"}, {"A", "A", 1, "Colum3", 1, "", "N"}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_EQ(result(*run, "Colum2"), (std::vector<std::string>{"Alfa", "Alfa"}));
  EXPECT_EQ(result(*run, "Colum3"), (std::vector<std::string>{"-10.00", "-5.00"}));
  EXPECT_EQ(run->order().cIndice, "Str( Colum3)");
  dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
  ASSERT_NE(a, nullptr);
  // The tag is there but not in force, as the rows are already stored in sorted order; setting it
  // by name shows that it exists.
  EXPECT_EQ(a->orderNumber(), 0);
  EXPECT_TRUE(a->setOrderName("Indice"));
}

// An expression's routine is handed the tables of its expression's environment, in their order, with
// the run's alias of each ("" for a table the dictionary does not describe); an expression without an
// environment gets its own table.
TEST_F(ReportRunTest, ExpressionRoutinesGetTheirEnvironmentsTablesAndAliases) {
  addRows("Expresio", {{{"CODIGO", Value("CONCLI")}, {"TABLA", Value("VENTAS")}, {"ENTORNO", Value("ENTVEN")},
                        {"DESCRIPC", Value("Con cliente")}},
                       {{"CODIGO", Value("SOLA")}, {"TABLA", Value("VENTAS")}, {"DESCRIPC", Value("Sola")}}});
  // ORDEN does not follow the order of the rows: NOHAY is entered second with 3 and CLIENTES third
  // with 2. The routine must get VENTAS, CLIENTES, NOHAY, so a run that took them as stored would
  // be caught.
  addRows("Entorno", {{{"ENTORNO", Value("ENTVEN")}, {"TABLA", Value("VENTAS")}, {"ORDEN", Value(1)}, {"INICIAL", Value("S")}},
                      {{"ENTORNO", Value("ENTVEN")}, {"TABLA", Value("NOHAY")}, {"ORDEN", Value(3)}, {"INICIAL", Value("N")}},
                      {{"ENTORNO", Value("ENTVEN")}, {"TABLA", Value("CLIENTES")}, {"ORDEN", Value(2)}, {"INICIAL", Value("N")}}});
  std::map<std::string, std::vector<std::string>> tablesSeen;
  std::map<std::string, std::vector<std::string>> aliasesSeen;
  auto texts = [](const Value& list) {
    std::vector<std::string> out;
    for (const Value& v : *list.array()) out.push_back(v.text());
    return out;
  };
  // The routine reads the customer's name through the alias its environment gave for CLIENTES.
  base::registerFunction("NOMBRECLI", base::Effects::None, [&](base::Args a) {
    // The third argument lists the tables and the second their aliases, place by place. They are
    // noted again on each call, and the last note is what the checks read.
    tablesSeen["CONCLI"] = texts(a[2]);
    aliasesSeen["CONCLI"] = texts(a[1]);
    dbf::WorkArea* sales = dbf::areaOf(a[0].text());
    dbf::WorkArea* customers = dbf::areaOf((*a[1].array())[1].text());
    if (sales == nullptr || customers == nullptr) return Value::makeArray({Value("")});
    const Value code = sales->fieldGet(sales->fieldPos("CLIENTE"));
    // The current work area is remembered and selected again after the name is read, so that the
    // run finds the area it left.
    const int keep = dbf::currentAreaNumber();
    // The tag is on Upper( CODIGO ), so the code is raised to capitals before it is sought. C09
    // has no customer and gives "?".
    if (!customers->setOrderName("CODIGO") || !customers->seek(Value(base::upper(code.text())), false))
      return Value::makeArray({Value("?")});
    const Value name = customers->fieldGet(customers->fieldPos("NOMBRE"));
    (void)dbf::selectArea(keep);
    return Value::makeArray({name});
  });
  base::registerFunction("SOLA", base::Effects::None, [&](base::Args a) {
    tablesSeen["SOLA"] = texts(a[2]);
    aliasesSeen["SOLA"] = texts(a[1]);
    return Value::makeArray({Value(1)});
  });
  Fields nombre = column(8, 3, "Cliente", "C", 10, 0, "", "CONCLI", "NombreCli");
  nombre.push_back({"PARAMETRO", Value(1)});
  Fields sola = column(9, 3, "Uno", "N", 3, 0, "", "SOLA", "Sola");
  sola.push_back({"PARAMETRO", Value(1)});
  addRows("Columnas", {nombre, sola});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_EQ(tablesSeen["CONCLI"], (std::vector<std::string>{"VENTAS", "CLIENTES", "NOHAY"}));
  ASSERT_EQ(aliasesSeen["CONCLI"].size(), 3u);
  EXPECT_NE(aliasesSeen["CONCLI"][0], "");
  EXPECT_NE(aliasesSeen["CONCLI"][1], "");
  EXPECT_NE(aliasesSeen["CONCLI"][0], aliasesSeen["CONCLI"][1]);
  // An undescribed table keeps its place with an empty alias, so the positions of the others do
  // not shift.
  EXPECT_EQ(aliasesSeen["CONCLI"][2], "");
  EXPECT_EQ(result(*run, "Colum8"), (std::vector<std::string>{"Beta", "Alfa", "Alfa", "Gamma", "?", "Beta"}));
  EXPECT_EQ(tablesSeen["SOLA"], (std::vector<std::string>{"VENTAS"}));
  // The expression without an environment gets the very alias the other one has for VENTAS: both
  // look at the same open area, on the same record.
  EXPECT_EQ(aliasesSeen["SOLA"], (std::vector<std::string>{aliasesSeen["CONCLI"][0]}));
}

// Conditions an initial function adds: its answer's second element, and the amounts then kept (in
// record order).
struct InitialConditionCase {
  const char* name;
  std::function<Value()> items;
  std::vector<std::string> amounts;
};

class ReportRunInitialConditions : public ReportRunTest, public ::testing::WithParamInterface<InitialConditionCase> {};

TEST_P(ReportRunInitialConditions, KeepTheRowsTheyShould) {
  const InitialConditionCase& c = GetParam();
  const Value items = c.items();
  // The answer starts with true, meaning go on, followed by the conditions. items is captured by
  // copy, so the function does not depend on this test's variable.
  base::registerFunction("CONDICIONES", base::Effects::None, [items](base::Args) { return Value::makeArray({Value(true), items}); });
  addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("Condiciones")}, {"INFDOC", Value("I")}}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_EQ(result(*run, "Colum3"), c.amounts);
}

Value item(std::vector<Value> v) { return Value::makeArray(std::move(v)); }

// A condition reads: table, field or expression, value, upper value, operator, link to the next
// one, bracket. Elements may be left out from the end, and an empty Value skips one in the middle.
// A value alone asks for equality, an upper value beside it for a range. Abs( IMPORTE ) with 10
// therefore keeps the sale of -10 and no other.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRunInitialConditions,
    ::testing::Values(
        InitialConditionCase{"between",
                             [] { return item({item({Value("VENTAS"), Value("IMPORTE"), Value(0), Value(100)})}); },
                             {"50.00", "7.50", "20.00"}},
        // "<>" with an upper value keeps what lies outside the range (below 0 or above 100).
        InitialConditionCase{"outside",
                             [] { return item({item({Value("VENTAS"), Value("IMPORTE"), Value(0), Value(100), Value("<>")})}); },
                             {"-5.00", "-10.00", "1200.00"}},
        // After another condition the outside pair stays one term: C01 and (below 0 or above 100).
        InitialConditionCase{"outsideAfterAnd",
                             [] {
                               return item({item({Value("VENTAS"), Value("CLIENTE"), Value("C01")}),
                                            item({Value("VENTAS"), Value("IMPORTE"), Value(0), Value(100), Value("<>")})});
                             },
                             {"-5.00", "-10.00"}},
        // Brackets given by the items: (C02 or C03) and above 30.
        InitialConditionCase{"brackets",
                             [] {
                               // The opening bracket travels with C02 and the closing one with
                               // C03. C02 has 50 and 20 and C03 has 1200, so above 30 leaves 50
                               // and 1200.
                               return item({item({Value("VENTAS"), Value("CLIENTE"), Value("C02"), Value(), Value(), Value("OR"), Value("(")}),
                                            item({Value("VENTAS"), Value("CLIENTE"), Value("C03"), Value(), Value(), Value("AND"), Value(")")}),
                                            item({Value("VENTAS"), Value("IMPORTE"), Value(30), Value(), Value(">")})});
                             },
                             {"50.00", "1200.00"}},
        InitialConditionCase{"listOfValues",
                             [] {
                               return item({item({Value("VENTAS"), Value("CLIENTE"), item({Value("C01"), Value("C03")})})});
                             },
                             {"-5.00", "-10.00", "1200.00"}},
        InitialConditionCase{"operatorText",
                             [] { return item({item({Value("VENTAS"), Value("IMPORTE"), Value(20), Value(), Value("<=")})}); },
                             {"-5.00", "-10.00", "7.50", "20.00"}},
        InitialConditionCase{"twoItemsOr",
                             [] {
                               return item({item({Value("VENTAS"), Value("CLIENTE"), Value("C09"), Value(), Value(), Value("OR")}),
                                            item({Value("VENTAS"), Value("IMPORTE"), Value(1000), Value(), Value(">")})});
                             },
                             {"1200.00", "7.50"}},
        InitialConditionCase{"noSuchColumnIsIgnored",
                             [] { return item({item({Value("VENTAS"), Value("NOHAY"), Value("x")})}); },
                             {"50.00", "-5.00", "-10.00", "1200.00", "7.50", "20.00"}},
        InitialConditionCase{"routineOnTheValue",
                             [] { return item({item({Value("VENTAS"), Value("Abs( IMPORTE )"), Value(10)})}); },
                             {"-10.00"}}),
    [](const ::testing::TestParamInfo<InitialConditionCase>& info) { return std::string(info.param.name); });

TEST_F(ReportRunTest, InitialFunctionsMaySortAndStartTheReadingAtARange) {
  {
    dbf::UseOptions o;
    o.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("Ventas.dbf"), o));
    ASSERT_TRUE(dbf::currentArea()->createTag("CLIENTE", "CLIENTE"));
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
  // The report's own sort by customer, there to be overruled: were it used, nothing would ask for
  // -10 before -5 or for 20 before 50.
  addConditions({{"A", "A", 1, "Colum1", 1, "", "C"}});
  // Sorted by amount instead of the report's own sort, over the customers C01 to C02.
  base::registerFunction("RANGO", base::Effects::None, [](base::Args) {
    // The third element holds two lists: the sort fields, here the amount, and the range, given as
    // the tag, its first and last key, the key's type and a number. The second element is left
    // empty, as this function adds no conditions.
    return Value::makeArray({Value(true), Value(),
                             item({item({Value("VENTAS"), Value("IMPORTE"), Value("B")}),
                                   item({Value("CLIENTE"), Value("C01"), Value("C02"), Value("C"), Value(1)})})});
  });
  addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("Rango")}, {"INFDOC", Value("I")}}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_EQ(run->counts().nRead, 4u);  // reading stops past C02
  EXPECT_EQ(result(*run, "Colum3"), (std::vector<std::string>{"-10.00", "-5.00", "20.00", "50.00"}));
  EXPECT_EQ(result(*run, "Colum1"), (std::vector<std::string>{"C01", "C01", "C02", "C02"}));
}

TEST_F(ReportRunTest, TheTreesRunAsksWhereToPrintPrintsTheResultAndReleasesIt) {
  auto answer = answerWith([&](gui::ModalRun& run) {
    // Dialogs other than the destination are answered with button 1. In the destination one the
    // file is chosen, its name typed and 400 pressed to accept; the name must be in place before
    // accepting.
    if (run.resourceName() != "20169") {
      run.pressButton(1);
      return;
    }
    run.press(111);
    run.typeText(150, path("Ventas.txt"));
    run.press(400);
  });
  auto informe = reports::TInforme::New(dir());
  ASSERT_TRUE(informe->OpenSet());
  const std::vector<reports::TreeNode> nodes = {{"Ventas", "VEN", 3, -1}};
  // The false answer does not mean that the run failed, so the proof of the printing is taken from
  // the file below.
  EXPECT_FALSE(informe->TreeAction(reports::TreeActionKind::Run, nodes, 0, '2'));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].resource, "20169");
  // The result went to the text file: pages of 64 lines.
  const std::string printed = fixtures::readBytes(path("Ventas.txt"));
  EXPECT_FALSE(printed.empty());
  std::size_t lines = 0;
  for (std::size_t at = printed.find("\r\n"); at != std::string::npos; at = printed.find("\r\n", at + 2)) ++lines;
  // A last page that is not full has to be filled with empty lines, or the count would not divide
  // by 64.
  EXPECT_EQ(lines % 64, 0u);
  EXPECT_NE(printed.find("Alfa"), std::string::npos);
  // Cleared when the run is over; left set, it would block the next run, as the second half shows.
  EXPECT_FALSE(informe->lRunning);
  std::size_t left = 0;
  for (const os::DirectoryEntry& e : os::directory(dictionary::dictionaryClassData().cTempPath + "*.*"))
    if (base::upper(e.name).rfind("TMP", 0) == 0) ++left;
  EXPECT_EQ(left, 0u);
  // A second run while one is under way is refused.
  seen.clear();
  auto quiet = acceptAll();
  informe->lRunning = true;
  EXPECT_FALSE(informe->TreeAction(reports::TreeActionKind::Run, nodes, 0, '2'));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "¡ Hay un informe en ejecución, por favor, espere a que finalize.!");
  informe->lRunning = false;
  informe->End();
}

TEST_F(ReportRunTest, ACancelledRunLeavesNoResultTable) {
  auto quiet = acceptAll();
  // The first argument is the number of records done. The answer turns false at 3 of the six
  // sales, so the cancelling comes in the middle of the reading and not before it.
  auto run = runReport("VEN", [](std::size_t done, std::size_t) { return done < 3; });
  EXPECT_EQ(run->status(), reports::RunStatusKind::Cancelled);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(scratchFiles(), 0u);
  EXPECT_EQ(dbf::areaOf(run->masterAlias()), nullptr);
}

// Amounts in pesetas shown in euros: the caller's choice, an initial function's, or the question asked
// when neither chose; the rate and the euro mask come from the application's hook.
struct EurosCase {
  const char* name;
  // The choice is looked for here first, then in the initial function's answer; the user is asked
  // when the caller chose nothing and there is no initial function.
  std::optional<bool> caller;       // the caller's choice
  bool initialFunction;             // the report has an initial function
  std::optional<bool> initial;      // its currency choice (none: it makes none)
  std::optional<bool> asked;        // the answer to the question (none: cancelled); only when asked
  bool expectAsked;
  reports::RunStatusKind status;
  std::vector<std::string> amounts;  // Colum3 in record order
};

class ReportRunEuros : public ReportRunTest, public ::testing::WithParamInterface<EurosCase> {};

TEST_P(ReportRunEuros, ShowAmountsAsChosen) {
  const EurosCase& c = GetParam();
  {
    dbf::UseOptions o;
    o.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("Columnas.dbf"), o));
    dbf::WorkArea* a = dbf::currentArea();
    for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
      // Column 3 alone is marked as an amount in pesetas. Column 7 reads the same field unmarked,
      // so it shows that conversion goes by column and not by field.
      if (a->fieldGet(a->fieldPos("IDCOL")).number() == 3) {
        ASSERT_TRUE(a->fieldPut("DIVISA", Value("P")));
      }
    }
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
  // The hook answers the rate and the mask. 200 pesetas to the euro is no real rate but keeps the
  // sums short: 50 / 200 = 0.25.
  base::registerFunction("PTS2EUROS", base::Effects::None, [](base::Args) { return Value::makeArray({Value(200.0), Value("@E 99,999.99")}); });
  if (c.initialFunction) {
    const std::optional<bool> choice = c.initial;
    base::registerFunction("MONEDA", base::Effects::None, [choice](base::Args) {
      // The currency choice is the sixth element, so four empty ones stand between it and the
      // leading true. An empty sixth element makes no choice, and the run then stays in pesetas
      // without asking.
      return Value::makeArray({Value(true), Value(), Value(), Value(), Value(), choice ? Value(*choice) : Value()});
    });
    addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("MONEDA()")}, {"INFDOC", Value("I")}}});
  }
  bool asked = false;
  auto answer = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == reports::kEurosDialog) {
      asked = true;
      if (!c.asked) {
        run.press(401);
        return;
      }
      EXPECT_TRUE(run.check(reports::kEurosCheck, *c.asked));
      run.press(400);
      return;
    }
    run.pressButton(1);
  });
  dict = openSet();
  reports::RunOptions options;
  options.cTempPath = dictionary::dictionaryClassData().cTempPath;
  options.lEuros = c.caller;
  auto run = reports::RunInforme("VEN", options);
  EXPECT_EQ(asked, c.expectAsked);
  ASSERT_EQ(run->status(), c.status);
  if (c.status != reports::RunStatusKind::Done) {
    EXPECT_EQ(scratchFiles(), 0u);
    return;
  }
  EXPECT_EQ(result(*run, "Colum3"), c.amounts);
  // The other amount of the same field has no currency and stays as it is.
  EXPECT_EQ(result(*run, "Colum7"), (std::vector<std::string>{"50.00", "-5.00", "-10.00", "*", "8.00", "20.00"}));
  if (run->printSettings().lEuros) {
    // Masks are kept under the column's name in capitals. Column 5 is half of column 3 and so
    // takes the euro mask with it; column 7 keeps the three digits of its own width.
    EXPECT_EQ(run->printSettings().aMascaras.at("COLUM3"), "@E 99,999.99");
    EXPECT_EQ(run->printSettings().aMascaras.at("COLUM5"), "@E 99,999.99");  // calculated from it
    EXPECT_EQ(run->printSettings().aMascaras.at("COLUM7"), "@E 999");  // its own
  } else {
    // Built from the printed width: 10 places with 2 decimals give seven nines, the point and two
    // nines.
    EXPECT_EQ(run->printSettings().aMascaras.at("COLUM3"), "@E 9999999.99");
    EXPECT_EQ(run->printSettings().aMascaras.at("COLUM5"), "@E 9999999.99");
  }
}

const std::vector<std::string> kPesetas = {"50.00", "-5.00", "-10.00", "1200.00", "7.50", "20.00"};
// The pesetas above divided by 200 and rounded to two decimals, halves away from zero: -5 / 200 =
// -0.025 gives -0.03, and 7.5 / 200 = 0.0375 gives 0.04.
const std::vector<std::string> kEuros = {"0.25", "-0.03", "-0.05", "6.00", "0.04", "0.10"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportRunEuros,
    ::testing::Values(
        EurosCase{"callerEuros", true, false, std::nullopt, std::nullopt, false, reports::RunStatusKind::Done, kEuros},
        EurosCase{"callerPesetas", false, false, std::nullopt, std::nullopt, false, reports::RunStatusKind::Done, kPesetas},
        EurosCase{"askedEuros", std::nullopt, false, std::nullopt, true, true, reports::RunStatusKind::Done, kEuros},
        EurosCase{"askedPesetas", std::nullopt, false, std::nullopt, false, true, reports::RunStatusKind::Done, kPesetas},
        EurosCase{"askedAndCancelled", std::nullopt, false, std::nullopt, std::nullopt, true,
                  reports::RunStatusKind::Cancelled, {}},
        EurosCase{"initialEuros", std::nullopt, true, true, std::nullopt, false, reports::RunStatusKind::Done, kEuros},
        EurosCase{"initialWithoutChoiceDoesNotAsk", std::nullopt, true, std::nullopt, std::nullopt, false,
                  reports::RunStatusKind::Done, kPesetas}),
    [](const ::testing::TestParamInfo<EurosCase>& info) { return std::string(info.param.name); });

// A temporary master: the initial function fills a copy of it made for the run; plain fields with
// nothing to leave out print from the copy itself, a filter makes the run read the copy as any
// master; the table itself is never written and the copy goes with the run.
class ReportRunTemporal : public ReportRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReportRunTemporal, TheInitialFunctionFillsACopyThatTheRunPrintsOrReads) {
  const bool filtered = GetParam();
  ASSERT_TRUE(dbf::createTable(path("Pendientes.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                     {"IMPORTE", 'N', 10, 2}}));
  // TEMPORAL is what marks the table for copying. Its file is created empty and must still be
  // empty at the end.
  addRows("Tablas", {{{"TABLA", Value("PENDIENTES")}, {"FICHERO", Value("Pendientes")}, {"RUTA", Value(dir())},
                      {"TEMPORAL", Value(true)}}});
  // The tag is described here and not built in the file; the copy gets it from this row, which is
  // what puts C05 before C07 later.
  addRows("Indices", {{{"TABLA", Value("PENDIENTES")}, {"ORDEN", Value(1)}, {"TAG", Value("CLIENTE")},
                       {"EXPRESION", Value("Upper( Cliente )")}}});
  addRows("Informes", {{{"INFORME", Value("PEN")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("PENDIENTES")}, {"INFMASTER", Value("PEN")},
                        {"ACCESO1", Value("012")}, {"TITULO", Value("Pendientes")}}});
  Fields cliente = column(1, 1, "Cliente", "C", 5, 0, "CLIENTE", "PENDIENTES", "");
  Fields importe = column(2, 1, "Importe", "N", 10, 2, "IMPORTE", "PENDIENTES", "");
  // column() writes VEN as the report, so the field is replaced by PEN in both lists. Without this
  // the columns would be added to the other report.
  for (Fields* f : {&cliente, &importe})
    for (auto& [name, value] : *f)
      if (name == "INFORME") value = Value("PEN");
  addRows("Columnas", {cliente, importe});
  addRows("Inicial", {{{"INFORME", Value("PEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("LLENA()")}, {"INFDOC", Value("I")}}});
  // An amount above 10 drops C07 with 5. A single condition is enough to make the copy unusable as
  // the result, since the copy holds rows that must not print.
  if (filtered)
    addRows("Condicio", {{{"INFORME", Value("PEN")}, {"INFDOC", Value("I")}, {"TIPO", Value("C")}, {"ORDEN", Value("A")},
                          {"ENLACE", Value(1)}, {"CAMPO", Value("IMPORTE")}, {"COLUMNA", Value("Colum2")},
                          {"OPERADOR", Value(5)}, {"VALOR", Value("10")}, {"FLDTIPO", Value("N")}}});
  std::string filled;
  base::registerFunction("LLENA", base::Effects::None, [&](base::Args a) {
    filled = a[1].text();
    dbf::WorkArea* copy = dbf::areaOf(filled);
    if (copy == nullptr) return Value::makeArray({Value(false)});
    // Added out of order, so that the direct printout shows the tag at work: it gives C05, C06,
    // C07, while the order of adding would start with C07.
    for (const auto& [code, amount] : std::vector<std::pair<const char*, double>>{{"C07", 5}, {"C05", 30}, {"C06", 12.5}}) {
      if (!copy->append() || !copy->fieldPut("CLIENTE", Value(code)) || !copy->fieldPut("IMPORTE", Value(amount)))
        return Value::makeArray({Value(false)});
    }
    return Value::makeArray({Value(true)});
  });
  auto quiet = acceptAll();
  auto run = runReport("PEN");
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(filled.empty());
  EXPECT_EQ(run->printSettings().lTemporal, !filtered);
  if (filtered) {
    // The run has its own table here, with fields named Colum1 and Colum2; in the other branch the
    // copy keeps the names CLIENTE and IMPORTE.
    EXPECT_NE(run->masterAlias(), filled);
    EXPECT_EQ(result(*run, "Colum1"), (std::vector<std::string>{"C05", "C06"}));
    EXPECT_EQ(result(*run, "Colum2"), (std::vector<std::string>{"30.00", "12.50"}));
  } else {
    // The copy is the result, its fields named as the master's.
    EXPECT_EQ(run->masterAlias(), filled);
    EXPECT_EQ(run->counts().nKept, 3u);
    // In the order of the copy's first tag (the master's tags, from the dictionary).
    EXPECT_EQ(result(*run, "IMPORTE"), (std::vector<std::string>{"30.00", "12.50", "5.00"}));
    // It prints by those names.
    reports::ReportDestination d;
    d.lOk = true;
    d.nDestino = reports::kDestFile;
    d.cFileDst = path("Pendientes.txt");
    EXPECT_TRUE(reports::ReportInforme(*run, "PEN", d, {}).lOk);
    const std::string text = fixtures::readBytes(path("Pendientes.txt"));
    // Amounts through the mask of their printed width and decimals; no alignment given: centred.
    for (const char* said : {"Importe", "C05     30,00", "C06     12,50", "C07     5,00"})
      EXPECT_NE(text.find(said), std::string::npos) << said << text;
  }
  const std::string temp = dictionary::dictionaryClassData().cTempPath;
  run->End();
  dict->End();
  // The table itself stayed empty and no copy is left in the temporary folder.
  EXPECT_TRUE(ReportsTest::column("Pendientes", "CLIENTE").empty());
  std::size_t copies = 0;
  for (const os::DirectoryEntry& e : os::directory(temp + "*.*"))
    if (base::upper(e.name).rfind("QZ", 0) == 0) ++copies;
  EXPECT_EQ(copies, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportRunTemporal, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "filtered" : "direct"; });

TEST_F(ReportRunTest, InitialFunctionsAreCalledByNameAndMayStopTheRun) {
  std::vector<base::Value> calls;
  base::registerFunction("PREPARA", base::Effects::None, [&](base::Args a) {
    calls.assign(a.begin(), a.end());
    // The seventh element becomes the conditions text of the printout and the ninth its page
    // number; the empty ones make no choice.
    return Value::makeArray({Value(true), Value(), Value(), Value(), Value(), Value(), Value("Solo enero"),
                             Value(false), Value(3)});
  });
  // The stored text carries an argument, x, that stands for nothing here. The run takes the name
  // and passes four arguments of its own, which are the ones checked below.
  addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("Prepara( x )")}, {"INFDOC", Value("I")}}});
  auto quiet = acceptAll();
  auto run = runReport();
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  ASSERT_EQ(calls.size(), 4u);
  // In this run the second argument is the alias its result goes by, and the fourth is the
  // report's code.
  EXPECT_EQ(calls[1].text(), run->masterAlias());
  EXPECT_EQ(calls[3].text(), "VEN");
  EXPECT_EQ(run->printSettings().cCondLis, "Solo enero");
  EXPECT_EQ(run->printSettings().nPage, 3);
  run->End();
  dict->End();

  // A first element of false stops the run. No message is shown for it, and the status tells it
  // from a failure.
  base::registerFunction("PREPARA", base::Effects::None, [](base::Args) { return Value::makeArray({Value(false)}); });
  auto stopped = runReport();
  EXPECT_EQ(stopped->status(), reports::RunStatusKind::Stopped);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(scratchFiles(), 0u);
}

TEST(ReportRunConditions, OperatorsCompareByTheRowsType) {
  struct Case {
    int op;
    const char* fldtipo;
    Value value;
    const char* stored;
    bool expected;
  };
  // Trailing blanks do not count in "abc  "; a double quote in the value matches a single one in
  // the stored text; 1.0000001 passes as at most 1, so numbers are not compared to their last
  // digit; .t. is read as a logical true; and operator 8 takes false and 0 as empty.
  const std::vector<Case> cases = {
      {2, "C", Value("abc  "), "abc", true},        {3, "C", Value("abc"), "abd", true},
      {4, "C", Value("abc"), "abd", true},          {10, "C", Value("xabcx"), "abc", true},
      {10, "C", Value("ab"), "abc", false},         {2, "C", Value("dijo \"si\""), "dijo 'si'", true},
      {2, "N", Value(-5.0), "-5", true},            {4, "N", Value(-10.0), "-5", true},
      {5, "N", Value(-5.0), "-10", true},           {6, "N", Value(1.0000001), "1", true},
      {7, "N", Value(0.5), "1", false},             {2, "L", Value(true), ".T.", true},
      {2, "L", Value(false), ".t.", false},         {8, "L", Value(false), "", true},
      {9, "C", Value("  "), "", false},             {8, "N", Value(0.0), "", true},
      {1, "C", Value("x"), "x", true},
  };
  for (const Case& c : cases) {
    // A condition built by hand needs the operator, the type and the stored text; conditionHolds
    // looks at a single row, so links play no part.
    reports::RunCondition cond;
    cond.nOperador = c.op;
    cond.cFldTipo = c.fldtipo;
    cond.cValor = c.stored;
    EXPECT_EQ(reports::conditionHolds(cond, c.value), c.expected) << c.op << " " << c.fldtipo << " " << c.stored;
  }
}

TEST(ReportRunConditions, LinksReadFromTheLeftAndStopBeforeAnAndAfterAFalseResult) {
  // Three rows whose results are given; the links between them; what the whole reads; whether the
  // third row was evaluated.
  struct Case {
    bool a, b, c;
    // 1 is no link, 2 is "and", 3 is "or"; a link joins its row to the next, so three rows need
    // two.
    int link1, link2;
    bool expected;
    bool thirdEvaluated;
  };
  // In the sixth case "A or B" is false, and the "and" that follows stops the reading before C,
  // although C is true. In the fifth, A is enough to get past the "or", so C is read and decides.
  const std::vector<Case> cases = {
      {false, true, true, 2, 3, false, false},  // A y además B o bien C, A false: C never read
      {true, false, true, 2, 3, true, true},    // (A and B) false, but "o bien" goes on to C
      {true, true, false, 2, 3, true, true},
      {false, true, true, 3, 2, true, true},    // (A or B) and C
      {true, false, false, 3, 2, false, true},
      {false, false, true, 3, 2, false, false},
      {false, false, true, 1, 1, true, true},   // no link reads as "or"
  };
  for (const Case& c : cases) {
    std::vector<reports::RunCondition> rows(3);
    rows[0].cColumna = "A";
    rows[0].nEnlace = c.link1;
    rows[1].cColumna = "B";
    rows[1].nEnlace = c.link2;
    rows[2].cColumna = "C";
    for (auto& r : rows) {
      // Logical type, equal, stored true: the row holds just when the callback hands it true, so
      // the flags of the case are the results of the rows.
      r.cFldTipo = "L";
      r.nOperador = 2;
      r.cValor = ".T.";
    }
    bool third = false;
    // Values are fetched through this callback when a row is evaluated, so seeing C asked for
    // tells that the third row was reached.
    const bool got = reports::CheckCondicion(rows, 'C', [&](const reports::RunCondition& r) -> std::optional<Value> {
      if (r.cColumna == "C") third = true;
      return Value(r.cColumna == "A" ? c.a : r.cColumna == "B" ? c.b : c.c);
    });
    EXPECT_EQ(got, c.expected) << c.a << c.b << c.c << " " << c.link1 << c.link2;
    EXPECT_EQ(third, c.thirdEvaluated) << c.a << c.b << c.c << " " << c.link1 << c.link2;
  }
  // With no rows of its type a filter keeps the record and an end condition does not stop the
  // reading, so a report without conditions prints its table whole.
  EXPECT_TRUE(reports::CheckCondicion({}, 'C', [](const reports::RunCondition&) { return std::optional<Value>(); }));
  EXPECT_FALSE(reports::CheckCondicion({}, 'D', [](const reports::RunCondition&) { return std::optional<Value>(); }));
}

TEST(ReportRunCalculations, ColumnNamesAreCheckedAndTextColumnsReadAsNumbers) {
  std::vector<reports::RunColumn> columns(2);
  // Colum1 is also the beginning of Colum12. Names must be matched whole, or the text column's
  // Val() would be put round part of the other's name.
  columns[0].cCampo = "Colum1";
  columns[0].cTipo = "C";
  columns[1].cCampo = "Colum12";
  columns[1].cTipo = "N";
  std::string unknown;
  EXPECT_EQ(reports::TI_EXPTON("Colum1 + Colum12 * 2", columns, &unknown), "Val( Colum1) + Colum12 * 2");
  EXPECT_EQ(reports::TI_EXPTON("colum12/3", columns, &unknown), "colum12/3");
  // An unknown column gives no expression at all, and its name goes to the last argument, from
  // which a message can be made.
  EXPECT_EQ(reports::TI_EXPTON("Colum2 + 1", columns, &unknown), std::nullopt);
  EXPECT_EQ(unknown, "Colum2");
}

TEST(ReportRunCalculations, TheCurrencySafeFormReadsTextsInSpanishFormatThroughTheirMasks) {
  std::vector<reports::RunColumn> columns(4);
  const char* types[] = {"C", "C", "N", "C"};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i].cCampo = "Colum" + std::to_string(i + 1);
    columns[i].cTipo = types[i];
  }
  // Colum1 is text without a mask and goes through _uS as it is. Colum2, text with an @E mask, is
  // first formatted with Transform. Colum3 is a number, so its mask is not used. Colum4 is text
  // whose mask starts with @R and holds both kinds of quote, and the expected form leaves that
  // mask out.
  const std::map<std::string, std::string> masks = {
      {"COLUM2", "@E 999,999.99"}, {"COLUM3", "@E 99.99"}, {"COLUM4", "@R \"9'9\""}};
  EXPECT_EQ(reports::TI_EXPTON("Colum1 + Colum2 * Colum3 - Colum4", columns, nullptr, true, masks),
            "Val( _uS( Colum1 ) ) + Val( _uS( Transform( Colum2 , '@E 999,999.99' ) ) ) * Colum3 - "
            "Val( _uS( Colum4 ) )");
}

// ---- What the caller gives a run ---------------------------------------------------------------

TEST(RunCallerParams, PairsGoToTheirExpressionOrInitialFunction) {
  struct Case {
    const char* name;
    // Pairs of a target and a value. A text target is an expression's code, a number the place of
    // an initial function counted from 1.
    Value pairs;
    std::vector<std::string> exprCodes;  // the expressions given parameters, in code order
    std::vector<std::string> initials;   // each initial function's parameter as text ("" none)
  };
  const Value none;
  // The code " ven01 " is stored as VEN01, without blanks and in capitals. Place 2 alone makes a
  // list of two with an empty first. The mixed case drops a bare number, an empty pair and place
  // 0, and keeps the two good ones around them.
  const std::vector<Case> cases = {
      {"nothing", none, {}, {}},
      {"not a list", Value("X"), {}, {}},
      {"expression", Value::makeArray({Value::makeArray({Value(" ven01 "), Value("A")})}), {"VEN01"}, {}},
      {"second initial", Value::makeArray({Value::makeArray({Value(2), Value("B")})}), {}, {"", "B"}},
      {"both, and rubbish left out",
       Value::makeArray({Value::makeArray({Value(1), Value("C")}), Value(7), Value::makeArray({}),
                         Value::makeArray({Value(0), Value("D")}), Value::makeArray({Value("E1"), Value("F")})}),
       {"E1"},
       {"C"}},
  };
  for (const Case& c : cases) {
    reports::RunOptions options;
    reports::splitRunParams(c.pairs, options);
    std::vector<std::string> codes;
    for (const auto& [code, value] : options.aExprParams) codes.push_back(code);
    std::vector<std::string> initials;
    for (const Value& v : options.aParams) initials.push_back(v.isText() ? v.text() : "");
    EXPECT_EQ(codes, c.exprCodes) << c.name;
    EXPECT_EQ(initials, c.initials) << c.name;
  }
}

TEST_F(ReportRunTest, ACallersAliasIsReadInsteadOfTheMasterAndMakesTheRunTemporal) {
  ASSERT_TRUE(dbf::createTable(path("Otras.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                              {"IMPORTE", 'N', 10, 2},
                                                                              {"ESTADO", 'C', 1, 0}}));
  // Otras has the structure of Ventas but other rows, and fewer, so the result tells which table
  // was read.
  addRows("Otras", {sale("C03", 3, "P"), sale("C01", 1, "C")});
  addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("VEALIAS()")}, {"INFDOC", Value("I")}}});
  std::string given;
  base::registerFunction("VEALIAS", base::Effects::None, [&](base::Args a) {
    given = a[1].text();
    return Value::makeArray();
  });
  dict = openSet();
  dbf::UseOptions o;
  // Opened by the test before the run under the alias OTRAS, while the option below says Otras:
  // the alias is found whatever its case, and the initial function gets it as the caller wrote it.
  o.alias = "OTRAS";
  ASSERT_TRUE(dbf::useTable(path("Otras.dbf"), o));
  auto quiet = acceptAll();
  reports::RunOptions options;
  options.cTempPath = dictionary::dictionaryClassData().cTempPath;
  options.cDataAlias = "Otras";
  auto run = reports::RunInforme("VEN", options);
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(given, "Otras");  // the initial functions see the caller's alias
  EXPECT_TRUE(run->readTemporalMaster());
  EXPECT_EQ(result(*run, "Colum1"), (std::vector<std::string>{"C03", "C01"}));
  EXPECT_EQ(result(*run, "Colum2"), (std::vector<std::string>{"Gamma", "Alfa"}));  // lookups still reach Clientes
  run->End();
  EXPECT_NE(dbf::areaOf("OTRAS"), nullptr);  // the caller's table stays open
}

TEST_F(ReportRunTest, ACallersAliasOfPlainFieldsIsPrintedItself) {
  // Only plain fields and nothing to leave out: the alias is the result, read by the master's names.
  addRows("Informes", {{{"INFORME", Value("SIM")}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("SIM")},
                        {"ACCESO1", Value("012")}}});
  Fields cliente = column(1, 1, "Cliente", "C", 5, 0, "CLIENTE", "VENTAS", "");
  for (auto& [name, value] : cliente)
    if (name == "INFORME") value = Value("SIM");
  // One plain column, and no row in Condicio or Inicial for SIM. A filter would make the run build
  // a result table of its own.
  addRows("Columnas", {cliente});
  ASSERT_TRUE(dbf::createTable(path("Otras.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                              {"IMPORTE", 'N', 10, 2},
                                                                              {"ESTADO", 'C', 1, 0}}));
  addRows("Otras", {sale("C08", 3, "P")});
  dict = openSet();
  dbf::UseOptions o;
  o.alias = "OTRAS";
  ASSERT_TRUE(dbf::useTable(path("Otras.dbf"), o));
  auto quiet = acceptAll();
  reports::RunOptions options;
  options.cTempPath = dictionary::dictionaryClassData().cTempPath;
  options.cDataAlias = "OTRAS";
  auto run = reports::RunInforme("SIM", options);
  ASSERT_EQ(run->status(), reports::RunStatusKind::Done);
  EXPECT_TRUE(run->printSettings().lTemporal);
  EXPECT_EQ(run->masterAlias(), "OTRAS");
  // The field is asked for as CLIENTE, because the caller's table has no Colum1.
  EXPECT_EQ(result(*run, "CLIENTE"), (std::vector<std::string>{"C08"}));
  run->End();
  EXPECT_NE(dbf::areaOf("OTRAS"), nullptr);
}

TEST_F(ReportRunTest, ACallersAliasThatIsNotOpenStopsTheRun) {
  dict = openSet();
  auto quiet = acceptAll();
  reports::RunOptions options;
  options.cTempPath = dictionary::dictionaryClassData().cTempPath;
  // No area is open under this name. The run ends with the general message for tables that cannot
  // be opened, and leaves no scratch files behind.
  options.cDataAlias = "NOESTA";
  auto run = reports::RunInforme("VEN", options);
  EXPECT_EQ(run->status(), reports::RunStatusKind::Failed);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(frame::testing::shown(run->message()),
            frame::testing::shown(
                "Se ha producido algún error durante la apertura de los ficheros\n\rrevise los procesos abiertos"));
  EXPECT_EQ(scratchFiles(), 0u);
}

TEST_F(ReportRunTest, TheCallersViewIsReusedAndPutBack) {
  addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("VEAREAS()")}, {"INFDOC", Value("I")}}});
  std::vector<std::string> open;
  base::registerFunction("VEAREAS", base::Effects::None, [&](base::Args) {
    for (const frame::OpenedTable& t : frame::A_ENTORNO_()) open.push_back(base::upper(t.alias));
    return Value::makeArray();
  });
  dict = openSet();
  // The caller's view of the sales, on its last record.
  ASSERT_TRUE(frame::VIEWBEGIN(true));
  std::string callerAlias;
  // From the company's data folder, as the run opens a table not marked exact: the same file.
  ASSERT_TRUE(frame::VIEWADD("Ventas", &callerAlias));
  const int view = frame::NOPENVIEW();
  ASSERT_NE(view, 0);
  dbf::WorkArea* caller = dbf::areaOf(callerAlias);
  ASSERT_NE(caller, nullptr);
  ASSERT_TRUE(caller->goBottom());
  const std::uint32_t at = caller->recNo();
  auto quiet = acceptAll();
  for (int reuse : {0, view}) {
    open.clear();
    reports::RunOptions options;
    options.cTempPath = dictionary::dictionaryClassData().cTempPath;
    options.nReuseView = reuse;
    auto run = reports::RunInforme("VEN", options);
    ASSERT_EQ(run->status(), reports::RunStatusKind::Done) << reuse;
    EXPECT_EQ(result(*run, "Colum1").size(), 6u);
    const auto sales = std::count_if(open.begin(), open.end(), [](const std::string& a) { return a.rfind("VENTAS", 0) == 0; });
    // Two areas are the caller's and the run's own; one means that the run read through the
    // caller's.
    EXPECT_EQ(sales, reuse == 0 ? 2 : 1) << reuse;  // reused: no second area of the sales
    run->End();
    EXPECT_EQ(caller->recNo(), at) << reuse;
  }
  EXPECT_TRUE(frame::RESTOREVIEW(view));
}

// Sets a field of every row of a closed table of the folder that `match` accepts.
void setFieldWhere(const std::string& file, const char* field, const Value& value,
                   std::function<bool(dbf::WorkArea&)> match) {
  // Exclusive, so the table must not be open elsewhere: callers change definitions before opening
  // the dictionary or after ending it.
  dbf::UseOptions o;
  o.exclusive = true;
  // A failed ASSERT leaves this function but not the test that called it; the test goes on, marked
  // as failed.
  ASSERT_TRUE(dbf::useTable(file, o));
  dbf::WorkArea* a = dbf::currentArea();
  for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1))
    if (match(*a)) {
      ASSERT_TRUE(a->fieldPut(field, value));
    }
  ASSERT_TRUE(dbf::closeCurrentArea());
}

// A table imported from one company's folder keeps that folder in RUTA; only EXACTA makes the run
// read it from there (or from the branch office's folder when one is set); otherwise it is the
// current company's table.
TEST_F(ReportRunTest, EachTableIsReadFromTheFolderItsExactFlagSays) {
  // The sales of three companies; company 02 is the current one.
  const std::vector<std::pair<std::string, std::vector<const char*>>> companies = {
      {"DBF01", {"C01", "C02"}}, {"DBF02", {"C09"}}, {"DBF03", {"C03", "C03", "C01"}}};
  // The customers differ from folder to folder, so the list in the result tells which file was
  // read: C09 can come from DBF02 alone.
  for (const auto& [folder, clients] : companies) {
    ASSERT_TRUE(os::makeFolder(path(folder)));
    ASSERT_TRUE(dbf::createTable(path(folder + "/Ventas.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                         {"IMPORTE", 'N', 10, 2},
                                                                                         {"ESTADO", 'C', 1, 0}}));
    std::vector<Fields> rows;
    for (const char* client : clients) rows.push_back(sale(client, 1, "P"));
    addRows(folder + "/Ventas", rows);
  }
  // The customers are one table every company shares, in the folder its row names, and in the branch
  // office's folder, where a table marked exact is read from when there is one.
  ASSERT_TRUE(dbf::createTable(path("DBF03/Clientes.dbf"),
                               std::vector<dbf::FieldSpec>{{"CODIGO", 'C', 5, 0}, {"NOMBRE", 'C', 30, 0}}));
  addRows("DBF03/Clientes", {{{"CODIGO", Value("C03")}, {"NOMBRE", Value("Gamma")}}});
  {
    dbf::UseOptions o;
    o.exclusive = true;
    ASSERT_TRUE(dbf::useTable(path("DBF03/Clientes.dbf"), o));
    ASSERT_TRUE(dbf::currentArea()->createTag("CODIGO", "Upper( CODIGO )"));
    ASSERT_TRUE(dbf::closeCurrentArea());
  }
  // CLIENTES is made exact for the whole test, so lookups go where that flag sends them while the
  // flag of VENTAS changes from case to case.
  setFieldWhere(path("Tablas.dbf"), "EXACTA", Value(true), [](dbf::WorkArea& a) {
    return base::allTrim(a.fieldGet(a.fieldPos("TABLA")).text()) == "CLIENTES";
  });
  // Kept to be put back at the end: the folder is a setting of the program, not of the fixture.
  const std::string company = frame::CPATHDBF();
  (void)frame::CPATHDBF(dir() + "DBF02/");
  struct Case {
    const char* ruta;  // the sales' RUTA
    bool exacta;
    const char* branch;  // CPATHDBFDELEGACION
    std::vector<std::string> clients;
  };
  // With RUTA at DBF01: not exact reads the current company (C09), exact reads DBF01, exact with a
  // branch reads the branch's DBF03, and not exact ignores the branch. An empty RUTA gives the
  // current company with or without the flag, since it names no folder to go to.
  const std::vector<Case> cases = {
      {"DBF01/", false, "", {"C09"}},
      {"DBF01/", true, "", {"C01", "C02"}},
      {"", false, "", {"C09"}},
      {"", true, "", {"C09"}},
      {"DBF01/", true, "DBF03/", {"C03", "C03", "C01"}},
      {"DBF01/", false, "DBF03/", {"C09"}},
  };
  for (const Case& c : cases) {
    // An empty case must stay empty; joined to the folder it would become a real path and the two
    // cases without RUTA would test something else.
    const std::string ruta = *c.ruta ? dir() + c.ruta : std::string();
    auto isSales = [](dbf::WorkArea& a) { return base::allTrim(a.fieldGet(a.fieldPos("TABLA")).text()) == "VENTAS"; };
    setFieldWhere(path("Tablas.dbf"), "RUTA", Value(ruta), isSales);
    setFieldWhere(path("Tablas.dbf"), "EXACTA", Value(c.exacta), isSales);
    (void)frame::CPATHDBFDELEGACION(*c.branch ? dir() + c.branch : std::string());
    auto run = runReport();
    ASSERT_EQ(run->status(), reports::RunStatusKind::Done) << c.ruta << c.exacta << c.branch << run->message();
    std::vector<std::string> clients = result(*run, "Colum1");
    std::sort(clients.begin(), clients.end());
    std::vector<std::string> want = c.clients;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(clients, want) << c.ruta << " " << c.exacta << " " << c.branch;
    run->End();
    // The dictionary is ended and let go in each round, because the next one opens Tablas
    // exclusively to change it.
    dict->End();
    dict.reset();
  }
  (void)frame::CPATHDBFDELEGACION("");
  (void)frame::CPATHDBF(company);
}

TEST_F(ReportRunTest, TheMenuEntryHandsTheCurrencyFlagToTheRun) {
  setFieldWhere(path("Columnas.dbf"), "DIVISA", Value("P"),
                [](dbf::WorkArea& a) { return a.fieldGet(a.fieldPos("IDCOL")).number() == 3; });
  base::registerFunction("PTS2EUROS", base::Effects::None, [](base::Args) { return Value::makeArray({Value(200.0), Value("@E 99,999.99")}); });
  struct Case {
    Value flag;
    std::string firstAsked;
  };
  // Without a flag the currency is asked first. Either choice, euros or not, skips that question
  // and the first dialog is the destination.
  for (const Case& c : {Case{Value(), reports::kEurosDialog}, Case{Value(false), "20169"}, Case{Value(true), "20169"}}) {
    std::vector<std::string> asked;
    auto answer = answerWith([&](gui::ModalRun& run) {
      asked.push_back(run.resourceName());
      // 401 is tried first; a dialog without it gets button 1. The run is cancelled at its first
      // question, so asked[0] is what the case is about.
      if (!run.press(401)) run.pressButton(1);  // cancels
    });
    std::vector<Value> args = {Value(dir()), Value("VEN"), Value(), Value(), Value(), Value(true), Value(), c.flag};
    EXPECT_FALSE(base::callFunction("INFORMES", args).logicalOr(true));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], c.firstAsked);
  }
}

TEST_F(ReportRunTest, TheMenuEntryHandsParametersAliasAndConditionsTextToTheRun) {
  // A header model that prints the conditions text on its first line.
  addRows("CabeH", {{{"COD", Value("C01")}, {"DESCRIP", Value("Condiciones")}, {"POSICION", Value(10)},
                     {"ACTIVO", Value(true)}, {"PFINAL", Value(0)}}});
  addRows("CabeD", {{{"COD", Value("C01")}, {"DATO", Value(9)}, {"TEXTO", Value("")}, {"LINEA", Value(0)},
                     {"COLUMNA", Value(0)}, {"LINEA2", Value(0)}, {"COLUMNA2", Value(60)}, {"AJUSTE", Value("I")},
                     {"ACTIVO", Value(true)}, {"GROSOR", Value(1)}, {"FUENTE", Value(1)}}});
  setFieldWhere(path("Informes.dbf"), "CABECERA", Value("C01"), [](dbf::WorkArea&) { return true; });
  ASSERT_TRUE(dbf::createTable(path("Otras.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                              {"IMPORTE", 'N', 10, 2},
                                                                              {"ESTADO", 'C', 1, 0}}));
  addRows("Otras", {sale("C03", 3, "P")});
  addRows("Inicial", {{{"INFORME", Value("VEN")}, {"ORDEN", Value(1)}, {"FUNCION", Value("VEARGS()")}, {"INFDOC", Value("I")}}});
  std::string alias;
  Value param;
  base::registerFunction("VEARGS", base::Effects::None, [&](base::Args a) {
    alias = a[1].text();
    param = a[2];
    return Value::makeArray();
  });
  dbf::UseOptions o;
  o.alias = "OTRAS";
  ASSERT_TRUE(dbf::useTable(path("Otras.dbf"), o));
  const std::string file = path("Entrada.txt");
  auto answer = answerWith([&](gui::ModalRun& m) {
    if (m.resourceName() != "20169") {
      m.pressButton(1);
      return;
    }
    m.press(reports::kDstFile);
    m.typeText(reports::kDstFileName, file);
    m.press(400);
  });
  // The 1 addresses the first initial function, so VEARGS must receive "Primero" itself and not
  // the pair.
  const Value params = Value::makeArray({Value::makeArray({Value(1), Value("Primero")})});
  // By place, the fourth argument is the parameters, the fifth the alias, the seventh the
  // conditions text and the eighth the currency flag.
  std::vector<Value> args = {Value(dir()), Value("VEN"),       Value(), params, Value("OTRAS"),
                             Value(true),  Value("Sólo el C03"), Value(false)};
  EXPECT_TRUE(base::callFunction("INFORMES", args).logicalOr(false));
  EXPECT_EQ(alias, "OTRAS");
  EXPECT_EQ(param.textOr({}), "Primero");
  const std::string text = fixtures::readBytes(file);
  EXPECT_NE(text.find("Sólo el C03"), std::string::npos) << text;
  EXPECT_NE(text.find("Gamma"), std::string::npos) << text;  // the row of the caller's table
  EXPECT_EQ(text.find("Alfa"), std::string::npos) << text;   // none of the master's
}

}  // namespace

// The column kinds and condition types are the numbers and letters the report files hold.
TEST(RunCodes, AreTheNumbersAndLettersTheFilesHold) {
  // These values are written in report files, so a constant that changed would give stored columns
  // and conditions another meaning. A new kind needs a number of its own beyond these.
  const std::pair<int, int> kinds[] = {
      {reports::kColumnField, 1},       {reports::kColumnLookup, 2},       {reports::kColumnExpression, 3},
      {reports::kColumnCalculated, 4},  {reports::kColumnAccumulated, 5},  {reports::kColumnFunction, 6},
      {reports::kColumnCodedField, 7},  {reports::kColumnCodedLookup, 8},  {reports::kColumnGroupExpression, 9},
  };
  for (const auto& [kind, stored] : kinds) EXPECT_EQ(kind, stored);
  EXPECT_EQ(reports::kConditionSort, 'A');
  EXPECT_EQ(reports::kConditionGroup, 'B');
  EXPECT_EQ(reports::kConditionFilter, 'C');
  EXPECT_EQ(reports::kConditionEnd, 'D');
  EXPECT_STREQ("A", "A");
}
