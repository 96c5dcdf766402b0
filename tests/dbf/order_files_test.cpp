// The index file around a table: a missing .cdx clears the production flag, a damaged one opens
// the table without orders (and can be built again), a reindex that fails half way leaves the old
// index in use, and another engine's .cdx is read only for its tag directory and built in memory.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "dbf/areahost.h"
#include "dbf/cdx.h"
#include "dbf/openerror.h"
#include "dbf/tableindex.h"
#include "dbf/workarea.h"
#include "expr/expression.h"
#include "fixtures/tables.h"
#include "os/syscall.h"
#include "fresh_engine.h"

namespace {

using base::Value;
using Recnos = std::vector<std::uint32_t>;

Recnos walk(dbf::WorkArea& a) {
  Recnos r;
  for (bool on = a.goTop(); on && !a.eof(); on = a.skip()) r.push_back(a.recNo());
  return r;
}

bool mentions(const std::vector<std::string>& problems, std::string_view text) {
  for (const std::string& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// Offsets of the headers of an index written here (compound first): they carry our mark at 24.
std::vector<std::size_t> headerOffsets(const std::string& image) {
  std::vector<std::size_t> out;
  for (std::size_t at = 0; at + 1024 <= image.size(); at += 512)
    if (image.compare(at + 24, 4, "ZSX1") == 0) out.push_back(at);
  return out;
}

class OrderFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dbftest::startFreshEngine();
    ASSERT_TRUE(fixtures::makeTable(path(), {{"cNombre", 'C', 8, 0}, {"nNum", 'N', 5, 0}},
                                    {{Value("B"), Value(3)}, {Value("a"), Value(1)}, {Value("c"), Value(2)}}));
  }
  void TearDown() override {
    os::resetSyscalls();
    dbf::resetEngine();
  }

  std::string path() const { return folder.file("Clientes.dbf"); }
  std::string cdx() const { return folder.file("Clientes.cdx"); }
  dbf::WorkArea* use(dbf::UseOptions options = {"", true}) {
    if (!dbf::useTable(path(), options)) {
      ADD_FAILURE() << dbf::lastOpenError().message;
      return nullptr;
    }
    return dbf::currentArea();
  }
  // Two tags made and the table closed.
  void makeTags() {
    dbf::WorkArea* a = use();
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->createTag("NOMBRE", "cNombre"));
    ASSERT_TRUE(a->createTag("NUM", "nNum"));
    ASSERT_TRUE(dbf::closeAllAreas());
  }

  fixtures::TempFolder folder;
};

TEST_F(OrderFilesTest, AMissingIndexClearsTheProductionFlag) {
  makeTags();
  ASSERT_TRUE(std::filesystem::remove(cdx()));

  // Read-only: the flag cannot be written; the table opens without the index all the same.
  dbf::WorkArea* a = use({"", false, true});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->orderCount(), 0);
  EXPECT_TRUE(mentions(a->table().problems(), "Clientes.cdx is missing")) << a->table().problems().front();
  EXPECT_EQ(fixtures::readBytes(path())[28] & dbf::kFlagProductionIndex, dbf::kFlagProductionIndex);
  ASSERT_TRUE(dbf::closeAllAreas());

  a = use({"", false});  // shared
  ASSERT_TRUE(a);
  EXPECT_EQ(a->orderCount(), 0);
  EXPECT_FALSE(a->table().hasProductionIndex());
  EXPECT_EQ(fixtures::readBytes(path())[28] & dbf::kFlagProductionIndex, 0);
  EXPECT_EQ(walk(*a), (Recnos{1, 2, 3}));
}

TEST_F(OrderFilesTest, AReadOnlyTableUsesItsOrdersAndWritesNothing) {
  makeTags();
  const std::string before = fixtures::readBytes(cdx());
  dbf::WorkArea* a = use({"", false, true});
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->setOrderName("num"));
  EXPECT_EQ(walk(*a), (Recnos{2, 3, 1}));
  EXPECT_TRUE(a->seek(Value(3)));
  EXPECT_EQ(a->recNo(), 1u);
  EXPECT_EQ(a->keyCount(), 3);
  EXPECT_FALSE(a->createTag("OTRO", "cNombre"));
  EXPECT_EQ(a->table().lastFailure().kind, dbf::FailureKind::ReadOnly);
  ASSERT_TRUE(dbf::closeAllAreas());
  EXPECT_EQ(fixtures::readBytes(cdx()), before);
}

