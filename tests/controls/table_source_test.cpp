// The browse source over a work area: visible rows in order, cell texts of column expressions, and
// the record pointer left where the program had it.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/browse/table_source.h"
#include "controls_test_support.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"

namespace {

using base::Value;

class TableSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    expr::registerExprFunctions();
    dbf::resetWorkAreas();
    dbf::startEngine();
    path = folder.file("clientes.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 3, 0}, {"CNOMBRE", 'C', 20, 0}, {"NSALDO", 'N', 8, 2}},
                                    {{Value("001"), Value("Ana"), Value(10.5)},
                                     {Value("002"), Value("Borrado"), Value(0), Value(true)},
                                     {Value("003"), Value("Íñigo"), Value(-3)}}));
  }
  void TearDown() override {
    dbf::resetWorkAreas();
    dbf::resetEngine();
    controls::test_support::resetKit();
  }

  fixtures::TempFolder folder;
  std::string path;
};

TEST_F(TableSourceTest, RowsAreTheVisibleRecords) {
  ASSERT_TRUE(dbf::useTable(path, {}));
  const int area = dbf::currentAreaNumber();
  controls::TableSource source(area, {"cCodigo", "Upper(cNombre)", "nSaldo"});
  EXPECT_EQ(source.rowCount(), 3);
  ASSERT_TRUE(source.goToRow(3));
  EXPECT_EQ(source.cellText(1), "003");
  EXPECT_EQ(source.cellText(2), "ÍÑIGO               ");
  EXPECT_EQ(source.cellText(3), "-3");  // the kit shows values as cValToChar does

  // Deleted records leave the browse once SET DELETED is on and the rows are read again.
  base::settings().deleted = true;
  source.refresh();
  EXPECT_EQ(source.rowCount(), 2);
  ASSERT_TRUE(source.goToRow(2));
  EXPECT_EQ(source.cellText(1), "003");
  EXPECT_FALSE(source.goToRow(3));
  EXPECT_EQ(source.cellText(9), "");
}

TEST_F(TableSourceTest, AColumnThatFailsShowsNothing) {
  ASSERT_TRUE(dbf::useTable(path, {}));
  controls::TableSource source(dbf::currentAreaNumber(), {"cNombre + nSaldo", "NoExiste(", "cCodigo"});
  ASSERT_TRUE(source.goToRow(1));
  EXPECT_EQ(source.cellText(1), "");
  EXPECT_EQ(source.cellText(2), "");
  EXPECT_EQ(source.cellText(3), "001");
}

}  // namespace
