// Bulk recalculation of document totals and the difference figures of rectifying invoices: header
// totals and breakdown rows rewritten, series "C" stored unsigned, rectifying invoices net of what
// they rectify, pending-only walks.
#include "update/documents/totals.h"

#include "document_fixtures.h"
#include "update/documents/rectifying_differences.h"

namespace update {

namespace {

using base::Value;
using testing::Record;

// The map is indexed by computed row and holds the subtracted row paired with it, both counted
// from 1, with 0 for a row that has no partner. Matching by rate goes before filling free rows: 21
// % in computed row 1 finds subtracted row 3 and 10 % in row 2 finds row 1. That leaves subtracted
// row 2 (4 %) to be placed in computed row 3, which is empty.
TEST(RowMap, EachRateGoesToTheRowOfTheSameRateAndTheRestToFreeRows) {
  VatTable computed, subtracted;
  const double computedRates[] = {21, 10, 0, 0};
  const double subtractedRates[] = {10, 4, 21, 0};
  for (int r = 1; r <= 4; ++r) {
    computed.row(r).rate = computedRates[r - 1];
    // Only rows with a rate get an amount, so a row of rate 0 is wholly empty and can count as
    // free.
    computed.row(r).gross = computedRates[r - 1] != 0 ? 100 : 0;
    subtracted.row(r).rate = subtractedRates[r - 1];
    subtracted.row(r).gross = subtractedRates[r - 1] != 0 ? 50 : 0;
  }
  const std::array<int, 9> map = ASINCRONIZACIONIVAS(computed, subtracted);
  EXPECT_EQ(map[1], 3);  // 21 %
  EXPECT_EQ(map[2], 1);  // 10 %
  EXPECT_EQ(map[3], 2);  // 4 % has no row of its rate: the first free row
  EXPECT_EQ(map[4], 0);
}

// Each test makes its tables on disk, runs a recalculation with the stub meter, then opens the
// tables itself and reads back what was written. The reading helpers need the alias open, so
// openAll or open has to come after the run.
class TotalsTest : public testing::DocumentTest {
 protected:
  testing::RecalculationMeterStub meter;

  // The two link tables are made even when no links are given, so an invoice without
  // rectifications is looked up in empty tables rather than missing ones.
  void makeClientInvoices(const std::vector<Record>& headers, const std::vector<Record>& lines,
                          const std::vector<Record>& rectified = {}, const std::vector<Record>& creditNotes = {}) {
    makeCommonTables();
    // The key is the series followed by the number right-aligned in nine places, so invoice 1 of
    // series A is "A", eight spaces and "1". Those ten characters are also the width of the link
    // fields below, which hold such keys.
    const std::string key = "cSerie+Str(nNumFac,9)";
    make({"FacCliT", testing::documentHeaderFields("nNumFac"), testing::headerTags(key, 10)}, headers);
    make({"FacCliL", testing::documentLineFields("nNumFac"), {key}}, lines);
    // No records are given, so any breakdown row found after a run was written by that run.
    make({"FacCliB", testing::breakdownFields("nNumFac"), {key}});
    make({"Recibos", {{"cSerie", 'C', 1, 0}, {"nNumFac", 'N', 9, 0}}, {key}});
    make({"Agrupar", {{"cSerie", 'C', 1, 0}}, {"cSerie"}});
    const std::vector<dbf::FieldSpec> link{{"cFacRec", 'C', 10, 0}, {"cFacOrigen", 'C', 10, 0}, {"cAbono", 'C', 10, 0}};
    // Each record ties a rectifying invoice (cFacRec) to an invoice it rectifies (cFacOrigen).
    make({"FacRecD", link, {"cFacOrigen", "cFacRec"}}, rectified);
    // Here the rectifying invoice is tied to a credit note (cAbono) instead. cAbono is listed
    // twice, which makes cFacRec the third tag; dropping the repeat would move it to second place.
    make({"FacRec", link, {"cAbono", "cAbono", "cFacRec"}}, creditNotes);
  }

