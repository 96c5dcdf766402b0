// How failures reach the table's caller: the kind of a memo or index failure travels as a value
// (an index failure of the table keeps the index's own kind as its cause), and a tag the engine
// refuses leaves the table's files as they were.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <optional>
#include <ostream>
#include <string>

#include "base/settings.h"
#include "base/value.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/tablelock.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "os/share.h"

namespace {

using base::Value;
using dbf::FailureKind;
using dbf::OpenOptions;
using dbf::Table;

class FailureTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    ASSERT_TRUE(fixtures::makeTable(path(), {{"cNombre", 'C', 10, 0}, {"mNotas", 'M', 10, 0}},
                                    {{Value("ANA"), Value("")}, {Value("EVA"), Value("")}}));
  }
  void TearDown() override { dbf::resetEngine(); }

  std::string path() const { return folder_.file("Socios.dbf"); }
  std::string cdx() const { return folder_.file("Socios.cdx"); }

  fixtures::TempFolder folder_;
};

// The thread tid is blocked in the system call that waits for a lock (fcntl).
bool waitsInFcntl(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) && number == SYS_fcntl;
}

TEST_F(FailureTest, AMemoAppendWaitsWhileAnotherHolderHasTheMemoHeaderLock) {
  std::unique_ptr<Table> t = Table::open(path(), OpenOptions{false, false});
  ASSERT_TRUE(t);
  // The other holder is in the middle of its own memo append: it holds the memo header lock.
  std::optional<os::OpenFile> other =
      os::OpenFile::open(folder_.file("Socios.fpt"), os::AccessMode::ReadWrite, os::ShareMode::Shared);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->lockRange(dbf::kLockBase, 1, true));

  ASSERT_TRUE(t->lockRecord(1));
  ASSERT_TRUE(t->go(1));
  std::atomic<pid_t> writer{0};
  std::atomic<bool> finished{false};
  bool written = false;
  std::thread append([&] {
    writer = static_cast<pid_t>(::syscall(SYS_gettid));
    written = t->setFieldValue(1, Value("una nota nueva"));
    finished = true;
  });
  // The append waits for the lock instead of being refused; it goes on once the lock is let go.
  while (!finished && (writer == 0 || !waitsInFcntl(writer))) std::this_thread::yield();
  EXPECT_FALSE(finished) << "the append did not wait for the lock: " << t->lastFailure().message;
  ASSERT_TRUE(other->unlockRange(dbf::kLockBase, 1));
  append.join();
  EXPECT_TRUE(written) << t->lastFailure().message;
  EXPECT_TRUE(t->unlock());
  EXPECT_TRUE(t->close());
  std::unique_ptr<Table> again = Table::open(path(), OpenOptions{false, true});
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->go(1));
  Value memo;
  again->fieldValue(1, memo);
  EXPECT_EQ(memo.text(), "una nota nueva");
}

// Several writers append memos at once, each to the record it holds locked: none is refused, and
// each record keeps the memo it wrote last (no two appends took the same blocks).
TEST_F(FailureTest, MemoWritersAtOnceAreNeverRefused) {
  constexpr int kWriters = 4;
  constexpr int kWrites = 200;
  const std::string notas = folder_.file("Notas.dbf");
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= kWriters; ++i) rows.push_back({Value("SOCIO" + std::to_string(i)), Value("")});
  ASSERT_TRUE(fixtures::makeTable(notas, {{"cNombre", 'C', 10, 0}, {"mNotas", 'M', 10, 0}}, rows));
  auto noteOf = [](int writer, int n) {
    // Each longer than the last: every write appends, under the memo header lock.
    return std::string(static_cast<std::size_t>(n) * 16, static_cast<char>('a' + writer));
  };
  std::vector<pid_t> children;
  for (int w = 1; w <= kWriters; ++w) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::unique_ptr<Table> t = Table::open(notas, OpenOptions{false, false});
      if (!t || !t->lockRecord(static_cast<std::uint32_t>(w)) || !t->go(static_cast<std::uint32_t>(w))) ::_exit(100);
      int refused = 0;
      for (int n = 1; n <= kWrites; ++n)
        if (!t->setFieldValue(1, Value(noteOf(w, n))) || !t->storeRecord() || !t->flush()) ++refused;
      ::_exit(t->unlock() && t->close() ? refused : 101);
    }
    ASSERT_GT(child, 0);
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "memo writes refused (or a failed open) in one writer";
  }
  std::unique_ptr<Table> t = Table::open(notas, OpenOptions{false, true});
  ASSERT_TRUE(t);
  for (int w = 1; w <= kWriters; ++w) {
    ASSERT_TRUE(t->go(static_cast<std::uint32_t>(w)));
    Value memo;
    t->fieldValue(1, memo);
    EXPECT_EQ(memo.text(), noteOf(w, kWrites)) << "record " << w;
  }
}

