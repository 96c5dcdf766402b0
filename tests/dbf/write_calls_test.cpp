// What a write costs in calls to the system: a shared append with four tags (append, three fields
// replaced, unlock), and a commit of one changed record of an exclusive table with tags. Counted
// through the file layer's table of calls (os/syscall.h), which turns the file views off: the looks
// at an index header a view would serve are reads here, and the locks (fcntl) are not counted.
// Each case has a ceiling; a change that adds calls back fails it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/pendingmark.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/syscall.h"
#include "fresh_engine.h"

namespace {

using base::Value;

int callsSinceCounting() {
  int calls = 0;
  for (os::SyscallKind kind :
       {os::SyscallKind::Open, os::SyscallKind::Close, os::SyscallKind::Pread, os::SyscallKind::Pwrite,
        os::SyscallKind::Fsync, os::SyscallKind::Ftruncate, os::SyscallKind::Rename, os::SyscallKind::Unlink,
        os::SyscallKind::Syncfs, os::SyscallKind::Fstat, os::SyscallKind::Read, os::SyscallKind::Poll,
        os::SyscallKind::Stat})
    calls += os::syscallCount(kind);
  return calls;
}

class WriteCallsTest : public testing::Test {
 protected:
  void SetUp() override {
    dbftest::startFreshEngine();
    path_ = folder_.file("Clientes.dbf");
    std::vector<fixtures::Row> rows;
    for (int i = 1; i <= 30; ++i)
      rows.push_back({Value(" " + std::to_string(i)), Value("Cliente " + std::to_string(i)), Value(i * 1.5),
                      Value(base::makeDate(2011, 3, 1)), Value("nota " + std::to_string(i))});
    ASSERT_TRUE(fixtures::makeTable(path_,
                                    {{"cCodigo", 'C', 10, 0},
                                     {"cNombre", 'C', 50, 0},
                                     {"nImporte", 'N', 12, 2},
                                     {"dFecha", 'D', 8, 0},
                                     {"mNotas", 'M', 10, 0}},
                                    rows));
    auto t = dbf::Table::open(path_, {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("CODIGO", "cCodigo"));
    ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
    ASSERT_TRUE(t->createTag("IMPORTE", "nImporte"));
    ASSERT_TRUE(t->createTag("FECHA", "DToS(dFecha) + cCodigo"));
    ASSERT_TRUE(t->close());
  }
  void TearDown() override {
    os::resetSyscalls();
    dbf::resetEngine();
  }

  fixtures::TempFolder folder_;
  std::string path_;
};

TEST_F(WriteCallsTest, ASharedAppendWithFourTagsStaysUnderItsCeiling) {
  for (bool otherHolder : {false, true}) {
    std::unique_ptr<dbf::Table> other;
    if (otherHolder) other = dbf::Table::open(path_);
    auto t = dbf::Table::open(path_);
    ASSERT_TRUE(t);
    constexpr int kAppends = 20;
    os::countSyscalls();
    for (int i = 1; i <= kAppends; ++i) {
      const std::string code = (otherHolder ? "B" : "A") + std::to_string(i);
      ASSERT_TRUE(t->appendBlank() && t->setFieldValue(0, Value(code)) &&
                  t->setFieldValue(1, Value("Nuevo " + code)) && t->setFieldValue(3, Value(base::makeDate(2012, 1, 2))) &&
                  t->unlock())
          << t->lastFailure().message;
    }
    const int calls = callsSinceCounting();
    // Two marks a record (the blank record's keys, then its fields' keys): each one file made,
    // written, closed and erased, with no look-up of its path.
    EXPECT_LE(os::syscallCount(os::SyscallKind::Open), 2 * kAppends);
    EXPECT_LE(os::syscallCount(os::SyscallKind::Unlink), 2 * kAppends);
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Stat), 0);
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Poll), 0);
    // The table's size once, when the count is read again under the header lock (and the index's
    // when a page split made it grow).
    EXPECT_LE(os::syscallCount(os::SyscallKind::Fstat), kAppends + 2);
    EXPECT_LE(calls, 35 * kAppends) << "otherHolder " << otherHolder << ": " << calls / double(kAppends) << " a record";
    os::resetSyscalls();
    ASSERT_TRUE(t->close());
    if (other) {
      ASSERT_TRUE(other->close());
    }
    EXPECT_FALSE(dbf::hasRecordMark(path_));

    // Every record appended is there, with its keys.
    auto check = dbf::Table::open(path_, {true});
    ASSERT_TRUE(check);
    EXPECT_EQ(check->recordCount(), 30u + kAppends * (otherHolder ? 2u : 1u));
    EXPECT_TRUE(check->index().cdx().check().ok());
    ASSERT_TRUE(check->close());
  }
}

