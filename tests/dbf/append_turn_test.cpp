// Appends of a busy shared table wait their turn for the header lock: a bounded wait on the process's
// clock, and four writers in four processes that all get through while a fifth walks the table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/index_agreement.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/clock.h"
#include "os/share.h"

namespace {

using base::Value;

constexpr std::int64_t kHeaderByte = 0x7FFFFFFE;  // the append's lock byte of the .dbf

class AppendTurnTest : public testing::Test {
 protected:
  void SetUp() override {
    base::resetSettings();
    expr::registerExprFunctions();
    dbf::resetEngine();
    ASSERT_TRUE(fixtures::makeTable(path(), {{"cNombre", 'C', 12, 0}, {"nNum", 'N', 6, 0}},
                                    {{Value("UNO"), Value(1)}, {Value("DOS"), Value(2)}, {Value("TRES"), Value(3)}}));
    auto t = dbf::Table::open(path(), {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
    ASSERT_TRUE(t->close());
  }
  void TearDown() override {
    os::resetClock();
    dbf::resetEngine();
  }

  std::string path() const { return folder.file("Ventas.dbf"); }

  fixtures::TempFolder folder;
};

// ---------------------------------------------------------------------------------------------
// The wait, on a clock of the test's own
// ---------------------------------------------------------------------------------------------

// Another holder keeps the header byte for `heldFor` sleeps of the waiting append (0: throughout).
struct HeaderWaitCase {
  const char* id;
  int heldFor;
  bool appended;
  std::int64_t waitedAtLeastMs;  // clock time the append spent, from the first try
  std::int64_t waitedAtMostMs;
};

class HeaderLockWaitTest : public AppendTurnTest, public testing::WithParamInterface<HeaderWaitCase> {};

TEST_P(HeaderLockWaitTest, AnAppendWaitsItsTurnForABoundedTime) {
  const HeaderWaitCase& c = GetParam();
  auto mine = dbf::Table::open(path());
  ASSERT_TRUE(mine);
  std::optional<os::OpenFile> other = os::OpenFile::openHost(path(), os::AccessMode::ReadWrite, os::ShareMode::Shared);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->lockRange(kHeaderByte, 1, true));

  std::int64_t now = 5'000'000;
  int sleeps = 0;
  os::ClockFunctions clock = os::systemClock();
  clock.ticks = [&] { return now; };
  clock.sleep = [&](std::int64_t ms) {
    now += ms;
    if (++sleeps == c.heldFor) {
      EXPECT_TRUE(other->unlockRange(kHeaderByte, 1));
    }
  };
  os::setClock(clock);
  const std::int64_t start = now;
  const bool appended = mine->appendBlank();
  os::resetClock();

  EXPECT_EQ(appended, c.appended) << mine->lastFailure().message;
  EXPECT_GE(now - start, c.waitedAtLeastMs);
  EXPECT_LE(now - start, c.waitedAtMostMs);
  if (c.appended) {
    EXPECT_EQ(sleeps, c.heldFor);
    EXPECT_EQ(mine->recNo(), 4u);
    EXPECT_TRUE(mine->isRecordLocked(4));
    ASSERT_TRUE(mine->unlock());
  } else {
    EXPECT_EQ(mine->lastFailure().kind, dbf::FailureKind::LockConflict);
    EXPECT_EQ(mine->lastFailure().message, "Ventas.dbf: another user is appending (header lock held)");
    EXPECT_GT(sleeps, 200);  // tried again every few milliseconds, not once a second
    ASSERT_TRUE(mine->refreshRecordCount());
    EXPECT_EQ(mine->recordCount(), 3u);  // nothing appended
    ASSERT_TRUE(other->unlockRange(kHeaderByte, 1));
    ASSERT_TRUE(mine->appendBlank()) << mine->lastFailure().message;
    EXPECT_EQ(mine->recNo(), 4u);
  }
  ASSERT_TRUE(mine->close());
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeaderLockWaitTest,
    testing::Values(HeaderWaitCase{"FreedAfterTheFirstSleep", 1, true, 1, 1},
                    // 1 + 2 + 4 + 8 + 8: the sleeps double up to 8 ms.
                    HeaderWaitCase{"FreedAfterFiveSleeps", 5, true, 23, 23},
                    HeaderWaitCase{"FreedAfterOneSecond", 130, true, 1000, 1100},
                    // Held throughout: two seconds, then the conflict the caller retries.
                    HeaderWaitCase{"HeldThroughout", 0, false, 2000, 2000}),
    [](const testing::TestParamInfo<HeaderWaitCase>& info) { return std::string(info.param.id); });

// ---------------------------------------------------------------------------------------------
// Four writers and a walker in five processes
// ---------------------------------------------------------------------------------------------

constexpr int kWriters = 4;
constexpr int kAppendsEach = 250;

// A forked process running `body`; what it tells the parent (empty: all went well) comes back
// through a pipe when it ends.
class Worker {
 public:
  explicit Worker(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string told = body();
      const bool written = told.empty() || ::write(fds[1], told.data(), told.size()) == static_cast<ssize_t>(told.size());
      ::_exit(written && told.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    from_ = fds[0];
  }
  // What the process told, once it ended ("" when it ended well).
  std::string result() {
    std::string told;
    char buf[256];
    for (ssize_t n; (n = ::read(from_, buf, sizeof buf)) > 0;) told.append(buf, static_cast<std::size_t>(n));
    ::close(from_);
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return "lost the process";
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && told.empty())) return "ended badly";
    return told;
  }

