// The first index of a table held exclusively is built as a file with no name, which takes its name
// once the records it was built from are written: no mark of an unfinished change is written or
// erased for it, and a crash at any write leaves either no index (and a table that says nothing is
// wrong) or a whole one that agrees with the records.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "base/text.h"
#include "dbf/areahost.h"
#include "dbf/cdx.h"
#include "dbf/openerror.h"
#include "dbf/pendingmark.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "index_agreement.h"
#include "killed_child.h"
#include "os/syscall.h"
#include "fresh_engine.h"

namespace unnamed_index_test {

using base::Value;

constexpr int kFirstRecords = 12;

std::string clientName(int i) { return "CLIENTE" + std::to_string(i); }

// The table a conversion starts from: records, a memo field, no index.
void makeUnindexedTable(const std::string& path) {
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= kFirstRecords; ++i) {
    fixtures::Row row{Value(clientName(i)), Value(kFirstRecords - i), Value("nota " + std::to_string(i))};
    if (i % 5 == 0) row.push_back(Value(true));
    rows.push_back(row);
  }
  ASSERT_TRUE(fixtures::makeTable(path, {{"cNombre", 'C', 12, 0}, {"nNum", 'N', 5, 0}, {"mNota", 'M', 10, 0}}, rows));
}

bool appendClient(dbf::Table& t, const std::string& name, int number) {
  return t.appendBlank() && t.setFieldValue(0, Value(name)) && t.setFieldValue(1, Value(number)) &&
         t.setFieldValue(2, Value("nueva " + name)) && t.storeRecord();
}

// The tags a conversion creates one by one, one with a FOR condition.
bool createThreeTags(dbf::Table& t) {
  return t.createTag("NOMBRE", "Upper(cNombre)") && t.createTag("NUM", "nNum", {}, false, true) &&
         t.createTag("VIVOS", "cNombre", ".NOT. DELETED()");
}

struct Change {
  const char* id;
  // The change, run in the child on the table opened exclusively; false when it fails.
  std::function<bool(dbf::Table&, const std::function<void()>& committed)> run;
  // True when no crash of it may leave anything for the next open to repair (no mark is ever
  // written): the next open then reports nothing about the index.
  bool quiet;
};

std::vector<Change> changes() {
  return {
      {"TagsAndAFixThenClose",
       [](dbf::Table& t, const std::function<void()>&) {
         return createThreeTags(t) && t.go(2) && t.setFieldValue(0, Value("ACLIENTE2")) && t.storeRecord() &&
                t.close();
       },
       true},
      {"ZapRefillTagsThenClose",
       [](dbf::Table& t, const std::function<void()>&) {
         if (!t.zap()) return false;
         for (int i = 1; i <= 5; ++i)
           if (!appendClient(t, "NUEVO" + std::to_string(i), 100 + i)) return false;
         return createThreeTags(t) && t.close();
       },
       true},
      {"TagsCommitThenAppends",
       [](dbf::Table& t, const std::function<void()>& committed) {
         if (!createThreeTags(t) || !t.commit()) return false;
         committed();
         for (int i = 1; i <= 3; ++i)
           if (!appendClient(t, "NUEVO" + std::to_string(i), 100 + i)) return false;
         return t.close();
       },
       false},
  };
}

// The table agrees with its index when it has one; answers the names of its live records.
std::set<std::string> checkTableAndIndex(dbf::Table& t, const std::string& where) {
  std::set<std::string> live;
  std::string image;
  base::Value value;
  for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
    EXPECT_TRUE(t.readRecordBytes(r, image)) << where;
    if (image[0] == '*') continue;
    t.fieldValueIn(image, 0, value);
    live.insert(std::string(base::allTrim(value.text())));
  }
  dbf::TableIndex& index = t.index();
  if (!index.isOpen()) return live;
  EXPECT_EQ(index.tagCount(), 3) << where;
  const dbf::CdxStatus checked = index.cdx().check();
  EXPECT_TRUE(checked.ok()) << where << ": " << (checked.ok() ? "" : checked.error().message);
  dbftest::expectTagsMatchRecords(t, where);
  return live;
}

class UnnamedIndexTest : public dbftest::FreshEngineTest {};

bool productionFlagOf(const std::string& path) { return (fixtures::readBytes(path)[28] & 0x01) != 0; }

TEST_F(UnnamedIndexTest, TheIndexAppearsWithTheRecordsWrittenAndNoMarkIsWrittenOrErased) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeUnindexedTable(path);
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t);
  os::countSyscalls();
  ASSERT_TRUE(createThreeTags(*t));
  ASSERT_TRUE(appendClient(*t, "NUEVO1", 101));
  EXPECT_FALSE(std::filesystem::exists(folder.file("Clientes.cdx"))) << "no index on disk before the records";
  EXPECT_FALSE(productionFlagOf(path));
  EXPECT_EQ(t->index().tagCount(), 3);
  EXPECT_TRUE(checkTableAndIndex(*t, "before the name").count("NUEVO1")) << "the orders work before the name";
  ASSERT_TRUE(t->commit());
  EXPECT_TRUE(std::filesystem::exists(folder.file("Clientes.cdx")));
  EXPECT_TRUE(productionFlagOf(path));
  ASSERT_TRUE(t->close());
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Unlink), 0) << "a mark written and erased again";
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Rename), 0) << "a temporary renamed into place";
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Linkat), 1);
  os::resetSyscalls();

  auto again = dbf::Table::open(path, {true});
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->problems().empty()) << again->problems().front();
  const std::set<std::string> live = checkTableAndIndex(*again, "reopened");
  EXPECT_TRUE(live.count("NUEVO1"));
  EXPECT_EQ(live.size(), static_cast<std::size_t>(kFirstRecords - 2 + 1));
}

