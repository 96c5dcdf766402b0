// Crashes at every write: a child process runs one change of a small indexed table and is killed
// (SIGKILL, through the syscall table of os/) at its nth call that changes a file, for every n until
// the change runs to its end. After each kill the table is opened again and must agree with its
// index (the index's own check, a walk of every tag, every key found by a seek), hold every record
// committed before the kill, and have left no mark nor temporary file beside it.
#include <gtest/gtest.h>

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

namespace {

using base::Value;

constexpr int kRecords = 12;
constexpr std::uint32_t kReplaced[] = {1, 2, 3, 5};  // live records a shared change renames, in order

std::string nameOf(int i) { return "NOMBRE" + std::to_string(i); }

// What a change reports to the parent: one byte per commit that returned.
using Progress = dbftest::CommitReport;

struct Scenario {
  const char* id;
  bool exclusive;
  // The change, run in the child; false when it fails (the child exits 2).
  std::function<bool(dbf::Table&, const Progress&)> change;
  // Names that must be in the table once `commits` commits returned.
  std::function<std::set<std::string>(int commits)> committed;
};

std::set<std::string> originalLive() {
  std::set<std::string> names;
  for (int i = 1; i <= kRecords; ++i)
    if (i % 4 != 0) names.insert(nameOf(i));
  return names;
}

bool setName(dbf::Table& t, const std::string& name, int number) {
  return t.setFieldValue(0, Value(name)) && t.setFieldValue(1, Value(number)) && t.storeRecord();
}

std::vector<Scenario> scenarios() {
  return {
      {"Pack", true, [](dbf::Table& t, const Progress&) { return t.pack() && t.close(); },
       [](int) { return originalLive(); }},
      {"Zap", true, [](dbf::Table& t, const Progress&) { return t.zap() && t.close(); },
       [](int) { return std::set<std::string>{}; }},
      {"TagBuild", true,
       [](dbf::Table& t, const Progress&) { return t.createTag("CIUDAD", "Str(nNum, 5) + cNombre") && t.close(); },
       [](int) { return originalLive(); }},
      // Tags of the index made again and added together, the records read once for all of them.
      {"TagsMadeTogether", true,
       [](dbf::Table& t, const Progress&) {
         const std::vector<dbf::TagRequest> tags = {{"NOMBRE", "Upper(cNombre)"},
                                                    {"CIUDAD", "Str(nNum, 5) + cNombre"},
                                                    {"CIUDADD", "Str(nNum, 5) +  cNombre", {}, false, true}};
         return t.createTagsInOnePass(tags).count == tags.size() && t.close();
       },
       [](int) { return originalLive(); }},
      {"TagBuildLocked", false,
       [](dbf::Table& t, const Progress&) {
         return t.lockFile() && t.createTag("CIUDAD", "Str(nNum, 5) + cNombre") && t.unlock() && t.close();
       },
       [](int) { return originalLive(); }},
      {"Reindex", true, [](dbf::Table& t, const Progress&) { return t.reindex() && t.close(); },
       [](int) { return originalLive(); }},
      {"AppendAndClose", true,
       [](dbf::Table& t, const Progress& progress) {
         for (int i = 1; i <= 6; ++i) {
           if (!t.appendBlank() || !setName(t, "NUEVO" + std::to_string(i), 100 + i)) return false;
           if (i == 3) {
             if (!t.commit()) return false;
             progress.committed();
           }
         }
         return t.close();
       },
       [](int commits) {
         std::set<std::string> names = originalLive();
         for (int i = 1; i <= (commits >= 1 ? 3 : 0); ++i) names.insert("NUEVO" + std::to_string(i));
         return names;
       }},
      {"ReplaceAndClose", true,
       [](dbf::Table& t, const Progress&) {
         for (std::uint32_t r = 1; r <= 6; ++r) {
           if (!t.go(r) || !t.setFieldValue(0, Value("A" + nameOf(static_cast<int>(r))))) return false;
         }
         return t.close();
       },
       [](int) {
         std::set<std::string> names;
         for (const std::string& n : originalLive()) {
           const int i = std::stoi(n.substr(6));
           if (i > 6) names.insert(n);
         }
         return names;
       }},
      {"SharedAppend", false,
       [](dbf::Table& t, const Progress& progress) {
         for (int i = 1; i <= 4; ++i) {
           if (!t.appendBlank() || !setName(t, "NUEVO" + std::to_string(i), 100 + i) || !t.unlock()) return false;
           progress.committed();
         }
         return t.close();
       },
       [](int commits) {
         std::set<std::string> names = originalLive();
         for (int i = 1; i <= commits; ++i) names.insert("NUEVO" + std::to_string(i));
         return names;
       }},
      {"SharedReplace", false,
       [](dbf::Table& t, const Progress& progress) {
         for (std::uint32_t r : kReplaced) {
           if (!t.go(r) || !t.lockRecord(r) || !t.setFieldValue(0, Value("A" + nameOf(static_cast<int>(r)))) ||
               !t.setFieldValue(1, Value(500 + static_cast<int>(r))) || !t.unlock())
             return false;
           progress.committed();
         }
         return t.close();
       },
       [](int commits) {
         std::set<std::string> names;
         for (int i = 1; i <= kRecords; ++i) {
           if (i % 4 == 0) continue;
           int position = 0;
           for (std::uint32_t r : kReplaced) {
             ++position;
             if (static_cast<int>(r) == i) break;
           }
           const bool replaced = i <= 5;
           if (!replaced) names.insert(nameOf(i));
           else if (position <= commits) names.insert("A" + nameOf(i));
         }
         return names;
       }},
  };
}

// What every crash test checks after the next open, and the pristine files it starts from.
class CrashFixture : public testing::Test {
 protected:
  // The table agrees with its index; answers the names of its live records.
  std::set<std::string> checkAgreement(dbf::Table& t, const std::string& where);
  // The pristine table into dbf_ and cdx_: a third of the records deleted, three tags (one with a
  // FOR condition).
  void makePristineTable();

