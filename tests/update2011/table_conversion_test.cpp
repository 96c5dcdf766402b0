// Converting one table: tags on the template, emptied and refilled from the origin by name, by
// position or through a DOS field map, fixes by release flag, and the text of DOS tables.
#include "update/conversion/company_turn.h"
#include "update/conversion/table_conversion.h"

#include <string_view>

#include "base/codepage.h"
#include "base/number.h"
#include "base/text.h"
#include "dbf/workarea.h"
#include "os/file.h"
#include "update2011/codepage_conversion.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

using base::Value;
using fixtures::makeTable;

// Leaves the way of refilling at its default, which matches fields by name; the tests that need
// another way set it afterwards.
TableConversion conversionOf(std::string table, std::vector<IndexTag> tags = {}) {
  TableConversion conversion;
  conversion.table = std::move(table);
  conversion.tags = std::move(tags);
  return conversion;
}

// Every test has a destination folder D, holding the templates, and an origin folder O. The run's
// set-up starts as a Windows origin of generation 9, and tests for other origins change it before
// converting.
class TableConversionTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    ASSERT_TRUE(os::makeFolders(path("D")));
    ASSERT_TRUE(os::makeFolders(path("O")));
    // The destination goes first and the origin second; both end in a slash.
    folders = {path("D") + "/", path("O") + "/"};
    runSetUp().originGeneration = kGenerationWindowsMenu;
    base::settings().deleted = true;  // as the start-up leaves it
  }
  // The rows of a destination table as texts of its fields, in natural order.
  std::vector<std::vector<std::string>> rows(const std::string& table) {
    // Numbers are written without decimals, so a stored 2.50 reads as "3"; tests that care about
    // decimals read the field themselves. Texts are trimmed, logicals become T or F, and other
    // types become "?".
    std::vector<std::vector<std::string>> all;
    EXPECT_TRUE(dbf::useTable(path("D/" + table), dbf::UseOptions{"LEIDA", true}));
    dbf::WorkArea* area = dbf::areaOf("LEIDA");
    if (area == nullptr) return all;
    (void)area->setOrderNumber(0);
    // With order 0 set, the walk follows the record order even though opening the table may have
    // brought its tags along.
    for (area->goTop(); !area->eof(); area->skip()) {
      std::vector<std::string> row;
      for (int i = 1; i <= area->fieldCount(); ++i) {
        const Value v = area->fieldGet(i);
        row.push_back(v.isText() ? base::allTrim(v.text()) : v.isNumber() ? base::allTrim(base::str(v.number(), 10, 0)) : v.isLogical() ? (v.logical() ? "T" : "F") : "?");
      }
      all.push_back(row);
    }
    dbf::closeArea(area->number());
    return all;
  }
  ConversionFolders folders;
};

// The two tables differ on purpose: cNombre and cCodigo are swapped, cNuevo exists just in the
// destination and cViejo just in the origin. A copy by position would put names into codes; by
// name, cNuevo stays empty and cViejo is dropped.
TEST_F(TableConversionTest, RefillsByNameWithExactlyTheListedTags) {
  ASSERT_TRUE(makeTable(path("D/Clientes.dbf"), {{"cCodigo", 'C', 6}, {"cNombre", 'C', 20}, {"cNuevo", 'C', 4}},
                        {{Value("PLANTI"), Value("de la plantilla")}}));
  // The fourth value of the last row, one more than the table has fields, marks that record as
  // deleted.
  ASSERT_TRUE(makeTable(path("O/Clientes.dbf"), {{"cNombre", 'C', 30}, {"cCodigo", 'C', 6}, {"cViejo", 'C', 4}},
                        {{Value("ZAPATOS"), Value("000002"), Value("x")}, {Value("ÁLAMOS"), Value("000001"), Value("y")},
                         {Value("BORRADO"), Value("000003"), Value(), Value(true)}}));
  TableConversion conversion = conversionOf("Clientes", {{"Codigo", "cCodigo"}, {"Nombre", "Upper(cNombre)"}});
  auto handler = acceptAll();
  EXPECT_TRUE(convertTable(conversion, folders));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(companyTurn().stepsDone(), 1);
  const std::vector<std::vector<std::string>> expected = {{"000002", "ZAPATOS", ""}, {"000001", "ÁLAMOS", ""}};
  EXPECT_EQ(rows("Clientes"), expected);  // the template's record and the deleted one are gone
  // With the setting off, deleted records are visible too. Still finding two rows proves that the
  // template's record was removed and not just marked, and that the deleted origin record was not
  // copied with its mark.
  base::settings().deleted = false;
  EXPECT_EQ(rows("Clientes").size(), 2u);

  ASSERT_TRUE(dbf::useTable(path("D/Clientes"), dbf::UseOptions{"C", true}));
  dbf::WorkArea* area = dbf::areaOf("C");
  const auto orders = area->orders();
  ASSERT_EQ(orders.size(), 2u);
  // The tag's name comes back in capitals, while its key expression keeps the spelling it was
  // given.
  EXPECT_EQ(orders[0].name, "CODIGO");
  EXPECT_EQ(orders[1].key, "Upper(cNombre)");
  // Record order begins with 000002, so reaching 000001 first shows that the index holds the
  // refilled records.
  ASSERT_TRUE(area->setOrderNumber(1));
  area->goTop();
  EXPECT_EQ(area->fieldGet(1).text(), "000001");  // the tag followed the refill
}

