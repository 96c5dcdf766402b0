// A table worked on exclusively, closed and opened again time after time (as a company's
// conversion does) while its descriptors are kept between the close and the open: the files come
// out byte for byte as without keeping, and the reopenings open nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/table.h"
#include "fixtures/tables.h"
#include "fresh_engine.h"
#include "os/kept_descriptors.h"
#include "os/share.h"
#include "os/syscall.h"

namespace kept_reopen_test {

using base::Value;

class KeptReopenTest : public dbftest::FreshEngineTest {};

using dbftest::openAlone;

// The steps of a conversion on one table: filled, indexed, changed, packed and emptied, each step
// between an open and a close. Answers how many files were opened by the reopenings.
int workOnTable(const std::string& path) {
  EXPECT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 6, 0}, {"nImporte", 'N', 12, 2}, {"mNotas", 'M', 10, 0}}));
  os::countSyscalls();
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t);
    if (!t) return -1;
    for (int i = 1; i <= 30; ++i) {
      EXPECT_TRUE(t->appendBlank());
      EXPECT_TRUE(t->setFieldValue(0, Value(" " + std::to_string(i))));
      EXPECT_TRUE(t->setFieldValue(1, Value(i * 1.25)));
      EXPECT_TRUE(t->setMemo(2, "nota de la línea " + std::to_string(i)));
      EXPECT_TRUE(t->storeRecord());
    }
    EXPECT_TRUE(t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t && t->createTag("cCodigo", "cCodigo"));
    EXPECT_TRUE(t && t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t);
    for (std::uint32_t r = 1; t && r <= 30; r += 3) {
      EXPECT_TRUE(t->go(r));
      EXPECT_TRUE(t->setDeleted(true));
      EXPECT_TRUE(t->storeRecord());
    }
    EXPECT_TRUE(t && t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t && t->pack());
    EXPECT_TRUE(t && t->close());
  }
  {
    auto t = openAlone(path);
    EXPECT_TRUE(t && t->reindex());
    EXPECT_TRUE(t && t->close());
  }
  const int opened = os::syscallCount(os::SyscallKind::Open);
  os::resetSyscalls();
  return opened;
}

TEST_F(KeptReopenTest, TheFilesComeOutTheSameAndTheReopeningsOpenNothing) {
  fixtures::TempFolder plain, kept;
  const int plainOpens = workOnTable(plain.file("Facturas.dbf"));
  int keptOpens = 0;
  {
    os::KeptDescriptors scope;
    keptOpens = workOnTable(kept.file("Facturas.dbf"));
    ASSERT_TRUE(scope.end());
  }
  for (const char* name : {"Facturas.dbf", "Facturas.fpt", "Facturas.cdx"}) {
    EXPECT_EQ(fixtures::readBytes(kept.file(name)), fixtures::readBytes(plain.file(name))) << name;
  }
  // Kept: only the first open of each file, and the files written anew (the packed table, the
  // rebuilt index), open anything.
  EXPECT_LT(keptOpens, plainOpens) << keptOpens << " opens kept, " << plainOpens << " without";
  EXPECT_EQ(os::KeptDescriptors::keptCount(), 0);
}

// The views of this process onto the file at hostPath (lines of /proc/self/maps naming it).
int viewsOf(const std::string& hostPath) {
  std::ifstream maps("/proc/self/maps");
  int views = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.size() > hostPath.size() && line.compare(line.size() - hostPath.size(), hostPath.size(), hostPath) == 0) ++views;
  }
  return views;
}

// Whether another process can open the file at path exclusively (nobody holds it).
bool freeForAnotherProcess(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool opened = os::OpenFile::open(path, os::AccessMode::ReadWrite, os::ShareMode::Exclusive).has_value();
    ::_exit(opened ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A table large enough to be read through a view of its file, closed and opened again while its
// descriptor is kept: the view stays with the descriptor and serves the next open, and goes with the
// descriptor when that is closed at last, the file free for anyone then.
TEST_F(KeptReopenTest, AKeptTablesViewServesItsNextOpen) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Lineas.dbf");
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= 2500; ++i) rows.push_back({Value(" " + std::to_string(i)), Value(std::string(100, 'x')), Value(i * 1.5)});
  ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 6, 0}, {"cTexto", 'C', 100, 0}, {"nImporte", 'N', 12, 2}}, rows));
  const auto readSome = [](dbf::Table& t) {
    for (int r = 2500; r >= 1; r -= 97) {
      EXPECT_TRUE(t.go(static_cast<std::uint32_t>(r)));
      Value code;
      t.fieldValue(0, code);
      std::string expected = " " + std::to_string(r);
      expected.resize(6, ' ');
      EXPECT_EQ(code.text(), expected);
    }
  };
  {
    os::KeptDescriptors scope;
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      auto t = openAlone(path);
      ASSERT_TRUE(t);
      readSome(*t);
      EXPECT_EQ(viewsOf(path), 1);
      ASSERT_TRUE(t->close());
      EXPECT_EQ(viewsOf(path), 1) << "kept with the descriptor";
    }
    ASSERT_TRUE(scope.end());
  }
  EXPECT_EQ(viewsOf(path), 0) << "gone with the descriptor";
  EXPECT_TRUE(freeForAnotherProcess(path));
  // Without a scope the close lets the view go with the descriptor.
  auto t = openAlone(path);
  ASSERT_TRUE(t);
  readSome(*t);
  ASSERT_TRUE(t->close());
  EXPECT_EQ(viewsOf(path), 0);
  EXPECT_TRUE(freeForAnotherProcess(path));
}

}  // namespace kept_reopen_test
