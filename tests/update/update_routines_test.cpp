// The small routines of the conversion steps: account and IBAN check digits, euro values, tax
// number kinds, code generators and look-ups, time sums and widths.
#include "update/conversion/company_turn.h"
#include "update/conversion/update_routines.h"

#include <filesystem>

#include "base/settings.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "os/path.h"
#include "update_layer_test_support.h"

namespace update {

namespace {

using base::Value;

TEST(BankAccounts, ControlDigitsAndIban) {
  // The Spanish account of the IBAN standard's worked example.
  EXPECT_EQ(CDIGITOCONTROL("2100", "0418", "0200051332"), "45");
  EXPECT_EQ(CIBAN("2100", "0418", "0200051332"), "ES9121000418450200051332");
  EXPECT_EQ(CDIGITOCONTROLIBAN("2100", "0418", "0200051332", "ES"), "91");
  const struct {
    const char *entity, *office, *account;
    bool force;
    const char* digits;
  } rows[] = {
      {"", "", "", false, "  "},
      {"", "", "", true, "00"},
      {"0049", "1500", "2710123456", false, "03"},  // worked out by hand with the weights
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.account);
    EXPECT_EQ(CDIGITOCONTROL(row.entity, row.office, row.account, row.force), row.digits);
  }
  EXPECT_EQ(CIBAN("2100", "", "0200051332"), "");
  EXPECT_EQ(CIBAN("", "0418", "0200051332"), "");
}

TEST(BankAccounts, LongRemaindersDigitByDigit) {
  const struct {
    const char* digits;
    int n, remainder;
  } rows[] = {{"", 97, 0}, {"96", 97, 96}, {"97", 97, 0}, {"3214282912345698765432161182", 97, 1}, {"123456789012345678901234567890", 7, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.digits);
    EXPECT_EQ(SUPERMOD(row.digits, row.n), row.remainder);
  }
}

TEST(UpdateRoutines, EuroValuesTaxNumbersTimesAndWidths) {
  EXPECT_EQ(NVALEURO(166.386, "USD"), 1);
  EXPECT_EQ(NVALEURO(1000, "PTS"), 0);
  EXPECT_EQ(NVALEURO(5, "EUR"), 1);
  EXPECT_EQ(NVALEURO(100, "GBP"), 0.601012);
  EXPECT_EQ(NCLAVEIDEN("  fr123456789 "), 2);
  EXPECT_EQ(NCLAVEIDEN("ES12345678Z"), 1);
  EXPECT_EQ(NCLAVEIDEN("12345678Z"), 1);
  EXPECT_EQ(CSUMASEGUNDOS("23:59:30", 45), "24:00:15");
  EXPECT_EQ(CSUMASEGUNDOS("00:00:00", 0), "00:00:00");
  EXPECT_EQ(CCLAVE("CLAVE UNO DOS", 7), "UNO");
  EXPECT_EQ(CCLAVE("CLAVE", 1), "CLAVE");
  EXPECT_EQ(CCLAVE("CLAVE", 9), "");
  const int invoices[] = {9, 8, 9, 0};
  const int tickets[] = {9, 9, 0, 0};
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_EQ(NLENNUMFACCLI(kind), invoices[kind]) << kind;
    EXPECT_EQ(NLENNUMTICKETS(kind), tickets[kind]) << kind;
  }
}

class LookupTest : public testing::UpdateTest {};

TEST_F(LookupTest, AgentCodesSkipThoseTakenAndProvincesFallBackToMadrid) {
  ASSERT_TRUE(fixtures::makeTable(path("Agentes.dbf"), {{"cCodigo", 'C', 3}},
                                  {{Value("E01")}, {Value("E99")}, {Value("F01")}}));
  ASSERT_TRUE(dbf::useTable(path("Agentes.dbf"), dbf::UseOptions{"Agentes", true}));
  ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", "cCodigo"));
  char letter = 'E';
  int number = 1;
  EXPECT_EQ(CCODAGE(letter, number), "E02");
  number = 99;
  EXPECT_EQ(CCODAGE(letter, number), "F02");  // E99 and F01 are taken
  EXPECT_EQ(letter, 'F');
  EXPECT_EQ(number, 2);

  ASSERT_TRUE(fixtures::makeTable(path("Provincias.dbf"), {{"cCodProv", 'C', 4}, {"cNomProv", 'C', 20}},
                                  {{Value("0008"), Value("BARCELONA")}, {Value("0046"), Value("Valencia")}}));
  ASSERT_TRUE(dbf::useTable(path("Provincias.dbf"), dbf::UseOptions{"Provincias"}));
  ASSERT_TRUE(dbf::selectAlias("Agentes"));
  EXPECT_EQ(CGETPROV(" valencia "), "0046");
  EXPECT_EQ(CGETPROV("SORIA"), "0028");
  EXPECT_EQ(dbf::currentArea()->alias(), "AGENTES");  // the caller's area is kept
}

