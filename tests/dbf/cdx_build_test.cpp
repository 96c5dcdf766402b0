// Tests of tag builds larger than their memory budget: the pairs sorted in runs on a temporary file
// and merged give the index a build in memory gives, byte for byte; a failure of the temporary file
// fails the build and leaves the index file and its folder as they were.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dbf/cdx.h"
#include "os/syscall.h"

// The largest block asked of operator new while a test watches (see LargestBlockWatch).
namespace {
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largestBlock{0};
}  // namespace

void* operator new(std::size_t size) {
  if (g_watching.load(std::memory_order_relaxed) && size > g_largestBlock.load(std::memory_order_relaxed))
    g_largestBlock.store(size, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace dbf {
namespace {

// The largest block asked of operator new while it lives.
class LargestBlockWatch {
 public:
  LargestBlockWatch() {
    g_largestBlock = 0;
    g_watching = true;
  }
  ~LargestBlockWatch() { g_watching = false; }
  std::size_t largest() const { return g_largestBlock; }
};

using BuildPairs = std::vector<std::pair<std::string, std::uint32_t>>;

// The least budget there is: runs of 1024 pairs.
constexpr std::size_t kTinyBudget = 1;

class BuildFolder {
 public:
  BuildFolder() {
    char pattern[] = "/tmp/cdx_build_test_XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~BuildFolder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) out.insert(entry.path().filename());
    return out;
  }

 private:
  std::string path_;
};

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TagSpec textTagOf(const char* name, int length, bool unique = false) {
  return TagSpec{name, std::string("Upper(") + name + ")", "", KeyType::Character, length, unique};
}

// The image of an index in memory holding one tag built from pairs with a budget (0: the engine's).
std::string builtImage(const TagSpec& tagSpec, const BuildPairs& pairs, std::size_t budget) {
  auto index = CdxIndex::createInMemory();
  EXPECT_TRUE(index.ok());
  if (budget > 0) index->setBuildBudget(budget);
  VectorKeyStream stream(pairs);
  const auto built = index->createTag(tagSpec, stream);
  EXPECT_TRUE(built.ok()) << built.error().message;
  const auto checked = index->check();
  EXPECT_TRUE(checked.ok()) << checked.error().message;
  return index->image();
}

// Names with accents and company codes with blanks, in random order, some keys many times.
BuildPairs namePairs(std::uint32_t count, unsigned seed) {
  static const char* names[] = {"ÁLVAREZ", "ALVAREZ", "álvarez", "NÚÑEZ",  "NUÑEZ",  "MUÑOZ", "MUNOZ",
                                " 2",      " 10",     "2",        "ZURITA", "CAÑAS", "CANAS", "ÉBANO"};
  std::mt19937 rng(seed);
  BuildPairs pairs;
  for (std::uint32_t i = 1; i <= count; ++i)
    pairs.emplace_back(std::string(names[rng() % 14]) + " " + std::to_string(rng() % (count / 4 + 1)), i);
  std::shuffle(pairs.begin(), pairs.end(), rng);
  return pairs;
}

TEST(CdxBuildTest, BuildsInRunsGiveTheIndexABuildInMemoryGives) {
  struct Row {
    const char* what;
    TagSpec tagSpec;
    BuildPairs pairs;
  };
  BuildPairs numbers;
  for (std::uint32_t i = 1; i <= 5000; ++i) numbers.emplace_back(encodeNumberKey((i * 7919) % 3001 - 1500.5), i);
  BuildPairs repeats = namePairs(3000, 3);
  const BuildPairs copy = repeats;
  repeats.insert(repeats.end(), copy.begin(), copy.end());  // every pair twice: kept once
  const std::vector<Row> rows = {
      {"names in collation order", textTagOf("NOMBRE", 20), namePairs(6000, 1)},
      {"unique names", textTagOf("NOMBRE", 20, true), namePairs(6000, 2)},
      {"numbers", TagSpec{"NUM", "nNum", "", KeyType::Numeric, 8}, numbers},
      {"repeated pairs", textTagOf("NOMBRE", 20), repeats},
      {"one pair past a run", textTagOf("NOMBRE", 20), namePairs(1025, 4)},
      {"two full runs", textTagOf("NOMBRE", 20), namePairs(2048, 5)},
      {"one full run", textTagOf("NOMBRE", 20), namePairs(1024, 6)},
      {"no pairs", textTagOf("NOMBRE", 20), {}},
      // Enough for the sort in memory to share the pairs out among threads.
      {"many pairs", textTagOf("NOMBRE", 20), namePairs(150000, 12)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string inMemory = builtImage(row.tagSpec, row.pairs, 0);
    const std::string inRuns = builtImage(row.tagSpec, row.pairs, kTinyBudget);
    EXPECT_FALSE(inMemory.empty());
    EXPECT_TRUE(inRuns == inMemory);
  }
}

TEST(CdxBuildTest, ABuildInRunsKeepsItsOrderAndLeavesNothingBesideTheIndex) {
  BuildFolder folder;
  const std::string path = folder / "CLIENTES.CDX";
  auto index = CdxIndex::create(path);
  ASSERT_TRUE(index.ok());
  index->setBuildBudget(kTinyBudget);
  const BuildPairs pairs = namePairs(5000, 9);
  VectorKeyStream stream(pairs);
  ASSERT_TRUE(index->createTag(textTagOf("NOMBRE", 20), stream).ok());
  auto cursor = index->cursor(1);
  ASSERT_TRUE(cursor.ok());
  std::size_t count = 0;
  std::string previous;
  for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) {
    const std::string key(cursor->key());
    if (count > 0) {
      EXPECT_LE(compareKeys(KeyType::Character, previous, key), 0) << previous << " / " << key;
    }
    previous = key;
    ++count;
  }
  EXPECT_EQ(count, 5000u);
  EXPECT_TRUE(index->check().ok());
  EXPECT_EQ(folder.names(), (std::set<std::string>{"CLIENTES.CDX"}));
  ASSERT_TRUE(index->close().ok());
}

// The runs are written before the index is touched: a full disk, or a temporary file that cannot be
// made, fails the build with the system's reason and leaves the index's bytes and its folder as they
// were, the old tag still there to use.
TEST(CdxBuildTest, AFailedTemporaryFileFailsTheBuildAndLeavesTheIndexAsItWas) {
  struct Row {
    const char* what;
    os::SyscallKind kind;
    int nth;
    int errnoValue;
    int osCode;
  };
  const Row rows[] = {
      {"the first run finds the disk full", os::SyscallKind::Pwrite, 1, ENOSPC, 112},
      {"a later run finds the disk full", os::SyscallKind::Pwrite, 3, ENOSPC, 112},
      {"the temporary file cannot be made", os::SyscallKind::Open, 1, EACCES, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BuildFolder folder;
    const std::string path = folder / "CLIENTES.CDX";
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok());
    {
      VectorKeyStream old({{"GARCÍA", 1}, {" 2", 2}, {"ÁLVAREZ", 3}});
      ASSERT_TRUE(index->createTag(textTagOf("VIEJA", 10), old).ok());
    }
    const std::string before = fileBytes(path);
    index->setBuildBudget(kTinyBudget);
    VectorKeyStream stream(namePairs(5000, 11));
    os::failNthCall(row.kind, row.nth, row.errnoValue);
    const auto built = index->createTag(textTagOf("NOMBRE", 20), stream);
    os::resetSyscalls();
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error().kind, FailureKind::Io);
    EXPECT_EQ(built.error().osCode, row.osCode);
    EXPECT_NE(built.error().message.find("CLIENTES.CDX"), std::string::npos) << built.error().message;
    EXPECT_NE(built.error().message.find("temporary file"), std::string::npos) << built.error().message;
    EXPECT_TRUE(fileBytes(path) == before);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"CLIENTES.CDX"}));
    ASSERT_EQ(index->tagCount(), 1);
    auto cursor = index->cursor(1);
    ASSERT_TRUE(cursor.ok());
    ASSERT_EQ(cursor->first(), CursorState::Positioned);
    EXPECT_EQ(cursor->recno(), 2u);  // " 2" first, then ÁLVAREZ and GARCÍA
    EXPECT_TRUE(index->check().ok());
    ASSERT_TRUE(index->close().ok());
    EXPECT_TRUE(fileBytes(path) == before);
  }
}