  // Positions the alias on the document of the key (order 1) and reads a field.
  double field(const std::string& alias, const std::string& key, const char* name) {
    // Order 1 is the document key, and the seek needs it active. A key that isn't found is
    // reported as a failure but the read still goes on, so the value returned then means nothing.
    // The area stays on the record found, which later direct reads can rely on.
    dbf::WorkArea& a = area(alias);
    (void)a.setOrderNumber(1);
    EXPECT_TRUE(a.seek(Value(key), false)) << alias << " " << key;
    return numberIn(alias, name);
  }
  void openAll(std::initializer_list<const char*> names) {
    for (const char* n : names) open(n);
  }
};

TEST_F(TotalsTest, TheRecalculationShowsTheValuationsMessageUnlessTheRunIsQuiet) {
  std::vector<Record> lines;
  // Four different rates on one invoice are one more than the three the valuation accepts, which
  // is what brings up its message.
  for (double r : {4.0, 10.0, 21.0, 7.0})
    lines.push_back({{"cSerie", "A"}, {"nNumFac", 1.0}, {"nCanEnt", 1.0}, {"nPreUnit", 10.0}, {"nIva", r}});
  const struct {
    bool quiet;
    std::size_t shown;
  } cases[] = {{true, 0}, {false, 1}};
  for (const auto& c : cases) {
    auto handler = acceptAll();
    makeClientInvoices({{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nTipoIva", 1.0}}}, lines);
    documentTotalsFlags().quiet = c.quiet;
    // The run has to succeed in both cases: the fourth rate leads to a message, not to a failed
    // recalculation.
    ASSERT_TRUE(RECALCULARFACTURASCLIENTES(dir(), meter));
    ASSERT_EQ(seen.size(), c.shown) << c.quiet;
    // Without a message there is no seen[0] to look at.
    if (c.shown == 0) continue;
    EXPECT_EQ(seen[0].text,
              frame::testing::shown("No podemos utilizar más de tres tipos de I.V.A.\n\ren una misma factura"));
    EXPECT_EQ(seen[0].title, "Atención");
  }
}

TEST_F(TotalsTest, RectifyingInvoiceCarriesItsFiguresNetOfTheInvoiceItRectifies) {
  auto handler = acceptAll();
  makeClientInvoices(
      {{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nTipoIva", 1.0}},
       {{"cSerie", "R"}, {"nNumFac", 2.0}, {"nTipoIva", 1.0}, {"lGetLinRec", true}},
       {{"cSerie", "C"}, {"nNumFac", 3.0}, {"nTipoIva", 1.0}, {"lCalcula", true}}},
      {{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nCanEnt", 1.0}, {"nPreUnit", 100.0}, {"nIva", 21.0}},
       {{"cSerie", "R"}, {"nNumFac", 2.0}, {"nCanEnt", 1.0}, {"nPreUnit", 120.0}, {"nIva", 21.0}},
       {{"cSerie", "C"}, {"nNumFac", 3.0}, {"nCanEnt", 1.0}, {"nPreUnit", 50.0}, {"nIva", 21.0}}},
      {{{"cFacRec", "R        2"}, {"cFacOrigen", "A        1"}},
       {{"cFacRec", "R        2"}, {"cFacOrigen", "A        9"}}});  // no such invoice: skipped
  documentTotalsFlags().quiet = true;
  ASSERT_TRUE(RECALCULARFACTURASCLIENTES(dir(), meter));
  EXPECT_TRUE(seen.empty());
  openAll({"FacCliT", "FacCliB"});

  // Every invoice is updated, the one marked calculated too (the full flag is on).
  EXPECT_DOUBLE_EQ(field("FacCliT", "C        3", "nTotNeto"), 50);  // stored without the series sign
  // 50 plus 21 % VAT, 10.50.
  EXPECT_DOUBLE_EQ(field("FacCliT", "C        3", "nTotFac"), 60.5);
  EXPECT_DOUBLE_EQ(field("FacCliB", "C        3", "nBase"), 50);

  EXPECT_DOUBLE_EQ(field("FacCliT", "A        1", "nTotNeto"), 100);
  EXPECT_DOUBLE_EQ(field("FacCliT", "A        1", "NTOTNETOD"), 100);  // not rectifying: its own figures
  EXPECT_DOUBLE_EQ(field("FacCliT", "A        1", "NTOTFACD"), 121);
  EXPECT_DOUBLE_EQ(field("FacCliB", "A        1", "nBaseD"), 100);

  EXPECT_DOUBLE_EQ(field("FacCliT", "R        2", "nTotNeto"), 120);
  EXPECT_DOUBLE_EQ(field("FacCliT", "R        2", "nTotFac"), 145.2);
  // The figures ending in D are the invoice's own less those of A 1: net 120 - 100 = 20, VAT 25.20
  // - 21 = 4.20, total 145.20 - 121 = 24.20. The plain fields above keep the full amounts.
  EXPECT_DOUBLE_EQ(field("FacCliT", "R        2", "NTOTNETOD"), 20);
  EXPECT_NEAR(field("FacCliT", "R        2", "NTOTALIVAD"), 4.2, 1e-9);
  EXPECT_NEAR(field("FacCliT", "R        2", "NTOTFACD"), 24.2, 1e-9);
  EXPECT_DOUBLE_EQ(field("FacCliB", "R        2", "nBase"), 120);
  EXPECT_DOUBLE_EQ(field("FacCliB", "R        2", "nBaseD"), 20);
  EXPECT_NEAR(field("FacCliB", "R        2", "nImpIvaD"), 4.2, 1e-9);
  // Reads the record the last field() call on FacCliT left current, that of R 2; a lookup of
  // another invoice in between would change what is checked.
  EXPECT_TRUE(area("FacCliT").fieldGet(area("FacCliT").fieldPos("lCalcula")).logicalOr(false));
  // One breakdown row per document: the second pass replaced the rectifying invoice's rows.
  int live = 0;
  // Deleted records stay in the table until it is packed, so the walk tests the mark instead of
  // counting every record it meets.
  for (area("FacCliB").goTop(); !area("FacCliB").eof(); (void)area("FacCliB").skip()) live += area("FacCliB").deleted() ? 0 : 1;
  EXPECT_EQ(live, 3);
  EXPECT_EQ(area("FacCliB").lastRec(), 4u);  // the first pass's row of R 2, deleted
}

// The credit note's amounts are stored positive, yet it is added to the difference while the
// rectified invoice is subtracted.
TEST_F(TotalsTest, ACreditNoteOfSeriesCIncreasesTheDifferenceFigures) {
  makeClientInvoices(
      {{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nTipoIva", 1.0}},
       {{"cSerie", "C"}, {"nNumFac", 3.0}, {"nTipoIva", 1.0}},
       {{"cSerie", "R"}, {"nNumFac", 2.0}, {"nTipoIva", 1.0}, {"lGetLinRec", true}}},
      {{{"cSerie", "A"}, {"nNumFac", 1.0}, {"nCanEnt", 1.0}, {"nPreUnit", 100.0}, {"nIva", 21.0}},
       {{"cSerie", "C"}, {"nNumFac", 3.0}, {"nCanEnt", 1.0}, {"nPreUnit", 10.0}, {"nIva", 21.0}},
       {{"cSerie", "R"}, {"nNumFac", 2.0}, {"nCanEnt", 1.0}, {"nPreUnit", 120.0}, {"nIva", 21.0}}},
      {{{"cFacRec", "R        2"}, {"cFacOrigen", "A        1"}}},
      {{{"cFacRec", "R        2"}, {"cAbono", "C        3"}}});
  documentTotalsFlags().quiet = true;
  ASSERT_TRUE(RECALCULARFACTURASCLIENTES(dir(), meter));
  openAll({"FacCliT"});
  EXPECT_DOUBLE_EQ(field("FacCliT", "R        2", "NTOTNETOD"), 30);  // 120 - 100 + 10
  // 24.20 is the difference against A 1 alone (145.20 - 121); the credit note adds its 10 plus
  // 2.10 of VAT.
  EXPECT_NEAR(field("FacCliT", "R        2", "NTOTFACD"), 24.2 + 12.1, 1e-9);
}

// The first line, 50.004, is rounded to 50 before it is added, so the total is 10 + 50 + 20 = 80
// and not 80.004.
TEST_F(TotalsTest, SupplierOrderTotalIsTheCarriagePlusEachLineRounded) {
  makeCommonTables();
  make({"PedProT", testing::documentHeaderFields("nNumPed"), testing::headerTags("nNumPed", 3)},
       {{{"nNumPed", 1.0}, {"nPortes", 10.0}}});
  make({"PedProL", testing::documentLineFields("nNumPed"), {"nNumPed"}},
       {{{"nNumPed", 1.0}, {"nCanPed", 1.0}, {"nPreDiv", 50.004}}, {{"nNumPed", 1.0}, {"nCanPed", 2.0}, {"nPreDiv", 10.0}}});
  ASSERT_TRUE(RECALCULARPEDIDOSPROVEEDORES(dir(), meter));
  openAll({"PedProT", "PedProL"});
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 80);
  EXPECT_DOUBLE_EQ(numberIn("PedProL", "nTotLinea"), 50);
}

// Both orders start out marked calculated. The stored total of 5 disagrees on purpose with the
// line worth 50, so a rewritten document would show.
TEST_F(TotalsTest, APendingOnlyWalkStopsAtTheFirstCalculatedDocument) {
  makeCommonTables();
  make({"PedProT", testing::documentHeaderFields("nNumPed"), testing::headerTags("nNumPed", 3)},
       {{{"nNumPed", 1.0}, {"lCalcula", true}, {"nTotPed", 5.0}}, {{"nNumPed", 2.0}, {"lCalcula", true}}});
  make({"PedProL", testing::documentLineFields("nNumPed"), {"nNumPed"}},
       {{{"nNumPed", 1.0}, {"nCanPed", 1.0}, {"nPreDiv", 50.0}}});
  // The full flag has to be off as well as the pending-only argument given, since with the flag on
  // calculated documents are updated too.
  documentTotalsFlags().full = false;
  ASSERT_TRUE(RECALCULARPEDIDOSPROVEEDORES(dir(), meter, true));
  EXPECT_EQ(meter.shown, 0);
  openAll({"PedProT"});
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 5);

  // A document not calculated is updated and the dialog shows.
  dbf::closeAllAreas();
  // Only the headers are made again; PedProL still holds its line of 50, which becomes the new
  // total of order 1.
  make({"PedProT", testing::documentHeaderFields("nNumPed"), testing::headerTags("nNumPed", 3)},
       {{{"nNumPed", 1.0}, {"nTotPed", 5.0}}, {{"nNumPed", 2.0}, {"lCalcula", true}}});
  ASSERT_TRUE(RECALCULARPEDIDOSPROVEEDORES(dir(), meter, true));
  EXPECT_EQ(meter.shown, 1);
  openAll({"PedProT"});
  EXPECT_DOUBLE_EQ(numberIn("PedProT", "nTotPed"), 50);
}

// The header has a net base of 77 but no gross base. The two differ from what the lines give, so
// the checks can tell a stored figure from a computed one.
TEST_F(TotalsTest, SupplierInvoiceWithoutGrossBasesTakesThemFromItsLinesAndCarriage) {
  makeCommonTables();
  // Supplier invoice numbers take seven places in the key, not nine, so keys and the link fields
  // below are eight characters wide.
  const std::string key = "cSerie+Str(nNumFac,7)";
  auto fields = testing::documentHeaderFields("nNumFac");
  for (const char* n : {"nBase1", "nBase2", "nBase3", "nBaseBrut1", "nBaseBrut2", "nBaseBrut3", "NBASE1D", "NBASE2D",
                        "NBASE3D", "NBASEBRU1D", "NBASEBRU2D", "NBASEBRU3D"}) {
    fields.push_back(testing::amount(n));
  }
  for (const char* n : {"nIva1", "nIva2", "nIva3"}) fields.push_back(testing::rate(n));
  // The carriage of 5 has its own rate, 21 %, the same as the goods, so it joins their gross base
  // in the first row.
  make({"FacProT", fields, testing::headerTags(key, 6)},
       {{{"cSerie", "A"}, {"nNumFac", 4.0}, {"nTipoIva", 1.0}, {"nPortes", 5.0}, {"nIvaPortes", 21.0},
         {"nBase1", 77.0}, {"nIva1", 21.0}}});
  // The goods are 2 x 30 = 60. The second line, marked lSuplidos, is left out; counting its 8
  // would give a gross base of 73 instead of 65.
  make({"FacProL", testing::documentLineFields("nNumFac"), {key}},
       {{{"cSerie", "A"}, {"nNumFac", 4.0}, {"nCanEnt", 2.0}, {"nPreUnit", 30.0}, {"nIva", 21.0}},
        {{"cSerie", "A"}, {"nNumFac", 4.0}, {"nCanEnt", 1.0}, {"nPreUnit", 8.0}, {"nIva", 21.0}, {"lSuplidos", true}}});
  auto breakdown = testing::breakdownFields("nNumFac");
  make({"FacProB", breakdown, {key}});
  make({"Recibos", {{"cSerie", 'C', 1, 0}, {"nNumFac", 'N', 9, 0}}, {key}});
  make({"Agrupar", {{"cSerie", 'C', 1, 0}}, {"cSerie"}});
  const std::vector<dbf::FieldSpec> link{{"cFacRec", 'C', 8, 0}, {"cFacOrigen", 'C', 8, 0}, {"cAbono", 'C', 8, 0}};
  make({"FacRecDP", link, {"cFacOrigen", "cFacRec"}});
  make({"FacRecP", link, {"cAbono", "cAbono", "cFacRec"}});
  ASSERT_TRUE(RECALCULARFACTURASPROVEEDORES(dir(), meter));
  openAll({"FacProT", "FacProB"});
  EXPECT_DOUBLE_EQ(numberIn("FacProT", "nBaseBrut1"), 65);  // 60 of goods + 5 of carriage; no disbursement
  EXPECT_DOUBLE_EQ(numberIn("FacProT", "nBase1"), 77);       // stays as stored
  EXPECT_DOUBLE_EQ(numberIn("FacProT", "nIva1"), 21);
  EXPECT_DOUBLE_EQ(numberIn("FacProT", "nTotNeto"), 77);
  // Both link tables are empty, so nothing is subtracted and the difference base equals the
  // invoice's own.
  EXPECT_DOUBLE_EQ(numberIn("FacProT", "NBASE1D"), 77);
  // The breakdown row carries the same pair as the header: the stored net base beside the gross
  // base worked out from the lines.
  EXPECT_DOUBLE_EQ(numberIn("FacProB", "nBase"), 77);
  EXPECT_DOUBLE_EQ(numberIn("FacProB", "nBaseBruta"), 65);
}

}  // namespace
}  // namespace update
