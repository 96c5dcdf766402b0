// Keys made of numbers shown as text: the tags of the articles and families on
// Str( 9999999999.999999 - nCant_Tac, 17, 6 ) must hold the texts the xBase runtime computes, since the
// products seek them with keys built by that runtime.
#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"

namespace {

using base::Value;

constexpr const char* kKey = "Str( 9999999999.999999 - nCant_Tac, 17, 6 )";

class NumberKeysTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
  }
  void TearDown() override { dbf::resetEngine(); }

  fixtures::TempFolder folder;
};

// The seek key a product builds for a quantity: the same expression over the quantity's text.
std::string keyFor(const char* quantity) {
  std::string text = kKey;
  text.replace(text.find("nCant_Tac"), 9, quantity);
  auto e = expr::Expression::compile(text);
  EXPECT_TRUE(e) << text;
  return e ? e->eval().text() : std::string();
}

TEST_F(NumberKeysTest, TagOnTheQuantityIsSoughtWithTheRuntimesKeys) {
  struct Row {
    const char* quantity;
    Value field;
    std::uint32_t recno;
    const char* runtimeKey;  // what the xBase runtime computes for this quantity
  } rows[] = {
      {"0", Value(0), 1, "*****************"},  // 10000000000.000000 does not fit 17 positions
      {"5", Value(5), 2, "9999999995.000000"},
      {"12.5", Value(12.5), 3, "9999999987.500000"},
  };
  const std::string path = folder.file("Familias.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"cCodFam", 'C', 8, 0}, {"nCant_Tac", 'N', 10, 3}},
                                  {{Value("CERO"), rows[0].field}, {Value("CINCO"), rows[1].field},
                                   {Value("DOCE"), rows[2].field}}));
  ASSERT_TRUE(dbf::useTable(path, dbf::UseOptions{"", true}));
  dbf::WorkArea& a = *dbf::currentArea();
  ASSERT_TRUE(a.createTag("CANTAC", kKey));
  ASSERT_TRUE(a.createTag("CCANTAC", std::string(kKey) + " + cCodFam"));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.quantity);
    const std::string key = keyFor(r.quantity);
    EXPECT_EQ(key, r.runtimeKey);
    ASSERT_TRUE(a.setOrderName("CANTAC"));
    EXPECT_TRUE(a.seek(Value(key), false));
    EXPECT_EQ(a.recNo(), r.recno);
    ASSERT_TRUE(a.setOrderName("CCANTAC"));
    EXPECT_TRUE(a.seek(Value(key), false));
    EXPECT_EQ(a.recNo(), r.recno);
  }
}

}  // namespace
