// The report run's quick paths (fields copied as bytes, number-only filters, calculated columns and
// sorts without values) against its reference mode, where every record goes through values, the
// conditions row by row, the expression language and a sort comparing values: over generated sales
// with awkward data (negatives, blanks, overflowing values, divisions by zero, texts differing only
// in case and blanks), each report definition must give the same result table, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date.h"
#include "base/text.h"
#include "fixtures/tables.h"
#include "frame/users_state.h"
#include "os/path.h"
#include "reports/run/report_run.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using reports::testing::ReportsTest;
using Fields = std::vector<std::pair<std::string, Value>>;

using reports::testing::Cond;

struct ReferenceCase {
  const char* name;
  // A row reads: condition type, order letter, link to the next row, column, operator, stored
  // value and value type. An empty list runs the report with neither filter, group nor sort.
  std::vector<Cond> rows;
  // Leave out the calculation that reads a text column: every other one is plain arithmetic on
  // number columns.
  bool lArithmeticOnly = false;
};

// Leaves out alignment, mask and totals, since these reports are compared as tables and not
// printed. DATOS carries the calculation of a kind 4 column, CAMPOREL the field of a kind 1
// column.
Fields columnRow(int id, int kind, const char* title, const char* type, int width, int decimals, const char* field,
              const char* datos) {
  return {{"INFORME", Value("VEN")},    {"IDCOL", Value(id)},          {"TIPOCOL", Value(kind)},
          {"TITULO", Value(title)},     {"TIPO", Value(type)},         {"ANCHOMAX", Value(width)},
          {"DECIMAL", Value(decimals)}, {"CAMPOREL", Value(field)},    {"CODEXPR", Value("VENTAS")},
          {"DATOS", Value(datos)},      {"CAMPO", Value("Colum" + std::to_string(id))},
          {"IMPRIMIR", Value(true)}};
}