TEST_F(LookupTest, PricesAreWorkedOutFromTheOtherKindWithTheArticlesVat) {
  ASSERT_TRUE(fixtures::makeTable(path("Ivas.dbf"), {{"cTipoIva", 'C', 1}, {"nPorcIva", 'N', 5, 2}}, {{Value("1"), Value(21.0)}}));
  ASSERT_TRUE(fixtures::makeTable(path("Articulo.dbf"), {{"cRef", 'C', 6}, {"cTipoIva", 'C', 1}}, {{Value("A1"), Value("1")}}));
  ASSERT_TRUE(dbf::useTable(path("Ivas.dbf"), dbf::UseOptions{"Ivas", true}));
  ASSERT_TRUE(dbf::currentArea()->createTag("Tipo", "cTipoIva"));
  ASSERT_TRUE(dbf::useTable(path("Articulo.dbf"), dbf::UseOptions{"Articulo", true}));
  companyTurn().carried().inputPriceMode = 2;  // the origin entered VAT-inclusive prices
  EXPECT_EQ(NPRECIO(1, 0, 121), 100);
  EXPECT_EQ(NPRECIO(2, 100, 999), 999);  // the kind the origin used is taken as it is
  companyTurn().carried().inputPriceMode = 1;
  EXPECT_EQ(NPRECIO(2, 100, 0), 121);
}

TEST_F(LookupTest, PropertyDescriptorOfAFamily) {
  ASSERT_TRUE(fixtures::makeTable(path("Familias.dbf"), {{"cCodigo", 'C', 3}, {"cCodProp1", 'C', 3}, {"cCodProp2", 'C', 3}},
                                  {{Value("F01"), Value("TAL"), Value("COL")}}));
  ASSERT_TRUE(fixtures::makeTable(path("Propied.dbf"),
                                  {{"cCodProp", 'C', 3}, {"cLitProp", 'C', 20}, {"lTabla", 'L', 1}, {"lDuplicado", 'L', 1}, {"lFecha", 'L', 1}},
                                  {{Value("TAL"), Value("Talla"), Value(true), Value(false), Value(false)}}));
  for (const char* table : {"Familias", "Propied"}) {
    ASSERT_TRUE(dbf::useTable(path(std::string(table) + ".dbf"), dbf::UseOptions{table, true}));
    ASSERT_TRUE(dbf::currentArea()->createTag("Codigo", table == std::string("Familias") ? "cCodigo" : "cCodProp"));
  }
  Value descriptor;
  EXPECT_TRUE(APROPERTY(descriptor, "F01", "Familias", "Propied"));
  const base::Array& d = *descriptor.array();
  ASSERT_EQ(d.size(), 12u);
  EXPECT_EQ(d[0].text(), "Talla");
  EXPECT_TRUE(d[2].logical());
  EXPECT_FALSE(d[3].logical());  // COL is not a property of the table
  EXPECT_TRUE(d[4].logical());
  EXPECT_FALSE(d[6].logical());
  EXPECT_FALSE(d[7].logical());
  EXPECT_EQ(d[8].text(), "TAL");
  EXPECT_EQ(d[9].text(), "");
  EXPECT_TRUE(APROPERTY(descriptor, "F99", "Familias", "Propied"));
  EXPECT_EQ((*descriptor.array())[0].text(), "");
  EXPECT_TRUE((*descriptor.array())[6].logical());
}

// The orders of the origin's document lines in which LMOVIMENDOCUMENTOS seeks an article (order 2 of
// each table) give the same answer whether the origin's index file, written by the products' engine,
// has the tag, lacks it, or is gone: the order is built from the table's records.
TEST_F(LookupTest, ArticlesWithDocumentLinesAreFoundWhateverTheOriginsIndexHolds) {
  enum class IndexKind { Complete, WithoutTheTag, Missing };
  const struct {
    const char* table;
    const char* firstTag;   // the order 1 of the products' index
    const char* secondTag;  // the order 2 the seek uses
  } tables[] = {
      {"AlbProL", "nNumAlb", "cRef"},
      {"FacProL", "cSerie + Str( nNumFac, 7 )", "Upper( cRef )"},
      {"CabProd", "nNumOrden", "cRef"},
  };
  base::settings().deleted = true;  // as the programs' start-up leaves it
  for (const auto& t : tables) {
    for (const IndexKind kind : {IndexKind::Complete, IndexKind::WithoutTheTag, IndexKind::Missing}) {
      SCOPED_TRACE(std::string(t.table) + (kind == IndexKind::Complete ? " complete" : kind == IndexKind::WithoutTheTag ? " without its tag" : " missing"));
      resetRunState();
      const std::string folder = path(std::string(t.table) + std::to_string(static_cast<int>(kind)));
      std::filesystem::create_directories(os::hostPath(folder));
      fixtures::TablePlan plan{std::string(t.table) + ".dbf",
                               fixtures::fieldList("cSerie C1 nNumFac N7 nNumAlb N7 nNumOrden N7 cRef C18"),
                               {{Value("A"), Value(1.0), Value(1.0), Value(1.0), Value("000003")},
                                {Value("A"), Value(2.0), Value(2.0), Value(2.0), Value("000001")},
                                {Value("A"), Value(3.0), Value(3.0), Value(3.0), Value("000007")}},
                               {2}};  // the line of 000007 is deleted
      if (kind != IndexKind::Missing) plan.tags.push_back({"ORDEN1", t.firstTag});
      if (kind == IndexKind::Complete) plan.tags.push_back({"ORDEN2", t.secondTag});
      ASSERT_TRUE(fixtures::writeTable(folder, plan, false, fixtures::IndexForm::Foreign));
      const std::string lines = folder + "\\";
      EXPECT_TRUE(LMOVIMENDOCUMENTOS("000001", lines));
      EXPECT_TRUE(LMOVIMENDOCUMENTOS("000003", lines));
      EXPECT_FALSE(LMOVIMENDOCUMENTOS("000002", lines));
      EXPECT_FALSE(LMOVIMENDOCUMENTOS("000007", lines));  // deleted lines are not seen
      EXPECT_EQ(dbf::currentArea(), nullptr);  // every table it opened is closed again
    }
  }
}

}  // namespace
}  // namespace update
