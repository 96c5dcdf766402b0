// Document valuation: line amounts, VAT rows with surcharge, discounts, carriage, withholding, the
// series "C" sign, VAT-inclusive prices, tickets and supplier invoices.
#include "update/documents/valuation.h"

#include "document_fixtures.h"

namespace update {

namespace {

using base::Value;
using testing::Record;

// NMAYOR answers a position from 1 to 3, not the value itself. In {-1, 2, -4} the signs are
// ignored, so -4 wins and the answer is 3; in {2, 7, 7} the second and third tie and the answer is
// 2; three zeros tie throughout and give 1.
TEST(Valuation, LargestOfThreeByAbsoluteValueTiesToTheEarlier) {
  const struct {
    double a, b, c;
    int expected;
  } rows[] = {{5, -5, 3, 1}, {2, 7, 7, 2}, {0, 0, 0, 1}, {1, -3, 2, 2}, {-1, 2, -4, 3}};
  for (const auto& row : rows) EXPECT_EQ(NMAYOR(row.a, row.b, row.c), row.expected) << row.a << row.b << row.c;
}

TEST(Valuation, AVatRowIsHandedOverInTheOrderItsTableIsIn) {
  const VatRow row{21, 200, 5.2, 150, 3, 40};  // rate, gross, surcharge rate, net, fee, advance
  struct Case {
    VatOrder order;
    std::array<double, 6> cells;
  };
  // Working order is the order of VatRow's own members. Saved order moves the net to the last
  // cell, so 150 goes from the fourth cell to the sixth while fee 3 and advance 40 each move one
  // cell forward. Code that reads cells by index has to know which order the table is in.
  for (const Case& c : {Case{VatOrder::Working, {21, 200, 5.2, 150, 3, 40}},
                        Case{VatOrder::Saved, {21, 200, 5.2, 3, 40, 150}}}) {
    EXPECT_EQ(vatCells(row, c.order), c.cells);
  }
}

TEST(Valuation, LargestStorableValueOfAField) {
  // The decimal point and a minus sign each take one position of the width. Width 5 with 2
  // decimals leaves 5 - 2 - 1 = 2 whole digits, hence 99.99, and a negative value loses one more,
  // hence 9.99. Without decimals there is no point, so width 3 holds 999. Width 12 with 3 decimals
  // has 8 whole digits, but its largest value still ends in two nines, not three.
  const struct {
    int width, decimals;
    bool negative;
    double largest;
  } rows[] = {{12, 3, false, 99999999.99}, {5, 2, false, 99.99}, {5, 2, true, 9.99}, {3, 0, false, 999},
              {3, 0, true, 99},            {14, 2, false, 99999999999.99}};
  for (const auto& row : rows) {
    EXPECT_DOUBLE_EQ(largestStorable(row.width, row.decimals, row.negative), row.largest) << row.width << "," << row.decimals;
  }
}

// The valuation works on open tables found by alias, so a test first makes and opens its tables,
// then calls value(), and last checks both the returned figures and the fields written back to the
// lines.
class ValuationTest : public testing::DocumentTest {
 protected:
  // Headers, lines and the VAT breakdown share one key, the series followed by the number padded
  // to nine places. The series is part of it, so invoices A 1 and B 1 stay apart although their
  // numbers are equal.
  void makeClientInvoice(const std::vector<Record>& headers, const std::vector<Record>& lines) {
    makeCommonTables();
    const std::string key = "cSerie+Str(nNumFac,9)";
    make({"FacCliT", testing::documentHeaderFields("nNumFac"), {key}}, headers);
    make({"FacCliL", testing::documentLineFields("nNumFac"), {key}}, lines);
    // The breakdown table is made without records: the figures a test checks have to come from the
    // header and the lines.
    make({"FacCliB", testing::breakdownFields("nNumFac"), {key}});
    for (const char* t : {"Ivas", "Articulo", "Clientes", "FacCliT", "FacCliL", "FacCliB"}) open(t);
  }
  // The kind is a two-character code padded on the left: " 5" for client invoices here, " 3" for
  // orders, "13" for tickets and "15" for supplier invoices. The figures are returned by value
  // because the DocumentValuation that holds them ends with this call.
  ValuationFigures value(const std::string& kind, const std::string& header, const std::string& lines) {
    DocumentValuation v({.header = header, .lines = lines, .articles = "Articulo", .clients = "Clientes",
                         .vatRates = "Ivas", .kind = kind, .compute = true});
    CALCULARDOCUMENTOVALORADO(v);
    return v.figures();
  }
};

TEST_F(ValuationTest, SeriesCInvoiceReturnsItsTotalsNegatedButItsVatTableUnsigned) {
  // One unit at 100 with 21 % VAT: net 100, VAT 21, total 121. With a single line and rate, a sign
  // is the one thing that can differ between the figures below.
  makeClientInvoice({{{"cSerie", "C"}, {"nNumFac", 7.0}, {"nTipoIva", 1.0}}},
                    {{{"cSerie", "C"}, {"nNumFac", 7.0}, {"nCanEnt", 1.0}, {"nPreUnit", 100.0}, {"nIva", 21.0}}});
  const ValuationFigures v = value(" 5", "FacCliT", "FacCliL");
  // The sign reaches the total slots and the per-row nets and VAT amounts. The VAT table, the
  // document total and the line total written to FacCliL stay positive, so a caller that mixes
  // both groups must mind the sign.
  EXPECT_DOUBLE_EQ(v.totals.slot(1), -100);
  EXPECT_DOUBLE_EQ(v.totals.slot(2), -21);
  EXPECT_DOUBLE_EQ(v.rowNet.at(1), -100);
  EXPECT_DOUBLE_EQ(v.rowVat.at(1), -21);
  EXPECT_EQ(v.vat.order, VatOrder::Saved);
  EXPECT_DOUBLE_EQ(v.vat.row(1).net, 100);
  EXPECT_DOUBLE_EQ(v.vat.row(1).rate, 21);
  EXPECT_DOUBLE_EQ(v.documentTotal, 121);
  area("FacCliL").goTop();
  EXPECT_DOUBLE_EQ(numberIn("FacCliL", "nTotLinea"), 100);
}

TEST_F(ValuationTest, InvoiceWithDiscountsSurchargeAndWithholding) {
  // The first line is 2 x 50 less 10 %, that is 90 at 21 %; the second is 30 less a discount of 5,
  // that is 25 at 10 %. The header's special discount of 10 % then applies to both rows.
  makeClientInvoice({{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nTipoIva", 1.0}, {"lRecargo", true}, {"nDtoEsp", 10.0},
                      {"nIrpf", 15.0}, {"cCodCli", "000002"}}},
                    {{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nCanEnt", 2.0}, {"nPreUnit", 50.0}, {"nDto", 10.0},
                      {"nIva", 21.0}, {"cRef", "TORNILLO"}},
                     {{"cSerie", "A"}, {"nNumFac", 1.0}, {"nCanEnt", 1.0}, {"nPreUnit", 30.0}, {"nDtoLin", 5.0},
                      {"nIva", 10.0}},
                     // another invoice's line is not walked
                     {{"cSerie", "B"}, {"nNumFac", 1.0}, {"nCanEnt", 1.0}, {"nPreUnit", 999.0}, {"nIva", 4.0}}});
  const ValuationFigures v = value(" 5", "FacCliT", "FacCliL");
  // Rows by ascending rate: 10 % (gross 25, net 22.50) then 21 % (gross 90, net 81).
  EXPECT_DOUBLE_EQ(v.vat.row(1).rate, 10);
  EXPECT_DOUBLE_EQ(v.vat.row(1).net, 22.5);
  EXPECT_DOUBLE_EQ(v.vat.row(1).surchargeRate, 1.4);
  EXPECT_DOUBLE_EQ(v.vat.row(2).rate, 21);
  EXPECT_DOUBLE_EQ(v.vat.row(2).net, 81);
  EXPECT_DOUBLE_EQ(v.rowVat.at(1), 2.25);
  EXPECT_DOUBLE_EQ(v.rowVat.at(2), 17.01);
  // Surcharges are rounded row by row and then added: 0.31 and 81 x 5.2 / 100 = 4.212, rounded to
  // 4.21, make the 4.52 checked below.
  EXPECT_DOUBLE_EQ(v.rowSurcharge.at(1), 0.31);  // 22.5 x 1.4 / 100 is a hair below 0.315
  EXPECT_DOUBLE_EQ(v.rowSurcharge.at(2), 4.21);
  EXPECT_DOUBLE_EQ(v.netTotal, 103.5);
  EXPECT_DOUBLE_EQ(v.vatTotal, 19.26);
  EXPECT_DOUBLE_EQ(v.surchargeTotal, 4.52);
  EXPECT_DOUBLE_EQ(v.irpf, 15.53);  // 15.525 half away
  // 103.50 net + 19.26 VAT + 4.52 surcharge - 15.53 withheld = 111.75. The withholding is 15 % of
  // the net after the special discount, without VAT or surcharge.
  EXPECT_DOUBLE_EQ(v.documentTotal, 111.75);
  EXPECT_DOUBLE_EQ(v.specialDiscount, 11.5);
  // The gross total is taken after the line discounts (10 + 5 = 15) but before the special
  // discount: 90 + 25 = 115, of which 10 % gives the 11.50 above.
  EXPECT_DOUBLE_EQ(v.grossTotal, 115);
  EXPECT_DOUBLE_EQ(v.lineDiscounts, 15);
  EXPECT_DOUBLE_EQ(v.quantities[0], 3);
  EXPECT_DOUBLE_EQ(v.specialBase, 103.5);
}

TEST_F(ValuationTest, VatInclusiveInvoiceRowsAddUpToWhatTheLinesCharge) {
  // The two prices already contain their VAT and add up to exactly 100, so net plus VAT must come
  // back to 100 although each row is rounded by itself.
  makeClientInvoice({{{"cSerie", "A"}, {"nNumFac", 2.0}, {"nTipoIva", 1.0}, {"lIvaIncl", true}}},
                    {{{"cSerie", "A"}, {"nNumFac", 2.0}, {"nCanEnt", 1.0}, {"nPreUnit", 33.33}, {"nIva", 21.0}},
                     {{"cSerie", "A"}, {"nNumFac", 2.0}, {"nCanEnt", 1.0}, {"nPreUnit", 66.67}, {"nIva", 10.0}}});
  const ValuationFigures v = value(" 5", "FacCliT", "FacCliL");
  // 27.55 + 5.79 + 60.61 + 6.06 is 100.01: the cent comes off the row with the largest net.
  EXPECT_DOUBLE_EQ(v.vat.row(1).rate, 10);
  // 66.67 / 1.10 rounds to 60.61; the row gives up the surplus cent in its net and keeps its VAT
  // of 6.06. The 21 % row, with the smaller net, is left as it was worked out.
  EXPECT_DOUBLE_EQ(v.vat.row(1).net, 60.6);
  EXPECT_DOUBLE_EQ(v.rowVat.at(1), 6.06);
  EXPECT_DOUBLE_EQ(v.vat.row(2).net, 27.55);
  EXPECT_DOUBLE_EQ(v.rowVat.at(2), 5.79);
  // Sums of cents are not exact in binary, hence a tolerance here, far below one cent.
  EXPECT_NEAR(v.netTotal + v.vatTotal, 100, 1e-9);
  EXPECT_NEAR(v.documentTotal, 100, 1e-9);
  area("FacCliL").goTop();
  EXPECT_DOUBLE_EQ(numberIn("FacCliL", "nPreSinIva"), 27.55);  // 33.33 / 1.21 at the total decimals
}

TEST_F(ValuationTest, TheRecyclingFeeOfTheLinesFollowsTheCompanySetting) {
  struct Case {
    bool charged;
    double fee, lineTotal;
  };
  for (const Case& c : {Case{true, 1, 101}, Case{false, 0, 100}}) {
    // The setting is read from the company array by position: index 38 counted from zero, the 39th
    // of the 49 cells. It has to be in place before the valuation runs.
    base::Array company(49);
    company[38] = Value(c.charged);  // LPUNTOVERDE
    frame::setting("ASTEMPRESA", Value::makeArray(std::move(company)));
    // The first line's fee is 2 x 0.50 = 1, which lifts its total from 100 to 101 when charged.
    // The second line also has a fee price but is marked lSuplidos; if it counted, the fee would
    // be 1.50.
    makeClientInvoice({{{"cSerie", "A"}, {"nNumFac", 3.0}, {"nTipoIva", 1.0}}},
                      {{{"cSerie", "A"}, {"nNumFac", 3.0}, {"nCanEnt", 2.0}, {"nPreUnit", 50.0}, {"nPrePV", 0.5}, {"nIva", 21.0}},
                       {{"cSerie", "A"}, {"nNumFac", 3.0}, {"nCanEnt", 1.0}, {"nPreUnit", 10.0}, {"nPrePV", 0.5}, {"nIva", 21.0},
                        {"lSuplidos", true}}});
    const ValuationFigures v = value(" 5", "FacCliT", "FacCliL");
    EXPECT_DOUBLE_EQ(v.fee, c.fee) << c.charged;
    EXPECT_DOUBLE_EQ(v.feeAtLinePrices, c.fee) << c.charged;  // the disbursement line carries none
    EXPECT_DOUBLE_EQ(v.vat.row(1).fee, c.fee) << c.charged;
    area("FacCliL").goTop();
    EXPECT_DOUBLE_EQ(numberIn("FacCliL", "nTotLinea"), c.lineTotal) << c.charged;
    EXPECT_DOUBLE_EQ(numberIn("FacCliL", "nImpPV"), c.fee) << c.charged;
    // The next pass makes and opens the same tables under the same aliases, so those of this pass
    // must be closed first.
    ASSERT_TRUE(dbf::closeAllAreas());
  }
}

class OrderCarriageTest : public ValuationTest {
 protected:
  // Makes order 5 with a carriage of 10 at the given rate and one line of 100 for each line rate,
  // so the net is 100 per line plus 10. The header sets no VAT mode of its own; the client is a
  // parameter so that a test can name one the client table lacks.
  ValuationFigures order(double carriageRate, std::vector<double> lineRates, const char* client = "000001") {
    makeCommonTables();
    make({"PedCliT", testing::documentHeaderFields("nNumPed"), {"nNumPed"}},
         {{{"nNumPed", 5.0}, {"cCodCli", client}, {"nPortes", 10.0}, {"nIvaPortes", carriageRate}}});
    std::vector<Record> lines;
    for (double r : lineRates) lines.push_back({{"nNumPed", 5.0}, {"nCanPed", 1.0}, {"nPreUnit", 100.0}, {"nIva", r}});
    make({"PedCliL", testing::documentLineFields("nNumPed"), {"nNumPed"}}, lines);
    for (const char* t : {"Ivas", "Articulo", "Clientes", "PedCliT", "PedCliL"}) open(t);
    return value(" 3", "PedCliT", "PedCliL");
  }
};

TEST_F(OrderCarriageTest, CarriageJoinsTheRowOfItsRate) {
  // The goods rows sort as 4, 10 and 21 %, so the carriage at 21 % lands in row 3: 100 + 10 = 110.
  // The VAT is 4 + 10 + 23.10 = 37.10.
  const ValuationFigures v = order(21, {21, 10, 4});
  EXPECT_DOUBLE_EQ(v.vat.row(3).rate, 21);
  EXPECT_DOUBLE_EQ(v.vat.row(3).net, 110);
  // This array counts from zero while row() counts from one: index 2 is the same row 3, and its
  // second cell holds the carriage amount.
  EXPECT_DOUBLE_EQ(v.carriageRows[2][1], 10);
  EXPECT_DOUBLE_EQ(v.netTotal, 310);
  EXPECT_DOUBLE_EQ(v.vatTotal, 37.1);
  EXPECT_DOUBLE_EQ(v.goodsNetWithCarriage, 310);
  EXPECT_DOUBLE_EQ(v.runningTotal, v.documentTotal);
}

TEST_F(OrderCarriageTest, CarriageAtAFourthRateKeepsRowFourAndStaysInTheOrderTotal) {
  const ValuationFigures v = order(7, {21, 10, 4});
  // Three goods rates fill rows 1 to 3, so the carriage rate takes row 4 and is not sorted in
  // among them, although 7 lies between 4 and 10. Its VAT of 0.70 joins the 35 of the goods.
  EXPECT_DOUBLE_EQ(v.vat.row(4).rate, 7);
  EXPECT_DOUBLE_EQ(v.vat.row(4).net, 10);
  EXPECT_DOUBLE_EQ(v.netTotal, 310);
  EXPECT_DOUBLE_EQ(v.vatTotal, 35.7);
  // The goods net is that of the three goods rows; the carriage comes on top once.
  EXPECT_DOUBLE_EQ(v.goodsNet, 300);
  EXPECT_DOUBLE_EQ(v.goodsNetWithCarriage, 310);
}

TEST_F(OrderCarriageTest, RowFourMovesUpWhenARowIsFreeAndRowsSortByRate) {
  // With two goods rates row 3 is free. The carriage leaves row 4 for it and then takes part in
  // the sort, which puts 7 % first and leaves row 4 empty.
  const ValuationFigures v = order(7, {21, 10});
  EXPECT_DOUBLE_EQ(v.vat.row(1).rate, 7);
  EXPECT_DOUBLE_EQ(v.vat.row(1).net, 10);
  EXPECT_DOUBLE_EQ(v.vat.row(2).rate, 10);
  EXPECT_DOUBLE_EQ(v.vat.row(3).rate, 21);
  EXPECT_DOUBLE_EQ(v.rowVat.at(1), 0.7);
  EXPECT_DOUBLE_EQ(v.vat.row(4).net, 0);
  EXPECT_DOUBLE_EQ(v.goodsNetWithCarriage, 210);
}

TEST_F(OrderCarriageTest, AClientNoLongerInTheTableTakesTheCompanyVatMode) {
  (void)frame::setting("NTIPOIVA", Value(1.0));
  // Mode 1 keeps the rate of the lines, so the VAT is 21 % of 100 + 10, that is 23.10. Under mode
  // 2 the rate would count as 0.
  const ValuationFigures v = order(21, {21}, "999999");
  EXPECT_EQ(v.vatMode, 1);
  EXPECT_DOUBLE_EQ(v.vatTotal, 23.1);
}

class TicketTest : public ValuationTest {
 protected:
  // The header's nTotal is the amount the ticket was charged at, and the line prices include VAT.
  // Each pair gives one line of one unit, in the order passed.
  ValuationFigures ticket(double total, const std::vector<std::pair<double, double>>& pricesAndRates) {
    makeCommonTables();
    const std::string key = "cSerie+Str(nNumTicket,9)";
    make({"TicketT", testing::documentHeaderFields("nNumTicket"), {key}},
         {{{"cSerie", "T"}, {"nNumTicket", 3.0}, {"nTotal", total}}});
    std::vector<Record> lines;
    for (const auto& [price, r] : pricesAndRates) {
      lines.push_back({{"cSerie", "T"}, {"nNumTicket", 3.0}, {"nCant", 1.0}, {"nPreUnit", price}, {"nIva", r}});
    }
    make({"TicketL", testing::documentLineFields("nNumTicket"), {key}}, lines);
    for (const char* t : {"Ivas", "Articulo", "Clientes", "TicketT", "TicketL"}) open(t);
    return value("13", "TicketT", "TicketL");
  }
};

TEST_F(TicketTest, TheTicketTotalDecidesTheLastCentInTheLargestRow) {
  const ValuationFigures v = ticket(11, {{10, 21}, {1, 10}});
  // 8.26 + 1.73 and 0.91 + 0.09 give 10.99: the cent goes to the 21 % row.
  EXPECT_DOUBLE_EQ(v.ticketNet.at(1), 8.26);
  EXPECT_DOUBLE_EQ(v.ticketVat.at(1), 1.74);
  EXPECT_DOUBLE_EQ(v.ticketNet.at(2), 0.91);
  EXPECT_DOUBLE_EQ(v.ticketVat.at(2), 0.09);
  EXPECT_NEAR(v.netTotal + v.vatTotal, 11, 1e-9);
  EXPECT_DOUBLE_EQ(v.totals.slot(1), v.netTotal);
}

TEST_F(TicketTest, ASeventhRateIsDroppedWithItsMessageEvenInABulkRun) {
  // The quiet flag empties the message about three rates that ACTIVAS gives, but not this one
  // about six: it is answered, and later shown, with the flag still set.
  documentTotalsFlags().quiet = true;
  auto handler = acceptAll();
  const ValuationFigures v = ticket(0, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}});
  // The valuation answers the message and shows nothing; its caller shows it.
  EXPECT_TRUE(seen.empty());
  ASSERT_EQ(v.messages.size(), 1u);
  EXPECT_EQ(v.messages[0], "No podemos utilizar más de\n\rseis Tipos de I.V.A. distintos");
  // Rates 1 to 6 fill the six rows in order, and the seventh does not displace any of them.
  EXPECT_DOUBLE_EQ(v.vat.row(6).rate, 6);
  showValuationMessages(v.messages);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, frame::testing::shown("No podemos utilizar más de\n\rseis Tipos de I.V.A. distintos"));
  EXPECT_EQ(seen[0].title, "Atención");
}

