// What a write costs in calls to the system: a shared append with four tags (append, three fields
// replaced, unlock), and a commit of one changed record of an exclusive table with tags. Counted
// through the file layer's table of calls (os/syscall.h), which turns the file views off: the looks
// at an index header a view would serve are reads here, and the locks (fcntl) are not counted.
// Each case has a ceiling; a change that adds calls back fails it.
#include <gtest/gtest.h>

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
