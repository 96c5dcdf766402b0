// Memos written again, killed at every write: a child process rewrites a memo (exclusive, or shared
// under the record's lock) and is killed (SIGKILL, through the syscall table of os/) at its nth
// call that changes a file, for every n until the change runs to its end. After each kill the memo
// must read whole, the old text or the new one, never the head of one over the tail of the other.
// And memos rewritten with texts that fit their blocks do not make the memo file grow.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "fixtures/tables.h"
#include "os/syscall.h"

namespace {

using base::Value;

// The long memo of record 1 starts at block 8 (byte 512) and ends past byte 16384: its bytes lie
// across two pages of the memo file's cache.
const std::string kOldText(16000, 'a');
const std::string kNewText(15990, 'b');  // fits the same 251 blocks of 64 bytes

class MemoRewriteCrashTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    base::resetSettings();
    dbf::resetEngine();
    os::resetSyscalls();
    fixtures::TempFolder made;
    const std::string path = made.file("Notas.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 10, 0}, {"mNotas", 'M', 10, 0}},
                                    {{Value(" 1"), Value(kOldText)}, {Value(" 2"), Value("nota corta")}}));
    dbf_ = fixtures::readBytes(path);
    fpt_ = fixtures::readBytes(made.file("Notas.fpt"));
  }
  void TearDown() override {
    os::resetSyscalls();
    dbf::resetEngine();
  }

  // The rewrite, in the child; false when it fails.
  static bool rewrite(const std::string& path, bool exclusive, int nth) {
    auto t = dbf::Table::open(path, {exclusive});
    if (!t) return false;
    os::killAtNthChange(nth);
    if (!exclusive && !t->lockRecord(1)) return false;
    return t->go(1) && t->setMemo(1, kNewText) && t->setFieldValue(0, Value(" 1b")) && t->unlock() && t->close();
  }

  std::string dbf_;
  std::string fpt_;
};

TEST_P(MemoRewriteCrashTest, EveryKillPointLeavesTheOldTextOrTheNewWhole) {
  const bool exclusive = GetParam();
  int points = 0;
  for (int nth = 1; nth <= 50; ++nth) {
    fixtures::TempFolder folder;
    const std::string path = folder.file("Notas.dbf");
    fixtures::writeBytes(path, dbf_);
    fixtures::writeBytes(folder.file("Notas.fpt"), fpt_);
    const std::string where = std::string(exclusive ? "exclusive" : "shared") + ", killed at change " + std::to_string(nth);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(rewrite(path, exclusive, nth) ? 0 : 2);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    if (killed) {
      ASSERT_EQ(WTERMSIG(status), SIGKILL) << where;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << where << ": the rewrite failed without a crash";
    }

    auto t = dbf::Table::open(path, {true});
    ASSERT_TRUE(t) << where;
    Value memo;
    ASSERT_TRUE(t->go(1));
    t->fieldValue(1, memo);
    EXPECT_TRUE(memo.text() == kOldText || memo.text() == kNewText)
        << where << ": the memo reads " << memo.text().size() << " bytes, \"" << memo.text().substr(0, 4) << "...\"";
    if (!killed) {
      EXPECT_EQ(memo.text(), kNewText) << where;
      // Written over the old text: the memo file did not grow.
      EXPECT_EQ(fixtures::readBytes(folder.file("Notas.fpt")).size(), fpt_.size()) << where;
    }
    ASSERT_TRUE(t->go(2));
    t->fieldValue(1, memo);
    EXPECT_EQ(memo.text(), "nota corta") << where;
    ASSERT_TRUE(t->close());
    if (::testing::Test::HasFailure()) return;
    if (!killed) break;
    ++points;
  }
  EXPECT_GT(points, 0);
}

INSTANTIATE_TEST_SUITE_P(Opens, MemoRewriteCrashTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Exclusive" : "Shared"; });

// Texts that fit the blocks of the memo they replace are written over it: a hundred rewrites of
// memos that fit leave the memo file as large as it was, exclusive or shared.
TEST(MemoReuseTest, RewritesThatFitTheirBlocksDoNotGrowTheMemoFile) {
  base::resetSettings();
  dbf::resetEngine();
  for (bool exclusive : {true, false}) {
    fixtures::TempFolder folder;
    const std::string path = folder.file("Notas.dbf");
    ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 10, 0}, {"mNotas", 'M', 10, 0}},
                                    {{Value(" 1"), Value(std::string(120, 'x'))}, {Value(" 2"), Value("nota")}}));
    const std::size_t before = fixtures::readBytes(folder.file("Notas.fpt")).size();
    auto t = dbf::Table::open(path, {exclusive});
    ASSERT_TRUE(t);
    for (int i = 0; i < 100; ++i) {
      // 120 bytes take two blocks of 64 (8 + 120 = 128): every text up to 120 bytes fits them.
      const std::string text(static_cast<std::size_t>(60 + i % 61), static_cast<char>('a' + i % 26));
      ASSERT_TRUE((exclusive || t->lockRecord(1)) && t->go(1) && t->setMemo(1, text) && t->unlock())
          << t->lastFailure().message;
      Value memo;
      t->fieldValue(1, memo);
      EXPECT_EQ(memo.text(), text);
    }
    ASSERT_TRUE(t->close());
    EXPECT_EQ(fixtures::readBytes(folder.file("Notas.fpt")).size(), before) << (exclusive ? "exclusive" : "shared");
  }
}

// A memo another holder wrote after our open is ours to write over as well, once we hold its record.
TEST(MemoReuseTest, AMemoAnotherHolderWroteIsRewrittenInItsBlocks) {
  base::resetSettings();
  dbf::resetEngine();
  fixtures::TempFolder folder;
  const std::string path = folder.file("Notas.dbf");
  ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 10, 0}, {"mNotas", 'M', 10, 0}},
                                  {{Value(" 1"), Value("nota")}, {Value(" 2"), Value("")}}));
  auto ours = dbf::Table::open(path);
  auto other = dbf::Table::open(path);
  ASSERT_TRUE(ours && other);
  ASSERT_TRUE(other->lockRecord(2) && other->go(2) && other->setMemo(1, std::string(200, 'o')) && other->unlock())
      << other->lastFailure().message;
  const std::size_t before = fixtures::readBytes(folder.file("Notas.fpt")).size();
  ASSERT_TRUE(ours->lockRecord(2) && ours->go(2) && ours->setMemo(1, std::string(150, 'n')) && ours->unlock())
      << ours->lastFailure().message;
  EXPECT_EQ(fixtures::readBytes(folder.file("Notas.fpt")).size(), before);
  ASSERT_TRUE(other->refresh() && other->go(2));
  Value memo;
  other->fieldValue(1, memo);
  EXPECT_EQ(memo.text(), std::string(150, 'n'));
  ASSERT_TRUE(ours->close() && other->close());
}

}  // namespace