TEST_F(ValuationTest, AFourthRateIsDroppedAndItsMessageKeptQuietInABulkRun) {
  makeCommonTables();
  open("Ivas");
  auto handler = acceptAll();
  VatTable table;
  // The rates come in descending order on purpose: the table has to put them in ascending order
  // itself, and it looks up each surcharge rate in Ivas.
  for (double r : {21.0, 10.0, 4.0}) EXPECT_TRUE(ACTIVAS(r, 10, table, "Ivas"));
  EXPECT_DOUBLE_EQ(table.row(1).rate, 4);  // sorted by rate as rows are taken
  EXPECT_DOUBLE_EQ(table.row(1).surchargeRate, 0.5);
  EXPECT_DOUBLE_EQ(table.row(3).rate, 21);
  // The fourth rate's message is answered, never shown, and kept quiet in a bulk run or without the
  // message flag.
  const struct {
    bool quiet, flag;
    const char* message;
  } cases[] = {{true, true, ""},
               {false, false, ""},
               {false, true, "No podemos utilizar más de tres tipos de I.V.A.\n\ren una misma factura"}};
  for (const auto& c : cases) {
    documentTotalsFlags().quiet = c.quiet;
    // The table is full and stays so, since a refused rate leaves its rows alone; the same table
    // can therefore serve all three cases. The placement tests as false whether or not it carries
    // a message.
    const RatePlacement placed = ACTIVAS(7, 5, table, "Ivas", 0, 1, c.flag);
    EXPECT_FALSE(placed) << c.quiet << c.flag;
    EXPECT_EQ(placed.message, c.message) << c.quiet << c.flag;
  }
  EXPECT_TRUE(seen.empty());
  documentTotalsFlags().quiet = false;
  // VAT mode 2 counts every rate as 0 unless the rate is kept.
  VatTable single;
  EXPECT_TRUE(ACTIVAS(21, 10, single, "Ivas", 0, 2));
  EXPECT_TRUE(ACTIVAS(10, 5, single, "Ivas", 0, 2));
  EXPECT_DOUBLE_EQ(single.row(1).rate, 0);
  // Both rates became 0 and so share one row: 10 + 5 = 15.
  EXPECT_DOUBLE_EQ(single.row(1).gross, 15);
}