TEST_F(UnnamedIndexTest, WithoutUnnamedFilesTheIndexIsBuiltByItsNameUnderTheMark) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeUnindexedTable(path);
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t);
  os::failNthCall(os::SyscallKind::Open, 1, EOPNOTSUPP);  // the unnamed file the first tag asks for
  ASSERT_TRUE(createThreeTags(*t));
  EXPECT_TRUE(std::filesystem::exists(folder.file("Clientes.cdx")));
  EXPECT_TRUE(dbf::hasPendingMark(path));
  ASSERT_TRUE(t->close());
  EXPECT_FALSE(dbf::hasPendingMark(path));
  EXPECT_TRUE(productionFlagOf(path));
  os::resetSyscalls();
  auto again = dbf::Table::open(path, {true});
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->problems().empty()) << again->problems().front();
  (void)checkTableAndIndex(*again, "reopened");
  EXPECT_EQ(again->index().tagCount(), 3);
}

TEST_F(UnnamedIndexTest, ARefusedFirstTagLeavesNoIndexFile) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeUnindexedTable(path);
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->createTag("MALA", "cNombre + nNum"));
  EXPECT_EQ(t->index().tagCount(), 0);
  ASSERT_TRUE(t->close());
  EXPECT_FALSE(std::filesystem::exists(folder.file("Clientes.cdx")));
  EXPECT_FALSE(productionFlagOf(path));
  auto again = dbf::Table::open(path, {true});
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->problems().empty()) << again->problems().front();
  EXPECT_FALSE(again->index().isOpen());
}

TEST_F(UnnamedIndexTest, AReindexBeforeTheNameWritesTheRecordsAndTheIndexFirst) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeUnindexedTable(path);
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t);
  ASSERT_TRUE(createThreeTags(*t));
  ASSERT_TRUE(appendClient(*t, "NUEVO1", 101));
  ASSERT_TRUE(t->reindex());
  EXPECT_TRUE(std::filesystem::exists(folder.file("Clientes.cdx")));
  EXPECT_TRUE(productionFlagOf(path));
  ASSERT_TRUE(t->close());
  auto again = dbf::Table::open(path, {true});
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->problems().empty()) << again->problems().front();
  EXPECT_TRUE(checkTableAndIndex(*again, "reopened").count("NUEVO1"));
}

class UnnamedIndexCrashTest : public UnnamedIndexTest, public testing::WithParamInterface<Change> {
 protected:
  // Runs the change in a child killed at its nth change of a file; answers whether it was killed
  // and how many commits it reported.
  std::pair<bool, int> runKilledAt(const std::string& path, int nth) {
    return dbftest::runInKilledChild([&](const dbftest::CommitReport& report) {
      auto t = dbf::Table::open(path, {true});
      if (!t) return false;
      os::killAtNthChange(nth);
      return GetParam().run(*t, [&report] { report.committed(); });
    });
  }
};

TEST_P(UnnamedIndexCrashTest, EveryKillPointLeavesNoIndexOrAWholeOne) {
  fixtures::TempFolder pristine;
  makeUnindexedTable(pristine.file("Clientes.dbf"));
  const std::string dbfBytes = fixtures::readBytes(pristine.file("Clientes.dbf"));
  const std::string fptBytes = fixtures::readBytes(pristine.file("Clientes.fpt"));
  int points = 0;
  int withIndex = 0;
  int withoutIndex = 0;
  for (int nth = 1; nth <= 600; ++nth) {
    fixtures::TempFolder folder;
    const std::string path = folder.file("Clientes.dbf");
    fixtures::writeBytes(path, dbfBytes);
    fixtures::writeBytes(folder.file("Clientes.fpt"), fptBytes);
    const auto [killed, commits] = runKilledAt(path, nth);
    const std::string where = std::string(GetParam().id) + ", killed at change " + std::to_string(nth);

    auto t = dbf::Table::open(path, {true});
    ASSERT_TRUE(t) << where << ": " << dbf::lastOpenError().message;
    // Nothing about the index nor an interrupted change to report (a zap cut short may leave bytes
    // after its records, which the table reports of itself).
    if (GetParam().quiet || commits == 0) {
      for (const std::string& problem : t->problems()) {
        EXPECT_EQ(problem.find("index"), std::string::npos) << where << ": " << problem;
        EXPECT_EQ(problem.find("interrupted"), std::string::npos) << where << ": " << problem;
      }
    }
    const bool hasIndex = std::filesystem::exists(folder.file("Clientes.cdx"));
    EXPECT_EQ(t->index().isOpen(), hasIndex) << where;
    if (commits > 0 || !killed) {
      EXPECT_TRUE(hasIndex) << where << ": the index committed is lost";
    }
    if (t->hasProductionIndex()) {
      EXPECT_TRUE(hasIndex) << where << ": the flag names a missing index";
    }
    (hasIndex ? withIndex : withoutIndex) += killed ? 1 : 0;
    (void)checkTableAndIndex(*t, where);
    ASSERT_TRUE(t->close());
    EXPECT_FALSE(dbf::hasPendingMark(path)) << where;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << where << ": " << entry.path();
    if (::testing::Test::HasFailure()) return;
    if (!killed) break;
    ++points;
  }
  EXPECT_GT(points, 0);
  EXPECT_GT(withoutIndex, 0);
  if (!GetParam().quiet) {
    EXPECT_GT(withIndex, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, UnnamedIndexCrashTest, testing::ValuesIn(changes()),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.id); });

}  // namespace unnamed_index_test
