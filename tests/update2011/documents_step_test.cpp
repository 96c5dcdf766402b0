// The documents step: DOS field maps, the recurring fixes by release flag, service numbering and bar
// codes of lines, and the credited lines of rectifying supplier invoices.
#include "update2011/documents_step.h"

#include "base/number.h"
#include "documents_fixtures.h"
#include "os/file.h"
#include "update2011/update_routines.h"
#include "update_test_support.h"

namespace update2011 {
namespace {

using base::Value;
using testing::day;
using testing::writeTable;

// Every flag the step consults.
const std::vector<std::string> kFlags = {"LVERWIN",  "LVERCONFIG",       "LVERMTRCA",        "LVERFONTS",
                                         "LVER2006", "LVER2006PORTALES", "LVER2009",         "LVER2009NACISO",
                                         "LVER2009IVADEDUC", "LVER2009SUFECFAC", "LVER2010ASIVA", "LVER2011R03"};

class DocumentsStepTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    base::settings().deleted = true;
  }
  // A destination and an origin folder of their own.
  void useFolders(const std::string& name) {
    d = path(name + "/D") + "/";
    o = path(name + "/O") + "/";
    ASSERT_TRUE(os::makeFolders(d));
    ASSERT_TRUE(os::makeFolders(o));
  }
  // Every flag set (the origin has every release) but those named.
  void originLacks(const std::vector<std::string>& missing) {
    runState().releaseFlags.clear();
    for (const std::string& f : kFlags) runState().releaseFlags[f] = true;
    for (const std::string& f : missing) runState().releaseFlags[f] = false;
  }
  std::string d, o;
};

TEST_F(DocumentsStepTest, DosSupplierOrdersGoThroughTheirMapWithCurrencyPaymentAndEuroFixes) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("dos");
  runState().originGeneration = kGenerationDos6;
  ASSERT_TRUE(writeTable(d + "PedProT.dbf",
                         {{"nNumPed", 'N', 9},  {"dFecPed", 'D', 8},  {"cCodPro", 'C', 6},  {"cCodAlm", 'C', 3},
                          {"cCodDiv", 'C', 3},  {"dFecEnt", 'D', 8},  {"cEstado", 'C', 1},  {"cSuPed", 'C', 10},
                          {"cCondEnt", 'C', 20}, {"cExped", 'C', 20}, {"cObserv", 'C', 30}, {"nValDiv", 'N', 12, 3},
                          {"cCodPago", 'C', 2}, {"nValEuro", 'N', 14, 6}, {"lCalcula", 'L', 1}},
                         {}));
  ASSERT_TRUE(writeTable(d + "Divisas.dbf", {{"cCodDiv", 'C', 3}, {"nValDiv", 'N', 12, 3}},
                         {{{"cCodDiv", Value("USD")}, {"nValDiv", Value(120.5)}}}));
  ASSERT_TRUE(writeTable(d + "Proveedo.dbf", {{"cCodPro", 'C', 6}, {"cCodPago", 'C', 2}},
                         {{{"cCodPro", Value("000012")}, {"cCodPago", Value("30")}}}));
  ASSERT_TRUE(writeTable(o + "PEDPROT.DBF",
                         {{"PPT1", 'N', 6}, {"PPT2", 'D', 8}, {"PPT3", 'N', 4}, {"PPT7", 'C', 1}, {"PPT8", 'D', 8},
                          {"PPT9", 'C', 20}, {"PPT10", 'C', 20}, {"PPT12", 'C', 3}, {"PPT13", 'C', 10}, {"PPT14", 'C', 30}},
                         {{{"PPT1", Value(3)}, {"PPT2", Value(day(2))}, {"PPT3", Value(12)}, {"PPT7", Value("P")}, {"PPT12", Value("USD")},
                           {"PPT13", Value("SU-1")}, {"PPT14", Value("urgente")}},
                          {{"PPT1", Value(4)}, {"PPT2", Value(day(5))}, {"PPT3", Value(5)}, {"PPT12", Value("EUR")}}}));
  PROCESOS(d, o);
  EXPECT_EQ(testing::numbers(d + "PedProT", "nNumPed"), (std::vector<double>{3, 4}));
  EXPECT_EQ(testing::texts(d + "PedProT", "cCodPro"), (std::vector<std::string>{"000012", "000005"}));
  EXPECT_EQ(testing::texts(d + "PedProT", "cCodAlm"), (std::vector<std::string>{"AL1", "AL1"}));
  EXPECT_EQ(testing::texts(d + "PedProT", "cSuPed")[0], "SU-1      ");
  EXPECT_EQ(testing::dates(d + "PedProT", "dFecPed")[1], day(5));
  // (A) the rate of the currency when the company has it; (C) the supplier's payment or "CO".
  EXPECT_EQ(testing::numbers(d + "PedProT", "nValDiv"), (std::vector<double>{120.5, 1}));
  EXPECT_EQ(testing::texts(d + "PedProT", "cCodPago"), (std::vector<std::string>{"30", "CO"}));
  // (B) the euro value of the rate.
  EXPECT_EQ(testing::numbers(d + "PedProT", "nValEuro"), (std::vector<double>{NVALEURO(120.5, "USD"), 1}));
}

