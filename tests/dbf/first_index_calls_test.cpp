// The first index of a table held exclusively is built without a name and written when it takes
// it: a small one in one write however many tags it got one by one, a large one (past what is kept
// in memory) in runs of pages, both agreeing with the records; a write of it that fails leaves
// neither the index's name nor the table's flag of a production index.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "index_agreement.h"
#include "os/syscall.h"
#include "fresh_engine.h"

namespace first_index_calls_test {

using base::Value;

// A table as a conversion finds it: records with a memo field and codes with blanks, no index.
void makeFirstIndexTable(const std::string& path, int records) {
  std::vector<fixtures::Row> rows;
  rows.reserve(static_cast<std::size_t>(records));
  for (int i = 1; i <= records; ++i) {
    // Names that share little with their neighbours, so the leaves hold few keys each.
    const std::string name = "CLIENTE " + std::to_string((i * 7919) % 100003) + " DE " + std::to_string(i % 97);
    rows.push_back({Value(" " + std::to_string(i)), Value(name), Value(i * 1.5), Value("nota " + std::to_string(i))});
  }
  ASSERT_TRUE(fixtures::makeTable(
      path, {{"cCodigo", 'C', 10, 0}, {"cNombre", 'C', 40, 0}, {"nImporte", 'N', 12, 2}, {"mNotas", 'M', 10, 0}}, rows));
}

bool createFourTags(dbf::Table& t) {
  return t.createTag("CODIGO", "cCodigo") && t.createTag("NOMBRE", "Upper(cNombre)") &&
         t.createTag("IMPORTE", "nImporte", {}, false, true) && t.createTag("AMBOS", "cNombre + cCodigo", ".NOT. DELETED()");
}

bool productionFlagOn(const std::string& path) { return (fixtures::readBytes(path)[28] & 0x01) != 0; }

std::string indexPathOf(const std::string& tablePath) {
  return std::filesystem::path(tablePath).replace_extension(".cdx").string();
}

// tags: the count expected, or 0 for any (the tags made before a failure stay).
void expectWholeIndex(const std::string& path, const std::string& where, int tags = 4) {
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t) << where;
  EXPECT_TRUE(t->problems().empty()) << where << ": " << t->problems().front();
  ASSERT_TRUE(t->index().isOpen()) << where;
  if (tags > 0) {
    EXPECT_EQ(t->index().tagCount(), tags) << where;
  } else {
    EXPECT_GE(t->index().tagCount(), 1) << where;
  }
  const dbf::CdxStatus checked = t->index().cdx().check();
  EXPECT_TRUE(checked.ok()) << where << ": " << (checked.ok() ? "" : checked.error().message);
  dbftest::expectTagsMatchRecords(*t, where);
  ASSERT_TRUE(t->close());
}

class FirstIndexCallsTest : public dbftest::FreshEngineTest {};

TEST_F(FirstIndexCallsTest, TheIndexOfASmallTableIsWrittenInOneCallWhenItTakesItsName) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeFirstIndexTable(path, 24);
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t);
  os::countSyscalls();
  ASSERT_TRUE(createFourTags(*t)) << t->lastFailure().message;
  // Four tags made one by one: nothing written, nothing read back from the file yet.
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Pwrite), 0);
  EXPECT_LE(os::syscallCount(os::SyscallKind::Pread), 1);  // the records, when the open did not read them
  ASSERT_TRUE(t->close());
  // The whole index in one write, then the table's flag.
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Pwrite), 2);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Linkat), 1);
  os::resetSyscalls();
  EXPECT_TRUE(productionFlagOn(path));
  expectWholeIndex(path, "small table");
}

TEST_F(FirstIndexCallsTest, TheIndexOfALargeTableIsWrittenInRunsAndAgreesWithItsRecords) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  constexpr int kRecords = 16000;  // four tags of some 2 MB together: past what memory keeps
  makeFirstIndexTable(path, kRecords);
  auto t = dbf::Table::open(path, {true});
  ASSERT_TRUE(t);
  os::countSyscalls();
  ASSERT_TRUE(createFourTags(*t)) << t->lastFailure().message;
  ASSERT_TRUE(t->close());
  const int writes = os::syscallCount(os::SyscallKind::Pwrite);
  os::resetSyscalls();
  const auto size = std::filesystem::file_size(indexPathOf(path));
  EXPECT_GT(size, 1024u * 1024u);
  EXPECT_LE(writes, static_cast<int>(size / (64 * 1024)) + 40) << size << " bytes";
  EXPECT_TRUE(productionFlagOn(path));
  expectWholeIndex(path, "large table");
}

TEST_F(FirstIndexCallsTest, AFailedWriteOfTheIndexLeavesNoNameAndNoFlag) {
  struct Case {
    int records;
    const char* what;
  };
  for (const Case& c : {Case{24, "small"}, Case{16000, "large"}}) {
    for (int nth = 1;; ++nth) {
      fixtures::TempFolder folder;
      const std::string path = folder.file("Clientes.dbf");
      makeFirstIndexTable(path, c.records);
      const std::string where = std::string(c.what) + ", write " + std::to_string(nth) + " fails";
      auto t = dbf::Table::open(path, {true});
      ASSERT_TRUE(t) << where;
      os::failNthCall(os::SyscallKind::Pwrite, nth, ENOSPC);
      const bool made = createFourTags(*t);
      const bool closed = t->close();
      const int writes = os::syscallCount(os::SyscallKind::Pwrite);
      os::resetSyscalls();
      if (writes < nth) {
        // Every write went through: the last case, a whole index.
        EXPECT_TRUE(made && closed) << where;
        expectWholeIndex(path, where);
        break;
      }
      EXPECT_FALSE(made && closed) << where << ": the failure is reported";
      // The index is named whole or not at all, and the flag never names a missing one.
      if (std::filesystem::exists(indexPathOf(path))) {
        expectWholeIndex(path, where, 0);
      } else {
        EXPECT_FALSE(productionFlagOn(path)) << where;
        auto again = dbf::Table::open(path, {true});
        ASSERT_TRUE(again) << where;
        EXPECT_TRUE(again->problems().empty()) << where << ": " << again->problems().front();
        EXPECT_EQ(again->recordCount(), static_cast<std::uint32_t>(c.records)) << where;
        ASSERT_TRUE(again->close());
      }
      ASSERT_LT(nth, 200) << "the writes never ran out";
    }
  }
}

}  // namespace first_index_calls_test
