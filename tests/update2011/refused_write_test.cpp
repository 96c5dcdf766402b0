// A write of the update that the table refuses is the run's run-time error naming the table, never a
// value dropped in silence: a memo whose file cannot take it, a record another holder locked.
#include <cerrno>

#include "base/error.h"
#include "dbf/workarea.h"
#include "fixtures/tables.h"
#include "os/syscall.h"
#include "update2011/conversion_support_p.h"
#include "update_test_support.h"

namespace update2011 {
namespace {

using support::put;

class RefusedWriteTest : public testing::UpdateTest {
 protected:
  void TearDown() override {
    os::resetSyscalls();
    UpdateTest::TearDown();
  }
  // Clientes with a memo, one record, open in work area "CLI" (shared, the record locked).
  dbf::WorkArea& openClients() {
    table = path("Clientes.dbf");
    EXPECT_TRUE(fixtures::makeTable(table, {{"CCODCLI", 'C', 6, 0}, {"MOBSERV", 'M', 10, 0}},
                                    {{base::Value("000001"), base::Value("nota")}}));
    EXPECT_TRUE(dbf::useTable(table, dbf::UseOptions{"CLI", false}));
    dbf::WorkArea& area = *dbf::areaOf("CLI");
    EXPECT_TRUE(area.goTo(1));
    EXPECT_TRUE(area.rLock(1));
    return area;
  }
  std::string table;
};

TEST_F(RefusedWriteTest, AMemoTheDiskRefusesStopsTheRunNamingTheTable) {
  dbf::WorkArea& area = openClients();
  os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 1000);
  try {
    (void)put(area, "mObserv", base::Value(std::string(600, 'x') + " llamar por la mañana"));
    ADD_FAILURE() << "the refused memo was dropped in silence";
  } catch (const base::RuntimeError& e) {
    EXPECT_EQ(e.genCode, base::EG_WRITE);
    EXPECT_EQ(e.description, "Write error");
    EXPECT_EQ(e.operation.rfind("Clientes.dbf: ", 0), 0u) << e.operation;
  }
  os::resetSyscalls();
  EXPECT_TRUE(dbf::closeArea(area.number()));
}

TEST_F(RefusedWriteTest, AFieldOfARecordNotLockedStopsTheRun) {
  dbf::WorkArea& area = openClients();
  ASSERT_TRUE(area.unlock());
  EXPECT_THROW((void)put(area, "cCodCli", base::Value("000002")), base::RuntimeError);
  // What the table lacks, or a nil an old origin lacks, is still passed over.
  EXPECT_TRUE(put(area, "cNoEsta", base::Value("x")));
  EXPECT_TRUE(put(area, "cCodCli", base::Value()));
  EXPECT_TRUE(dbf::closeArea(area.number()));
}

}  // namespace
}  // namespace update2011