// By position, the point-of-sale shift passes over the origin's second field, cTerminal, so
// cNombre and nOrden land in the destination's second and third fields. Without it "T1" would
// arrive as the name.
TEST_F(TableConversionTest, RefillsByPositionWithTheCodeRuleAndThePointOfSaleShift) {
  ASSERT_TRUE(makeTable(path("D/Familia.dbf"), {{"cCodigo", 'C', 4}, {"cNombre", 'C', 20}, {"nOrden", 'N', 3}}));
  ASSERT_TRUE(makeTable(path("O/Familia.dbf"), {{"nCodigo", 'N', 3}, {"cTerminal", 'C', 2}, {"cNombre", 'C', 20}, {"nOrden", 'N', 3}},
                        {{Value(5.0), Value("T1"), Value("BEBIDAS"), Value(7.0)}, {Value(123.0), Value("T1"), Value("OTRAS"), Value(8.0)}}));
  runSetUp().originTpv = true;
  TableConversion conversion = conversionOf("Familia", {{"Codigo", "cCodigo"}});
  conversion.refill = TableConversion::Refill::ByPosition;
  conversion.pointOfSaleShift = true;
  EXPECT_TRUE(convertTable(conversion, folders));
  // A numeric code going into a text field is written in two positions and filled with zeros to
  // the field's width: 5 gives "0005", while 123 needs three positions and gives asterisks,
  // "00**".
  const std::vector<std::vector<std::string>> expected = {{"0005", "BEBIDAS", "7"}, {"00**", "OTRAS", "8"}};
  EXPECT_EQ(rows("Familia"), expected);
}

// A DOS origin shares no field names with the destination, so each mapped field is computed from
// the open DOS record, and fields without a source take fixed defaults.
TEST_F(TableConversionTest, DosTablesGoThroughTheirFieldMapWithDefaults) {
  runSetUp().originGeneration = kGenerationDos6;
  ASSERT_TRUE(makeTable(path("D/Agentes.dbf"), {{"cCodigo", 'C', 3}, {"cNombre", 'C', 20}, {"nComision", 'N', 5, 2}, {"lActivo", 'L', 1}}));
  ASSERT_TRUE(makeTable(path("O/AGENTES.DBF"), {{"CODAGE", 'N', 3}, {"NOMAGE", 'C', 20}},
                        {{Value(4.0), Value("LÓPEZ")}, {Value(12.0), Value("RUIZ")}}));
  TableConversion conversion = conversionOf("Agentes", {{"Codigo", "cCodigo"}});
  conversion.dosTable = "AGENTES";
  // The functions read the DOS fields by position: field 1 is CODAGE, whose 4 becomes "004" to
  // fill the three characters of cCodigo.
  conversion.dosMap = {{"cCodigo", [](dbf::WorkArea& dos) { return Value(base::strZero(dos.fieldGet(1).number(), 3)); }},
                       {"cNombre", [](dbf::WorkArea& dos) { return dos.fieldGet(2); }}};
  conversion.dosDefaults = {{"nComision", Value(2.5)}, {"lActivo", Value(true)}};
  EXPECT_TRUE(convertTable(conversion, folders));
  // The commission of 2.5 is stored with its decimals; "3" is how rows() rounds it.
  const std::vector<std::vector<std::string>> expected = {{"004", "LÓPEZ", "3", "T"}, {"012", "RUIZ", "3", "T"}};
  EXPECT_EQ(rows("Agentes"), expected);
}

