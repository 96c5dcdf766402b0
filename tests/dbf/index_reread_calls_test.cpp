// What the index of a table held alone costs in reads when its tags are built again together, and
// when it is opened: the old trees are found before the first build writes anything, and a small
// index is read at once when opened. The files come out byte for byte as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "dbf/cdx.h"
#include "dbf/table.h"
#include "dbf/tableindex.h"
#include "fixtures/tables.h"
#include "fresh_engine.h"
#include "os/syscall.h"

namespace index_reread_calls_test {

using base::Value;

class IndexRereadCallsTest : public dbftest::FreshEngineTest {};

using dbftest::openAlone;

const std::vector<dbf::TagRequest> kTags{{"CODIGO", "cCodigo"}, {"NOMBRE", "cNombre"}, {"NOMBREU", "UPPER(cNombre)"}};

// A table of clients with the three tags above.
void makeIndexedTable(const std::string& path, int records) {
  std::vector<fixtures::Row> rows;
  for (int i = 1; i <= records; ++i)
    rows.push_back({Value(std::to_string(i * 7919 % 100003)), Value("Cliente " + std::to_string(i % 97) + " " + std::to_string(i))});
  ASSERT_TRUE(fixtures::makeTable(path, {{"cCodigo", 'C', 10, 0}, {"cNombre", 'C', 40, 0}}, rows));
  auto t = openAlone(path);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->createTagsInOnePass(kTags).count, kTags.size());
  ASSERT_TRUE(t->close());
}

// Every tag of the index built again in one pass, as the update rebuilds a copied template's: the
// old trees are read once for all the builds (a small file is one read, made when the index was
// opened; a large one is copied from its view), not again by each build after the one before
// wrote. The index comes out as the same tags built again one by one leave it. (Under the count of
// calls no view is made: the larger index is only compared.)
TEST_F(IndexRereadCallsTest, TagsBuiltAgainInOnePassReadNoneOfTheirOldPages) {
  for (int records : {40, 400, 4000}) {
    SCOPED_TRACE(std::to_string(records) + " records");
    fixtures::TempFolder folder;
    const std::string together = folder.file("Juntos.dbf");
    const std::string oneByOne = folder.file("Sueltos.dbf");
    makeIndexedTable(together, records);
    makeIndexedTable(oneByOne, records);
    {
      auto t = openAlone(together);
      ASSERT_TRUE(t);
      os::countSyscalls();
      EXPECT_EQ(t->createTagsInOnePass(kTags).count, kTags.size());
      if (records <= 400) {
        EXPECT_EQ(os::syscallCount(os::SyscallKind::Pread), 0);
      }
      os::resetSyscalls();
      ASSERT_TRUE(t->close());
    }
    {
      auto t = openAlone(oneByOne);
      ASSERT_TRUE(t);
      for (const dbf::TagRequest& tag : kTags) EXPECT_TRUE(t->createTag(tag.name, tag.keyExpr));
      ASSERT_TRUE(t->close());
    }
    EXPECT_EQ(fixtures::readBytes(folder.file("Juntos.cdx")), fixtures::readBytes(folder.file("Sueltos.cdx")));
    auto t = openAlone(together);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->index().check());
  }
}

// An index of up to 64 KB opened: its header, directory and tag headers all come from one read
// (a table of a few records is one more, its header).
TEST_F(IndexRereadCallsTest, ASmallIndexIsReadOnceWhenOpened) {
  for (int records : {40, 1600}) {
    SCOPED_TRACE(std::to_string(records) + " records");
    fixtures::TempFolder folder;
    const std::string path = folder.file("Clientes.dbf");
    makeIndexedTable(path, records);
    const std::size_t size = fixtures::readBytes(folder.file("Clientes.cdx")).size();
    ASSERT_LE(size, 64u * 1024);
    if (records > 40) {
      ASSERT_GT(size, 32u * 1024);  // past the size any read of the index takes whole
    }
    os::countSyscalls();
    auto index = dbf::CdxIndex::open(folder.file("Clientes.cdx"), os::ShareMode::Exclusive);
    ASSERT_TRUE(index);
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Pread), 1);
    os::resetSyscalls();
    EXPECT_EQ(index->tagCount(), 3);
    ASSERT_TRUE(index->close());
    if (records > 40) continue;
    os::countSyscalls();
    auto t = openAlone(path);
    ASSERT_TRUE(t);
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Pread), 2);
    os::resetSyscalls();
    EXPECT_EQ(t->index().tagCount(), 3);
  }
}

// Tags built into a small index held alone, then walked from their first key (as a work area goes
// to the top of the order it has just made): the pages the builds wrote are answered from what was
// written, with no read.
TEST_F(IndexRereadCallsTest, PagesJustWrittenAreNotReadBack) {
  fixtures::TempFolder folder;
  const std::string path = folder.file("Clientes.dbf");
  makeIndexedTable(path, 400);
  auto index = dbf::CdxIndex::open(folder.file("Clientes.cdx"), os::ShareMode::Exclusive);
  ASSERT_TRUE(index);
  std::vector<std::pair<std::string, std::uint32_t>> pairs;
  for (std::uint32_t i = 1; i <= 300; ++i) pairs.emplace_back("C" + std::to_string(100000 - i * 37), i);
  os::countSyscalls();
  dbf::VectorKeyStream keys(pairs);
  ASSERT_TRUE(index->createTag(dbf::TagSpec{"OTRO", "cCodigo", "", dbf::KeyType::Character, 10}, keys));
  for (int order = 1; order <= index->tagCount(); ++order) {
    SCOPED_TRACE(order);
    auto cursor = index->cursor(order);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->first(), dbf::CursorState::Positioned);
    EXPECT_EQ(cursor->last(), dbf::CursorState::Positioned);
  }
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Pread), 0);
  os::resetSyscalls();
  EXPECT_TRUE(index->check());
  ASSERT_TRUE(index->close());
}

}  // namespace index_reread_calls_test
