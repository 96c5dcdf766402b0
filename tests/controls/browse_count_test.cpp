// The browse's record count: the engine's count when it is larger than the rows shown, else the
// records that are not deleted counted one by one; never fewer than the records another process
// has appended meanwhile.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/browse/browse_count.h"
#include "controls_test_support.h"
#include "dbf/areahost.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"

namespace {

using base::Value;

class BrowseCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    expr::registerExprFunctions();
    dbf::resetWorkAreas();
    dbf::startEngine();
    path = folder.file("clientes.dbf");
    std::vector<fixtures::Row> rows;
    for (int i = 1; i <= 6; ++i) rows.push_back({Value(std::to_string(i))});
    rows.push_back({Value("7"), Value(true)});  // deleted
    ASSERT_TRUE(fixtures::makeTable(path, {{"CCODIGO", 'C', 3, 0}}, rows));
  }
  void TearDown() override {
    dbf::resetWorkAreas();
    dbf::resetEngine();
    controls::test_support::resetKit();
  }

  fixtures::TempFolder folder;
  std::string path;
};

TEST_F(BrowseCountTest, ASmallTableIsCountedRecordByRecordWithoutDeletedOnes) {
  ASSERT_TRUE(dbf::useTable(path, {}));
  dbf::WorkArea* area = dbf::currentArea();
  ASSERT_TRUE(area->goTo(3));
  struct Case {
    int rowsShown;
    std::uint64_t count;
  } cases[] = {{10, 6}, {7, 6}, {6, 7}, {2, 7}};  // the engine's count (7) when it exceeds the rows
  for (const Case& c : cases) EXPECT_EQ(controls::CalcLen(*area, c.rowsShown), c.count) << c.rowsShown;
  EXPECT_EQ(area->recNo(), 3u);  // the record pointer is back where it was
}

TEST_F(BrowseCountTest, RecordsAppendedByAnotherProcessAreCounted) {
  ASSERT_TRUE(dbf::useTable(path, {}));
  dbf::WorkArea* area = dbf::currentArea();
  EXPECT_EQ(controls::CalcLen(*area, 2), 7u);
  // Another process appends five records to the shared table while it is open here.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 0;
    dbf::UseOptions options;
    options.alias = "OTRO";
    if (!dbf::useTable(path, options)) code = 1;
    dbf::WorkArea* other = dbf::currentArea();
    for (int i = 0; code == 0 && i < 5; ++i)
      if (!other->append() || !other->fieldPut(1, Value("N" + std::to_string(i))) || !other->commit()) code = 2;
    if (!dbf::closeAllAreas()) code = 3;
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(controls::CalcLen(*area, 2), 12u);
  EXPECT_EQ(controls::CalcLen(*area, 20), 11u);  // walked: the deleted one left out
}

}  // namespace