// ---------------------------------------------------------------------------------------------

struct Damage {
  const char* id;
  std::function<void(std::string&)> apply;
  bool opensWithOrders;   // the damage is found only when a tree is read
  bool reindexRestores;   // the tag definitions could still be read
};

class DamagedIndexTest : public OrderFilesTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedIndexTest, OpensWithoutOrdersAndCanBeBuiltAgain) {
  const Damage& d = GetParam();
  makeTags();
  std::string image = fixtures::readBytes(cdx());
  d.apply(image);
  fixtures::writeBytes(cdx(), image);

  dbf::WorkArea* a = use();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->orderCount(), d.opensWithOrders ? 2 : 0);
  if (d.opensWithOrders) {
    ASSERT_TRUE(a->setOrderNumber(1));
    EXPECT_EQ(walk(*a), (Recnos{1, 2, 3}));  // the damage is met: the natural order stands in
    EXPECT_EQ(a->orderCount(), 0);
    EXPECT_EQ(a->orderNumber(), 0);
  }
  EXPECT_TRUE(mentions(a->table().problems(), "Clientes.cdx")) << ::testing::PrintToString(a->table().problems());
  EXPECT_TRUE(a->table().index().isDamaged());

  // Records still change (the keys wait for the rebuild).
  ASSERT_TRUE(a->goTo(2));
  ASSERT_TRUE(a->fieldPut("cNombre", Value("d")));
  ASSERT_TRUE(a->commit());

  EXPECT_EQ(a->reindex(), d.reindexRestores);
  if (!d.reindexRestores) {
    EXPECT_EQ(a->table().lastFailure().kind, dbf::FailureKind::Index);
    ASSERT_TRUE(a->deleteAllTags());
    ASSERT_TRUE(a->createTag("NOMBRE", "cNombre"));
    ASSERT_TRUE(a->createTag("NUM", "nNum"));
  }
  EXPECT_EQ(a->orderCount(), 2);
  ASSERT_TRUE(a->setOrderName("NOMBRE"));
  EXPECT_EQ(walk(*a), (Recnos{1, 3, 2}));  // B c d
  EXPECT_TRUE(a->table().index().cdx().check().ok());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedIndexTest,
    testing::Values(
        Damage{"CompoundHeaderWithoutTheCompactBit", [](std::string& f) { f[14] = 0; }, false, false},
        Damage{"CutShort", [](std::string& f) { f.resize(600); }, false, false},
        Damage{"TagHeaderKeyLengthZero",
               [](std::string& f) {
                 const auto headers = headerOffsets(f);
                 ASSERT_GE(headers.size(), 2u);
                 f[headers[1] + 12] = 0;
                 f[headers[1] + 13] = 0;
               },
               false, false},
        Damage{"LeafWithTooManyKeys",
               [](std::string& f) {
                 const auto headers = headerOffsets(f);
                 ASSERT_GE(headers.size(), 2u);
                 const std::uint32_t root = le32(f, headers[1]);  // a three-key tag: the root is its leaf
                 ASSERT_LT(root + 4, f.size());
                 f[root + 2] = static_cast<char>(0xFF);
               },
               true, true}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.id); });

// ---------------------------------------------------------------------------------------------

struct FailedStep {
  const char* id;
  os::SyscallKind kind;
};

class ReindexFailureTest : public OrderFilesTest, public testing::WithParamInterface<FailedStep> {};

TEST_P(ReindexFailureTest, LeavesTheOldIndexInUse) {
  dbf::WorkArea* a = use();
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->createTag("NOMBRE", "cNombre"));
  ASSERT_TRUE(a->createTag("NUM", "nNum", {}, false, true));
  ASSERT_TRUE(a->commit());
  const std::string before = fixtures::readBytes(cdx());

  os::failNthCall(GetParam().kind, 1, EIO, 1000);
  EXPECT_FALSE(a->reindex());
  os::resetSyscalls();
  EXPECT_EQ(a->table().lastFailure().kind, dbf::FailureKind::Index);
  EXPECT_EQ(a->table().lastFailure().cause, dbf::FailureKind::Io);  // the index's own kind comes with it
  EXPECT_EQ(fixtures::readBytes(cdx()), before);
  EXPECT_FALSE(a->table().index().isDamaged());

  // The old index goes on: orders, seeks and upkeep.
  EXPECT_EQ(a->orderCount(), 2);
  ASSERT_TRUE(a->setOrderName("NUM"));
  EXPECT_EQ(walk(*a), (Recnos{1, 3, 2}));
  ASSERT_TRUE(a->setOrderName("NOMBRE"));
  EXPECT_TRUE(a->seek(Value("c")));
  ASSERT_TRUE(a->fieldPut("cNombre", Value("A")));
  EXPECT_EQ(walk(*a), (Recnos{3, 2, 1}));  // A a B
  EXPECT_TRUE(a->table().index().cdx().check().ok());
  EXPECT_TRUE(a->reindex());
  EXPECT_EQ(walk(*a), (Recnos{3, 2, 1}));
}