  std::string dbf_;
  std::string cdx_;
};

class CrashTest : public CrashFixture, public testing::WithParamInterface<Scenario> {
 protected:
  void SetUp() override { makePristineTable(); }
  void TearDown() override {
    os::resetSyscalls();
    dbf::resetEngine();
  }

  // Runs the change in a child killed at its nth change of a file; answers whether it was killed
  // and how many commits it reported.
  std::pair<bool, int> runChild(const fixtures::TempFolder& folder, int nth) {
    return dbftest::runInKilledChild([&](const Progress& progress) {
      auto t = dbf::Table::open(folder.file("Crash.dbf"), {GetParam().exclusive});
      if (!t) return false;
      os::killAtNthChange(nth);
      return GetParam().change(*t, progress);
    });
  }
};

void CrashFixture::makePristineTable() {
  base::resetSettings();
  expr::registerExprFunctions();
  dbf::resetEngine();
  os::resetSyscalls();
  fixtures::TempFolder made;
  const std::string path = made.file("Crash.dbf");
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= kRecords; ++i) {
    fixtures::Row row{Value(nameOf(i)), Value(kRecords - i)};
    if (i % 4 == 0) row.push_back(Value(true));
    rows.push_back(row);
  }
  ASSERT_TRUE(fixtures::makeTable(path, {{"cNombre", 'C', 10, 0}, {"nNum", 'N', 5, 0}}, rows));
  {
    auto t = dbf::Table::open(path, {true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
    ASSERT_TRUE(t->createTag("NUM", "nNum", {}, false, true));
    ASSERT_TRUE(t->createTag("VIVOS", "cNombre", ".NOT. DELETED()"));
    ASSERT_TRUE(t->close());
  }
  dbf_ = fixtures::readBytes(path);
  cdx_ = fixtures::readBytes(made.file("Crash.cdx"));
}

std::set<std::string> CrashFixture::checkAgreement(dbf::Table& t, const std::string& where) {
  std::set<std::string> live;
  dbf::TableIndex& index = t.index();
  EXPECT_TRUE(index.isOpen()) << where;
  if (!index.isOpen()) return live;
  EXPECT_GE(index.tagCount(), 3) << where;
  const dbf::CdxStatus checked = index.cdx().check();
  EXPECT_TRUE(checked.ok()) << where << ": " << (checked.ok() ? "" : checked.error().message);
  std::string image;
  base::Value value;
  for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
    EXPECT_TRUE(t.readRecordBytes(r, image));
    if (image[0] == '*') continue;
    t.fieldValueIn(image, 0, value);
    live.insert(std::string(base::allTrim(value.text())));
  }
  dbftest::expectTagsMatchRecords(t, where);
  return live;
}

TEST_P(CrashTest, EveryKillPointReopensWithTableAndIndexInAgreement) {
  int points = 0;
  for (int nth = 1; nth <= 600; ++nth) {
    fixtures::TempFolder folder;
    const std::string path = folder.file("Crash.dbf");
    fixtures::writeBytes(path, dbf_);
    fixtures::writeBytes(folder.file("Crash.cdx"), cdx_);
    const auto [killed, commits] = runChild(folder, nth);
    const std::string where = std::string(GetParam().id) + ", killed at change " + std::to_string(nth);

    auto t = dbf::Table::open(path, {true});
    ASSERT_TRUE(t) << where << ": " << dbf::lastOpenError().message;
    const std::set<std::string> live = checkAgreement(*t, where);
    for (const std::string& name : GetParam().committed(killed ? commits : 1))
      EXPECT_TRUE(live.count(name)) << where << ": record " << name << " lost";
    ASSERT_TRUE(t->close());
    EXPECT_FALSE(dbf::hasPendingMark(path)) << where;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << where << ": " << entry.path();
    if (::testing::Test::HasFailure()) return;
    if (!killed) break;
    ++points;
  }
  EXPECT_GT(points, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, CrashTest, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.id); });

}  // namespace