TEST_F(ValuationTest, AFourthSavedRateRowIsAnsweredAsAMessageNotShown) {
  makeCommonTables();
  const std::string key = "cSerie+Str(nNumFac,9)";
  make({"FacCliT", testing::documentHeaderFields("nNumFac"), {key}}, {{{"cSerie", "A"}, {"nNumFac", 4.0}}});
  std::vector<Record> rows;
  // The 7 % record comes last, so it is the one that finds no row left; by rate it would have been
  // second.
  for (double r : {4.0, 10.0, 21.0, 7.0}) rows.push_back({{"cSerie", "A"}, {"nNumFac", 4.0}, {"nIva", r}, {"nBase", 10.0}});
  make({"FacCliB", testing::breakdownFields("nNumFac"), {key}}, rows);
  for (const char* t : {"FacCliT", "FacCliB"}) open(t);
  auto handler = acceptAll();
  const struct {
    bool quiet, flag;
    const char* message;
  } cases[] = {{true, true, ""},
               {false, false, ""},
               {false, true, "No podemos utilizar más de tres tipos de I.V.A.\n\ren una misma factura"}};
  for (const auto& c : cases) {
    documentTotalsFlags().quiet = c.quiet;
    SavedInvoice saved;
    // The text of an earlier reading is put in beforehand: NTOTFAC must replace it, with an empty
    // message too, or a caller would show a message that belongs to another invoice.
    saved.message = "de una lectura anterior";
    (void)area("FacCliT").goTop();
    (void)NTOTFAC(saved, "FacCliT", "FacCliB", c.flag);
    EXPECT_EQ(saved.message, c.message) << c.quiet << c.flag;
    EXPECT_DOUBLE_EQ(saved.vat.row(3).rate, 21);  // the first three rows are read all the same
  }
  EXPECT_TRUE(seen.empty());
}