class ReportRunReference : public ReportsTest, public ::testing::WithParamInterface<ReferenceCase> {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    makeDictionary();
    frame::CCODUSER("01");
    ASSERT_TRUE(dbf::createTable(path("Ventas.dbf"), std::vector<dbf::FieldSpec>{{"CLIENTE", 'C', 5, 0},
                                                                                  {"IMPORTE", 'N', 10, 2},
                                                                                  {"CANTIDAD", 'N', 5, 0},
                                                                                  {"FECHA", 'D', 8, 0},
                                                                                  {"PAGADO", 'L', 1, 0},
                                                                                  {"NOTAS", 'C', 12, 0},
                                                                                  {"PRECIO", 'N', 8, 3}}));
    // C01, c01 and " C01" differ just in case or a leading blank, Ñ and ñ need case folding beyond
    // ASCII, and the empty text must hold its place in a sort or group as well.
    static const char* const customers[] = {"C01", "c01", " C01", "C02", "C10", "B7", "Ñu", "ñu", "", "a"};
    // Notes are read as numbers by column 16, so the list mixes decimal commas, a thousands point,
    // leading blanks and a text that is no number.
    static const char* const notes[] = {"", "1,5", "-2", "abc", "1.234,5", "  7", "0,001"};
    std::vector<Fields> sales;
    // A fixed seed gives both runs, and a repeated test, the same sales. The unsigned product
    // wraps on overflow, which the generator relies on.
    unsigned seed = 2024;
    auto next = [&seed](unsigned n) {
      seed = seed * 1103515245u + 12345u;
      // The lowest bits of such a generator repeat after short cycles, so eight are dropped before
      // the remainder is taken. The result runs from 0 to n - 1.
      return (seed >> 8) % n;
    };
    for (int i = 0; i < 3000; ++i) {
      Fields row = {{"CLIENTE", Value(customers[next(10)])}};
      // Amounts around zero, a few too large for the narrow column, a few left blank.
      const unsigned kind = next(20);
      // Kind 0, about one row in twenty, leaves IMPORTE out. Otherwise the amount is (0 to 400000,
      // less 200000) / 100, from -2000.00 to 2000.00; kind 1 replaces it with a whole number from
      // -1000000 to 999999, which often does not fit the four digits of column 7.
      if (kind != 0) {
        double amount = static_cast<double>(static_cast<int>(next(400001)) - 200000) / 100.0;
        if (kind == 1) amount = static_cast<double>(static_cast<int>(next(2000000)) - 1000000) / 100.0 * 100;
        if (kind == 2) amount = 0;
        row.emplace_back("IMPORTE", Value(amount));
      }
      // Runs from -3 to 9. The zeros matter: column 9 divides the amount by this field.
      row.emplace_back("CANTIDAD", Value(static_cast<double>(static_cast<int>(next(13)) - 3)));
      // About one row in eight has no date. Days stop at 28 so that they exist in February too.
      if (next(8) != 0) row.emplace_back("FECHA", Value(base::makeDate(2020 + static_cast<int>(next(3)), 1 + static_cast<int>(next(12)), 1 + static_cast<int>(next(28)))));
      row.emplace_back("PAGADO", Value(next(2) == 0));
      row.emplace_back("NOTAS", Value(next(3) == 0 ? std::string(notes[next(7)]) : "n" + std::to_string(next(900))));
      row.emplace_back("PRECIO", Value(static_cast<double>(next(100000)) / 1000.0));
      sales.push_back(std::move(row));
    }
    addRows("Ventas", sales);
    {
      // Some sales deleted: no run keeps them.
      dbf::UseOptions o;
      o.exclusive = true;
      ASSERT_TRUE(dbf::useTable(path("Ventas.dbf"), o));
      dbf::WorkArea* area = dbf::currentArea();
      // Records 5, 42, 79 and so on up to 2965, 81 in all. A step of 37 scatters them, so a reader
      // that takes records in blocks meets deleted ones at changing places in a block.
      for (std::uint32_t r = 5; r <= 3000; r += 37) {
        ASSERT_TRUE(area->goTo(r));
        ASSERT_TRUE(area->deleteRecord());
      }
      ASSERT_TRUE(dbf::closeArea(area->number()));
    }
    addRows("Tablas", {{{"TABLA", Value("VENTAS")}, {"FICHERO", Value("Ventas")}, {"RUTA", Value(dir())}}});
    addRows("Informes", {{{"INFORME", Value("VEN")}, {"DESGLOSE", Value(true)}, {"TABLAMAST", Value("VENTAS")}, {"INFMASTER", Value("VEN")},
                          {"ACCESO1", Value("012")}, {"TITULO", Value("Ventas")}}});
    // Columns 2, 7 and 18 read IMPORTE at widths 10, 4 and 14, so the same amount may overflow in
    // one and fit in another. Column 12 calculates from the narrow column 7, 11 multiplies by 100
    // into six places, and 17 divides by zero: the spots where a shortcut could part from the
    // reference.
    addRows("Columnas", {columnRow(1, 1, "Cliente", "C", 5, 0, "CLIENTE", ""),
                         columnRow(2, 1, "Importe", "N", 10, 2, "IMPORTE", ""),
                         columnRow(3, 1, "Cantidad", "N", 5, 0, "CANTIDAD", ""),
                         columnRow(4, 1, "Fecha", "D", 8, 0, "FECHA", ""),
                         columnRow(5, 1, "Pagado", "L", 1, 0, "PAGADO", ""),
                         columnRow(6, 1, "Notas", "C", 12, 0, "NOTAS", ""),
                         columnRow(7, 1, "Corto", "N", 4, 0, "IMPORTE", ""),
                         columnRow(8, 4, "Doble", "N", 12, 2, "", "Colum2 * 2"),
                         columnRow(9, 4, "Media", "N", 10, 3, "", "Colum2 / Colum3"),
                         columnRow(10, 4, "Mezcla", "N", 14, 4, "", "(Colum2 + Colum3) * 1.5 - 3 / 7"),
                         columnRow(11, 4, "Chico", "N", 6, 2, "", "Colum2 * 100"),
                         columnRow(12, 4, "DeCorto", "N", 10, 2, "", "Colum7 + 1"),
                         columnRow(13, 1, "Precio", "N", 8, 3, "PRECIO", ""),
                         columnRow(14, 4, "Total", "N", 12, 3, "", "Colum13 * Colum3"),
                         columnRow(15, 4, "Signo", "N", 10, 2, "", "-Colum2 - -Colum3"),
                         columnRow(17, 4, "Cero", "N", 10, 2, "", "Colum2 / 0 + 0.1 * 3"),
                         columnRow(18, 1, "Importe ancho", "N", 14, 2, "IMPORTE", "")});
    // Column 6 is text, so this calculation has to turn a text into a number, which sets it apart
    // from the others. It keeps id 16 so that conditions naming Colum16 work in the full cases.
    if (!GetParam().lArithmeticOnly) addRows("Columnas", {columnRow(16, 4, "Nota", "N", 12, 3, "", "Colum3 + Colum6")});
  }

  // What a run counted and the order it found, kept after the run has ended.
  struct RunFigures {
    reports::RunCounts counts;
    reports::RunOrder order;
  };

  // Where a run left the master table: its record and whether it stands past the last one.
  struct MasterPlace {
    std::uint32_t recno = 0;
    bool eof = false;
    bool bof = false;
  };

  // The result table's file, its last-update date left out (a run may cross midnight).
  std::string runBytes(bool reference, RunFigures& out, MasterPlace& place) {
    auto dict = openSet();
    reports::RunOptions options;
    options.cTempPath = dictionary::dictionaryClassData().cTempPath;
    options.lReference = reference;
    auto run = reports::RunInforme("VEN", options);
    EXPECT_EQ(run->status(), reports::RunStatusKind::Done);
    dbf::WorkArea* a = dbf::areaOf(run->masterAlias());
    std::string bytes;
    if (a != nullptr) {
      // The file is read from disk behind the table's back, so pending writes have to reach it
      // first.
      EXPECT_TRUE(a->table().flush());
      bytes = fixtures::readBytes(os::hostPath(a->table().path()));
      // Records alone take recordLength * nKept bytes and the header comes on top. A shorter file
      // would mean that rows are missing and that the byte comparison proves little.
      EXPECT_GT(bytes.size(), static_cast<std::size_t>(a->table().header().recordLength) * run->counts().nKept);
      // Bytes 1 to 3 of a DBF header hold the date of the last update. They are blanked and not
      // removed, so the offset reported for a difference is still the offset in the file.
      if (bytes.size() > 4) bytes.replace(1, 3, "   ");
    }
    // The master stands where the run's reading left it, whichever way it read.
    dbf::WorkArea* master = nullptr;
    // masterAlias() names the result, so the master is looked for by its file name among the work
    // areas 1 to 999. This has to happen before End, while the run still has it open.
    for (int n = 1; n < 1000 && master == nullptr; ++n)
      if (dbf::WorkArea* a = dbf::areaAt(n); a != nullptr && base::upper(a->table().path()).ends_with("VENTAS.DBF"))
        master = a;
    EXPECT_NE(master, nullptr);
    if (master != nullptr) place = {master->recNo(), master->eof(), master->bof()};
    out = {run->counts(), run->order()};
    run->End();
    dict->End();
    return bytes;
  }
};