namespace {

// A mark a crash left: a read-only open changes no file and goes without orders; the next open for
// writing builds the index again and erases it. The same for a record mark.
class LeftMarkTest : public CrashTest {};

TEST_F(LeftMarkTest, AReadOnlyOpenChangesNothingAndTheNextOpenSettlesIt) {
  for (bool recordMark : {false, true}) {
    fixtures::TempFolder folder;
    const std::string path = folder.file("Crash.dbf");
    fixtures::writeBytes(path, dbf_);
    fixtures::writeBytes(folder.file("Crash.cdx"), cdx_);
    if (recordMark) {
      // Record 2 renamed while its keys were being written.
      dbf::RecordMark mark;
      mark.recno = 2;
      auto t = dbf::Table::open(path, {true, true});
      ASSERT_TRUE(t);
      std::string image;
      ASSERT_TRUE(t->readRecordBytes(2, image));
      mark.oldImage = image;
      image.replace(1, 7, "ZZZZZZZ");
      mark.newImage = image;
      ASSERT_TRUE(t->close());
      ASSERT_TRUE(dbf::writeRecordMark(path, mark));
    } else {
      ASSERT_TRUE(dbf::writePendingMark(path, dbf::PendingMark{}));
    }
    const std::string markPath = recordMark ? dbf::recordMarkPath(path) : dbf::pendingMarkPath(path);
    const std::string markBytes = fixtures::readBytes(markPath);

    for (bool exclusive : {false, true}) {
      auto t = dbf::Table::open(path, {exclusive, true});
      ASSERT_TRUE(t);
      EXPECT_FALSE(t->index().isOpen());
      ASSERT_FALSE(t->problems().empty());
      EXPECT_NE(t->problems().front().find(recordMark ? "Crash.pnr" : "Crash.pnd"), std::string::npos)
          << t->problems().front();
      ASSERT_TRUE(t->close());
      EXPECT_EQ(fixtures::readBytes(path), dbf_);
      EXPECT_EQ(fixtures::readBytes(folder.file("Crash.cdx")), cdx_);
      EXPECT_EQ(fixtures::readBytes(markPath), markBytes);
    }

    auto t = dbf::Table::open(path);
    ASSERT_TRUE(t) << dbf::lastOpenError().message;
    ASSERT_FALSE(t->problems().empty());
    EXPECT_NE(t->problems().back().find("interrupted change"), std::string::npos) << t->problems().back();
    checkAgreement(*t, recordMark ? "record mark" : "index mark");
    EXPECT_FALSE(dbf::hasPendingMark(path));
    EXPECT_FALSE(dbf::hasRecordMark(path));
    ASSERT_TRUE(t->close());
  }
}

}  // namespace

