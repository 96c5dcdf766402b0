// The shared small routines of the report engine: comparison, fixed lists, empty values, existence,
// rows as lists, categories, the printer test.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "reports/definitions/common.h"
#include "reports_test_support.h"

namespace {

using base::Value;
using dictionary::SetTable;
using reports::testing::ReportsTest;

using CommonTest = ReportsTest;

// These tests call the small routines shared by the report engine directly. The plain ones are
// checked with tables of values: keys compare without regard to case or outer blanks, and a number
// equals its text in either order, while "ab" does not match "abc". Those that read tables use the
// fixture, fill a dictionary, open it and pass the alias of the table. Messages are counted in
// seen, so a silent answer can be told from one that speaks.
TEST(ReportsCompare, ComparesKeysAsTheEngineDoes) {
  struct Row {
    Value a, b;
    bool equal;
  } rows[] = {
      {Value("abc  "), Value("ABC"), true},  {Value(5), Value("5"), true},     {Value("5"), Value(5), true},
      {Value(" x "), Value("X"), true},       {Value("ab"), Value("abc"), false}, {Value(true), Value(true), true},
      {Value(true), Value(false), false},     {Value(5), Value(6), false},
  };
  for (const Row& r : rows) EXPECT_EQ(reports::TI_COMPARE(r.a, r.b), r.equal);
}

// The two lists are parallel: the position of a name in the first gives its stored letter in the
// second, as "Derecha" and "D", both third.
TEST(ReportsLists, AlignmentsShareTheirPositions) {
  EXPECT_EQ(reports::TI_AAJUSTES(), (std::vector<std::string>{"Izquierda", "Centrado", "Derecha"}));
  EXPECT_EQ(reports::TI_ACAJUSTES(), (std::vector<std::string>{"I", "C", "D"}));
}

// An empty character value is one blank and not an empty text, and a memo has no empty value but
// nil. TI_NVALTON and TI_LVALTOL do not convert: the text "3" gives 0 and the text "T" gives
// false.
TEST(ReportsValues, EmptyValueOfEachType) {
  EXPECT_EQ(reports::TI_UVALTIPO("C").text(), " ");
  EXPECT_EQ(reports::TI_UVALTIPO("N").number(), 0);
  EXPECT_FALSE(reports::TI_UVALTIPO("L").logical());
  EXPECT_TRUE(reports::TI_UVALTIPO("D").isDate());
  EXPECT_TRUE(reports::TI_UVALTIPO("F").isDate());
  EXPECT_TRUE(reports::TI_UVALTIPO("M").isNil());
  EXPECT_EQ(reports::TI_NVALTON(Value(3.5)), 3.5);
  EXPECT_EQ(reports::TI_NVALTON(Value("3")), 0);
  EXPECT_TRUE(reports::TI_LVALTOL(Value(true)));
  EXPECT_FALSE(reports::TI_LVALTOL(Value("T")));
}

TEST_F(CommonTest, ExistenceBySeekAndBySecondField) {
  makeDictionary();
  addRows("SubCat", {{{"SUBCAT", Value("S0001")}, {"DESCRIPC", Value("Uno")}, {"CATEGORIA", Value("VENTA")}},
                     {{"SUBCAT", Value("S0002")}, {"DESCRIPC", Value("Dos")}, {"CATEGORIA", Value("COMPR")}}});
  auto dict = openSet();
  const std::string sub = alias(SetTable::SubCat);
  dbf::WorkArea* area = dbf::areaOf(sub);
  // Parked on the second record so that the end of the test can show that the searches put the
  // position back.
  ASSERT_TRUE(area->goTo(2));
  auto answer = acceptAll();
  // The answer is reversed: false means that the key exists. The lower-case key is found too.
  EXPECT_FALSE(reports::TI_LNOEXISTE(Value("s0001"), sub, 1));
  EXPECT_TRUE(reports::TI_LNOEXISTE(Value("S0009"), sub, 1));
  // The subcategory exists only within its own category.
  EXPECT_FALSE(reports::TI_LNOEXISTE(Value("S0001"), sub, 1, "CATEGORIA", Value("venta"), "SUBCAT"));
  // S0001 belongs to VENTA, so within COMPR it does not exist although the key itself is found.
  EXPECT_TRUE(reports::TI_LNOEXISTE(Value("S0001"), sub, 1, "CATEGORIA", Value("COMPR"), "SUBCAT"));
  EXPECT_TRUE(seen.empty());
  // Only with a message text does an existing key open a box; the calls above passed none and
  // stayed silent.
  EXPECT_FALSE(reports::TI_LNOEXISTE(Value("S0002"), sub, 1, {}, {}, {}, "Subcategoría ya existe"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(seen[0].text, "Subcategoría ya existe");
  // Order and record are put back.
  EXPECT_EQ(area->recNo(), 2u);
  EXPECT_EQ(area->orderNumber(), 1);
  dict->End();
}

TEST_F(CommonTest, RowsOfATableByKeyAndCondition) {
  makeDictionary();
  addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}},
                      {{"CATEGORIA", Value("COMPR")}, {"DESCRIPC", Value("Compras")}, {"INFDOC", Value("I")}},
                      {{"CATEGORIA", Value("DOCUM")}, {"DESCRIPC", Value("Documentos")}, {"INFDOC", Value("D")}}});
  auto dict = openSet();
  const std::string cat = alias(SetTable::Categor);
  const Value all = reports::TI_FILLARRAY(cat, {"CATEGORIA", "DESCRIPC"});
  ASSERT_EQ(all.array()->size(), 3u);
  EXPECT_EQ((*all.array())[0].array()->at(0).text(), "COMPR");  // order 1, by code
  EXPECT_EQ((*all.array())[0].array()->at(1).text(), "Compras");
  // Order 3 is used to look for the rows whose INFDOC matches, again without regard to case: "i"
  // finds the two rows with "I".
  const Value kindI = reports::TI_FILLARRAY(cat, {"CATEGORIA"}, "INFDOC", Value("i"), 3);
  ASSERT_EQ(kindI.array()->size(), 2u);
  // Here no key is given, so the whole table is walked in order 1 and the condition keeps the one
  // row with "D".
  const Value conditioned = reports::TI_FILLARRAY(cat, {"CATEGORIA"}, {}, {}, 1, "INFDOC", Value("D"));
  ASSERT_EQ(conditioned.array()->size(), 1u);
  EXPECT_EQ((*conditioned.array())[0].array()->at(0).text(), "DOCUM");
  dict->End();
}