TEST_P(ReportRunReference, GivesTheReferenceResultByteForByte) {
  if (!GetParam().rows.empty()) addRows("Condicio", reports::testing::conditionRows(GetParam().rows));
  auto quiet = acceptAll();
  RunFigures slow;
  RunFigures quick;
  MasterPlace walked;
  MasterPlace read;
  // The reference goes first and its table is the expected one. Both runs work on the same files,
  // so the first must leave the sales unchanged.
  const std::string expected = runBytes(true, slow, walked);
  const std::string got = runBytes(false, quick, read);
  EXPECT_TRUE(seen.empty());
  // With nothing kept, two empty tables would agree and the case would show nothing.
  ASSERT_GT(slow.counts.nKept, 0u);
  EXPECT_EQ(quick.counts.nRead, slow.counts.nRead);
  EXPECT_EQ(quick.counts.nKept, slow.counts.nKept);
  EXPECT_EQ(quick.counts.nOverflow, slow.counts.nOverflow);
  EXPECT_EQ(quick.order.cDesde, slow.order.cDesde);
  EXPECT_EQ(quick.order.cHasta, slow.order.cHasta);
  EXPECT_EQ(quick.order.cIndice, slow.order.cIndice);
  // The quick run may read the master in blocks of records; it must leave it where the reference's
  // record-by-record walk did.
  EXPECT_EQ(read.recno, walked.recno);
  EXPECT_EQ(read.eof, walked.eof);
  EXPECT_EQ(read.bof, walked.bof);
  // The loop below indexes both texts with one counter, so the lengths must agree before it
  // starts.
  ASSERT_EQ(got.size(), expected.size());
  // The first byte that differs, with its record, says where to look.
  std::size_t at = 0;
  while (at < got.size() && got[at] == expected[at]) ++at;
  EXPECT_EQ(at, got.size()) << "first difference at byte " << at;
}