TEST_F(TableConversionTest, TemplateRecordsStayWhenTheOriginHasNoSuchTable) {
  // The pass without an origin must go first, because the second pass creates O/Formas.dbf and
  // nothing removes it. The template is made anew in each pass.
  for (bool withOrigin : {false, true}) {
    SCOPED_TRACE(withOrigin);
    ASSERT_TRUE(makeTable(path("D/Formas.dbf"), {{"cCodigo", 'C', 2}}, {{Value("PL")}}));
    if (withOrigin) {
      ASSERT_TRUE(makeTable(path("O/Formas.dbf"), {{"cCodigo", 'C', 2}}, {{Value("OR")}}));
    }
    TableConversion conversion = conversionOf("Formas", {{"Codigo", "cCodigo"}});
    // With this flag the table is emptied only when there is an origin table to refill it from. A
    // missing one is then no error: the conversion answers true, shows no message and leaves the
    // record "PL".
    conversion.zapOnlyWithSource = true;
    seen.clear();
    auto handler = acceptAll();
    EXPECT_TRUE(convertTable(conversion, folders));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(rows("Formas"), std::vector<std::vector<std::string>>{{withOrigin ? "OR" : "PL"}});
  }
}

// Contrasts with the test above: without zapOnlyWithSource, a missing origin table is reported,
// answered with false, and leaves the destination without its template record.
TEST_F(TableConversionTest, MissingTablesAreReportedAndTheRunGoesOn) {
  ASSERT_TRUE(makeTable(path("D/Bancos.dbf"), {{"cCodigo", 'C', 2}}, {{Value("PL")}}));
  auto handler = acceptAll();
  // No destination table: skipped with its message; no origin table: its message, the table empty.
  EXPECT_FALSE(convertTable(conversionOf("Ausente"), folders));
  EXPECT_FALSE(convertTable(conversionOf("Bancos"), folders));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].text.find("Ausente.dbf"), std::string::npos);
  EXPECT_NE(seen[1].text.find("Bancos.dbf"), std::string::npos);
  EXPECT_TRUE(rows("Bancos").empty());
  // Tables that fail also count as steps, so the meter still moves on for both.
  EXPECT_EQ(companyTurn().stepsDone(), 2);
  // The failed conversions must not leave the alias ORIGEN in use, since the run goes on to other
  // tables.
  EXPECT_EQ(dbf::areaOf("ORIGEN"), nullptr);
}

TEST_F(TableConversionTest, FixesRunForTheReleasesTheOriginLacks) {
  ASSERT_TRUE(makeTable(path("D/Claves.dbf"), {{"cCodigo", 'C', 2}, {"nA", 'N', 2}, {"nB", 'N', 2}, {"nC", 'N', 2}}));
  ASSERT_TRUE(makeTable(path("O/Claves.dbf"), {{"cCodigo", 'C', 2}}, {{Value("01")}}));
  // True means that the origin already has the release, so its fix is skipped; false means that it
  // lacks it, so the fix runs. A fix with an empty flag name runs here whatever the flags say.
  runSetUp().releaseFlags = {{"LVER2009", true}, {"LVER2010", false}};
  auto set = [](const char* field) {
    // The field name is captured by copy because the fix runs later, inside convertTable, when the
    // parameter of set no longer exists. The function must return void for ASSERT_TRUE to compile
    // in it.
    return [field](dbf::WorkArea& t) { ASSERT_TRUE(t.fieldPut(field, Value(1.0))); };
  };
  TableConversion conversion = conversionOf("Claves");
  conversion.fixes = {{"LVER2009", set("nA")}, {"LVER2010", set("nB")}, {"", set("nC")}};
  EXPECT_TRUE(convertTable(conversion, folders));
  // nA stays 0 because the origin has LVER2009; nB and nC get their 1.
  EXPECT_EQ(rows("Claves"), (std::vector<std::vector<std::string>>{{"01", "0", "1", "1"}}));
}

