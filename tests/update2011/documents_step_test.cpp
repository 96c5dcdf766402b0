// The documents step: DOS field maps, the recurring fixes by release flag, service numbering and bar
// codes of lines, the credited lines of rectifying supplier invoices, client invoices and receipts,
// the rectification links and the VAT breakdown tables.
#include "update2011/documents_step.h"

#include "base/number.h"
#include "documents_fixtures.h"
#include "os/file.h"
#include "update/conversion/update_routines.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

using base::Value;
using testing::day;
using testing::writeTable;

// Every flag the step consults.
const std::vector<std::string> kFlags = {"LVERWIN",  "LVERCONFIG",       "LVERMTRCA",        "LVERFONTS",
                                         "LVER2006", "LVER2006PORTALES", "LVER2009",         "LVER2009NACISO",
                                         "LVER2009IVADEDUC", "LVER2009SUFECFAC", "LVER2010ASIVA", "LVER2011R03",
                                         "LVER2004", "LVER2005",         "LVER2007PDF",      "LVERGRPCOMP",
                                         "LVER2012"};

// A test writes small tables in two folders, describes the origin through runSetUp(), calls
// PROCESOS(d, o) and reads the destination back by field name. Destination tables are mostly
// written empty but with their full set of columns, so a value found there afterwards was put
// there by the run.
class DocumentsStepTest : public testing::UpdateTest {
 protected:
  // The base set-up goes first, so that nothing it does to the settings can undo the flag set
  // after it.
  void SetUp() override {
    UpdateTest::SetUp();
    base::settings().deleted = true;
  }
  // A destination and an origin folder of their own.
  void useFolders(const std::string& name) {
    // Both paths end in a slash because the tests append the bare table name, as in d + "FacProT".
    // A test that runs several cases passes a new name for each, so that no case reads the tables
    // of another.
    d = path(name + "/D") + "/";
    o = path(name + "/O") + "/";
    // The assertion needs a void function, and a failure leaves this helper but not the test that
    // called it.
    ASSERT_TRUE(os::makeFolders(d));
    ASSERT_TRUE(os::makeFolders(o));
  }
  // Every flag set (the origin has every release) but those named.
  void originLacks(const std::vector<std::string>& missing) {
    // The map is emptied first because the table-driven tests call this again within one fixture.
    // A flag lowered for the previous case would otherwise still be described by the old entries.
    runSetUp().releaseFlags.clear();
    for (const std::string& f : kFlags) runSetUp().releaseFlags[f] = true;
    // This runs after the loop that raises the flags, since the later assignment wins. With an
    // empty list the origin has every release in kFlags, which is how the tests ask for a fix not
    // to run.
    for (const std::string& f : missing) runSetUp().releaseFlags[f] = false;
  }
  // Destination and origin, in the order PROCESOS takes them. They are empty until useFolders has
  // run, so it comes before the first writeTable.
  std::string d, o;
};

// Two orders go through the same map and differ in what can be looked up for them. Order 3 finds
// its currency and its supplier in the destination, while order 4 finds neither and shows the
// default values.
TEST_F(DocumentsStepTest, DosSupplierOrdersGoThroughTheirMapWithCurrencyPaymentAndEuroFixes) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("dos");
  runSetUp().originGeneration = kGenerationDos6;
  // The destination has the Windows column names and no rows, while the origin table below has the
  // numbered DOS names. Agreement between the two can therefore come from the map alone, not from
  // columns of equal name.
  ASSERT_TRUE(writeTable(d + "PedProT.dbf",
                         {{"nNumPed", 'N', 9},  {"dFecPed", 'D', 8},  {"cCodPro", 'C', 6},  {"cCodAlm", 'C', 3},
                          {"cCodDiv", 'C', 3},  {"dFecEnt", 'D', 8},  {"cEstado", 'C', 1},  {"cSuPed", 'C', 10},
                          {"cCondEnt", 'C', 20}, {"cExped", 'C', 20}, {"cObserv", 'C', 30}, {"nValDiv", 'N', 12, 3},
                          {"cCodPago", 'C', 2}, {"nValEuro", 'N', 14, 6}, {"lCalcula", 'L', 1}},
                         {}));
  // USD is the one currency with a rate here. The second order is in EUR, which has no row, and
  // must end with a rate of 1.
  ASSERT_TRUE(writeTable(d + "Divisas.dbf", {{"cCodDiv", 'C', 3}, {"nValDiv", 'N', 12, 3}},
                         {{{"cCodDiv", Value("USD")}, {"nValDiv", Value(120.5)}}}));
  // The supplier's key is already in its six-digit form, and the order's PPT3 of 12 has to become
  // "000012" before it can match. Supplier 5 is left out on purpose to reach the "CO" case.
  ASSERT_TRUE(writeTable(d + "Proveedo.dbf", {{"cCodPro", 'C', 6}, {"cCodPago", 'C', 2}},
                         {{{"cCodPro", Value("000012")}, {"cCodPago", Value("30")}}}));
  // PPT3 is a number of up to four digits, but the destination code is text of six, so 12 becomes
  // "000012" and 5 becomes "000005". The second row also leaves PPT7, PPT13 and PPT14 blank.
  ASSERT_TRUE(writeTable(o + "PEDPROT.DBF",
                         {{"PPT1", 'N', 6}, {"PPT2", 'D', 8}, {"PPT3", 'N', 4}, {"PPT7", 'C', 1}, {"PPT8", 'D', 8},
                          {"PPT9", 'C', 20}, {"PPT10", 'C', 20}, {"PPT12", 'C', 3}, {"PPT13", 'C', 10}, {"PPT14", 'C', 30}},
                         {{{"PPT1", Value(3)}, {"PPT2", Value(day(2))}, {"PPT3", Value(12)}, {"PPT7", Value("P")}, {"PPT12", Value("USD")},
                           {"PPT13", Value("SU-1")}, {"PPT14", Value("urgente")}},
                          {{"PPT1", Value(4)}, {"PPT2", Value(day(5))}, {"PPT3", Value(5)}, {"PPT12", Value("EUR")}}}));
  // The tables must be complete before this call, as it does the whole conversion at once. The
  // destination folder is the first argument and the origin the second; swapping them would read
  // from the empty tables.
  PROCESOS(d, o);
  EXPECT_EQ(testing::numbers(d + "PedProT", "nNumPed"), (std::vector<double>{3, 4}));
  EXPECT_EQ(testing::texts(d + "PedProT", "cCodPro"), (std::vector<std::string>{"000012", "000005"}));
  // The DOS table written here has no warehouse column, so both orders are expected to get the
  // same default code.
  EXPECT_EQ(testing::texts(d + "PedProT", "cCodAlm"), (std::vector<std::string>{"AL1", "AL1"}));
  // Text is read back at the full width of its field: "SU-1" fills four of ten places and is
  // followed by six spaces. Expected values must carry this padding unless the test trims the
  // result first.
  EXPECT_EQ(testing::texts(d + "PedProT", "cSuPed")[0], "SU-1      ");
  EXPECT_EQ(testing::dates(d + "PedProT", "dFecPed")[1], day(5));
  // (A) the rate of the currency when the company has it; (C) the supplier's payment or "CO".
  EXPECT_EQ(testing::numbers(d + "PedProT", "nValDiv"), (std::vector<double>{120.5, 1}));
  EXPECT_EQ(testing::texts(d + "PedProT", "cCodPago"), (std::vector<std::string>{"30", "CO"}));
  // (B) the euro value of the rate.
  EXPECT_EQ(testing::numbers(d + "PedProT", "nValEuro"), (std::vector<double>{NVALEURO(120.5, "USD"), 1}));
}