TEST_F(ValuationTest, SupplierInvoiceRowsComeFromItsHeaderBasesWhateverItsLines) {
  makeCommonTables();
  // Supplier invoices pad the number to seven places, client invoices to nine. A key built with
  // the other width would not match the index.
  const std::string key = "cSerie+Str(nNumFac,7)";
  auto fields = testing::documentHeaderFields("nNumFac");
  for (const char* n : {"nBase1", "nBase2", "nBase3", "nBaseBrut1", "nBaseBrut2", "nBaseBrut3"}) fields.push_back(testing::amount(n));
  for (const char* n : {"nIva1", "nIva2", "nIva3"}) fields.push_back(testing::rate(n));
  fields.push_back(testing::logical("lSujetoPa"));
  fields.push_back(testing::logical("lIrpfAgr"));
  make({"FacProT", fields, {key}},
       {{{"cSerie", "A"}, {"nNumFac", 4.0}, {"nTipoIva", 1.0}, {"nBase1", 200.0}, {"nBaseBrut1", 200.0},
         {"nIva1", 21.0}, {"nBase2", 50.0}, {"nBaseBrut2", 50.0}, {"nIva2", 10.0}, {"lRecargo", true}}});
  // One line of 1 at 4 %, a rate the header lacks. If the lines fed the VAT table, a 4 % row would
  // appear and the net would not be 250.
  make({"FacProL", testing::documentLineFields("nNumFac"), {key}},
       {{{"cSerie", "A"}, {"nNumFac", 4.0}, {"nCanEnt", 1.0}, {"nPreUnit", 1.0}, {"nIva", 4.0}}});
  for (const char* t : {"Ivas", "Articulo", "FacProT", "FacProL"}) open(t);
  const ValuationFigures v = value("15", "FacProT", "FacProL");
  // The header gives 21 % first, but the rows are sorted by rate, so its second base of 50 at 10 %
  // becomes row 1.
  EXPECT_DOUBLE_EQ(v.vat.row(1).net, 50);
  EXPECT_DOUBLE_EQ(v.vat.row(1).surchargeRate, 1.4);
  EXPECT_DOUBLE_EQ(v.vat.row(2).net, 200);
  EXPECT_DOUBLE_EQ(v.vat.row(2).surchargeRate, 5.2);
  EXPECT_DOUBLE_EQ(v.netTotal, 250);
  // 200 x 21 % + 50 x 10 % = 42 + 5. The surcharge is 200 x 5.2 % + 50 x 1.4 % = 10.40 + 0.70,
  // which brings the total to 308.10.
  EXPECT_DOUBLE_EQ(v.vatTotal, 47);
  EXPECT_DOUBLE_EQ(v.surchargeTotal, 10.4 + 0.7);
  EXPECT_DOUBLE_EQ(v.documentTotal, 250 + 47 + 11.1);
  EXPECT_DOUBLE_EQ(v.specialBase, 1);  // the lines still give the special base
}

}  // namespace
}  // namespace update