TEST_F(DocumentsStepTest, SupplierInvoiceFixesRunWhenTheOriginLacksTheirRelease) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  struct Case {
    const char* flag;
    const char* field;
    Value whenLacking;
    Value whenPresent;
  };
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
      useFolders("c" + std::to_string(n++));
      runState().originGeneration = kGenerationWindowsMenu;
      originLacks(lacking ? std::vector<std::string>{c.flag} : std::vector<std::string>{});
      ASSERT_TRUE(writeTable(d + "FacProT.dbf",
                             {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cCodPro", 'C', 6}, {"dFecFac", 'D', 8},
                              {"nNumAlb", 'N', 9}, {"nTipoIva", 'N', 1}, {"cRazonRect", 'C', 2}, {"dSuFecFac", 'D', 8},
                              {"nIvaDeduc", 'N', 1}, {"cTipoPM340", 'C', 1}, {"nVencApart", 'N', 1}, {"dFecEnt", 'D', 8},
                              {"SuAlbaran", 'C', 10}, {"nIvaPortes", 'N', 5, 2}, {"cNomPro", 'C', 10}, {"nClaveIden", 'N', 1},
                              {"cCodDiv", 'C', 3}, {"nValDiv", 'N', 12, 3}, {"nValEuro", 'N', 14, 6}, {"lContab", 'L', 1},
                              {"lCalcula", 'L', 1}},
                             {}));
      ASSERT_TRUE(writeTable(o + "FacProT.dbf",
                             {{"cSerie", 'C', 1}, {"nNumFac", 'N', 9}, {"cCodPro", 'C', 6}, {"dFecFac", 'D', 8},
                              {"nNumAlb", 'N', 9}, {"nTipoIva", 'N', 1}},
                             {{{"cSerie", Value("A")}, {"nNumFac", Value(1)}, {"cCodPro", Value("000001")},
                               {"dFecFac", Value(day(4))}, {"nNumAlb", Value(7)}, {"nTipoIva", Value(1)}}}));
      ASSERT_TRUE(writeTable(d + "AlbProT.dbf", {{"nNumAlb", 'N', 9}, {"SuAlbaran", 'C', 10}},
                             {{{"nNumAlb", Value(7)}, {"SuAlbaran", Value("ALB-7")}}}));
      ASSERT_TRUE(writeTable(d + "Proveedo.dbf", {{"cCodPro", 'C', 6}, {"cNomPro", 'C', 10}, {"nIvaPortes", 'N', 5, 2}, {"nClaveIden", 'N', 1}},
                             {{{"cCodPro", Value("000001")}, {"cNomPro", Value("ACME")}, {"nIvaPortes", Value(21)},
                               {"nClaveIden", Value(2)}}}));
      PROCESOS(d, o);
      const std::vector<Value> got = testing::column(d + "FacProT", c.field);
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