// Ten cases run twice each, which makes 20 conversions. The first run lacks just the flag of the
// case and must show the fix; the second has every flag in kFlags and must leave the field blank.
// Lowering one flag at a time ties each result to its own release.
TEST_F(DocumentsStepTest, SupplierInvoiceFixesRunWhenTheOriginLacksTheirRelease) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  // One row of the table: the flag to lower, the field to read, and the value expected with the
  // flag down and with it up. Text is compared untrimmed, so it is given at the field's full
  // width.
  struct Case {
    const char* flag;
    const char* field;
    Value whenLacking;
    Value whenPresent;
  };
  // Some results are taken from other data: day(4) is the invoice's own date, "ALB-7" comes from
  // the delivery note, and 21, "ACME" and the identity key 2 come from the supplier. The values
  // "82" and "P" appear in no table written here, so the step supplies them itself.
  const std::vector<Case> cases = {
      {"LVER2009", "cRazonRect", Value("82"), Value("  ")},
      {"LVER2009SUFECFAC", "dSuFecFac", Value(day(4)), Value(base::Date{})},
      {"LVER2009IVADEDUC", "nIvaDeduc", Value(1), Value(0)},
      {"LVER2009IVADEDUC", "cTipoPM340", Value("P"), Value(" ")},
      {"LVER2011R03", "nVencApart", Value(2), Value(0)},
      {"LVER2011R03", "dFecEnt", Value(day(4)), Value(base::Date{})},
      {"LVERMTRCA", "SuAlbaran", Value("ALB-7     "), Value("          ")},
      {"LVERMTRCA", "nIvaPortes", Value(21), Value(0)},
      {"LVER2009NACISO", "cNomPro", Value("ACME      "), Value("          ")},
      {"LVER2009NACISO", "nClaveIden", Value(2), Value(0)},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (bool lacking : {true, false}) {
      SCOPED_TRACE(std::string(c.flag) + " " + c.field + (lacking ? " lacking" : " present"));
      // The counter gives each run its own pair of folders, from c0 to c19. Without it the second
      // run of a case would start from the first run's converted tables.
      useFolders("c" + std::to_string(n++));
      runSetUp().originGeneration = kGenerationWindowsMenu;
      // The run without missing releases passes an empty list, so that the flags are still rebuilt
      // and the one lowered just before is raised again.
      originLacks(lacking ? std::vector<std::string>{c.flag} : std::vector<std::string>{});
      // The destination has the columns that the fixes fill, plus those the conversion needs
      // around them. They start without rows, so a filled field cannot be a leftover.
      ASSERT_TRUE(writeTable(d + "FacProT.dbf",
                             {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cCodPro", 'C', 6}, {"dFecFac", 'D', 8},
                              {"nNumAlb", 'N', 9}, {"nTipoIva", 'N', 1}, {"cRazonRect", 'C', 2}, {"dSuFecFac", 'D', 8},
                              {"nIvaDeduc", 'N', 1}, {"cTipoPM340", 'C', 1}, {"nVencApart", 'N', 1}, {"dFecEnt", 'D', 8},
                              {"SuAlbaran", 'C', 10}, {"nIvaPortes", 'N', 5, 2}, {"cNomPro", 'C', 10}, {"nClaveIden", 'N', 1},
                              {"cCodDiv", 'C', 3}, {"nValDiv", 'N', 12, 3}, {"nValEuro", 'N', 14, 6}, {"lContab", 'L', 1},
                              {"lCalcula", 'L', 1}},
                             {}));
      // The origin has six columns, and none of them is a field under test. A plain copy therefore
      // leaves those fields blank, and a value in them shows that the fix ran.
      ASSERT_TRUE(writeTable(o + "FacProT.dbf",
                             {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cCodPro", 'C', 6}, {"dFecFac", 'D', 8},
                              {"nNumAlb", 'N', 9}, {"nTipoIva", 'N', 1}},
                             {{{"cSerie", Value("A")}, {"nNumFac", Value(1)}, {"cCodPro", Value("000001")},
                               {"dFecFac", Value(day(4))}, {"nNumAlb", Value(7)}, {"nTipoIva", Value(1)}}}));
      // The delivery note comes from the origin with the delivery-note step.
      const std::vector<dbf::FieldSpec> notes{{"nNumAlb", 'N', 9}, {"cCodPro", 'C', 6}, {"SuAlbaran", 'C', 10}, {"lCalcula", 'L', 1}};
      ASSERT_TRUE(writeTable(d + "AlbProT.dbf", notes, {}));
      // Note 7 is the one named by the invoice's nNumAlb, which is how the supplier's own
      // reference "ALB-7" can be found. The destination table starts empty, so the note has to be
      // copied before the invoice fix can look it up.
      ASSERT_TRUE(writeTable(o + "AlbProT.dbf", notes, {{{"nNumAlb", Value(7)}, {"SuAlbaran", Value("ALB-7")}}}));
      // The supplier stands directly in the destination, with the code the invoice carries. Its
      // name, VAT on carriage and identity key are the source of three of the expected values.
      ASSERT_TRUE(writeTable(d + "Proveedo.dbf", {{"cCodPro", 'C', 6}, {"cNomPro", 'C', 10}, {"nIvaPortes", 'N', 5, 2}, {"nClaveIden", 'N', 1}},
                             {{{"cCodPro", Value("000001")}, {"cNomPro", Value("ACME")}, {"nIvaPortes", Value(21)},
                               {"nClaveIden", Value(2)}}}));
      PROCESOS(d, o);
      const std::vector<Value> got = testing::column(d + "FacProT", c.field);
      // The size is asserted as a fatal check because the next lines read got[0], which must not
      // be touched in an empty vector.
      ASSERT_EQ(got.size(), 1u);
      const Value& want = lacking ? c.whenLacking : c.whenPresent;
      // The kind of the expected value picks the comparison. The fallbacks -1 and "?" match no
      // expected value in the table, so a field read back as another kind fails instead of passing
      // by accident.
      if (want.isDate()) {
        EXPECT_EQ(got[0].dateOr({}), want.date());
      } else if (want.isNumber()) {
        EXPECT_EQ(got[0].numberOr(-1), want.number());
      } else {
        EXPECT_EQ(got[0].textOr("?"), want.text());
      }
    }
  }
}

