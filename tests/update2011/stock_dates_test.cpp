// Stock dates of document lines: delivery notes, tickets and every kind of invoice, and the two
// routines called by name.
#include "update2011/stock_dates.h"

#include "base/registry.h"
#include "documents_fixtures.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

using base::Date;
using base::Value;
using testing::day;
using testing::Fields;
using testing::writeTable;

// cNumFacRec names a corrected invoice as series, slash and number in nine positions, so "A/
// 1" fills its 11 characters exactly.
const Fields kInvoiceHeader = {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"nTipoFac", 'N', 1}, {"dFecFac", 'D', 8},
                               {"nNumAlb", 'N', 9}, {"cNumFacRec", 'C', 11}};
// The test rows leave dFecStock out, so it starts empty and an empty date at the end means the
// routine did not date that line. dFecAlb is the input: on a reference line it carries the date
// for the lines that follow.
const Fields kInvoiceLines = {{"cSerie", 'C', 1},    {"nNumFac", 'N', 9},   {"cRef", 'C', 18}, {"lControl", 'L', 1},
                              {"lControl2", 'L', 1}, {"dFecAlb", 'D', 8},   {"dFecStock", 'D', 8}};

// Each table is opened with its own name as alias, because ACTDFECSTOCK takes aliases and not
// paths. The results are read back from the files by path, so closeAll goes before that reading.
class StockDatesTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    base::settings().deleted = true;
  }
  void open(const std::string& name) { ASSERT_TRUE(dbf::useTable(path(name), dbf::UseOptions{name, true})); }
  void closeAll() { dbf::closeAllAreas(); }
};

// The lines are stored in the order of notes 2, 1, 3. The expected dates, day 4, day 3 and empty,
// therefore follow the record order; in the order of the tag the first two would be swapped.
TEST_F(StockDatesTest, DeliveryNotesAndTicketsDateEveryLineWithTheirDocument) {
  ASSERT_TRUE(writeTable(path("Notas"), {{"nNumAlb", 'N', 9}, {"dFecAlb", 'D', 8}},
                         {{{"nNumAlb", Value(1)}, {"dFecAlb", Value(day(3))}}, {{"nNumAlb", Value(2)}, {"dFecAlb", Value(day(4))}}}));
  ASSERT_TRUE(writeTable(path("NotasL"), {{"nNumAlb", 'N', 9}, {"cRef", 'C', 18}, {"dFecStock", 'D', 8}},
                         {{{"nNumAlb", Value(2)}, {"cRef", Value("A")}}, {{"nNumAlb", Value(1)}, {"cRef", Value("")}},
                          {{"nNumAlb", Value(3)}, {"cRef", Value("B")}}},
                         {"nNumAlb"}));
  ASSERT_TRUE(writeTable(path("Tiques"), {{"cSerie", 'C', 1}, {"nNumTicket", 'N', 9}, {"dFecha", 'D', 8}},
                         {{{"cSerie", Value("A")}, {"nNumTicket", Value(5)}, {"dFecha", Value(day(9))}}}));
  // The key joins the series to the number in nine positions, so tickets A/5 and B/5 have
  // different keys. The line of series B shares the number 5 with the only ticket and must still
  // stay undated.
  ASSERT_TRUE(writeTable(path("TiquesL"), {{"cSerie", 'C', 1}, {"nNumTicket", 'N', 9}, {"cRef", 'C', 18}, {"dFecStock", 'D', 8}},
                         {{{"cSerie", Value("A")}, {"nNumTicket", Value(5)}, {"cRef", Value("A")}},
                          {{"cSerie", Value("B")}, {"nNumTicket", Value(5)}, {"cRef", Value("A")}}},
                         {"cSerie + Str( nNumTicket, 9 )"}));
  open("Notas");
  open("NotasL");
  open("Tiques");
  open("TiquesL");
  EXPECT_TRUE(ACTDFECSTOCK("Notas", "NotasL"));
  EXPECT_TRUE(ACTDFECSTOCK("Tiques", "TiquesL"));
  // A name with no open work area makes the routine answer false.
  EXPECT_FALSE(ACTDFECSTOCK("Notas", "NoAbierta"));
  closeAll();
  // Every line of a delivery note, reference or not; a line of no note keeps its date.
  EXPECT_EQ(testing::dates(path("NotasL"), "dFecStock"), (std::vector<Date>{day(4), day(3), Date{}}));
  EXPECT_EQ(testing::dates(path("TiquesL"), "dFecStock"), (std::vector<Date>{day(9), Date{}}));
}