namespace {

// Two holders of one shared table, as on every installation: A changes the table and is killed at
// each of its writes in turn, while B, which had the table open all along (its caches warm),
// goes on working once A is gone: it renames another record, appends one, writes memos and closes.
// The next normal open must find table and index in agreement, with every record committed by
// either holder. A kill inside A's change leaves its record mark: B, the first to take the index
// lock after it, settles it before building anything on the pages A left half written.
struct SharedCase {
  const char* id;
  int rows;     // records of the pristine table (a third of them deleted)
  int appends;  // A appends this many records; 0: A renames the records of kReplaced
  bool splits;  // A's appends split the root of a tag (a leaf until then)
};

void PrintTo(const SharedCase& c, std::ostream* out) { *out << c.id; }

class SecondHolderCrashTest : public CrashFixture, public testing::WithParamInterface<SharedCase> {
 protected:
  void SetUp() override {
    dbftest::startFreshEngine();
    const SharedCase& c = GetParam();
    fixtures::TempFolder made;
    const std::string path = made.file("Crash.dbf");
    std::vector<fixtures::Row> rows;
    for (int i = 1; i <= c.rows; ++i) {
      fixtures::Row row{Value(nameOf(i)), Value(c.rows - i), Value("")};
      if (i % 4 == 0) row.push_back(Value(true));
      rows.push_back(row);
    }
    ASSERT_TRUE(fixtures::makeTable(path, {{"cNombre", 'C', 10, 0}, {"nNum", 'N', 5, 0}, {"mNotas", 'M', 10, 0}}, rows));
    {
      auto t = dbf::Table::open(path, {true});
      ASSERT_TRUE(t);
      ASSERT_TRUE(t->createTag("NOMBRE", "Upper(cNombre)"));
      ASSERT_TRUE(t->createTag("NUM", "nNum", {}, false, true));
      ASSERT_TRUE(t->createTag("VIVOS", "cNombre", ".NOT. DELETED()"));
      ASSERT_TRUE(t->close());
    }
    dbf_ = fixtures::readBytes(path);
    cdx_ = fixtures::readBytes(made.file("Crash.cdx"));
    fpt_ = fixtures::readBytes(made.file("Crash.fpt"));
  }

  // A's change, in the child: false when it fails.
  static bool changeOfA(dbf::Table& t, const SharedCase& c, const Progress& progress) {
    if (c.appends > 0) {
      for (int i = 1; i <= c.appends; ++i) {
        if (!t.appendBlank() || !setName(t, "NUEVO" + std::to_string(i), 1000 + i) || !t.unlock()) return false;
        progress.committed();
      }
    } else {
      for (std::uint32_t r : kReplaced) {
        if (!t.go(r) || !t.lockRecord(r) || !t.setFieldValue(0, Value("A" + nameOf(static_cast<int>(r)))) ||
            !t.setFieldValue(1, Value(500 + static_cast<int>(r))) || !t.unlock())
          return false;
        progress.committed();
      }
    }
    return t.close();
  }