// Lines without a reference are services and get a running number within their order, while lines
// with a reference keep 0 and look up a bar code. The two orders are interleaved, so a counter
// that merely followed the file would give the wrong numbers.
TEST_F(DocumentsStepTest, OrderLinesNumberTheirServicesAndTakeTheirBarCodes) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("lines");
  runSetUp().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVERFONTS", "LVERMTRCA"});
  const testing::Fields fields = {{"nNumPed", 'N', 9}, {"cRef", 'C', 18}, {"cProp1", 'C', 20},
                                  {"cProp2", 'C', 20}, {"nServicio", 'N', 3}, {"cCodBar", 'C', 18}};
  ASSERT_TRUE(writeTable(d + "PedProL.dbf", fields, {}));
  // In file order the lines are 1/A, 1/blank, 2/blank, 1/blank and 2/B. Order 1 counts its blanks
  // as 1 and 2, and order 2 starts again at 1, which gives 0, 1, 1, 2, 0.
  ASSERT_TRUE(writeTable(o + "PedProL.dbf", fields,
                         {{{"nNumPed", Value(1)}, {"cRef", Value("A")}},
                          {{"nNumPed", Value(1)}, {"cRef", Value("")}},
                          {{"nNumPed", Value(2)}, {"cRef", Value("")}},
                          {{"nNumPed", Value(1)}, {"cRef", Value("")}},
                          {{"nNumPed", Value(2)}, {"cRef", Value("B")}, {"cProp1", Value("ROJO")}}}));
  // Reference B has two codes, one without properties and one for ROJO. The plain one comes first,
  // so a search by reference alone would stop at 8400002 instead of the 8400003 expected for the
  // line.
  ASSERT_TRUE(writeTable(d + "CodBarP.dbf", {{"cRef", 'C', 18}, {"cProp1", 'C', 20}, {"cProp2", 'C', 20}, {"cCodeBar", 'C', 18}},
                         {{{"cRef", Value("A")}, {"cCodeBar", Value("8400001")}},
                          {{"cRef", Value("B")}, {"cCodeBar", Value("8400002")}},
                          {{"cRef", Value("B")}, {"cProp1", Value("ROJO")}, {"cCodeBar", Value("8400003")}}}));
  PROCESOS(d, o);
  // Numbered per order, in the order of the lines' first tag.
  EXPECT_EQ(testing::numbers(d + "PedProL", "nServicio"), (std::vector<double>{0, 1, 1, 2, 0}));
  const std::vector<std::string> codes = testing::texts(d + "PedProL", "cCodBar");
  ASSERT_EQ(codes.size(), 5u);
  EXPECT_EQ(base::allTrim(codes[0]), "8400001");
  // A service has no reference to look up, so its code stays blank at the field's full width of
  // 18.
  EXPECT_EQ(codes[1], base::space(18));
  EXPECT_EQ(base::allTrim(codes[4]), "8400003");  // the reference and its properties first
}

// The corrected invoice has three lines and the rectifying one has five, all with the same
// reference. The first three of the five pair off with the corrected lines, and the remaining two,
// 5 - 3, must be marked as credited.
TEST_F(DocumentsStepTest, CreditNoteLinesBeyondTheCorrectedInvoiceAreCredited) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("rect");
  runSetUp().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVER2006"});
  const testing::Fields fields = {{"cSerie", 'C', 1},    {"nNumFac", 'N', 9},   {"cRef", 'C', 18},    {"nPreUnit", 'N', 12, 3},
                                  {"nDto", 'N', 6, 2},   {"nDtoLin", 'N', 12, 2}, {"lRectifica", 'L', 1}, {"nPrecioRec", 'N', 12, 3},
                                  {"nDtoRec", 'N', 6, 2}, {"nDtoLinRec", 'N', 12, 2}, {"lDeAbono", 'L', 1}, {"dFecStock", 'D', 8}};
  ASSERT_TRUE(writeTable(d + "FacProL.dbf", fields, {}));
  std::vector<testing::Record> rows;
  // The three lines of invoice A 1 have no price or discount, so a price copied from them would
  // show up as 0 in the checks below.
  for (int i = 0; i < 3; ++i) rows.push_back({{"cSerie", Value("A")}, {"nNumFac", Value(1)}, {"cRef", Value("X")}});
  for (int i = 0; i < 5; ++i) {
    // The price 10.5 and discount 5 are found on the rectifying lines alone, which shows where the
    // nPrecioRec and nDtoRec values were taken from.
    rows.push_back({{"cSerie", Value("R")}, {"nNumFac", Value(2)}, {"cRef", Value("X")}, {"nPreUnit", Value(10.5)}, {"nDto", Value(5)}});
  }
  ASSERT_TRUE(writeTable(o + "FacProL.dbf", fields, rows));
  // The link joins the two invoices by keys of eight characters: the series and then the number
  // right-aligned in seven places, as in "A" plus six spaces plus "1". A key with other spacing
  // would not match, and no line would be credited.
  ASSERT_TRUE(writeTable(o + "FacRecP.dbf", {{"cFacOrigen", 'C', 8}, {"cAbono", 'C', 8}, {"cFacRec", 'C', 8}},
                         {{{"cAbono", Value("A      1")}, {"cFacRec", Value("R      2")}}}));
  ASSERT_TRUE(writeTable(d + "FacRecP.dbf", {{"cFacOrigen", 'C', 8}, {"cAbono", 'C', 8}, {"cFacRec", 'C', 8}}, {}));
  PROCESOS(d, o);
  // The eight flags follow the rows as written: three lines of A 1, then five of R 2, of which the
  // last two are marked.
  EXPECT_EQ(testing::logicals(d + "FacProL", "lDeAbono"),
            (std::vector<bool>{false, false, false, false, false, false, true, true}));
  // An origin that flagged its rectifying lines kept their own prices: they are taken from the line.
  EXPECT_EQ(testing::numbers(d + "FacProL", "nPrecioRec"), (std::vector<double>{0, 0, 0, 10.5, 10.5, 10.5, 10.5, 10.5}));
  // The last line is read because it is one of the two without a counterpart, and it too takes its
  // discount from itself.
  EXPECT_EQ(testing::numbers(d + "FacProL", "nDtoRec")[7], 5);
}

// The invoice number is split into its series and its digits, and the digits are right-aligned in
// nine places. "A123" becomes "A", six spaces and "123", which fills the ten characters of the
// field.
TEST_F(DocumentsStepTest, QuoteHeadersRightAlignTheirInvoiceNumber) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("quotes");
  runSetUp().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVER2006PORTALES"});
  const testing::Fields fields = {{"nNumPre", 'N', 9}, {"cCodCli", 'C', 6}, {"cFactura", 'C', 10},
                                  {"nNumPed", 'N', 9}, {"cCodAge", 'C', 3}, {"lCalcula", 'L', 1}};
  ASSERT_TRUE(writeTable(d + "PreCliT.dbf", fields, {}));
  // The second quote has no invoice. It guards the empty case: a blank must stay blank and not
  // turn into a padded number or a zero.
  ASSERT_TRUE(writeTable(o + "PreCliT.dbf", fields,
                         {{{"nNumPre", Value(1)}, {"cFactura", Value("A123")}}, {{"nNumPre", Value(2)}, {"cFactura", Value("")}}}));
  PROCESOS(d, o);
  EXPECT_EQ(testing::texts(d + "PreCliT", "cFactura"), (std::vector<std::string>{"A      123", "          "}));
}


// The fields the client invoice header's tags need, and those the tests read.
const testing::Fields kClientInvoiceFields = {
    {"cSerie", 'C', 1},    {"nNumFac", 'N', 9},    {"cCodCli", 'C', 6},   {"cCodAge", 'C', 3},    {"GUID", 'C', 36},
    {"cNumEFac", 'C', 20}, {"lContab", 'L', 1},    {"dFecFac", 'D', 8},   {"lCalcula", 'L', 1},   {"cRazonRect", 'C', 2},
    {"nVencApart", 'N', 1}, {"dFecEnt", 'D', 8},   {"cTipoPM340", 'C', 1}, {"nTRecFin", 'N', 1},  {"cNumFacRec", 'C', 12},
    {"cNomCli", 'C', 10},  {"nClaveIden", 'N', 1}, {"cCodDiv", 'C', 3},   {"nValDiv", 'N', 12, 3}, {"nTipoFac", 'N', 1},
    {"nNumAlb", 'N', 9},   {"nIrpf", 'N', 5, 2},   {"lLiquidada", 'L', 1}, {"lEdi", 'L', 1},       {"cIdenDir", 'C', 2},
    {"cCodAlm", 'C', 3},   {"nTipoIva", 'N', 1},   {"lRecargo", 'L', 1}};

