// What opening a table shared costs in calls to the system: each file's size is taken from its
// open, not asked again, and the count of records from the header just read, also for an empty
// table; the same for the look at a table's damage an update makes before it converts it, and
// for the look again at what others changed before a walk from the top.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/tablecheck.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/path.h"
#include "os/syscall.h"
#include "fresh_engine.h"

namespace open_calls_test {

using base::Value;

class OpenCallsTest : public dbftest::FreshEngineTest {};

void makeOpenTable(const std::string& path, int records) {
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= records; ++i)
    rows.push_back({Value(" " + std::to_string(i)), Value("Cliente " + std::to_string(i)), Value("nota " + std::to_string(i))});
  ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 10, 0}, {"cNombre", 'C', 40, 0}, {"mNotas", 'M', 10, 0}}, rows));
}

TEST_F(OpenCallsTest, ASharedOpenTakesEachFilesSizeFromItsOpen) {
  struct Case {
    int records;
    bool readOnly;
    bool indexed;  // with its structural index
  };
  for (const Case& c : {Case{0, true, false}, Case{0, false, false}, Case{24, true, false}, Case{24, false, false},
                        Case{24, true, true}, Case{24, false, true}}) {
    SCOPED_TRACE(std::to_string(c.records) + (c.readOnly ? " read-only" : " read-write") + (c.indexed ? ", indexed" : ""));
    fixtures::TempFolder folder;
    const std::string path = folder.file("Clientes.dbf");
    makeOpenTable(path, c.records);
    if (c.indexed) {
      auto alone = dbf::Table::open(path, {true});
      ASSERT_TRUE(alone);
      ASSERT_TRUE(alone->createTag("CODIGO", "cCodigo"));
      ASSERT_TRUE(alone->close());
    }
    os::countSyscalls();
    dbf::OpenOptions options;
    options.readOnly = c.readOnly;
    auto t = dbf::Table::open(path, options);
    ASSERT_TRUE(t);
    // The table, its memo file and its index: one look at each open descriptor, to know it is the
    // file named.
    const int files = c.indexed ? 3 : 2;
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), files);
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Fstat), files);
    // The headers of the table and of its memo file, and the first record.
    EXPECT_LE(os::syscallCount(os::SyscallKind::Pread), c.records > 0 ? 4 : 3);
    os::resetSyscalls();
    EXPECT_EQ(t->recordCount(), static_cast<std::uint32_t>(c.records));
    ASSERT_TRUE(t->close());
  }
}

TEST_F(OpenCallsTest, TheLookAtATablesDamageAsksNoSizeAgain) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeOpenTable(path, 24);
  os::countSyscalls();
  EXPECT_FALSE(dbf::damageOf(path));
  EXPECT_LE(os::syscallCount(os::SyscallKind::Fstat), os::syscallCount(os::SyscallKind::Open));
  os::resetSyscalls();
}

// Before a walk from the top of a shared table, what others changed is read again: the count of
// records and the size of each file, each asked once.
// A refresh reads the count again; the table's size is asked only when the count moved (another
// holder appended), once (the memo file's is asked when a memo read reaches past its end known).
TEST_F(OpenCallsTest, ARefreshOfASharedTableAsksTheSizeOnlyWhenTheCountMoved) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeOpenTable(path, 24);
  auto t = dbf::Table::open(path);
  auto other = dbf::Table::open(path);
  ASSERT_TRUE(t && other);
  for (const bool appended : {false, true}) {
    if (appended) {
      ASSERT_TRUE(other->appendBlank() && other->unlock());
    }
    os::countSyscalls();
    ASSERT_TRUE(t->refresh());
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Fstat), appended ? 1 : 0) << appended;
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Pread), 1) << appended;  // the count
    os::resetSyscalls();
    EXPECT_EQ(t->recordCount(), appended ? 25u : 24u);
  }
  ASSERT_TRUE(other->close());
  ASSERT_TRUE(t->close());
}

// The files of one table are looked up one after the other as it opens (its data file, memo, index
// and marks): in a folder whose listing is kept, the change notices are read once for all of them.
TEST_F(OpenCallsTest, AnOpenReadsTheFoldersChangeNoticesOnce) {
  struct Case {
    bool exclusive;
    bool indexed;
  };
  for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.exclusive ? "exclusive" : "shared") + (c.indexed ? ", indexed" : ""));
    fixtures::TempFolder folder;
    const std::string path = folder.file("Clientes.dbf");
    makeOpenTable(path, 24);
    if (c.indexed) {
      dbf::OpenOptions options;
      options.exclusive = true;
      auto t = dbf::Table::open(path, options);
      ASSERT_TRUE(t && t->createTag("cCodigo", "cCodigo"));
      ASSERT_TRUE(t->close());
    }
    // A name written in another case: the folder is listed, and the listing kept.
    ASSERT_EQ(os::hostPath(folder.file("CLIENTES.DBF")), path);
    os::countSyscalls();
    dbf::OpenOptions options;
    options.exclusive = c.exclusive;
    auto t = dbf::Table::open(path, options);
    ASSERT_TRUE(t);
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Poll), 1);
    os::resetSyscalls();
    EXPECT_EQ(t->recordCount(), 24u);
    EXPECT_EQ(t->hasProductionIndex(), c.indexed);
    ASSERT_TRUE(t->close());
  }
}

}  // namespace open_calls_test