 private:
  pid_t pid_ = -1;
  int from_ = -1;
};

// Writer w appends kAppendsEach records named "W<w>-<i>", each filled in and unlocked at once.
std::string appendAsWriter(const std::string& path, int w) {
  auto t = dbf::Table::open(path);
  if (!t) return "writer " + std::to_string(w) + ": cannot open";
  for (int i = 1; i <= kAppendsEach; ++i) {
    const std::string name = "W" + std::to_string(w) + "-" + std::to_string(i);
    if (!t->appendBlank() || !t->setFieldValue(0, Value(name)) || !t->setFieldValue(1, Value(i)) || !t->unlock())
      return "writer " + std::to_string(w) + ", append " + std::to_string(i) + ": " + t->lastFailure().message;
  }
  return t->close() ? std::string() : "writer " + std::to_string(w) + ": close: " + t->lastFailure().message;
}

// The walker goes through the table in name order, again and again, until a byte comes down
// `stop` (read without blocking between walks); every walk must end. Then a last walk, with every
// writer done, must meet every record once.
std::string walkUntilTold(const std::string& path, int stop) {
  if (::fcntl(stop, F_SETFL, O_NONBLOCK) != 0) return "walker: no pipe";
  if (!dbf::useTable(path, dbf::UseOptions{"VENTAS"})) return "walker: cannot open";
  dbf::WorkArea& a = *dbf::currentArea();
  if (!a.setOrderNumber(1)) return "walker: no order";
  constexpr long kRecords = 3 + kWriters * kAppendsEach;
  constexpr long kLimit = 2 * kRecords + 1;  // a key that moves ahead of the walk is met twice at most
  for (long walks = 1;; ++walks) {
    char byte = 0;
    const bool last = ::read(stop, &byte, 1) == 1;
    long steps = 0;
    std::set<std::string> met;
    for (bool on = a.goTop(); on && steps <= kLimit; on = a.skip()) {
      ++steps;
      met.insert(base::rTrim(a.fieldGet(1).text()));
    }
    if (steps > kLimit) return "walker: walk " + std::to_string(walks) + " did not end";
    if (last) {
      if (steps != kRecords || static_cast<long>(met.size()) != kRecords)
        return "walker: the last walk met " + std::to_string(steps) + " records, " + std::to_string(met.size()) +
               " names";
      return dbf::closeAllAreas() ? std::string() : "walker: close";
    }
  }
}

TEST_F(AppendTurnTest, FourWritersAppendingTogetherAllGetThrough) {
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const std::string table = path();
  Worker walker([&] {
    ::close(stop[1]);
    return walkUntilTold(table, stop[0]);
  });
  ::close(stop[0]);
  std::vector<std::unique_ptr<Worker>> writers;
  for (int w = 1; w <= kWriters; ++w)
    writers.push_back(std::make_unique<Worker>([&table, w, &stop] {
      ::close(stop[1]);
      return appendAsWriter(table, w);
    }));
  for (auto& writer : writers) EXPECT_EQ(writer->result(), "");
  const char byte = 's';
  ASSERT_EQ(::write(stop[1], &byte, 1), 1);
  ::close(stop[1]);
  EXPECT_EQ(walker.result(), "");

  auto t = dbf::Table::open(path(), {true});
  ASSERT_TRUE(t);
  ASSERT_EQ(t->recordCount(), 3u + kWriters * kAppendsEach);
  std::set<std::string> names;
  for (std::uint32_t r = 1; r <= t->recordCount(); ++r) {
    ASSERT_TRUE(t->go(r));
    Value name;
    t->fieldValue(0, name);
    names.insert(base::rTrim(name.text()));
  }
  EXPECT_EQ(names.size(), t->recordCount());
  for (int w = 1; w <= kWriters; ++w)
    for (int i = 1; i <= kAppendsEach; ++i)
      EXPECT_TRUE(names.count("W" + std::to_string(w) + "-" + std::to_string(i))) << w << "-" << i;
  const dbf::CdxStatus checked = t->index().cdx().check();
  EXPECT_TRUE(checked.ok()) << checked.error().message;
  dbftest::expectTagsMatchRecords(*t, "after the writers");
  ASSERT_TRUE(t->close());
}

}  // namespace