// The client side works like the supplier test: eight cases, each with its flag down and then up,
// make 16 conversions. The names and keys now come from the client table.
TEST_F(DocumentsStepTest, ClientInvoiceFixesRunWhenTheOriginLacksTheirRelease) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  // The same shape as in the supplier test. Here the value for a present flag is not necessarily
  // blank, since the origin also has one of the tested fields, cNumFacRec.
  struct Case {
    const char* flag;
    const char* field;
    Value whenLacking;
    Value whenPresent;
  };
  // For cNumFacRec "A/12", the number goes into nine places, the width of nNumFac: "A/", seven
  // spaces and "12" make eleven characters, and a twelfth space fills the field. With the flag up
  // the text is copied as it was and padded on the right.
  const std::vector<Case> cases = {
      {"LVER2009", "cRazonRect", Value("82"), Value("  ")},
      {"LVER2011R03", "nVencApart", Value(2), Value(0)},
      {"LVER2011R03", "dFecEnt", Value(day(4)), Value(base::Date{})},
      {"LVER2009IVADEDUC", "cTipoPM340", Value("D"), Value(" ")},
      {"LVERCONFIG", "nTRecFin", Value(1), Value(0)},
      // The number right-aligned in the width of client invoice numbers, as it is read later.
      {"LVER2006PORTALES", "cNumFacRec", Value("A/       12 "), Value("A/12        ")},
      {"LVER2009NACISO", "cNomCli", Value("ACME      "), Value("          ")},
      {"LVER2009NACISO", "nClaveIden", Value(2), Value(0)},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (bool lacking : {true, false}) {
      SCOPED_TRACE(std::string(c.flag) + " " + c.field + (lacking ? " lacking" : " present"));
      // The folders run from cli0 to cli15, one pair for each run, so no run finds an invoice
      // converted by another.
      useFolders("cli" + std::to_string(n++));
      runSetUp().originGeneration = kGenerationWindowsMenu;
      originLacks(lacking ? std::vector<std::string>{c.flag} : std::vector<std::string>{});
      ASSERT_TRUE(writeTable(d + "FacCliT.dbf", kClientInvoiceFields, {}));
      // The invoice is in series R and names the invoice it corrects. That column is in the origin
      // because its fix rewrites an existing value, while the other tested fields are missing
      // there and start blank.
      ASSERT_TRUE(writeTable(o + "FacCliT.dbf",
                             {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cCodCli", 'C', 6}, {"dFecFac", 'D', 8}, {"cNumFacRec", 'C', 12}},
                             {{{"cSerie", Value("R")}, {"nNumFac", Value(1)}, {"cCodCli", Value("000001")},
                               {"dFecFac", Value(day(4))}, {"cNumFacRec", Value("A/12")}}}));
      // The client's code equals the invoice's cCodCli. Without that match the name and identity
      // key would stay blank even with the flag down.
      ASSERT_TRUE(writeTable(d + "Clientes.dbf", {{"cCodCli", 'C', 6}, {"cNomCli", 'C', 10}, {"nClaveIden", 'N', 1}},
                             {{{"cCodCli", Value("000001")}, {"cNomCli", Value("ACME")}, {"nClaveIden", Value(2)}}}));
      PROCESOS(d, o);
      const std::vector<Value> got = testing::column(d + "FacCliT", c.field);
      ASSERT_EQ(got.size(), 1u);
      const Value& want = lacking ? c.whenLacking : c.whenPresent;
      if (want.isDate()) {
        EXPECT_EQ(got[0].dateOr({}), want.date());
      } else if (want.isNumber()) {
        EXPECT_EQ(got[0].numberOr(-1), want.number());
      } else {
        EXPECT_EQ(got[0].textOr("?"), want.text());
      }
    }
  }
}