TEST_F(CommonTest, CategoryValidation) {
  makeDictionary();
  addRows("Categor", {{{"CATEGORIA", Value("VENTA")}, {"DESCRIPC", Value("Ventas")}, {"INFDOC", Value("I")}}});
  auto dict = openSet();
  auto answer = acceptAll();
  EXPECT_TRUE(reports::LVALIDCATEGORIA(alias(SetTable::Categor), "venta", "I"));
  EXPECT_TRUE(seen.empty());
  // VENTA exists but is of kind "I", so asking for kind "D" is refused with the same message as a
  // missing category.
  EXPECT_FALSE(reports::LVALIDCATEGORIA(alias(SetTable::Categor), "VENTA", "D"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Categoría no existe, o no es válida");
  EXPECT_EQ(seen[0].title, "Atención");
  dict->End();
}

TEST(ReportsSmall, ExpressionAddPadsTo100) {
  std::string expression = "A  ";
  // The expression is changed in place: its trailing blanks are cut, one blank and the addition
  // follow, and the 9 characters of "A .AND. B" are filled up to 100.
  reports::TI_EXPRADD(".AND. B", expression);
  EXPECT_EQ(expression, base::padR("A .AND. B", 100));
}

// Only what stands before the first comma counts, and blanks there are nothing: "  ,x" means no
// printer, while "PDF" without a comma is one.
TEST(ReportsPrinter, FirstPartOfTheDeviceEntry) {
  struct Row {
    const char* device;
    bool any;
  } rows[] = {{"HP LaserJet,winspool,LPT1:", true}, {",,", false}, {"", false}, {"  ,x", false}, {"PDF", true}};
  for (const Row& r : rows) {
    reports::setProfileDeviceSource([&r] { return std::string(r.device); });
    EXPECT_EQ(reports::LISANYPRINTER(), r.any) << r.device;
  }
  // The source is global and the last one refers to a row of this test, so it is taken out again.
  reports::setProfileDeviceSource({});
}

}  // namespace
