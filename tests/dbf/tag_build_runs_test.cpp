// Tag builds of a table larger than the build's memory: a build that sorts its pairs in runs on a
// temporary file (the least budget there is) writes the index file a build in memory writes, byte
// for byte; a build that fails or is killed at any write leaves the table and its index usable,
// the tags it had still there, and nothing beside them.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dbf/cdx.h"
#include "dbf/openerror.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "fixtures/tables.h"
#include "fresh_engine.h"
#include "index_agreement.h"
#include "killed_child.h"
#include "os/syscall.h"

namespace {

using base::Value;

constexpr std::uint32_t kRunsRecords = 2100;  // three runs of the least budget
constexpr std::size_t kLeastBudget = 1;  // runs of 1024 pairs
constexpr const char* kRunsKey = "Upper(cNombre) + Str(nNum, 9)";

// The table: names with accents and blanks, many of them repeated, in no order; its index holds
// the tag NUM, so that the index is open (and its budget can be set) before the build. Made once,
// its files' bytes written into each test's folder.
struct RunsTableBytes {
  std::string table;
  std::string index;
};

const RunsTableBytes& runsTableBytes() {
  static const RunsTableBytes bytes = [] {
    static const char* names[] = {"Álvarez", "ALVAREZ", "álvarez", "Núñez",  "NUÑEZ", "Muñoz", "MUNOZ",
                                  " 2",      " 10",     "Zurita",  "Cañas",  "CANAS", "Ébano"};
    std::mt19937 rng(7);
    std::vector<fixtures::Row> rows;
    for (std::uint32_t i = 1; i <= kRunsRecords; ++i)
      rows.push_back({Value(std::string(names[rng() % 13]) + " " + std::to_string(rng() % 700)),
                      Value(static_cast<double>(rng() % 50))});
    fixtures::TempFolder made;
    const std::string path = made.file("Runs.dbf");
    RunsTableBytes out;
    if (!fixtures::makeTable(path, {{"cNombre", 'C', 20, 0}, {"nNum", 'N', 9, 0}}, rows)) return out;
    auto t = dbf::Table::open(path, {true});
    EXPECT_TRUE(t && t->createTag("NUM", "nNum") && t->close());
    out.table = fixtures::readBytes(path);
    out.index = fixtures::readBytes(made.file("Runs.cdx"));
    return out;
  }();
  return bytes;
}

std::string makeRunsTable(const fixtures::TempFolder& folder) {
  const RunsTableBytes& bytes = runsTableBytes();
  EXPECT_FALSE(bytes.table.empty() || bytes.index.empty());
  fixtures::writeBytes(folder.file("Runs.dbf"), bytes.table);
  fixtures::writeBytes(folder.file("Runs.cdx"), bytes.index);
  return folder.file("Runs.dbf");
}

std::set<std::string> namesIn(const fixtures::TempFolder& folder) {
  std::set<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    out.insert(entry.path().filename().string());
  return out;
}

// After a build that ended any way: the table opens with every record, its index passes its check,
// every tag holds the keys of the records, and nothing but the two files is in the folder.
void expectUsable(const fixtures::TempFolder& folder, const std::string& path, int tagsAtLeast,
                  const std::string& where) {
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t) << where << ": " << dbf::lastOpenError().message;
  EXPECT_EQ(t->recordCount(), kRunsRecords) << where;
  ASSERT_TRUE(t->index().isOpen()) << where;
  EXPECT_GE(t->index().tagCount(), tagsAtLeast) << where;
  const dbf::CdxStatus checked = t->index().cdx().check();
  EXPECT_TRUE(checked.ok()) << where << ": " << (checked.ok() ? "" : checked.error().message);
  dbftest::expectTagsMatchRecords(*t, where);
  ASSERT_TRUE(t->close()) << where;
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{"Runs.cdx", "Runs.dbf"})) << where;
}

class TagBuildRunsTest : public dbftest::FreshEngineTest {};