// Four old lines become three invoice lines and one comment. The first is a reference to a
// delivery note, the second an article, the third has just a description and goes to FacCliC, and
// the fourth stays as a line with its reference cleared.
TEST_F(DocumentsStepTest, DosClientInvoiceLinesSplitIntoLinesDeliveryNoteReferencesAndComments) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("dosfac");
  runSetUp().originGeneration = kGenerationDos6;
  ASSERT_TRUE(writeTable(d + "FacCliT.dbf", kClientInvoiceFields, {}));
  ASSERT_TRUE(writeTable(d + "FacCliC.dbf", {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cComent", 'C', 40}}, {}));
  // The reference of a delivery-note line holds the word, its mark and the note's number (20 places).
  ASSERT_TRUE(writeTable(d + "FacCliL.dbf",
                         {{"cSerie", 'C', 1},     {"nNumFac", 'N', 9},     {"cRef", 'C', 20},    {"cDetalle", 'C', 40},
                          {"nPreUnit", 'N', 16, 6}, {"nCanEnt", 'N', 12, 3}, {"nDto", 'N', 6, 2}, {"nIva", 'N', 5, 2},
                          {"lControl", 'L', 1},   {"nNumAlb", 'N', 9},     {"dFecAlb", 'D', 8},  {"nTotAlb", 'N', 14, 2},
                          {"cCodAge", 'C', 3},    {"lLiquidada", 'L', 1},  {"dFecStock", 'D', 8}, {"nServicio", 'N', 3}},
                         {}));
  // Both invoices belong to client 7 and differ in FCT40. Invoice 2 has kind 2, the credit kind,
  // and this decides the sign of its line further down.
  ASSERT_TRUE(writeTable(o + "FACCLIT.DBF", {{"FCT1", 'N', 6}, {"FCT2", 'D', 8}, {"FCT3", 'N', 4}, {"FCT40", 'N', 1}},
                         {{{"FCT1", Value(1)}, {"FCT2", Value(day(3))}, {"FCT3", Value(7)}, {"FCT40", Value(1)}},
                          {{"FCT1", Value(2)}, {"FCT2", Value(day(4))}, {"FCT3", Value(7)}, {"FCT40", Value(2)}}}));
  // The first reference fills its 20 characters exactly: "ALBARAN N. " takes eleven and the nine
  // digits of the note take the rest. The line with no reference and no figures is the comment,
  // while "&&nota" has a quantity and stays among the lines.
  ASSERT_TRUE(writeTable(o + "FACCLIL.DBF",
                         {{"FCL1", 'N', 6}, {"FCL2", 'C', 20}, {"FCL3", 'C', 30}, {"FCL4", 'N', 12, 2}, {"FCL5", 'N', 10, 2},
                          {"FCL6", 'N', 5, 2}, {"FCL8", 'N', 5, 2}},
                         {{{"FCL1", Value(1)}, {"FCL2", Value("ALBARAN N. 000001234")}, {"FCL4", Value(250)}},
                          {{"FCL1", Value(2)}, {"FCL2", Value("ref1")}, {"FCL3", Value("Tornillo")}, {"FCL4", Value(10)},
                           {"FCL5", Value(3)}, {"FCL6", Value(5)}, {"FCL8", Value(16)}},
                          {{"FCL1", Value(1)}, {"FCL3", Value("portes pagados")}},
                          {{"FCL1", Value(1)}, {"FCL2", Value("&&nota")}, {"FCL5", Value(1)}}}));
  PROCESOS(d, o);
  const std::vector<std::string> refs = testing::texts(d + "FacCliL", "cRef");
  // Three, not four: the description without a reference left this table. The fatal check also
  // protects the indexed reads that follow.
  ASSERT_EQ(refs.size(), 3u);
  // The rewritten reference is again exactly 20 characters: five, one, three and one for the words
  // and marks, then a space and the nine digits. A narrower cRef would cut off the note's number.
  EXPECT_EQ(refs[0], std::string("Albar") + '\xA0' + "n N" + '\xA7' + " 000001234");
  // The article's reference was typed in lower case and is stored in upper case.
  EXPECT_EQ(refs[1], base::padR("REF1", 20));
  EXPECT_EQ(refs[2], base::space(20));
  EXPECT_EQ(testing::logicals(d + "FacCliL", "lControl"), (std::vector<bool>{true, false, false}));
  // The last nine digits of the reference, 000001234, read as a number.
  EXPECT_EQ(testing::numbers(d + "FacCliL", "nNumAlb")[0], 1234);
  // The delivery note's amount was in the price column, FCL4. It moves to the total of the note,
  // and also into the description as text right-aligned in eight places.
  EXPECT_EQ(testing::numbers(d + "FacCliL", "nTotAlb")[0], 250);
  EXPECT_EQ(base::rTrim(testing::texts(d + "FacCliL", "cDetalle")[0]), "     250");
  // A line of a credit invoice (old kind 2) takes its quantity negated.
  EXPECT_EQ(testing::numbers(d + "FacCliL", "nCanEnt"), (std::vector<double>{0, -3, 1}));
  EXPECT_EQ(testing::numbers(d + "FacCliL", "nIva")[1], 16);
  EXPECT_EQ(testing::texts(d + "FacCliL", "cSerie"), (std::vector<std::string>{"A", "A", "A"}));
  EXPECT_EQ(testing::texts(d + "FacCliC", "cComent"), (std::vector<std::string>{base::padR("portes pagados", 40)}));
  // The comment keeps the number of the invoice it was written under, so it can still be found
  // from there.
  EXPECT_EQ(testing::numbers(d + "FacCliC", "nNumFac"), (std::vector<double>{1}));
  // The headers: series "A", the old kind, the client's code.
  EXPECT_EQ(testing::numbers(d + "FacCliT", "nTipoFac"), (std::vector<double>{1, 1}));
  EXPECT_EQ(testing::texts(d + "FacCliT", "cCodCli"), (std::vector<std::string>{"000007", "000007"}));
}

// Three receipts cover the three states: one with "P" in RE7, one with "S" in RE8 and one with
// neither. They also cover a receipt number with a counter after the dash and two without.
TEST_F(DocumentsStepTest, DosReceiptsTakeTheirCounterAndStateFromTheOldNumberAndMarks) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("dosrec");
  runSetUp().originGeneration = kGenerationDos6;
  ASSERT_TRUE(writeTable(d + "Recibos.dbf",
                         {{"cSerie", 'C', 1},    {"nNumFac", 'N', 9},   {"cContador", 'C', 2}, {"nNumRem", 'N', 7},
                          {"dFecVcto", 'D', 8},  {"cCodCli", 'C', 6},   {"dFecCierre", 'D', 8}, {"nContador", 'N', 1},
                          {"dFecExped", 'D', 8}, {"nImporte", 'N', 14, 2}, {"cCtaRem", 'C', 2}, {"nEstado", 'N', 1},
                          {"cCodDiv", 'C', 3},   {"nValDiv", 'N', 12, 3}, {"nValEuro", 'N', 14, 6}, {"lCerrado", 'L', 1},
                          {"nTipoCta", 'N', 1},  {"cEntEmisor", 'C', 4}, {"nImpMasGas", 'N', 14, 2}},
                         {}));
  // RE1 is the printed number and RE5 the invoice. "123-2" is the second receipt of invoice 123,
  // while "124" has no dash and must count as the first.
  ASSERT_TRUE(writeTable(o + "RECIBOS.DBF",
                         {{"RE1", 'C', 10}, {"RE2", 'N', 12, 2}, {"RE3", 'D', 8}, {"RE4", 'D', 8}, {"RE5", 'N', 6},
                          {"RE6", 'N', 4}, {"RE7", 'C', 1}, {"RE8", 'C', 1}},
                         {{{"RE1", Value("123-2")}, {"RE2", Value(100)}, {"RE5", Value(123)}, {"RE6", Value(9)}, {"RE7", Value("P")}},
                          {{"RE1", Value("124")}, {"RE5", Value(124)}, {"RE8", Value("S")}},
                          {{"RE1", Value("125")}, {"RE5", Value(125)}, {"RE4", Value(day(9))}}}));
  PROCESOS(d, o);
  // The counter is text of two characters, right-aligned, so 2 is stored as a space and "2". A
  // missing counter gives 1, not a blank.
  EXPECT_EQ(testing::texts(d + "Recibos", "cContador"), (std::vector<std::string>{" 2", " 1", " 1"}));
  // In row order: the "P" mark gives 2, the "S" mark gives 3, and no mark gives 1.
  EXPECT_EQ(testing::numbers(d + "Recibos", "nEstado"), (std::vector<double>{2, 3, 1}));
  EXPECT_EQ(testing::numbers(d + "Recibos", "nNumFac"), (std::vector<double>{123, 124, 125}));
  EXPECT_EQ(testing::texts(d + "Recibos", "cCodCli")[0], "000009");
  EXPECT_EQ(testing::texts(d + "Recibos", "cSerie"), (std::vector<std::string>{"A", "A", "A"}));
  // The old table has no currency column, so its amounts are taken to be in pesetas.
  EXPECT_EQ(testing::texts(d + "Recibos", "cCodDiv")[0], "PTS");
  // The third receipt is the one with RE4 filled, so its due date comes from that column and not
  // from the empty RE3.
  EXPECT_EQ(testing::dates(d + "Recibos", "dFecVcto")[2], day(9));
  // An origin this old closes its receipts and had no issuing entity: account kind 2.
  EXPECT_EQ(testing::logicals(d + "Recibos", "lCerrado"), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(testing::numbers(d + "Recibos", "nTipoCta"), (std::vector<double>{2, 2, 2}));
  // This stays at zero even for the first receipt, whose RE2 amount is 100.
  EXPECT_EQ(testing::numbers(d + "Recibos", "nImpMasGas"), (std::vector<double>{0, 0, 0}));
}

// The seven tables go through the same two runs. In both, the row already in the destination must
// disappear; the origin's rows replace it if the origin has the 2011 R03 release, and otherwise
// the table ends empty.
TEST_F(DocumentsStepTest, VatBreakdownsAreEmptiedAndRefilledOnlyFromAnOriginThatKeptThem) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  // The tables differ in their keys, and the amount is the one column they share. The rows below
  // give nothing but nBase, so the test tells them apart by value: 1 for the old row, 10 and 20
  // for the new ones.
  const std::vector<std::pair<const char*, testing::Fields>> tables = {
      {"FacProB", {{"cSerie", 'C', 1}, {"nNumFac", 'N', 7}, {"nBase", 'N', 14, 2}}},
      {"PreCliB", {{"nNumPre", 'N', 9}, {"nBase", 'N', 14, 2}}},
      {"PedCliB", {{"nNumPed", 'N', 9}, {"nBase", 'N', 14, 2}}},
      {"AlbCliB", {{"nNumAlb", 'N', 9}, {"nBase", 'N', 14, 2}}},
      {"FacCliB", {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"nBase", 'N', 14, 2}}},
      {"TicketB", {{"cSerie", 'C', 1}, {"nNumTicket", 'N', 9}, {"nBase", 'N', 14, 2}}},
      {"HTicketB", {{"cSerie", 'C', 1}, {"nNumTicket", 'N', 9}, {"nBase", 'N', 14, 2}}},
  };
  for (bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "2011 R03 origin" : "older origin");
    useFolders(kept ? "vat1" : "vat0");
    runSetUp().originGeneration = kGenerationWindowsMenu;
    // One flag separates the two runs, so the difference in the result can be put down to it.
    originLacks(kept ? std::vector<std::string>{} : std::vector<std::string>{"LVER2011R03"});
    for (const auto& [name, fields] : tables) {
      ASSERT_TRUE(writeTable(d + name + ".dbf", fields, {{{"nBase", Value(1)}}}));  // left by an earlier run
      // The origin has its two rows in the older run as well. An empty destination then means that
      // they were left aside, not that there was nothing to copy.
      ASSERT_TRUE(writeTable(o + name + ".dbf", fields, {{{"nBase", Value(10)}}, {{"nBase", Value(20)}}}));
    }
    PROCESOS(d, o);
    for (const auto& [name, fields] : tables) {
      // The kept run must give exactly 10 and 20, which also proves that the tables were emptied
      // first: appending alone would give 1, 10, 20. The name is added to the message because the
      // loop checks seven tables in one place.
      EXPECT_EQ(testing::numbers(d + name, "nBase"), kept ? (std::vector<double>{10, 20}) : std::vector<double>{}) << name;
    }
  }
}