TEST_F(TableConversionTest, FolderTextConversionLeavesTheTemplatesAlone) {
  // The text is put into the tables in the OEM code page, where Ñ has another byte than in ANSI,
  // so a converted field and an untouched one can be told apart.
  const std::string oem = base::ansiToOem("CAÑA");
  ASSERT_TRUE(makeTable(path("D/wcabdoc.DBF"), {{"cTipo", 'C', 4}}, {{Value(oem)}}));
  ASSERT_TRUE(makeTable(path("D/Clientes.dbf"), {{"cCodigo", 'C', 4}, {"mNotas", 'M', 10}}, {{Value(oem), Value(oem)}}));
  EXPECT_TRUE(DIR2ANSI(path("D")));
  // wcabdoc keeps its OEM bytes after the folder's conversion, while both the character field and
  // the memo of Clientes change.
  EXPECT_EQ(rows("wcabdoc.DBF"), std::vector<std::vector<std::string>>{{oem}});
  ASSERT_TRUE(dbf::useTable(path("D/Clientes"), dbf::UseOptions{"C", true}));
  EXPECT_EQ(dbf::areaOf("C")->fieldGet(1).text(), "CAÑA");
  EXPECT_EQ(dbf::areaOf("C")->fieldGet(2).text(), "CAÑA");
}

}  // namespace
}  // namespace update2011

