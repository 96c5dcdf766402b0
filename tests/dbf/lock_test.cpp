// Record, file and append locks between two holders of one table, run twice: the other holder in
// another process (forked, driven through pipes) and in this process through a second open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/settings.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "fixtures/tables.h"

namespace {

using dbf::OpenOptions;
using dbf::Table;

// What the other holder can be asked to do; every answer comes back at once.
class Contender {
 public:
  virtual ~Contender() = default;
  virtual bool lockRecord(std::uint32_t recno) = 0;
  virtual bool lockFile() = 0;
  virtual bool unlock() = 0;
  virtual bool append() = 0;
  // Locks the record, writes text into its first field, unlocks.
  virtual bool write(std::uint32_t recno, const std::string& text) = 0;
};

// The same steps on a Table, shared by both kinds of contender.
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

class SameProcess final : public Contender {
 public:
  explicit SameProcess(const std::string& path) : table_(Table::open(path, OpenOptions{false, false})) {}
  bool lockRecord(std::uint32_t recno) override { return perform(*table_, 'r', recno, {}); }
  bool lockFile() override { return perform(*table_, 'f', 0, {}); }
  bool unlock() override { return perform(*table_, 'u', 0, {}); }
  bool append() override { return perform(*table_, 'a', 0, {}); }
  bool write(std::uint32_t recno, const std::string& text) override { return perform(*table_, 'w', recno, text); }

 private:
  std::unique_ptr<Table> table_;
};

// One command: operation, record number, text.
struct Command {
  char op;
  std::uint32_t recno;
  char text[16];
};

class OtherProcess final : public Contender {
 public:
  explicit OtherProcess(const std::string& path) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      serve(path, down[0], up[1]);  // never returns
    }
    ::close(down[0]);
    ::close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    char ready = 0;
    ready_ = ::read(fromChild_, &ready, 1) == 1 && ready == '1';
  }
  ~OtherProcess() override {
    if (pid_ > 0) {
      send('q', 0, {});
      ::close(toChild_);
      ::close(fromChild_);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  bool ready() const { return ready_; }
  bool lockRecord(std::uint32_t recno) override { return send('r', recno, {}); }
  bool lockFile() override { return send('f', 0, {}); }
  bool unlock() override { return send('u', 0, {}); }
  bool append() override { return send('a', 0, {}); }
  bool write(std::uint32_t recno, const std::string& text) override { return send('w', recno, text); }

 private:
  [[noreturn]] static void serve(const std::string& path, int in, int out) {
    std::unique_ptr<Table> table = Table::open(path, OpenOptions{false, false});
    char ready = table ? '1' : '0';
    if (::write(out, &ready, 1) != 1 || !table) ::_exit(1);
    Command c{};
    while (::read(in, &c, sizeof c) == static_cast<ssize_t>(sizeof c) && c.op != 'q') {
      const char answer = perform(*table, c.op, c.recno, std::string(c.text)) ? '1' : '0';
      if (::write(out, &answer, 1) != 1) break;
    }
    (void)table->close();
    ::_exit(0);
  }

  bool send(char op, std::uint32_t recno, const std::string& text) {
    Command c{};
    c.op = op;
    c.recno = recno;
    std::strncpy(c.text, text.c_str(), sizeof c.text - 1);
    if (::write(toChild_, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) return false;
    if (op == 'q') return true;
    char answer = 0;
    return ::read(fromChild_, &answer, 1) == 1 && answer == '1';
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool ready_ = false;
};

enum class ContenderKind { OtherProcess, SameProcess };

class LockTest : public testing::TestWithParam<ContenderKind> {
 protected:
  void SetUp() override {
    base::resetSettings();
    path_ = folder_.file("Locks.dbf");
    ASSERT_TRUE(fixtures::makeTable(path_, {{"C", 'C', 8, 0}},
                                    {{base::Value("uno")}, {base::Value("dos")}, {base::Value("tres")}}));
    mine_ = Table::open(path_, OpenOptions{false, false});
    ASSERT_TRUE(mine_);
    if (GetParam() == ContenderKind::OtherProcess) {
      auto other = std::make_unique<OtherProcess>(path_);
      ASSERT_TRUE(other->ready());
      other_ = std::move(other);
    } else {
      other_ = std::make_unique<SameProcess>(path_);
    }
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
  std::unique_ptr<Contender> other_;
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