TEST_F(StockDatesTest, InvoicesDateTheirStockLinesByKindAndSeries) {
  // The defaults, note 0 and an empty corrected text, describe an invoice without a delivery note
  // and without an invoice it corrects.
  auto header = [](const char* series, int number, int kind, Date date, int note = 0, const char* corrected = "") {
    return testing::Record{{"cSerie", Value(series)}, {"nNumFac", Value(number)}, {"nTipoFac", Value(kind)},
                           {"dFecFac", Value(date)},  {"nNumAlb", Value(note)},   {"cNumFacRec", Value(corrected)}};
  };
  // The headers' own dates differ from the dates due from elsewhere, so falling back on the header
  // would show: A2 is of day 2 but its note is of day 7, and R6 is of day 10 but takes days 1 and
  // 7 from other invoices.
  ASSERT_TRUE(writeTable(path("Facturas"), kInvoiceHeader,
                         {header("A", 1, 1, day(1)), header("A", 2, 2, day(2), 7), header("B", 3, 3, day(3)),
                          header("C", 4, 1, day(4)), header("R", 5, 1, day(8)),
                          header("R", 6, 1, day(10), 0, "A/        1"), header("D", 9, 1, day(11))}));
  struct Line {
    const char* series;
    int number;
    const char* ref;
    bool control = false;
    bool control2 = false;
    Date noteDate{};
    Date expected{};
  };
  // R6 shows how a list of dates is spent. The corrected invoice A1 gives day 1, from its one
  // stock line; the linked invoice A2 gives day 7, the date its own line took from note 7. X and Y
  // of R6 take them in turn, the line without reference between them uses none up, and Z finds the
  // list exhausted.
  const std::vector<Line> lines = {
      {"A", 1, "X", false, false, {}, day(1)},      // direct invoice: its date
      {"A", 1, "", false, false, {}, {}},           // no reference: not a stock line
      {"A", 1, "Y", false, true, {}, {}},           // second-kind control line
      {"A", 2, "X", false, false, {}, day(7)},      // invoice of one delivery note: the note's date
      {"B", 3, "X", false, false, {}, {}},          // before any reference line
      {"B", 3, "Albarán 5", true, false, day(5), {}},  // reference lines are not dated
      {"B", 3, "X", false, false, {}, day(5)},
      {"B", 3, "Albarán 6", true, false, day(6), {}},
      {"B", 3, "Y", false, false, {}, day(6)},
      {"C", 4, "X", false, false, {}, day(4)},      // credit note: its date
      {"R", 5, "X", false, false, {}, day(8)},      // rectifying without a corrected invoice
      {"R", 6, "X", false, false, {}, day(1)},      // the corrected invoice's stock line
      {"R", 6, "", false, false, {}, {}},
      {"R", 6, "Y", false, false, {}, day(7)},      // then the linked invoice's
      {"R", 6, "Z", false, false, {}, {}},          // beyond the list: kept
      {"D", 9, "X", false, false, {}, {}},          // another series: nothing
  };
  // Rows keep the order of the lines above, which the comparison by position at the end depends
  // on.
  std::vector<testing::Record> rows;
  for (const Line& l : lines) {
    rows.push_back({{"cSerie", Value(l.series)}, {"nNumFac", Value(l.number)}, {"cRef", Value(l.ref)},
                    {"lControl", Value(l.control)}, {"lControl2", Value(l.control2)}, {"dFecAlb", Value(l.noteDate)}});
  }
  ASSERT_TRUE(writeTable(path("FacturasL"), kInvoiceLines, rows, {"cSerie + Str( nNumFac, 9 )"}));
  ASSERT_TRUE(writeTable(path("Notas"), {{"nNumAlb", 'N', 9}, {"dFecAlb", 'D', 8}},
                         {{{"nNumAlb", Value(7)}, {"dFecAlb", Value(day(7))}}}, {"nNumAlb"}));
  // The links hold invoices as series and number in nine positions without a slash, ten characters
  // like the key of FacturasL and unlike cNumFacRec. This record ties A2 to R6.
  ASSERT_TRUE(writeTable(path("Enlaces"), {{"cFacOrigen", 'C', 10}, {"cAbono", 'C', 10}, {"cFacRec", 'C', 10}},
                         {{{"cAbono", Value("A        2")}, {"cFacRec", Value("R        6")}}}));
  open("Facturas");
  open("FacturasL");
  open("Notas");
  open("Enlaces");
  EXPECT_TRUE(ACTDFECSTOCK("Facturas", "FacturasL", "Notas", "Enlaces"));
  closeAll();
  const std::vector<Date> got = testing::dates(path("FacturasL"), "dFecStock");
  // Stops the test when the counts differ, since the loop below indexes both lists with the same
  // position.
  ASSERT_EQ(got.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(got[i], lines[i].expected) << "line " << i << " of " << lines[i].series << lines[i].number;
  }
}