// The links are built from the text each rectifying invoice keeps about the one it corrects. Of
// three invoices, just R 5 names another, so one link is expected.
TEST_F(DocumentsStepTest, SupplierCreditNotesOfA2005OriginGetTheirLinksAndCorrectedNumber) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("links");
  runSetUp().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVER2006", "LVER2006PORTALES", "LVER2007PDF"});
  const testing::Fields invoiceFields = {{"cSerie", 'C', 1}, {"nNumFac", 'N', 7}, {"cCodPro", 'C', 6},  {"dFecFac", 'D', 8},
                                         {"lContab", 'L', 1}, {"lCalcula", 'L', 1}, {"cNumFacRec", 'C', 12}};
  ASSERT_TRUE(writeTable(d + "FacProT.dbf", invoiceFields, {}));
  // "A/     12" has the number right-aligned in seven places, as supplier invoice numbers are. R 7
  // has a blank here and must give no link, though it is in the rectifying series too.
  ASSERT_TRUE(writeTable(o + "FacProT.dbf", invoiceFields,
                         {{{"cSerie", Value("A")}, {"nNumFac", Value(12)}},
                          {{"cSerie", Value("R")}, {"nNumFac", Value(5)}, {"cNumFacRec", Value("A/     12")}},
                          {{"cSerie", Value("R")}, {"nNumFac", Value(7)}, {"cNumFacRec", Value("")}}}));
  const testing::Fields linkFields = {{"cFacOrigen", 'C', 10}, {"cAbono", 'C', 10}, {"cFacRec", 'C', 10}};
  // The older link table is present but empty on both sides, so the link found at the end cannot
  // have been copied from it.
  ASSERT_TRUE(writeTable(o + "FacRecP.dbf", linkFields, {}));
  ASSERT_TRUE(writeTable(d + "FacRecP.dbf", linkFields, {}));
  // This row stands for a link from an earlier run. It must be gone afterwards, since the checks
  // below expect a single row.
  ASSERT_TRUE(writeTable(d + "FacRecDP.dbf", {{"cFacOrigen", 'C', 10}, {"cFacRec", 'C', 10}},
                         {{{"cFacOrigen", Value("X")}, {"cFacRec", Value("old")}}}));
  PROCESOS(d, o);
  // The slash is dropped when the key is formed: "A/     12" becomes "A", five spaces and "12".
  // That is eight characters, and the ten-character field adds two spaces.
  EXPECT_EQ(testing::texts(d + "FacRecDP", "cFacOrigen"), (std::vector<std::string>{"A     12  "}));
  EXPECT_EQ(testing::texts(d + "FacRecDP", "cFacRec"), (std::vector<std::string>{"R      5  "}));
  // The text was already aligned, so it comes out the same but for the padding to 12, and the two
  // blanks stay blank.
  EXPECT_EQ(testing::texts(d + "FacProT", "cNumFacRec"),
            (std::vector<std::string>{base::space(12), "A/     12   ", base::space(12)}));
}

// Returned payments of clients and suppliers get the same input, so the differences in the results
// come from the side they belong to. The warehouse entry is tested in the same run because it
// needs no origin table.
TEST_F(DocumentsStepTest, ReturnedPaymentsAndWarehouseEntryOfAnOldOrigin) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("returned");
  runSetUp().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVERWIN", "LVER2011R03", "LVER2005"});
  // PagDev holds the client side and PagDevP the supplier side. Giving both the same columns and
  // the same row makes the pairs of checks below directly comparable.
  for (const char* name : {"PagDev", "PagDevP"}) {
    const testing::Fields fields = {{"cSerie", 'C', 1},    {"nNumFac", 'N', 9},   {"cContador", 'C', 2}, {"cCodCli", 'C', 6},
                                    {"cCodPro", 'C', 6},   {"nNumRem", 'N', 7},   {"cCompensa", 'C', 1}, {"lContab", 'L', 1},
                                    {"cCodDiv", 'C', 3},   {"nValDiv", 'N', 12, 3}, {"nGastoRec", 'N', 1}, {"cSCGasEmp", 'C', 12},
                                    {"nImporte", 'N', 14, 2}, {"nGastos", 'N', 14, 2}, {"nImpMasGas", 'N', 14, 2}};
    ASSERT_TRUE(writeTable(d + name + ".dbf", fields, {}));
    // The amount and the expenses are given and nImpMasGas is left blank, so the sum has to be
    // worked out by the run. USD is there to see which side keeps it.
    ASSERT_TRUE(writeTable(o + name + ".dbf", fields, {{{"nImporte", Value(100)}, {"nGastos", Value(2.5)}, {"cCodDiv", Value("USD")}}}));
  }
  // No EntAlm table is written in the origin, which is the case under test: the record expected
  // below has to be made from default values.
  ASSERT_TRUE(writeTable(d + "EntAlm.dbf",
                         {{"lRef", 'L', 1}, {"lCaptura", 'L', 1}, {"nTipoCode", 'N', 1}, {"cCodDiv", 'C', 3}, {"cTipoIva", 'C', 1},
                          {"lTodas", 'L', 1}},
                         {}));
  PROCESOS(d, o);
  EXPECT_EQ(testing::numbers(d + "PagDev", "nGastoRec"), (std::vector<double>{1}));
  EXPECT_EQ(testing::numbers(d + "PagDevP", "nGastoRec"), (std::vector<double>{2}));
  // The amount with its expenses: 100 + 2.5 = 102.5.
  EXPECT_EQ(testing::numbers(d + "PagDev", "nImpMasGas"), (std::vector<double>{102.5}));
  EXPECT_EQ(testing::texts(d + "PagDev", "cSCGasEmp")[0], base::padR("6260000", 12));
  // The client side had no currency before the Windows line; the supplier side keeps its own.
  EXPECT_EQ(testing::texts(d + "PagDev", "cCodDiv"), (std::vector<std::string>{"PTS"}));
  EXPECT_EQ(testing::texts(d + "PagDevP", "cCodDiv"), (std::vector<std::string>{"USD"}));
  EXPECT_EQ(testing::texts(d + "PagDevP", "cCompensa"), (std::vector<std::string>{"N"}));
  // Without the origin's settings the warehouse entry starts with one record of every column.
  EXPECT_EQ(testing::logicals(d + "EntAlm", "lCaptura"), (std::vector<bool>{true}));
  EXPECT_EQ(testing::texts(d + "EntAlm", "cCodDiv"), (std::vector<std::string>{"EUR"}));
  EXPECT_EQ(testing::texts(d + "EntAlm", "cTipoIva"), (std::vector<std::string>{"G"}));
}