  // The names the table must hold once A reported `commits` commits and B finished.
  static std::set<std::string> committed(const SharedCase& c, int commits) {
    std::set<std::string> names;
    for (int i = 1; i <= c.rows; ++i) {
      if (i % 4 == 0 || i == 7) continue;
      const bool replaced = c.appends == 0 && i <= 5 && i != 4;
      int position = 0;
      for (std::uint32_t r : kReplaced) {
        ++position;
        if (static_cast<int>(r) == i) break;
      }
      if (!replaced) names.insert(nameOf(i));
      else if (position <= commits) names.insert("A" + nameOf(i));
    }
    for (int i = 1; i <= (c.appends > 0 ? commits : 0); ++i) names.insert("NUEVO" + std::to_string(i));
    names.insert("B" + nameOf(7));
    names.insert("BNUEVO");
    return names;
  }

  // Interior roots in the index file: a page whose attribute (first two bytes) is the root bit
  // alone. Tag headers and free pages start with a page offset, never 1.
  static int interiorRoots(const std::string& cdx) {
    int roots = 0;
    for (std::size_t at = 1024; at + 512 <= cdx.size(); at += 512)
      if (static_cast<unsigned char>(cdx[at]) == 1 && cdx[at + 1] == 0) ++roots;
    return roots;
  }

  void TearDown() override {
    os::resetSyscalls();
    dbf::resetEngine();
  }

