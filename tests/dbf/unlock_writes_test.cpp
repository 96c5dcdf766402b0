// What an unlock and a lock write: a shared table's changes reach the file before its locks go, for
// the next holder reads them there; an exclusive table, which nobody else reads, keeps them in its
// page cache until commit or close, and writes them together then.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/value.h"
#include "dbf/table.h"
#include "fixtures/tables.h"
#include "os/syscall.h"
#include "fresh_engine.h"

namespace unlock_writes_test {

using base::Value;

class UnlockWritesTest : public dbftest::FreshEngineTest {};

constexpr int kRecords = 20;

// Appends kRecords records one by one, each unlocked as a caller that locks, writes and unlocks does;
// the pwrites made meanwhile.
int appendUnlockingEach(dbf::Table& t) {
  os::countSyscalls();
  for (int i = 1; i <= kRecords; ++i) {
    EXPECT_TRUE(t.appendBlank());
    EXPECT_TRUE(t.setFieldValue(0, Value("C" + std::to_string(i))));
    EXPECT_TRUE(t.setFieldValue(1, Value(static_cast<double>(i))));
    EXPECT_TRUE(t.unlock());
  }
  const int writes = os::syscallCount(os::SyscallKind::Pwrite);
  os::resetSyscalls();
  return writes;
}

TEST_F(UnlockWritesTest, OnlyASharedTableWritesAtEachUnlock) {
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    fixtures::TempFolder folder;
    const std::string path = folder.file("Lineas.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 6, 0}, {"nImporte", 'N', 10, 2}}, {}));
    dbf::OpenOptions options;
    options.exclusive = exclusive;
    std::unique_ptr<dbf::Table> t = dbf::Table::open(path, options);
    ASSERT_TRUE(t);
    const int writes = appendUnlockingEach(*t);
    if (exclusive) {
      EXPECT_EQ(writes, 0);
    } else {
      // Each record and the header's count, before the record's lock goes: another holder sees it.
      EXPECT_GE(writes, kRecords);
      std::unique_ptr<dbf::Table> other = dbf::Table::open(path);
      ASSERT_TRUE(other);
      EXPECT_EQ(other->recordCount(), static_cast<std::uint32_t>(kRecords));
    }
    ASSERT_TRUE(t->commit());
    ASSERT_TRUE(t->close());
    std::unique_ptr<dbf::Table> reopened = dbf::Table::open(path);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->recordCount(), static_cast<std::uint32_t>(kRecords));
    ASSERT_TRUE(reopened->go(kRecords));
    Value code, amount;
    reopened->fieldValue(0, code);
    reopened->fieldValue(1, amount);
    EXPECT_EQ(code.text(), "C20   ");
    EXPECT_EQ(amount.number(), 20.0);
  }
}

// Each record rewritten under its own lock, as a walk that values documents line by line writes them;
// the pwrites made meanwhile.
int rewriteLockingEach(dbf::Table& t) {
  os::countSyscalls();
  for (int i = 1; i <= kRecords; ++i) {
    EXPECT_TRUE(t.go(static_cast<std::uint32_t>(i)));
    EXPECT_TRUE(t.lockRecord(static_cast<std::uint32_t>(i)));
    EXPECT_TRUE(t.setFieldValue(1, Value(static_cast<double>(100 + i))));
    EXPECT_TRUE(t.unlock());
  }
  const int writes = os::syscallCount(os::SyscallKind::Pwrite);
  os::resetSyscalls();
  return writes;
}

TEST_F(UnlockWritesTest, OnlyASharedTableWritesTheRecordBeforeTheLockOfTheNext) {
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    fixtures::TempFolder folder;
    const std::string path = folder.file("Lineas.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 6, 0}, {"nImporte", 'N', 10, 2}}, {}));
    {
      dbf::OpenOptions options;
      options.exclusive = true;
      std::unique_ptr<dbf::Table> filled = dbf::Table::open(path, options);
      ASSERT_TRUE(filled);
      (void)appendUnlockingEach(*filled);
      ASSERT_TRUE(filled->commit());
      ASSERT_TRUE(filled->close());
    }
    dbf::OpenOptions options;
    options.exclusive = exclusive;
    std::unique_ptr<dbf::Table> t = dbf::Table::open(path, options);
    ASSERT_TRUE(t);
    const int writes = rewriteLockingEach(*t);
    if (exclusive) EXPECT_EQ(writes, 0);
    else EXPECT_GE(writes, kRecords);
    ASSERT_TRUE(t->commit());
    ASSERT_TRUE(t->close());
    std::unique_ptr<dbf::Table> reopened = dbf::Table::open(path);
    ASSERT_TRUE(reopened);
    for (const int recno : {1, kRecords}) {
      ASSERT_TRUE(reopened->go(static_cast<std::uint32_t>(recno)));
      Value amount;
      reopened->fieldValue(1, amount);
      EXPECT_EQ(amount.number(), 100.0 + recno);
    }
  }
}

}  // namespace unlock_writes_test