// Here the tag of the lines has the number in seven positions: "A" and "     12", eight characters
// in all. A key built with nine positions would not match it and the line would stay undated. The
// header also has cCodPro, which the other invoices lack.
TEST_F(StockDatesTest, SupplierInvoicesKeyTheirLinesInSevenPositions) {
  Fields headerFields = kInvoiceHeader;
  headerFields.push_back({"cCodPro", 'C', 6});
  ASSERT_TRUE(writeTable(path("FacPro"), headerFields,
                         {{{"cSerie", Value("A")}, {"nNumFac", Value(12)}, {"nTipoFac", Value(1)}, {"dFecFac", Value(day(2))}}}));
  ASSERT_TRUE(writeTable(path("FacProL"), kInvoiceLines, {{{"cSerie", Value("A")}, {"nNumFac", Value(12)}, {"cRef", Value("X")}}},
                         {"cSerie + Str( nNumFac, 7 )"}));
  open("FacPro");
  open("FacProL");
  EXPECT_TRUE(ACTDFECSTOCK("FacPro", "FacProL"));
  closeAll();
  EXPECT_EQ(testing::dates(path("FacProL"), "dFecStock"), (std::vector<Date>{day(2)}));
}

TEST_F(StockDatesTest, TheRoutinesAnswerByName) {
  ASSERT_TRUE(writeTable(path("L"), {{"nNumAlb", 'N', 9}, {"cRef", 'C', 18}, {"dFecStock", 'D', 8}},
                         {{{"nNumAlb", Value(1)}, {"cRef", Value("A")}}, {{"nNumAlb", Value(1)}, {"cRef", Value("B")}},
                          {{"nNumAlb", Value(1)}, {"cRef", Value("C")}}},
                         {"nNumAlb"}));
  open("L");
  // Three lines share the key 1 but the array has two dates, so the first two lines are dated in
  // order, the third stays empty and the answer is 2.
  std::vector<Value> args = {Value("L"), Value(1), Value::makeArray({Value(day(1)), Value(day(2))}), Value(true)};
  const std::optional<Value> dated = base::tryCallFunction("RELLENALINSTK", args);
  ASSERT_TRUE(dated.has_value());
  EXPECT_EQ(dated->numberOr(-1), 2);
  std::vector<Value> none = {Value("NADA"), Value("L")};
  // Both fallbacks are true, so the check passes when the routine is found by name and really
  // answers a logical false; an unregistered name or a value of another type fails it.
  EXPECT_EQ(base::tryCallFunction("ACTDFECSTOCK", none).value_or(Value(true)).logicalOr(true), false);
  closeAll();
  EXPECT_EQ(testing::dates(path("L"), "dFecStock"), (std::vector<Date>{day(1), day(2), Date{}}));
}

}  // namespace
}  // namespace update2011