INSTANTIATE_TEST_SUITE_P(Steps, ReindexFailureTest,
                         testing::Values(FailedStep{"Write", os::SyscallKind::Pwrite},
                                         FailedStep{"Sync", os::SyscallKind::Fsync},
                                         FailedStep{"Rename", os::SyscallKind::Rename}),
                         [](const testing::TestParamInfo<FailedStep>& info) { return std::string(info.param.id); });

// ---------------------------------------------------------------------------------------------

// An index as another engine writes it: no marks of ours in the headers, and a tag NOMBRE on
// cNombre whose tree is in byte order (B a c), which our collation puts as a B c. Made the way the
// engine's own tests make one: a numeric tag fed 8-byte texts sorts them by their bytes.
std::string foreignIndex() {
  auto index = dbf::CdxIndex::createInMemory();
  EXPECT_TRUE(index.ok());
  dbf::TagSpec byBytes{"NOMBRE", "cNombre", "", dbf::KeyType::Numeric, 8, false, false};
  dbf::VectorKeyStream keys({{"B       ", 1}, {"a       ", 2}, {"c       ", 3}});
  EXPECT_TRUE(index->createTag(byBytes, keys).ok());
  std::string image = index->image();
  for (std::size_t at : headerOffsets(image)) image.replace(at + 24, 6, std::string(6, '\0'));
  EXPECT_TRUE(headerOffsets(image).empty());
  return image;
}

TEST_F(OrderFilesTest, AForeignIndexIsBuiltInMemoryFromItsDirectoryAndNeverWritten) {
  const std::string image = foreignIndex();
  fixtures::writeBytes(cdx(), image);

  // Opened as one of ours, its trees are not trusted: no orders.
  dbf::WorkArea* a = use();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->orderCount(), 0);
  EXPECT_TRUE(mentions(a->table().problems(), "another engine"));
  ASSERT_TRUE(dbf::closeAllAreas());

  dbf::UseOptions foreign{"", true};
  foreign.foreignIndex = true;
  a = use(foreign);
  ASSERT_TRUE(a);
  ASSERT_EQ(a->orderCount(), 1);
  EXPECT_EQ(a->orders()[0].name, "NOMBRE");
  EXPECT_TRUE(a->table().index().isForeign());
  ASSERT_TRUE(a->setOrderNumber(1));
  EXPECT_EQ(walk(*a), (Recnos{2, 1, 3}));  // a B c, whatever the file's tree says
  EXPECT_TRUE(a->seek(Value("B")));
  EXPECT_EQ(a->recNo(), 1u);
  EXPECT_TRUE(a->seek(Value("c")));
  EXPECT_EQ(a->recNo(), 3u);

  // Changes are kept in memory; the file stays as the other engine left it.
  ASSERT_TRUE(a->fieldPut("cNombre", Value("A")));
  EXPECT_EQ(walk(*a), (Recnos{3, 2, 1}));
  ASSERT_TRUE(a->createTag("NUM", "nNum"));
  EXPECT_EQ(walk(*a), (Recnos{2, 3, 1}));
  ASSERT_TRUE(dbf::closeAllAreas());
  EXPECT_EQ(fixtures::readBytes(cdx()), image);

  // A reindex outside the foreign mode makes the file one of ours, with the tags it listed.
  a = use();
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->reindex()) << a->table().lastFailure().message;
  ASSERT_EQ(a->orderCount(), 1);
  ASSERT_TRUE(a->setOrderNumber(1));
  EXPECT_EQ(walk(*a), (Recnos{3, 2, 1}));
  EXPECT_TRUE(a->table().index().cdx().check().ok());
}

}  // namespace