TEST_F(TagBuildRunsTest, ABuildInRunsWritesTheIndexFileABuildInMemoryWrites) {
  struct Row {
    const char* what;
    std::size_t budget;  // 0: the engine's
  };
  const Row rows[] = {{"in memory", 0}, {"in runs", kLeastBudget}};
  std::vector<std::string> indexes;
  std::vector<int> temporaries;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fixtures::TempFolder folder;
    const std::string path = makeRunsTable(folder);
    auto t = dbf::Table::open(path, {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->index().isOpen());
    if (row.budget > 0) t->index().cdx().setBuildBudget(row.budget);
    os::countSyscalls();
    ASSERT_TRUE(t->createTag("NOMBRE", kRunsKey));
    temporaries.push_back(os::syscallCount(os::SyscallKind::Open));
    os::resetSyscalls();
    ASSERT_TRUE(t->close());
    indexes.push_back(fixtures::readBytes(folder.file("Runs.cdx")));
    expectUsable(folder, path, 2, row.what);
  }
  // The runs were written to a temporary file the build in memory did without.
  EXPECT_GT(temporaries[1], temporaries[0]);
  EXPECT_FALSE(indexes[0].empty());
  EXPECT_TRUE(indexes[1] == indexes[0]);
}

// Each write of the build fails in turn (the runs', the interior levels' entries, the index's
// pages): the build fails, and the table, its index and its folder are as a build never begun
// would leave them.
TEST_F(TagBuildRunsTest, ABuildFailedAtAnyWriteLeavesTheTableUsableAndNothingBeside) {
  int failures = 0;
  int temporaryFailures = 0;  // failures of a write of the temporary file
  for (int nth = 1; nth <= 1000; ++nth) {
    const std::string where = "the write " + std::to_string(nth) + " failed";
    fixtures::TempFolder folder;
    const std::string path = makeRunsTable(folder);
    bool built = false;
    {
      auto t = dbf::Table::open(path, {true});
      ASSERT_TRUE(t);
      ASSERT_TRUE(t->index().isOpen());
      t->index().cdx().setBuildBudget(kLeastBudget);
      os::failNthCall(os::SyscallKind::Pwrite, nth, ENOSPC);
      built = t->createTag("NOMBRE", kRunsKey);
      os::resetSyscalls();
      if (!built) {
        const dbf::Failure& failure = t->lastFailure();
        EXPECT_TRUE(failure.kind == dbf::FailureKind::Io || failure.cause == dbf::FailureKind::Io)
            << where << ": " << failure.message;
        EXPECT_EQ(failure.osCode, 112) << where << ": " << failure.message;  // the disk is full
        if (failure.message.find("temporary file") != std::string::npos) ++temporaryFailures;
      }
      (void)t->close();
    }
    expectUsable(folder, path, built ? 2 : 1, where);
    if (::testing::Test::HasFailure()) return;
    if (built) break;
    ++failures;
  }
  // The three runs take a write each, and the entries of the level above the leaves more.
  EXPECT_GT(temporaryFailures, 3);
  EXPECT_GT(failures, temporaryFailures);  // the index's own pages
}

TEST_F(TagBuildRunsTest, ABuildKilledAtAnyWriteLeavesTheTableUsableAndNothingBeside) {
  int kills = 0;
  for (int nth = 1; nth <= 1000; ++nth) {
    const std::string where = "killed at change " + std::to_string(nth);
    fixtures::TempFolder folder;
    const std::string path = makeRunsTable(folder);
    const auto [killed, commits] = dbftest::runInKilledChild([&](const dbftest::CommitReport&) {
      auto t = dbf::Table::open(path, {true});
      if (!t || !t->index().isOpen()) return false;
      t->index().cdx().setBuildBudget(kLeastBudget);
      os::killAtNthChange(nth);
      return t->createTag("NOMBRE", kRunsKey) && t->close();
    });
    (void)commits;
    expectUsable(folder, path, 1, where);
    if (::testing::Test::HasFailure()) return;
    if (!killed) break;
    ++kills;
  }
  EXPECT_GT(kills, 6);
}

}  // namespace