struct IndexFailureCase {
  const char* id;
  const char* tag;        // the tag to create, or to delete when keyExpr is null
  const char* keyExpr;
  const char* forExpr;
  FailureKind cause;      // the index's own kind, kept as the cause of the table's failure
};

// A FOR condition longer than a tag header holds with its key (512 bytes for both).
std::string longCondition() {
  std::string text = ".T.";
  for (int i = 0; i < 60; ++i) text += " .AND. .T.";
  return text;
}
const std::string kLongCondition = longCondition();

void PrintTo(const IndexFailureCase& c, std::ostream* out) { *out << c.id; }

class IndexFailureTest : public FailureTest, public testing::WithParamInterface<IndexFailureCase> {};

TEST_P(IndexFailureTest, TheTableSaysIndexAndKeepsTheIndexKind) {
  const IndexFailureCase& c = GetParam();
  std::unique_ptr<Table> t = Table::open(path(), OpenOptions{true, false});
  ASSERT_TRUE(t);
  const bool done = c.keyExpr ? t->createTag(c.tag, c.keyExpr, c.forExpr) : t->deleteTag(c.tag);
  EXPECT_FALSE(done);
  EXPECT_EQ(t->lastFailure().kind, FailureKind::Index);
  EXPECT_EQ(t->lastFailure().cause, c.cause) << t->lastFailure().message;
  EXPECT_EQ(t->lastFailure().message.rfind("Socios.dbf: ", 0), 0u) << t->lastFailure().message;
  ASSERT_TRUE(t->close());
  // Nothing was written for the refused tag: no index file, no production flag.
  EXPECT_FALSE(os::fileExists(cdx()));
  std::unique_ptr<Table> again = Table::open(path(), OpenOptions{true, false});
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->hasProductionIndex());
  EXPECT_TRUE(again->problems().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IndexFailureTest,
    testing::Values(IndexFailureCase{"NameStartsWithADigit", "1MAL", "cNombre", "", FailureKind::InvalidArgument},
                    IndexFailureCase{"NameTooLong", "NOMBRELARGO", "cNombre", "", FailureKind::InvalidArgument},
                    IndexFailureCase{"NameWithABlankInside", "MI TAG", "cNombre", "", FailureKind::InvalidArgument},
                    IndexFailureCase{"KeyDoesNotCompile", "MAL", "cNombre +", "", FailureKind::InvalidArgument},
                    IndexFailureCase{"KeyIsNoKey", "MAL", "{1, 2}", "", FailureKind::InvalidArgument},
                    IndexFailureCase{"ConditionNotLogical", "MAL", "cNombre", "cNombre", FailureKind::InvalidArgument},
                    IndexFailureCase{"ExpressionsLongerThanAHeaderHolds", "LARGO", "cNombre", kLongCondition.c_str(),
                                     FailureKind::InvalidArgument},
                    IndexFailureCase{"NoSuchTagToDelete", "NADA", nullptr, nullptr, FailureKind::NoSuchTag}),
    [](const testing::TestParamInfo<IndexFailureCase>& info) { return std::string(info.param.id); });

TEST_F(FailureTest, ATagNameIsFoundWithBlanksAroundAndInAnyCase) {
  std::unique_ptr<Table> t = Table::open(path(), OpenOptions{true, false});
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->createTag("  nombre ", "cNombre")) << t->lastFailure().message;
  ASSERT_TRUE(t->deleteTag("Nombre  ")) << t->lastFailure().message;
  EXPECT_FALSE(os::fileExists(cdx()));  // the file went with its last tag
}

}  // namespace