// Keys added one by one in their order, as a table's appends add a key that grows with the record
// (a code, a date and a number), fill the leaves and the levels above them as a build of the same
// keys fills them: the index is hardly larger than the build's, where nodes split in halves would
// leave it nearly twice as large. Keys added in no order still split in halves and stay sound.
TEST(CdxBuildTest, KeysAddedInOrderFillTheirPagesAsABuildDoes) {
  struct Case {
    const char* name;
    int keyLength;
    bool ascending;  // in key order, else shuffled
    double mostOfBuild;  // the index's size at most, in builds' sizes
  };
  const Case cases[] = {
      {"CODIGO", 10, true, 1.1},
      {"FECHA", 20, true, 1.1},
      {"NOMBRE", 20, false, 2.5},
  };
  constexpr std::uint32_t kCount = 30000;
  for (const Case& c : cases) {
    BuildPairs pairs;
    for (std::uint32_t i = 1; i <= kCount; ++i) {
      const std::string number = std::to_string(100000 + i);
      pairs.emplace_back(c.keyLength == 10 ? " " + number : "20110301" + number, i);
    }
    const TagSpec tagSpec = textTagOf(c.name, c.keyLength);
    const std::string built = builtImage(tagSpec, pairs, 0);
    if (!c.ascending) std::shuffle(pairs.begin(), pairs.end(), std::mt19937(3));
    auto index = CdxIndex::createInMemory();
    ASSERT_TRUE(index.ok());
    VectorKeyStream none({});
    ASSERT_TRUE(index->createTag(tagSpec, none).ok());
    index->beginUpdate();
    for (const auto& [key, recno] : pairs) ASSERT_TRUE(*index->insertKey(1, key, recno)) << c.name << " " << recno;
    ASSERT_TRUE(index->endUpdate().ok());
    const auto checked = index->check();
    ASSERT_TRUE(checked.ok()) << c.name << ": " << checked.error().message;
    EXPECT_LE(static_cast<double>(index->image().size()), c.mostOfBuild * static_cast<double>(built.size()))
        << c.name << ": " << index->image().size() << " bytes, the build " << built.size();
    auto cursor = index->cursor(1);
    ASSERT_TRUE(cursor.ok());
    std::uint32_t count = 0;
    for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) ++count;
    EXPECT_EQ(count, kCount) << c.name;
  }
}

// A conversion builds thousands of tags of no key or a few: each build takes memory for the pages
// it can make, not for a batch of hundreds of them.
TEST(CdxBuildTest, ASmallTagTakesNoLargeBuffers) {
  struct Case {
    const char* what;
    std::uint32_t keys;
  };
  for (const Case c : {Case{"no key", 0}, Case{"one key", 1}, Case{"a few keys", 12}}) {
    BuildPairs pairs;
    for (std::uint32_t i = 1; i <= c.keys; ++i) pairs.emplace_back("CODE" + std::to_string(i), i);
    auto index = CdxIndex::createInMemory();
    ASSERT_TRUE(index.ok());
    VectorKeyStream stream(pairs);
    std::size_t largest = 0;
    {
      const LargestBlockWatch watch;
      ASSERT_TRUE(index->createTag(textTagOf("CODIGO", 10), stream).ok()) << c.what;
      largest = watch.largest();
    }
    EXPECT_LT(largest, std::size_t{16} << 10) << c.what;
    EXPECT_TRUE(index->check().ok()) << c.what;
  }
}

}  // namespace
}  // namespace dbf