TEST_F(WriteCallsTest, AnExclusiveCommitWritesAndErasesItsMarkInFewCalls) {
  auto t = dbf::Table::open(path_, {true});
  ASSERT_TRUE(t);
  constexpr int kCommits = 10;
  os::countSyscalls();
  for (std::uint32_t r = 1; r <= kCommits; ++r)
    ASSERT_TRUE(t->go(r) && t->setFieldValue(1, Value("Cambiado " + std::to_string(r))) && t->commit())
        << t->lastFailure().message;
  // The mark: one file made, written and closed, then erased, each without a look-up of its path.
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), kCommits);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Unlink), kCommits);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Stat), 0);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Poll), 0);
  const int calls = callsSinceCounting();
  EXPECT_LE(calls, 12 * kCommits) << calls / double(kCommits) << " a commit";
  os::resetSyscalls();
  ASSERT_TRUE(t->close());
  EXPECT_FALSE(dbf::hasPendingMark(path_));
}

}  // namespace

namespace {

TEST_F(WriteCallsTest, AnExclusiveOpenAppendAndCloseAsksTheSystemOnlyWhatItDoesNotKnow) {
  os::countSyscalls();
  auto t = dbf::Table::open(path_, {true});
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->appendBlank() && t->setFieldValue(0, Value("N1")) && t->setFieldValue(4, Value("nota nueva")) &&
              t->commit())
      << t->lastFailure().message;
  ASSERT_TRUE(t->close());
  // Table, memo and index: each file's identity once, at its open; no size asked again of a file
  // held exclusively, no read past its known end, the end-of-file byte taken from the header read.
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), 4);  // the three files and the mark
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Fstat), 3);
  EXPECT_LE(os::syscallCount(os::SyscallKind::Pread), 5);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Unlink), 1);  // the mark of the append, at commit
  os::resetSyscalls();

  auto check = dbf::Table::open(path_, {true});
  ASSERT_TRUE(check);
  EXPECT_TRUE(check->problems().empty()) << check->problems().front();
  EXPECT_EQ(check->recordCount(), 31u);
  EXPECT_TRUE(check->index().cdx().check().ok());
  ASSERT_TRUE(check->go(31));
  base::Value memo;
  check->fieldValue(4, memo);
  EXPECT_EQ(memo.text(), "nota nueva");
}

}  // namespace

namespace {

// A memo written again on a shared table with four tags, as a program writes one: the record
// located, locked, the memo written, the record unlocked. Written where it was (a text that fits
// its blocks) or appended (a longer one: the memo header lock, the header read and moved), with a
// second holder of the table open or not. After the lock the table's size is asked only when the
// count moved, the memo file's only when a memo reaches past the end known, the index's header is
// looked at without its lock, no read asks past the end of a file to learn it ends there, and a
// record whose keys stay as they were is written without the index lock.
// Longer than any text written before it, in this pass or the one before.
std::string grownText(bool secondPass, int i) {
  return std::string(static_cast<std::size_t>(60 * i + (secondPass ? 1500 : 0)), 'n');
}

TEST_F(WriteCallsTest, ASharedMemoWriteStaysUnderItsCeiling) {
  struct Case {
    bool otherHolder;
    bool grows;        // each text longer than the one before: appended at the next free block
    double mostCalls;  // a write, through the file layer (the locks are not counted here)
  };
  for (const Case c : {Case{false, false, 6.5}, Case{true, false, 6.5}, Case{false, true, 9.5}, Case{true, true, 9.5}}) {
    std::unique_ptr<dbf::Table> other;
    if (c.otherHolder) other = dbf::Table::open(path_);
    auto t = dbf::Table::open(path_);
    ASSERT_TRUE(t);
    constexpr int kWrites = 20;
    os::countSyscalls();
    for (int i = 1; i <= kWrites; ++i) {
      const std::uint32_t recno = static_cast<std::uint32_t>(i);
      const std::string text = c.grows ? grownText(c.otherHolder, i) : "nota " + std::to_string(i % 10);
      ASSERT_TRUE(t->go(recno) && t->lockRecord(recno) && t->setFieldValue(4, Value(text)) && t->unlock())
          << t->lastFailure().message;
    }
    const int calls = callsSinceCounting();
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), 0);
    EXPECT_LE(calls, c.mostCalls * kWrites)
        << "otherHolder " << c.otherHolder << " grows " << c.grows << ": " << calls / double(kWrites) << " a write";
    os::resetSyscalls();
    ASSERT_TRUE(t->close());
    if (other) {
      ASSERT_TRUE(other->close());
    }