TEST_F(DocumentsStepTest, OrderLinesNumberTheirServicesAndTakeTheirBarCodes) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("lines");
  runState().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVERFONTS", "LVERMTRCA"});
  const testing::Fields fields = {{"nNumPed", 'N', 9}, {"cRef", 'C', 18}, {"cProp1", 'C', 20},
                                  {"cProp2", 'C', 20}, {"nServicio", 'N', 3}, {"cCodBar", 'C', 18}};
  ASSERT_TRUE(writeTable(d + "PedProL.dbf", fields, {}));
  ASSERT_TRUE(writeTable(o + "PedProL.dbf", fields,
                         {{{"nNumPed", Value(1)}, {"cRef", Value("A")}},
                          {{"nNumPed", Value(1)}, {"cRef", Value("")}},
                          {{"nNumPed", Value(2)}, {"cRef", Value("")}},
                          {{"nNumPed", Value(1)}, {"cRef", Value("")}},
                          {{"nNumPed", Value(2)}, {"cRef", Value("B")}, {"cProp1", Value("ROJO")}}}));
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
  EXPECT_EQ(codes[1], base::space(18));
  EXPECT_EQ(base::allTrim(codes[4]), "8400003");  // the reference and its properties first
}

TEST_F(DocumentsStepTest, CreditNoteLinesBeyondTheCorrectedInvoiceAreCredited) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("rect");
  runState().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVER2006"});
  const testing::Fields fields = {{"cSerie", 'C', 1},    {"nNumFac", 'N', 9},   {"cRef", 'C', 18},    {"nPreUnit", 'N', 12, 3},
                                  {"nDto", 'N', 6, 2},   {"nDtoLin", 'N', 12, 2}, {"lRectifica", 'L', 1}, {"nPrecioRec", 'N', 12, 3},
                                  {"nDtoRec", 'N', 6, 2}, {"nDtoLinRec", 'N', 12, 2}, {"lDeAbono", 'L', 1}, {"dFecStock", 'D', 8}};
  ASSERT_TRUE(writeTable(d + "FacProL.dbf", fields, {}));
  std::vector<testing::Record> rows;
  for (int i = 0; i < 3; ++i) rows.push_back({{"cSerie", Value("A")}, {"nNumFac", Value(1)}, {"cRef", Value("X")}});
  for (int i = 0; i < 5; ++i) {
    rows.push_back({{"cSerie", Value("R")}, {"nNumFac", Value(2)}, {"cRef", Value("X")}, {"nPreUnit", Value(10.5)}, {"nDto", Value(5)}});
  }
  ASSERT_TRUE(writeTable(o + "FacProL.dbf", fields, rows));
  ASSERT_TRUE(writeTable(o + "FacRecP.dbf", {{"cFacOrigen", 'C', 8}, {"cAbono", 'C', 8}, {"cFacRec", 'C', 8}},
                         {{{"cAbono", Value("A      1")}, {"cFacRec", Value("R      2")}}}));
  PROCESOS(d, o);
  EXPECT_EQ(testing::logicals(d + "FacProL", "lDeAbono"),
            (std::vector<bool>{false, false, false, false, false, false, true, true}));
  // An origin that flagged its rectifying lines kept their own prices: they are taken from the line.
  EXPECT_EQ(testing::numbers(d + "FacProL", "nPrecioRec"), (std::vector<double>{0, 0, 0, 10.5, 10.5, 10.5, 10.5, 10.5}));
  EXPECT_EQ(testing::numbers(d + "FacProL", "nDtoRec")[7], 5);
}

TEST_F(DocumentsStepTest, QuoteHeadersRightAlignTheirInvoiceNumber) {
  auto answered = acceptAll();  // the tables a test does not write are missing: their messages are answered
  useFolders("quotes");
  runState().originGeneration = kGenerationWindowsMenu;
  originLacks({"LVER2006PORTALES"});
  const testing::Fields fields = {{"nNumPre", 'N', 9}, {"cCodCli", 'C', 6}, {"cFactura", 'C', 10},
                                  {"nNumPed", 'N', 9}, {"cCodAge", 'C', 3}, {"lCalcula", 'L', 1}};
  ASSERT_TRUE(writeTable(d + "PreCliT.dbf", fields, {}));
  ASSERT_TRUE(writeTable(o + "PreCliT.dbf", fields,
                         {{{"nNumPre", Value(1)}, {"cFactura", Value("A123")}}, {{"nNumPre", Value(2)}, {"cFactura", Value("")}}}));
  PROCESOS(d, o);
  EXPECT_EQ(testing::texts(d + "PreCliT", "cFactura"), (std::vector<std::string>{"A      123", "          "}));
}

}  // namespace
}  // namespace update2011