// A line is a gift when its order is marked as one and its discount is 100. Each condition is
// tested alone as well: B has the order but no discount, and C has the discount but an ordinary
// order.
TEST_F(DocumentsStepTest, GiftOrdersOfAPointOfSaleOriginMarkEveryLineGivenAtFullDiscount) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("gifts");
  runSetUp().originGeneration = kGenerationWindowsMenu;
  // The origin is described as a point of sale as well as an old Windows one. The gift mark is
  // expected for this pairing.
  runSetUp().originTpv = true;
  originLacks({"LVERWIN"});
  const testing::Fields headers = {{"nNumPed", 'N', 9}, {"cCodCli", 'C', 6}, {"cCodAge", 'C', 3}, {"lCalcula", 'L', 1}, {"lRegalo", 'L', 1}};
  ASSERT_TRUE(writeTable(d + "PedCliT.dbf", headers, {}));
  // The mark is on the header alone; the origin's lines have no lRegalo column, so it has to be
  // carried from order to line.
  ASSERT_TRUE(writeTable(o + "PedCliT.dbf", headers,
                         {{{"nNumPed", Value(1)}, {"lRegalo", Value(true)}}, {{"nNumPed", Value(2)}, {"lRegalo", Value(false)}}}));
  ASSERT_TRUE(writeTable(d + "PedCliL.dbf",
                         {{"nNumPed", 'N', 9}, {"cRef", 'C', 18}, {"cDetalle", 'C', 40}, {"nPreUnit", 'N', 16, 6}, {"nDto", 'N', 6, 2},
                          {"nIva", 'N', 5, 2}, {"nCanPed", 'N', 12, 3}, {"nCanEnt", 'N', 12, 3}, {"cProp1", 'C', 10}, {"lRegalo", 'L', 1}},
                         {}));
  // In file order the lines are 1/A at 100, 1/B at 0, 2/C at 100 and 1/D at 100. D comes after a
  // line of another order, so stopping at the first line found for order 1, or at the first change
  // of order, would miss it.
  ASSERT_TRUE(writeTable(o + "PedCliL.dbf",
                         {{"nNumPed", 'N', 9}, {"cRef", 'C', 18}, {"cDetalle", 'C', 40}, {"nPreUnit", 'N', 16, 6}, {"nDto", 'N', 6, 2},
                          {"nIva", 'N', 5, 2}, {"cTalla", 'C', 10}, {"nCanPed", 'N', 12, 3}, {"nCanEnt", 'N', 12, 3}, {"nUnidades", 'N', 12, 3}},
                         {{{"nNumPed", Value(1)}, {"cRef", Value("A")}, {"nDto", Value(100)}, {"cTalla", Value("XL")}},
                          {{"nNumPed", Value(1)}, {"cRef", Value("B")}, {"nDto", Value(0)}},
                          {{"nNumPed", Value(2)}, {"cRef", Value("C")}, {"nDto", Value(100)}},
                          {{"nNumPed", Value(1)}, {"cRef", Value("D")}, {"nDto", Value(100)}, {"nCanPed", Value(4)}}}));
  PROCESOS(d, o);
  EXPECT_EQ(testing::logicals(d + "PedCliL", "lRegalo"), (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(base::rTrim(testing::texts(d + "PedCliL", "cProp1")[0]), "XL");  // the size is the first property
  // The quantity ordered has the same name on both sides and must come through the size mapping
  // unchanged.
  EXPECT_EQ(testing::numbers(d + "PedCliL", "nCanPed")[3], 4);
}


// Four old lines become two lines and one comment. A description without a reference goes to the
// comments, a reference beginning with "&&" stays as a line with the reference cleared, and a line
// with nothing but its note number is dropped.
TEST_F(DocumentsStepTest, DosClientDeliveryNotesTakeTheirClientSeriesAndKeepTheirCommentsApart) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("dosalb");
  runSetUp().originGeneration = kGenerationDos6;
  ASSERT_TRUE(writeTable(d + "AlbCliT.dbf",
                         {{"nNumAlb", 'N', 9}, {"cCodCli", 'C', 6}, {"cCodAge", 'C', 3}, {"lCalcula", 'L', 1}, {"dFecAlb", 'D', 8},
                          {"lFacturado", 'L', 1}, {"nNumPed", 'N', 9}, {"nTipoAlb", 'N', 1}, {"cSerie", 'C', 1}, {"cCodDiv", 'C', 3},
                          {"nValDiv", 'N', 12, 3}, {"cIdenDir", 'C', 2}},
                         {}));
  ASSERT_TRUE(writeTable(d + "AlbCliC.dbf", {{"nNumAlb", 'N', 9}, {"cComent", 'C', 30}}, {}));
  ASSERT_TRUE(writeTable(d + "AlbCliL.dbf",
                         {{"nNumAlb", 'N', 9}, {"cRef", 'C', 18}, {"cDetalle", 'C', 40}, {"nPreUnit", 'N', 16, 6},
                          {"nCanEnt", 'N', 12, 3}, {"nDto", 'N', 6, 2}, {"nIva", 'N', 5, 2}, {"lControl", 'L', 1},
                          {"cCodAge", 'C', 3}, {"dFecStock", 'D', 8}, {"nServicio", 'N', 3}},
                         {}));
  // Client 7 has series B and client 8 has series C. They test the accepted series and the one
  // that has to fall back to "A".
  ASSERT_TRUE(writeTable(d + "Clientes.dbf", {{"cCodCli", 'C', 6}, {"cSerieFact", 'C', 1}},
                         {{{"cCodCli", Value("000007")}, {"cSerieFact", Value("B")}},
                          {{"cCodCli", Value("000008")}, {"cSerieFact", Value("C")}}}));
  // The two notes differ in client, agent, the "F" mark and ACT21, so a value taken from the wrong
  // header would be noticed in the lines as well.
  ASSERT_TRUE(writeTable(o + "ALBCLIT.DBF",
                         {{"ACT1", 'N', 6}, {"ACT2", 'D', 8}, {"ACT3", 'N', 4}, {"ACT7", 'C', 1}, {"ACT9", 'N', 3}, {"ACT21", 'N', 6}},
                         {{{"ACT1", Value(1)}, {"ACT2", Value(day(2))}, {"ACT3", Value(7)}, {"ACT7", Value("F")}, {"ACT9", Value(5)}},
                          {{"ACT1", Value(2)}, {"ACT2", Value(day(3))}, {"ACT3", Value(8)}, {"ACT21", Value(44)}}}));
  // In order: an article of note 1, a comment of note 1, the "&&" line of note 2 and an empty line
  // of note 2. The last two show that the "&&" mark is what keeps a line without figures.
  ASSERT_TRUE(writeTable(o + "ALBCLIL.DBF",
                         {{"ACL1", 'C', 18}, {"ACL3", 'N', 10, 2}, {"ACL4", 'N', 12, 2}, {"ACL5", 'N', 6}, {"ACL6", 'N', 5, 2},
                          {"ACL7", 'C', 30}, {"ACL8", 'N', 5, 2}},
                         {{{"ACL1", Value("tuerca")}, {"ACL3", Value(5)}, {"ACL4", Value(2)}, {"ACL5", Value(1)}, {"ACL7", Value("Tuerca M8")}},
                          {{"ACL5", Value(1)}, {"ACL7", Value("fragil")}},
                          {{"ACL1", Value("&&x")}, {"ACL5", Value(2)}},
                          {{"ACL5", Value(2)}}}));
  PROCESOS(d, o);
  EXPECT_EQ(testing::texts(d + "AlbCliT", "cCodCli"), (std::vector<std::string>{"000007", "000008"}));
  // "F" in ACT7 means invoiced; the second note has no mark and stays open.
  EXPECT_EQ(testing::logicals(d + "AlbCliT", "lFacturado"), (std::vector<bool>{true, false}));
  EXPECT_EQ(testing::numbers(d + "AlbCliT", "nTipoAlb"), (std::vector<double>{1, 2}));
  // The client's series when it is "A" or "B", else "A".
  EXPECT_EQ(testing::texts(d + "AlbCliT", "cSerie"), (std::vector<std::string>{"B", "A"}));
  // The agent was a number and becomes text right-aligned in three places, so 5 is stored as two
  // spaces and "5".
  EXPECT_EQ(testing::texts(d + "AlbCliT", "cCodAge")[0], "  5");
  EXPECT_EQ(testing::texts(d + "AlbCliL", "cRef"), (std::vector<std::string>{base::padR("TUERCA", 18), base::space(18)}));
  EXPECT_EQ(base::rTrim(testing::texts(d + "AlbCliL", "cDetalle")[0]), "Tuerca M8");
  // The lines have no agent of their own and take their note's. Note 2 has none, and the missing
  // number counts as 0, which gives two spaces and "0" instead of a blank.
  EXPECT_EQ(testing::texts(d + "AlbCliL", "cCodAge"), (std::vector<std::string>{"  5", "  0"}));
  // The stock date is also the note's: day 2 for the line of note 1 and day 3 for that of note 2.
  EXPECT_EQ(testing::dates(d + "AlbCliL", "dFecStock"), (std::vector<base::Date>{day(2), day(3)}));
  EXPECT_EQ(testing::texts(d + "AlbCliC", "cComent"), (std::vector<std::string>{base::padR("fragil", 30)}));
}