namespace update2011 {
namespace {

// One origin generation against one table scope; the expected row tells whether the origin's
// record, "OR", or the template's, "PL", is left.
struct ScopeCase {
  const char* name;
  int generation;
  TableConversion::OriginScope scope;
  std::vector<std::vector<std::string>> expected;
};

TEST_F(TableConversionTest, OriginsOutsideTheTablesScopeLeaveTheTemplateWithItsTags) {
  using Scope = TableConversion::OriginScope;
  const ScopeCase cases[] = {
      {"generation 9 in a generation-9 table", kGenerationWindowsMenu, Scope::Generation9, {{"OR"}}},
      {"generation 7 in a generation-9 table", kGenerationWindows, Scope::Generation9, {{"PL"}}},
      {"DOS in a Windows table", kGenerationDos6, Scope::Windows, {{"PL"}}},
  };
  // Both tables are written again for each case, since a refill in one case would otherwise remove
  // the template record the next one looks for.
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    runSetUp().originGeneration = c.generation;
    ASSERT_TRUE(makeTable(path("D/Zonas.dbf"), {{"cCodigo", 'C', 2}}, {{Value("PL")}}));
    ASSERT_TRUE(makeTable(path("O/Zonas.dbf"), {{"cCodigo", 'C', 2}}, {{Value("OR")}}));
    TableConversion conversion = conversionOf("Zonas", {{"Codigo", "cCodigo"}});
    conversion.scope = c.scope;
    // A table that takes no meter step leaves the count at 0 through all three cases, whether it
    // is refilled or not.
    conversion.meterStep = false;
    // Names an origin table that does exist for the DOS case, so it is the scope that keeps the
    // template there and not a missing source.
    conversion.dosTable = "Zonas";
    EXPECT_TRUE(convertTable(conversion, folders));
    EXPECT_EQ(rows("Zonas"), c.expected);
    EXPECT_EQ(companyTurn().stepsDone(), 0);
    ASSERT_TRUE(dbf::useTable(path("D/Zonas"), dbf::UseOptions{"Z", true}));
    // The tag is built in all the cases, also when the origin is out of scope and the records are
    // left alone.
    EXPECT_EQ(dbf::areaOf("Z")->orderCount(), 1);
    dbf::closeArea(dbf::areaOf("Z")->number());
  }
}

// Two conversions run over the same destination. The first appends through a map after the
// template's record; the second, without keepTemplate, must clear both rows before it copies.
TEST_F(TableConversionTest, WindowsOriginsGoThroughAFieldMapOrCompleteTheCopyByPosition) {
  ASSERT_TRUE(makeTable(path("D/Agentes.dbf"), {{"cCodigo", 'C', 4}, {"cNombre", 'C', 20}, {"lNuevo", 'L', 1}},
                        {{Value("PLAN"), Value("DE LA PLANTILLA")}}));
  ASSERT_TRUE(makeTable(path("O/Agentes.dbf"), {{"nCodigo", 'N', 2}, {"cApodo", 'C', 20}}, {{Value(7), Value("PEPE")}}));
  auto name = [](dbf::WorkArea& o) { return Value("SR. " + base::allTrim(o.fieldGet(2).text())); };
  TableConversion byMap = conversionOf("Agentes");
  byMap.refill = TableConversion::Refill::ByMap;
  byMap.keepTemplate = true;
  byMap.originMap = {{"cNombre", name}, {"lNuevo", [](dbf::WorkArea&) { return Value(true); }}};
  EXPECT_TRUE(convertTable(byMap, folders));
  // Through a map, fields without an entry stay empty: cCodigo has none, so the origin's 7 does
  // not arrive. The template's own lNuevo was not given and reads as F.
  EXPECT_EQ(rows("Agentes"), (std::vector<std::vector<std::string>>{{"PLAN", "DE LA PLANTILLA", "F"}, {"", "SR. PEPE", "T"}}));

  TableConversion byPosition = conversionOf("Agentes");
  byPosition.refill = TableConversion::Refill::ByPosition;
  // The origin has two fields and the destination three, so the copy by position covers cCodigo
  // and cNombre, and the map supplies lNuevo, which has no field at its position.
  byPosition.originMap = {{"lNuevo", [](dbf::WorkArea&) { return Value(true); }}};
  EXPECT_TRUE(convertTable(byPosition, folders));
  EXPECT_EQ(rows("Agentes"), (std::vector<std::vector<std::string>>{{"0007", "PEPE", "T"}}));
}

// A number of the origin that the destination's field cannot hold is never stored clamped: the
// conversion stops with the run-time error naming the table, the origin record, the field and the
// value, whichever way the table is refilled; a refill by name or by position stops before the
// destination table is emptied. Decimals the field lacks are rounded, as any store rounds them.
TEST_F(TableConversionTest, NumbersTheDestinationCannotHoldStopTheConversion) {
  using Refill = TableConversion::Refill;
  // N16.6 leaves nine places before the point: 16 less the point and six decimals.
  // 999999999.999000 fills it exactly and a tenth digit does not fit. A minus sign takes one of
  // those places, so -99999999.999 fits and -999999999.999 does not. All these prices fit the
  // origin's N14.3.
  const struct {
    const char* id;
    Refill refill;
    bool completed;        // by position, completed through a map afterwards (record by record)
    bool mapped;           // the price reaches the destination through the map
    const char* price;     // the origin's nPVP (N14.3)
    const char* stored;    // what the destination holds afterwards ("" = the run stops)
    bool templateKept;     // the destination's template record is still there when it stops
  } cases[] = {
      {"ByNameTooLarge", Refill::ByName, false, false, "9999999999.999", "", true},
      {"ByNameTooSmall", Refill::ByName, false, false, "-999999999.999", "", true},
      {"ByPositionTooLarge", Refill::ByPosition, false, false, "9999999999.999", "", true},
      {"ByPositionCompletedTooLarge", Refill::ByPosition, true, false, "9999999999.999", "", true},
      {"ByMapTooLarge", Refill::ByMap, false, true, "9999999999.999", "", false},
      {"ByNameFits", Refill::ByName, false, false, "999999999.999", "999999999.999000", false},
      {"ByPositionFits", Refill::ByPosition, false, false, "-99999999.999", "-99999999.999000", false},
      {"ByMapFits", Refill::ByMap, false, true, "123.456", "123.456000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Areas still open from the previous case would be in the way of erasing and rewriting its
    // tables.
    dbf::closeAllAreas();
    ASSERT_TRUE(os::eraseFile(path("D/Articulo.dbf")) || !os::fileExists(path("D/Articulo.dbf")));
    (void)os::eraseFile(path("D/Articulo.cdx"));
    ASSERT_TRUE(makeTable(path("D/Articulo.dbf"), {{"cRef", 'C', 6}, {"nPVP", 'N', 16, 6}}, {{Value("PLANTI"), Value(1.0)}}));
    // The first record's 2.5 fits in every case and the price under test is in the second, which
    // is why the error must name record 2. It also lets a refill by map store one record before it
    // stops.
    ASSERT_TRUE(makeTable(path("O/Articulo.dbf"), {{"cRef", 'C', 6}, {"nPVP", 'N', 14, 3}},
                          {{Value("000001"), Value(2.5)}, {Value("000002"), Value(base::val(c.price))}}));
    TableConversion conversion = conversionOf("Articulo", {{"cRef", "cRef"}});
    conversion.refill = c.refill;
    // Just cRef goes through the map here; the price still travels by position, so the check made
    // before emptying has to catch it.
    if (c.completed) conversion.originMap = {{"cRef", [](dbf::WorkArea& o) { Value v; (void)o.fieldGet("cRef", v); return v; }}};
    if (c.mapped) conversion.originMap = {{"cRef", [](dbf::WorkArea& o) { Value v; (void)o.fieldGet("cRef", v); return v; }},
                                          {"nPVP", [](dbf::WorkArea& o) { Value v; (void)o.fieldGet("nPVP", v); return v; }}};
    auto handler = acceptAll();
    seen.clear();
    // An empty stored text marks the cases in which the conversion has to stop.
    if (std::string_view(c.stored).empty()) {
      try {
        (void)convertTable(conversion, folders);
        // Reached only if convertTable returned without throwing.
        ADD_FAILURE() << "the conversion went on";
      } catch (const base::RuntimeError& e) {
        const std::string said = e.what();
        EXPECT_EQ(e.description, "Data width error");
        EXPECT_NE(said.find("Articulo.dbf"), std::string::npos) << said;
        EXPECT_NE(said.find("record 2"), std::string::npos) << said;
        EXPECT_NE(said.find("NPVP"), std::string::npos) << said;
        // The message has to give the value with the origin's three decimals, as written in the
        // case, and not a rounded or clamped number.
        EXPECT_NE(said.find(std::string(": ") + c.price + " does not fit"), std::string::npos) << said;
        EXPECT_NE(said.find("does not fit N16.6"), std::string::npos) << said;
      }
      // The box on the screen says the same as Error.log: the table, the record, the field, the value.
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].text, frame::testing::shown(std::string("Se ha detenido la conversión de la tabla Articulo.dbf\n\r"
                                                                "Registro 2 de Articulo.dbf del origen, campo NPVP: el valor ") +
                                                    c.price + " no cabe en N16.6"));
      EXPECT_EQ(seen[0].title, "Atención");
      dbf::closeAllAreas();
      const auto left = rows("Articulo");
      // By name and by position the values are checked before the table is emptied, so the
      // template's record with its price of 1 survives. By map they are checked record by record,
      // after the template's record has gone.
      if (c.templateKept) {
        EXPECT_EQ(left, (std::vector<std::vector<std::string>>{{"PLANTI", "1"}}));
      }
      for (const auto& row : left) EXPECT_NE(row[1], "999999999") << "a clamped price was stored";
    } else {
      EXPECT_TRUE(convertTable(conversion, folders));
      ASSERT_TRUE(dbf::useTable(path("D/Articulo"), dbf::UseOptions{"LEIDA", true}));
      dbf::WorkArea* area = dbf::areaOf("LEIDA");
      (void)area->setOrderNumber(0);
      // The second record holds the tested price, in record order because order 0 is set.
      ASSERT_TRUE(area->goTo(2));
      Value price;
      ASSERT_TRUE(area->fieldGet("nPVP", price));
      // Six decimals are compared here because rows() would round the price to a whole number.
      EXPECT_EQ(base::allTrim(base::str(price.numberOr(0), 16, 6)), c.stored);
      dbf::closeArea(area->number());
    }
  }
  // COPIAREG between two open tables: the same error, and nothing of the record copied.
  dbf::closeAllAreas();
  // 9999999999.999 has ten digits before the point, while the destination's N8.2 has room for
  // five, up to 99999.99.
  ASSERT_TRUE(makeTable(path("O/Precios.dbf"), {{"cRef", 'C', 6}, {"nPVP", 'N', 14, 3}},
                        {{Value("000001"), Value(2.5)}, {Value("000002"), Value(9999999999.999)}}));
  ASSERT_TRUE(dbf::useTable(path("O/Precios"), dbf::UseOptions{"ORIGEN", true}));
  ASSERT_TRUE(dbf::areaOf("ORIGEN")->goTo(2));
  ASSERT_TRUE(makeTable(path("D/Copia.dbf"), {{"cRef", 'C', 6}, {"nPVP", 'N', 8, 2}}));
  ASSERT_TRUE(dbf::useTable(path("D/Copia"), dbf::UseOptions{"COPIA", true}));
  // COPIAREG takes the alias to copy from and writes into the current record of the current area,
  // which is COPIA, the last one opened.
  ASSERT_TRUE(dbf::currentArea()->append());
  EXPECT_THROW((void)COPIAREG("ORIGEN"), base::RuntimeError);
  Value copied;
  // cRef comes before the price and would fit, so finding it blank shows that the whole record is
  // checked before its first field is written.
  ASSERT_TRUE(dbf::currentArea()->fieldGet("cRef", copied));
  EXPECT_EQ(base::allTrim(copied.textOr("?")), "");
}

}  // namespace
}  // namespace update2011
