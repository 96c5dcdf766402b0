// Record, file and append locks between two holders of one table, run twice: the other holder in
// another process (forked, driven through pipes) and in this process through a second open.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/settings.h"
#include "dbf/contender.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "fixtures/tables.h"

namespace {

using dbf::OpenOptions;
using dbf::Table;

using dbftest::ContenderKind;

// The steps of the other holder: r lock record recno, f lock the file, u unlock, a append,
// w lock record recno, write text into its first field and unlock.
bool perform(Table& t, char op, std::uint32_t recno, const std::string& text) {
  switch (op) {
    case 'r': return t.lockRecord(recno);
    case 'f': return t.lockFile();
    case 'u': return t.unlock();
    case 'a': return t.appendBlank();
    case 'w':
      return t.lockRecord(recno) && t.go(recno) && t.setFieldValue(0, base::Value(text)) && t.unlock();
    default: return false;
  }
}

// The other holder's steps by name; every answer comes back at once.
class Other {
 public:
  Other(ContenderKind kind, const std::string& path) : contender_(dbftest::makeContender(kind, path, perform)) {}
  bool ready() const { return contender_->ready(); }
  bool lockRecord(std::uint32_t recno) { return contender_->run('r', recno, {}); }
  bool lockFile() { return contender_->run('f', 0, {}); }
  bool unlock() { return contender_->run('u', 0, {}); }
  bool append() { return contender_->run('a', 0, {}); }
  bool write(std::uint32_t recno, const std::string& text) { return contender_->run('w', recno, text); }

 private:
  std::unique_ptr<dbftest::Contender> contender_;
};

class LockTest : public testing::TestWithParam<ContenderKind> {
 protected:
  void SetUp() override {
    base::resetSettings();
    path_ = folder_.file("Locks.dbf");
    ASSERT_TRUE(fixtures::makeTable(path_, {{"C", 'C', 8, 0}},
                                    {{base::Value("uno")}, {base::Value("dos")}, {base::Value("tres")}}));
    mine_ = Table::open(path_, OpenOptions{false, false});
    ASSERT_TRUE(mine_);
    other_ = std::make_unique<Other>(GetParam(), path_);
    ASSERT_TRUE(other_->ready());
  }
  void TearDown() override {
    other_.reset();
    mine_.reset();
  }

  std::string field(std::uint32_t recno) {
    base::Value v;
    EXPECT_TRUE(mine_->go(recno));
    mine_->fieldValue(0, v);
    return v.text();
  }

  fixtures::TempFolder folder_;
  std::string path_;
  std::unique_ptr<Table> mine_;
  std::unique_ptr<Other> other_;
};

TEST_P(LockTest, RecordLockRefusedAtOnceThenGrantedAfterRelease) {
  ASSERT_TRUE(mine_->lockRecord(1));
  EXPECT_FALSE(other_->lockRecord(1));
  EXPECT_TRUE(other_->lockRecord(2));  // another record is free
  EXPECT_FALSE(mine_->lockRecord(2, true));
  EXPECT_EQ(mine_->lockedRecords(), (std::vector<std::uint32_t>{1}));
  // The file lock needs every record; FLock releases the holder's record locks first, even when
  // it then fails, so record 2 is free afterwards.
  EXPECT_FALSE(other_->lockFile());
  EXPECT_TRUE(mine_->lockRecord(2, true));
  EXPECT_EQ(mine_->lockedRecords(), (std::vector<std::uint32_t>{1, 2}));
  ASSERT_TRUE(mine_->unlock());
  EXPECT_TRUE(other_->lockRecord(1));
  EXPECT_TRUE(mine_->lockRecord(2));
  EXPECT_TRUE(other_->unlock());
  EXPECT_TRUE(mine_->lockRecord(1));  // without keepOthers: 2 is released
  EXPECT_EQ(mine_->lockedRecords(), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(other_->lockRecord(2));
}

TEST_P(LockTest, FileLockBlocksRecordLocksAndAppends) {
  ASSERT_TRUE(other_->lockFile());
  EXPECT_FALSE(mine_->lockRecord(3));
  EXPECT_EQ(mine_->lastFailure().kind, dbf::FailureKind::LockConflict);
  EXPECT_FALSE(mine_->lockFile());
  EXPECT_FALSE(mine_->appendBlank());
  EXPECT_EQ(mine_->lastFailure().kind, dbf::FailureKind::LockConflict);
  ASSERT_TRUE(mine_->refreshRecordCount());
  EXPECT_EQ(mine_->recordCount(), 3u);  // the failed append left no record
  ASSERT_TRUE(other_->unlock());
  ASSERT_TRUE(mine_->appendBlank());
  EXPECT_EQ(mine_->recNo(), 4u);
  EXPECT_TRUE(mine_->isRecordLocked(4));
  EXPECT_FALSE(other_->lockRecord(4));
}

TEST_P(LockTest, ChangesOfTheOtherAreSeenAfterALock) {
  EXPECT_EQ(field(1), "uno     ");  // read (and cached) before the other writes
  ASSERT_TRUE(other_->write(1, "nuevo"));
  ASSERT_TRUE(mine_->lockRecord(1));
  EXPECT_EQ(mine_->recNo(), 1u);
  base::Value v;
  mine_->fieldValue(0, v);
  EXPECT_EQ(v.text(), "nuevo   ");
}

TEST_P(LockTest, AppendsOfTheOtherAreCountedAndLocked) {
  ASSERT_TRUE(other_->append());
  ASSERT_TRUE(mine_->refreshRecordCount());
  EXPECT_EQ(mine_->recordCount(), 4u);
  EXPECT_FALSE(mine_->lockRecord(4));  // the new record stays locked by whoever appended it
  ASSERT_TRUE(other_->unlock());
  EXPECT_TRUE(mine_->lockRecord(4));
  // Both append in turn: the header lock gives each its own record number.
  ASSERT_TRUE(mine_->appendBlank());
  ASSERT_TRUE(other_->append());
  ASSERT_TRUE(mine_->refreshRecordCount());
  EXPECT_EQ(mine_->recordCount(), 6u);
  EXPECT_EQ(mine_->recNo(), 5u);
}

TEST_P(LockTest, ExclusiveOpenRefusedWhileSharedElsewhere) {
  mine_.reset();
  EXPECT_FALSE(Table::open(path_, OpenOptions{true, false}));
  EXPECT_EQ(dbf::lastOpenError().code, 32);
}

INSTANTIATE_TEST_SUITE_P(Contenders, LockTest, testing::Values(ContenderKind::OtherProcess, ContenderKind::SameProcess),
                         [](const testing::TestParamInfo<ContenderKind>& info) {
                           return info.param == ContenderKind::OtherProcess ? "OtherProcess" : "SameProcess";
                         });

}  // namespace
