// The dictionary's tables: their order, structures and tags, and the arrays data reads them from.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "dictionary/dictionary_tables.h"
#include "dictionary_test_support.h"

namespace {

using base::Value;
using dictionary::dictionaryTables;

// Position matters as well as presence, since the data arrays are read by index elsewhere in these
// tests. Inserting a table in the middle moves every later index and breaks those checks too.
TEST(DictionaryTables, TwentyThreeTablesInTheirFixedOrderWithMtrDirecLastAndNotIndexed) {
  const std::vector<std::string> expected = {"Tablas",   "Campos",   "Indices",  "Relacion", "RelTab",   "CampoRes",
                                             "Expresio", "ExprCol",  "Entorno",  "Informes", "Condicio", "Columnas",
                                             "Recol",    "CnfColum", "Inicial",  "Graficos", "GrafCat",  "Fonts",
                                             "Categor",  "CabeH",    "CabeD",    "SubCat",   "MtrDirec"};
  // Stops the test on a different count, because the loop uses the positions of the expected list
  // to index the real one.
  ASSERT_EQ(dictionaryTables().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(dictionaryTables()[i].name, expected[i]);
    // True for positions 0 to 21 and false for 22, where i + 1 is 23: the last table alone is
    // unindexed, and the next line asks the same of its tags, which must be empty.
    EXPECT_EQ(dictionaryTables()[i].indexed, i + 1 < expected.size()) << expected[i];
    EXPECT_EQ(dictionaryTables()[i].tags.empty(), i + 1 == expected.size()) << expected[i];
  }
}

// One expected table: how many fields and tags it has, and the full description of its last field.
struct StructureCase {
  const char* table;
  std::size_t fields;
  std::size_t tags;
  const char* lastField;
  char type;
  int width;
  int decimals;
};

TEST(DictionaryTables, StructuresAndTagCountsPerTable) {
  const StructureCase cases[] = {
      {"Tablas", 8, 4, "PRODUCTOS", 'C', 100, 0},   {"Campos", 14, 5, "PRODUCTOS", 'C', 100, 0},
      {"Indices", 6, 3, "DESCRIPC", 'C', 60, 0},    {"Relacion", 8, 4, "PRODUCTOS", 'C', 100, 0},
      {"RelTab", 5, 5, "PRODUCTOS", 'C', 200, 0},   {"CampoRes", 4, 1, "RESULTA", 'C', 20, 0},
      {"Expresio", 9, 4, "PRODUCTOS", 'C', 100, 0}, {"ExprCol", 11, 2, "VISIBLE", 'C', 1, 0},
      {"Entorno", 5, 2, "INICIAL", 'C', 1, 0},      {"Informes", 24, 5, "ACCESO2", 'C', 200, 0},
      {"Condicio", 14, 1, "IMPRIME", 'C', 30, 0},   {"Columnas", 28, 4, "INIGRUPO", 'L', 1, 0},
      {"Recol", 8, 1, "IDCUERPO", 'N', 3, 0},       {"CnfColum", 6, 1, "FNT_TOT", 'N', 3, 0},
      {"Inicial", 5, 1, "INFDOC", 'C', 1, 0},       {"Graficos", 4, 3, "FUNCION", 'C', 150, 0},
      {"GrafCat", 2, 2, "DESCRIPC", 'C', 50, 0},    {"Fonts", 7, 2, "NCOLOR", 'N', 10, 0},
      {"Categor", 9, 3, "PRODUCTOS", 'C', 100, 0},  {"CabeH", 5, 2, "PFINAL", 'N', 5, 1},
      {"CabeD", 13, 1, "FUENTE", 'N', 3, 0},        {"SubCat", 4, 2, "PRODUCTOS", 'C', 100, 0},
      {"MtrDirec", 8, 0, "GRUPO", 'N', 3, 0},
  };
  // Tables are looked up by name here, so this test does not depend on their order.
  for (const StructureCase& c : cases) {
    const dictionary::DictionaryTable* found = nullptr;
    for (const auto& t : dictionaryTables())
      if (t.name == c.table) found = &t;
    // A name that matches no table leaves the pointer null; stopping here keeps the lines below
    // from dereferencing it.
    ASSERT_NE(found, nullptr) << c.table;
    EXPECT_EQ(found->fields.size(), c.fields) << c.table;
    EXPECT_EQ(found->tags.size(), c.tags) << c.table;
    const dbf::FieldSpec& last = found->fields.back();
    // Compares name, type, width and decimals in one go, so for CabeH the last field must be
    // PFINAL, numeric, 5 wide with 1 decimal.
    EXPECT_EQ(last, (dbf::FieldSpec{c.lastField, c.type, c.width, c.decimals})) << c.table;
  }
}

TEST(DictionaryTables, TheArraysGiveTheSameListAsData) {
  // The three arrays nest differently: files hold a name and an indexed flag, structures go from
  // table to field to its four attributes, and tags go from table to tag to table name and key
  // expression.
  const Value files = dictionary::AFICHEROS();
  ASSERT_TRUE(files.isArray());
  ASSERT_EQ(files.array()->size(), 23u);
  EXPECT_EQ((*files.array())[0].array()->at(0).text(), "Tablas");
  EXPECT_TRUE((*files.array())[0].array()->at(1).logical());
  EXPECT_EQ((*files.array())[22].array()->at(0).text(), "MtrDirec");
  EXPECT_FALSE((*files.array())[22].array()->at(1).logical());

  const Value structures = dictionary::ASTRUFICHEROS();
  ASSERT_EQ(structures.array()->size(), 23u);
  // Zero-based position 17 is Fonts in the fixed order, and position 4 inside it is its fifth
  // field, NWIDTH, numeric 6 with 2 decimals.
  const base::Array& fonts = *(*structures.array())[17].array();
  const base::Array& width = *fonts[4].array();
  EXPECT_EQ(width[0].text(), "NWIDTH");
  EXPECT_EQ(width[1].text(), "N");
  EXPECT_EQ(width[2].number(), 6);
  EXPECT_EQ(width[3].number(), 2);

  const Value tags = dictionary::AINDEXFICHEROS();
  // One fewer than the 23 tables, as MtrDirec has no tags. Since it stands last, leaving it out
  // moves no other entry, and position 4 is still RelTab.
  ASSERT_EQ(tags.array()->size(), 22u);
  const base::Array& relTab = *(*tags.array())[4].array();
  ASSERT_EQ(relTab.size(), 5u);
  EXPECT_EQ(relTab[4].array()->at(0).text(), "RelTab");
  EXPECT_EQ(relTab[4].array()->at(1).text(), "Upper( TabOrigen + TabDestino ) + Str( IdRel, 5 ) + Str( IdDirecta, 5 )");
}

TEST(DictionaryTables, TheSetHoldsTheIndexedTablesInItsOwnOrder) {
  // The enumerators of SetTable count from 1 and the names from 0, hence the subtraction in each
  // lookup.
  const auto& names = dictionary::setTableNames();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(dictionary::kSetSize));
  EXPECT_EQ(names[static_cast<int>(dictionary::SetTable::Informes) - 1], "Informes");
  EXPECT_EQ(names[static_cast<int>(dictionary::SetTable::RelTab) - 1], "RelTab");
  EXPECT_EQ(names[static_cast<int>(dictionary::SetTable::Fonts) - 1], "Fonts");
  EXPECT_EQ(names[static_cast<int>(dictionary::SetTable::SubCat) - 1], "SubCat");
  for (const std::string& name : names) EXPECT_NE(name, "MtrDirec");
}

using RegistrationTest = dictionary::testing::DictionaryTest;

// The fixture's SetUp registers the routines before the body runs; without that the registry would
// not know these names.
TEST_F(RegistrationTest, TheRoutinesAreCallableByName) {
  for (const char* name : {"AFICHEROS", "ASTRUFICHEROS", "AINDEXFICHEROS", "DICTREINDEX", "TI_INDEXDATA",
                           "TI_GUARDARELACION"})
    EXPECT_TRUE(base::isFunction(name)) << name;
  EXPECT_EQ(base::callFunction("AFICHEROS").array()->size(), 23u);
}

}  // namespace