// Three unrelated conversions share one old origin, each with its own tables. The settlement is
// the one that depends on another table, since its agent has to be read from the client invoice.
TEST_F(DocumentsStepTest, RemittancesSettlementsAndProductionOrdersOfAnOldWindowsOrigin) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("old");
  runSetUp().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVERWIN", "LVERCONFIG", "LVER2011R03"});
  const testing::Fields remittances = {{"nNumRem", 'N', 7}, {"nTrans", 'N', 6}, {"lContab", 'L', 1}, {"cCodDiv", 'C', 3},
                                       {"cSCGasEmp", 'C', 12}};
  ASSERT_TRUE(writeTable(d + "Remesas.dbf", remittances, {}));
  // The origin lacks the currency and the expense account columns, so the values expected in them
  // cannot have been copied.
  ASSERT_TRUE(writeTable(o + "Remesas.dbf", {{"nNumRem", 'N', 7}, {"nTrans", 'N', 6}, {"lContab", 'L', 1}}, {{{"nNumRem", Value(1)}}}));
  const testing::Fields orders = {{"nNumOrden", 'N', 7}, {"cRef", 'C', 18}, {"dFecCierre", 'D', 8}, {"lCerrada", 'L', 1},
                                  {"dFecOrden", 'D', 8}};
  ASSERT_TRUE(writeTable(d + "CabProd.dbf", orders, {}));
  // Both orders have a date and neither has a closing date, but only the first is closed. The
  // second shows that an open order must not be given one.
  ASSERT_TRUE(writeTable(o + "CabProd.dbf", orders,
                         {{{"nNumOrden", Value(1)}, {"lCerrada", Value(true)}, {"dFecOrden", Value(day(6))}},
                          {{"nNumOrden", Value(2)}, {"lCerrada", Value(false)}, {"dFecOrden", Value(day(7))}}}));
  const testing::Fields settled = {{"nNumLiqu", 'N', 7}, {"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"nTipo", 'N', 1}, {"cAntAgen", 'C', 3}};
  ASSERT_TRUE(writeTable(d + "LiquidL.dbf", settled, {}));
  // The line names invoice A 3 and leaves its kind and agent blank. Series and number are what
  // leads to the invoice written below.
  ASSERT_TRUE(writeTable(o + "LiquidL.dbf", settled, {{{"nNumLiqu", Value(1)}, {"cSerie", Value("A")}, {"nNumFac", Value(3)}}}));
  ASSERT_TRUE(writeTable(d + "FacCliT.dbf", kClientInvoiceFields, {}));
  // This gives the settlement its invoice: A 3, with agent "E01". It is in the origin, so the
  // agent is found through the invoice's data and not in the settlement itself.
  ASSERT_TRUE(writeTable(o + "FacCliT.dbf", {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cCodAge", 'C', 3}},
                         {{{"cSerie", Value("A")}, {"nNumFac", Value(3)}, {"cCodAge", Value("E01")}}}));
  PROCESOS(d, o);
  // An origin whose remittances had no currency kept them in pesetas.
  EXPECT_EQ(testing::texts(d + "Remesas", "cCodDiv"), (std::vector<std::string>{"PTS"}));
  EXPECT_EQ(testing::texts(d + "Remesas", "cSCGasEmp"), (std::vector<std::string>{base::padR("6260000", 12)}));
  // A closed order of an old origin was closed on its own date.
  EXPECT_EQ(testing::dates(d + "CabProd", "dFecCierre"), (std::vector<base::Date>{day(6), base::Date{}}));
  EXPECT_EQ(testing::numbers(d + "LiquidL", "nTipo"), (std::vector<double>{1}));
  // "E01" appears in the invoice alone, so this proves that the lookup by series and number
  // worked.
  EXPECT_EQ(testing::texts(d + "LiquidL", "cAntAgen"), (std::vector<std::string>{"E01"}));
}

}  // namespace
}  // namespace update2011