// Links join a filter row to the next: 2 is "and", 3 is "or". sortedByACalculationWithNumberLinks
// therefore keeps (amount below 100 or quantity from 5 up) and price up to 50.5, read from the
// left.
INSTANTIATE_TEST_SUITE_P(
    Definitions, ReportRunReference,
    ::testing::Values(
        ReferenceCase{"nothing", {}},
        ReferenceCase{"groupedByCustomerSortedByAmountPositive",
                      {{"B", "A", 1, "Colum1", 1, "", "C"}, {"A", "A", 1, "Colum2", 1, "", "N"}, {"C", "A", 1, "Colum2", 5, "0", "N"}}},
        ReferenceCase{"sortedByACalculationWithNumberLinks",
                      {{"A", "A", 1, "Colum8", 1, "", "N"}, {"C", "A", 3, "Colum2", 4, "100", "N"}, {"C", "B", 2, "Colum3", 7, "5", "N"},
                       {"C", "C", 1, "Colum13", 6, "50.5", "N"}}},
        ReferenceCase{"groupedByDateSortedByLogicalAndOverflow",
                      {{"B", "A", 1, "Colum4", 1, "", "D"}, {"A", "A", 1, "Colum5", 1, "", "L"}, {"A", "B", 1, "Colum7", 1, "", "N"}}},
        ReferenceCase{"sortedByManyTextsWithATextFilter",
                      {{"A", "A", 1, "Colum6", 1, "", "C"}, {"C", "A", 3, "Colum1", 1, "C01", "C"}, {"C", "B", 1, "Colum2", 5, "500", "N"}}},
        ReferenceCase{"fourKeys",
                      {{"B", "A", 1, "Colum3", 1, "", "N"}, {"B", "B", 1, "Colum1", 1, "", "C"}, {"A", "A", 1, "Colum9", 1, "", "N"},
                       {"A", "B", 1, "Colum11", 1, "", "N"}, {"A", "C", 1, "Colum12", 1, "", "N"}}},
        ReferenceCase{"overflowAndCalculationFilters",
                      {{"A", "A", 1, "Colum10", 1, "", "N"}, {"C", "A", 2, "Colum7", 7, "-5000", "N"}, {"C", "B", 1, "Colum18", 3, "0", "N"}}},
        ReferenceCase{"endCondition", {{"A", "A", 1, "Colum14", 1, "", "N"}, {"D", "A", 1, "Colum2", 5, "1900", "N"}}},
        ReferenceCase{"sortedByTheRestOfTheCalculations",
                      {{"B", "A", 1, "Colum15", 1, "", "N"}, {"A", "A", 1, "Colum16", 1, "", "N"}, {"A", "B", 1, "Colum17", 1, "", "N"}}},
        ReferenceCase{"arithmeticOnlyGroupedByCustomer",
                      {{"B", "A", 1, "Colum1", 1, "", "C"}, {"A", "A", 1, "Colum2", 1, "", "N"}, {"C", "A", 1, "Colum2", 5, "0", "N"}},
                      true},
        ReferenceCase{"arithmeticOnlySortedByCalculations",
                      {{"A", "A", 1, "Colum9", 1, "", "N"}, {"A", "B", 1, "Colum15", 1, "", "N"}, {"C", "A", 3, "Colum8", 5, "0", "N"},
                       {"C", "B", 1, "Colum7", 7, "0", "N"}},
                      true},
        ReferenceCase{"arithmeticOnlyNothing", {}, true},
        ReferenceCase{"groupedByCustomerSortedByAWideCopy",
                      {{"B", "A", 1, "Colum1", 1, "", "C"}, {"A", "A", 1, "Colum18", 1, "", "N"}, {"A", "B", 1, "Colum13", 1, "", "N"}}}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

}  // namespace