  std::string fpt_;
};

TEST_P(SecondHolderCrashTest, TheHolderThatGoesOnLeavesTableAndIndexInAgreement) {
  const SharedCase& c = GetParam();
  int points = 0;
  for (int nth = 1; nth <= 1200; ++nth) {
    fixtures::TempFolder folder;
    const std::string path = folder.file("Crash.dbf");
    fixtures::writeBytes(path, dbf_);
    fixtures::writeBytes(folder.file("Crash.cdx"), cdx_);
    fixtures::writeBytes(folder.file("Crash.fpt"), fpt_);
    const std::string where = std::string(c.id) + ", A killed at change " + std::to_string(nth);

    // A opens the table and waits; B opens it and reads every tag (its caches warm), then A goes.
    int ready[2];
    int go[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      ::close(done[0]);
      auto t = dbf::Table::open(path);
      if (!t) ::_exit(2);
      char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(3);
      os::killAtNthChange(nth);
      ::_exit(changeOfA(*t, c, Progress(done[1])) ? 0 : 2);
    }
    ::close(ready[1]);
    ::close(go[0]);
    ::close(done[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    auto b = dbf::Table::open(path);
    ASSERT_TRUE(b) << where << ": " << dbf::lastOpenError().message;
    for (int order = 1; order <= b->index().tagCount(); ++order) {
      auto cursor = b->index().cdx().cursor(order);
      ASSERT_TRUE(cursor.ok());
      for (auto state = cursor->first(); state == dbf::CursorState::Positioned; state = cursor->next()) {
      }
    }
    ASSERT_EQ(::write(go[1], &byte, 1), 1);
    int commits = 0;
    while (::read(done[0], &byte, 1) == 1) ++commits;
    ::close(ready[0]);
    ::close(go[1]);
    ::close(done[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    if (killed) {
      ASSERT_EQ(WTERMSIG(status), SIGKILL) << where;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << where << ": A failed without a crash";
      // A's whole change, alone: a root split is what this case is about.
      if (c.splits) {
        EXPECT_EQ(interiorRoots(cdx_), 0);
        EXPECT_GT(interiorRoots(fixtures::readBytes(folder.file("Crash.cdx"))), 0) << where;
      }
    }

    // B goes on: a record renamed (its keys change), an append, memos, close.
    ASSERT_TRUE(b->lockRecord(7)) << where << ": " << b->lastFailure().message;
    ASSERT_TRUE(b->go(7));
    ASSERT_TRUE(b->setFieldValue(0, Value("B" + nameOf(7))) && b->setFieldValue(1, Value(700)) &&
                b->setMemo(2, "nota de B"))
        << where << ": " << b->lastFailure().message;
    ASSERT_TRUE(b->unlock()) << where << ": " << b->lastFailure().message;
    ASSERT_TRUE(b->appendBlank()) << where << ": " << b->lastFailure().message;
    ASSERT_TRUE(setName(*b, "BNUEVO", 900) && b->setMemo(2, "otra nota")) << where << ": " << b->lastFailure().message;
    const std::uint32_t appended = b->recNo();
    ASSERT_TRUE(b->unlock() && b->close()) << where << ": " << b->lastFailure().message;

    // The next normal open.
    auto t = dbf::Table::open(path);
    ASSERT_TRUE(t) << where << ": " << dbf::lastOpenError().message;
    const std::set<std::string> live = checkAgreement(*t, where);
    for (const std::string& name : committed(c, killed ? commits : static_cast<int>(std::size(kReplaced))))
      EXPECT_TRUE(live.count(name)) << where << ": record " << name << " lost";
    base::Value memo;
    ASSERT_TRUE(t->go(7));
    t->fieldValue(2, memo);
    EXPECT_EQ(memo.text(), "nota de B") << where;
    ASSERT_TRUE(t->go(appended));
    t->fieldValue(2, memo);
    EXPECT_EQ(memo.text(), "otra nota") << where;
    ASSERT_TRUE(t->close());
    EXPECT_FALSE(dbf::hasRecordMark(path)) << where;
    if (::testing::Test::HasFailure()) return;
    if (!killed) break;
    ++points;
  }
  EXPECT_GT(points, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, SecondHolderCrashTest,
                         testing::Values(SharedCase{"ReplaceWithKeyChanges", 12, 0, false},
                                         SharedCase{"Append", 12, 4, false},
                                         SharedCase{"AppendThroughARootSplit", 120, 4, true}),
                         [](const testing::TestParamInfo<SharedCase>& info) { return std::string(info.param.id); });

}  // namespace

namespace {

// A second holder rebuilds the index in place while the first holds the table open (on a shared
// table the file cannot be replaced under another holder): B settles the mark a dead writer left,
// or reindexes under the file lock, and is killed at each of its writes in turn. A, open all along
// with its caches warm, then renames a record, appends one and closes. The next normal open must
// find the index checking clean and agreeing with the table, every committed record present, and
// no mark left.
struct RewriteCase {
  const char* id;
  bool leftMark;  // a dead writer's mark and a record out of step with the index: B's open settles it
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.id; }

class InPlaceRewriteCrashTest : public CrashFixture, public testing::WithParamInterface<RewriteCase> {
 protected:
  void SetUp() override { makePristineTable(); }
  void TearDown() override {
    os::resetSyscalls();
    dbf::resetEngine();
  }

  // What a writer that died between a record's bytes and its keys leaves: record 2 renamed in the
  // table only, and the mark that tells the next holder to build the index again.
  void leaveAnInterruptedChange(const std::string& path) {
    std::string bytes = fixtures::readBytes(path);
    const std::size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const std::size_t length = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    bytes.replace(header + length + 1, 10, base::padR("ZNOMBRE2", 10));
    fixtures::writeBytes(path, bytes);
    ASSERT_TRUE(dbf::writePendingMark(path, dbf::PendingMark{}));
  }

  // B's work, in the child; false when it fails.
  static bool rewriteOfB(const std::string& path, const RewriteCase& c, int nth) {
    if (c.leftMark) {
      os::killAtNthChange(nth);
      auto t = dbf::Table::open(path);
      return t && !dbf::hasPendingMark(path) && t->close();
    }
    auto t = dbf::Table::open(path);
    if (!t) return false;
    os::killAtNthChange(nth);
    return t->lockFile() && t->reindex() && t->unlock() && t->close();
  }

  static std::set<std::string> committedNames(const RewriteCase& c) {
    std::set<std::string> names = originalLive();
    if (c.leftMark) {
      names.erase(nameOf(2));
      names.insert("ZNOMBRE2");
    }
    names.erase(nameOf(9));
    names.insert("A" + nameOf(9));
    names.insert("ANUEVO");
    return names;
  }
};

TEST_P(InPlaceRewriteCrashTest, TheHolderThatStaysFindsTableAndIndexInAgreementAtTheNextOpen) {
  const RewriteCase& c = GetParam();
  int points = 0;
  for (int nth = 1; nth <= 400; ++nth) {
    fixtures::TempFolder folder;
    const std::string path = folder.file("Crash.dbf");
    fixtures::writeBytes(path, dbf_);
    fixtures::writeBytes(folder.file("Crash.cdx"), cdx_);
    const std::string where = std::string(c.id) + ", B killed at change " + std::to_string(nth);

    // A opens the table and reads every tag before anything goes wrong.
    auto a = dbf::Table::open(path);
    ASSERT_TRUE(a) << where << ": " << dbf::lastOpenError().message;
    for (int order = 1; order <= a->index().tagCount(); ++order) {
      auto cursor = a->index().cdx().cursor(order);
      ASSERT_TRUE(cursor.ok());
      for (auto state = cursor->first(); state == dbf::CursorState::Positioned; state = cursor->next()) {
      }
    }
    if (c.leftMark) leaveAnInterruptedChange(path);

    const pid_t child = ::fork();
    if (child == 0) ::_exit(rewriteOfB(path, c, nth) ? 0 : 2);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    if (killed) {
      ASSERT_EQ(WTERMSIG(status), SIGKILL) << where;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << where << ": B failed without a crash";
    }

    // A goes on: a record renamed (its keys change), an append, close.
    ASSERT_TRUE(a->lockRecord(9)) << where << ": " << a->lastFailure().message;
    ASSERT_TRUE(a->go(9));
    ASSERT_TRUE(setName(*a, "A" + nameOf(9), 900)) << where << ": " << a->lastFailure().message;
    ASSERT_TRUE(a->unlock()) << where << ": " << a->lastFailure().message;
    ASSERT_TRUE(a->appendBlank()) << where << ": " << a->lastFailure().message;
    ASSERT_TRUE(setName(*a, "ANUEVO", 901)) << where << ": " << a->lastFailure().message;
    ASSERT_TRUE(a->unlock() && a->close()) << where << ": " << a->lastFailure().message;

    // The next normal open.
    auto t = dbf::Table::open(path);
    ASSERT_TRUE(t) << where << ": " << dbf::lastOpenError().message;
    const std::set<std::string> live = checkAgreement(*t, where);
    for (const std::string& name : committedNames(c))
      EXPECT_TRUE(live.count(name)) << where << ": record " << name << " lost";
    EXPECT_EQ(live.size(), committedNames(c).size()) << where;
    ASSERT_TRUE(t->close());
    EXPECT_FALSE(dbf::hasPendingMark(path)) << where;
    EXPECT_FALSE(dbf::hasRecordMark(path)) << where;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      EXPECT_NE(entry.path().filename().string().rfind(".~", 0), 0u) << where << ": " << entry.path();
    if (::testing::Test::HasFailure()) return;
    if (!killed) break;
    ++points;
  }
  RecordProperty("killPoints", points);
  EXPECT_GT(points, 0);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, InPlaceRewriteCrashTest,
                         testing::Values(RewriteCase{"SettlingALeftMark", true},
                                         RewriteCase{"ReindexUnderTheFileLock", false}),
                         [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.id); });

}  // namespace