    // Every memo written is there, and the index is sound.
    auto check = dbf::Table::open(path_, {true});
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->problems().empty()) << check->problems().front();
    for (int i = 1; i <= kWrites; ++i) {
      ASSERT_TRUE(check->go(static_cast<std::uint32_t>(i)));
      base::Value memo;
      check->fieldValue(4, memo);
      EXPECT_EQ(memo.text(), c.grows ? grownText(c.otherHolder, i) : "nota " + std::to_string(i % 10));
    }
    EXPECT_TRUE(check->index().cdx().check().ok());
    ASSERT_TRUE(check->close());
  }
}

}  // namespace

namespace {

// Read calls the process made so far (the system's own count, /proc/self/io): with the file views
// on, as programs run, unlike the counts of the file layer's table, which turn them off.
long readCallsSoFar() {
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (!io) return -1;
  char line[128];
  long calls = -1;
  while (std::fgets(line, sizeof line, io))
    if (std::sscanf(line, "syscr: %ld", &calls) == 1) break;
  std::fclose(io);
  return calls;
}

// The same shared memo writes on a table whose memo file is large enough to be read through a view
// of it (a long memo in its last record): the old memo's block header, and the memo header under
// its lock, are looked at in the view, so a write reads the table alone (the record located, its
// count and the record again after the lock), whether the memo goes where it was or is appended.
TEST_F(WriteCallsTest, ASharedMemoWriteReadsTheMemoFileThroughItsView) {
  {
    auto t = dbf::Table::open(path_, {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->go(30) && t->setFieldValue(4, Value(std::string(400 * 1024, 'm'))));
    ASSERT_TRUE(t->close());
  }
  struct Case {
    bool grows;
    double mostReads;  // read calls a write makes
  };
  for (const Case c : {Case{false, 3.25}, Case{true, 3.25}}) {
    SCOPED_TRACE(c.grows);
    auto other = dbf::Table::open(path_);
    auto t = dbf::Table::open(path_);
    ASSERT_TRUE(t && other);
    ASSERT_TRUE(t->go(1) && t->lockRecord(1) && t->unlock());  // the views made before counting
    constexpr int kWrites = 20;
    const long before = readCallsSoFar();
    ASSERT_GE(before, 0) << "/proc/self/io cannot be read";
    for (int i = 1; i <= kWrites; ++i) {
      const std::uint32_t recno = static_cast<std::uint32_t>(i);
      const std::string text = c.grows ? grownText(true, i) : "nota " + std::to_string(i % 10);
      ASSERT_TRUE(t->go(recno) && t->lockRecord(recno) && t->setFieldValue(4, Value(text)) && t->unlock())
          << t->lastFailure().message;
    }
    const long reads = readCallsSoFar() - before - 1;  // the look at /proc/self/io reads once
    EXPECT_LE(reads, c.mostReads * kWrites) << static_cast<double>(reads) / kWrites << " reads a write";
    ASSERT_TRUE(t->close());
    ASSERT_TRUE(other->close());
    auto check = dbf::Table::open(path_, {true});
    ASSERT_TRUE(check);
    for (int i = 1; i <= kWrites; ++i) {
      ASSERT_TRUE(check->go(static_cast<std::uint32_t>(i)));
      base::Value memo;
      check->fieldValue(4, memo);
      EXPECT_EQ(memo.text(), c.grows ? grownText(true, i) : "nota " + std::to_string(i % 10));
    }
    ASSERT_TRUE(check->close());
  }
}

}  // namespace
