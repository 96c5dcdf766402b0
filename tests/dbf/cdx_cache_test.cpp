// Tests of the memory an open index keeps: the pages searches read, kept besides the decoded nodes,
// never hide a change (ours or another program's), and a long update group that changes more pages
// than a write takes at once writes them all.
#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dbf/cdx.h"
#include "os/syscall.h"

namespace dbf {
namespace {

class CacheFolder {
 public:
  CacheFolder() {
    char pattern[] = "/tmp/cdx_cache_test_XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~CacheFolder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TagSpec cacheTag() { return TagSpec{"NOMBRE", "Upper(cNombre)", "", KeyType::Character, 12}; }

std::string cacheKey(std::uint32_t i) { return "CLIENTE" + std::to_string(10000 + i); }

// count keys taken at random (seed) added to the index's tag in one group, for the records from
// first on.
void addRandomKeys(CdxIndex& index, std::uint32_t count, std::uint32_t first, unsigned seed) {
  std::mt19937 rng(seed);
  index.beginUpdate();
  for (std::uint32_t i = 0; i < count; ++i) ASSERT_TRUE(*index.insertKey(1, cacheKey(rng() % 90000), first + i));
  ASSERT_TRUE(index.endUpdate().ok());
}

// An index at path with one tag of count keys taken at random (seed), added in one group, closed.
void writeRandomKeys(const std::string& path, std::uint32_t count, unsigned seed) {
  auto index = CdxIndex::create(path);
  ASSERT_TRUE(index.ok());
  VectorKeyStream none({});
  ASSERT_TRUE(index->createTag(cacheTag(), none).ok());
  ASSERT_NO_FATAL_FAILURE(addRandomKeys(*index, count, 1, seed));
  ASSERT_TRUE(index->close().ok());
}

// The index written opens, passes its check and holds `keys` keys in its tag.
void expectSoundWithKeys(const std::string& path, std::uint32_t keys) {
  auto again = CdxIndex::open(path, os::ShareMode::Exclusive);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->check().ok());
  auto cursor = again->cursor(1);
  std::uint32_t count = 0;
  for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) ++count;
  EXPECT_EQ(count, keys);
}

bool seekFinds(CdxIndex& index, const std::string& key) {
  auto cursor = index.cursor(1);
  return cursor.ok() && cursor->seek(key).found;
}

// A reader whose decoded nodes are forgotten at once finds every key again from the pages it kept;
// another program then removes keys from those very pages, and after its refresh the reader no
// longer finds them. Its own removals are not hidden either. The same with kept pages too few for
// the file, whose pages are then read from its view.
class KeptPagesTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(KeptPagesTest, NeverHideAChange) {
  CacheFolder folder;
  const std::string path = folder / "CLIENTES.CDX";
  constexpr std::uint32_t kCount = 20000;  // a file of several hundred KB, whose pages are kept
  {
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok());
    std::vector<std::pair<std::string, std::uint32_t>> pairs;
    for (std::uint32_t i = 1; i <= kCount; ++i) pairs.emplace_back(cacheKey(i), i);
    VectorKeyStream stream(pairs);
    ASSERT_TRUE(index->createTag(cacheTag(), stream).ok());
    ASSERT_TRUE(index->close().ok());
  }
  auto writer = CdxIndex::open(path, os::ShareMode::Shared);
  auto reader = CdxIndex::open(path, os::ShareMode::Shared);
  ASSERT_TRUE(writer.ok() && reader.ok());
  if (const std::size_t kept = GetParam(); kept > 0) {
    writer->setKeptPageLimit(kept);
    reader->setKeptPageLimit(kept);
  }
  reader->setCacheLimit(1);
  for (std::uint32_t i = 1; i <= kCount; i += 7) ASSERT_TRUE(seekFinds(*reader, cacheKey(i))) << i;
  for (std::uint32_t i = 1; i <= kCount; i += 7) ASSERT_TRUE(*writer->deleteKey(1, cacheKey(i), i)) << i;
  ASSERT_TRUE(*reader->refresh());
  for (std::uint32_t i = 1; i <= kCount; ++i) EXPECT_EQ(seekFinds(*reader, cacheKey(i)), i % 7 != 1) << i;
  // The reader's own removals, read back from the pages it kept before.
  for (std::uint32_t i = 2; i <= kCount; i += 7) ASSERT_TRUE(*reader->deleteKey(1, cacheKey(i), i)) << i;
  for (std::uint32_t i = 1; i <= kCount; ++i) {
    EXPECT_EQ(seekFinds(*reader, cacheKey(i)), i % 7 != 1 && i % 7 != 2) << i;
  }
  ASSERT_TRUE(*writer->refresh());
  EXPECT_FALSE(seekFinds(*writer, cacheKey(2)));
  EXPECT_TRUE(reader->check().ok());
}
// 0: the default bound, which holds the whole file.
INSTANTIATE_TEST_SUITE_P(CdxCacheTest, KeptPagesTest, ::testing::Values(std::size_t{0}, std::size_t{40}));

// The bound on decoded nodes is for the leaves: the interior nodes, which stay whatever it is, do
// not push out a leaf in use. A tag whose interior nodes alone pass the bound is searched at one
// place again and again between searches all over it: the leaf searched again stays decoded, and
// each search elsewhere reads one page, not two. No pages kept besides the decoded nodes here:
// every page not decoded is read from the file.
TEST(CdxCacheTest, ALeafInUseStaysWhenTheInteriorNodesPassTheBound) {
  CacheFolder folder;
  const std::string path = folder / "CLIENTES.CDX";
  constexpr std::uint32_t kCount = 20000;  // some 200 leaves under ten interior nodes
  {
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok());
    std::vector<std::pair<std::string, std::uint32_t>> pairs;
    for (std::uint32_t i = 1; i <= kCount; ++i) pairs.emplace_back(cacheKey(i), i);
    VectorKeyStream stream(pairs);
    ASSERT_TRUE(index->createTag(cacheTag(), stream).ok());
    ASSERT_TRUE(index->close().ok());
  }
  auto index = CdxIndex::open(path, os::ShareMode::Exclusive);
  ASSERT_TRUE(index.ok());
  index->setCacheLimit(4);
  index->setKeptPageLimit(0);
  for (std::uint32_t i = 1; i <= kCount; i += 100) ASSERT_TRUE(seekFinds(*index, cacheKey(i))) << i;
  constexpr std::uint32_t kSearches = 100;
  os::countSyscalls();
  for (std::uint32_t j = 0; j < kSearches; ++j) {
    ASSERT_TRUE(seekFinds(*index, cacheKey(1)));
    const std::uint32_t far = j * 61 % 199 * 100 + 150;  // a leaf of its own each time, all over the tag
    ASSERT_TRUE(seekFinds(*index, cacheKey(far))) << far;
  }
  const int reads = os::syscallCount(os::SyscallKind::Pread);
  os::resetSyscalls();
  EXPECT_GE(reads, 50);
  EXPECT_LE(reads, static_cast<int>(kSearches) + 5);
}

// One update group changing keys all over a tag: its pages are written in several batches at its
// end, and the index read again holds every key.
TEST(CdxCacheTest, ALongGroupWritesEveryPageItChanged) {
  CacheFolder folder;
  const std::string path = folder / "GRUPO.CDX";
  auto index = CdxIndex::create(path);
  ASSERT_TRUE(index.ok());
  VectorKeyStream none({});
  ASSERT_TRUE(index->createTag(cacheTag(), none).ok());
  index->setCacheLimit(1u << 20);  // nothing written before the group's end
  constexpr std::uint32_t kCount = 60000;  // some 3000 leaves: three batches of pages and more
  ASSERT_NO_FATAL_FAILURE(addRandomKeys(*index, kCount, 1, 5));
  ASSERT_TRUE(index->close().ok());
  expectSoundWithKeys(path, kCount);
}

// A long update group whose decoded nodes are forgotten almost at once keeps its changed pages
// among the pages it keeps, and writes them when they fill nearly all of those, or at its end:
// not at every trim of the nodes, where each write of the changes so far also wrote the tag's
// header and the file's. Keys added in order, removed, and added again in order (the removals
// free pages that the additions take again), as a table's appends and deletions do: a row per
// bound of kept pages, with the most writes the group may make. The index read again holds every
// key, and is sound.
TEST(CdxCacheTest, ALongGroupParksItsChangedPagesAmongTheKeptOnes) {
  struct Case {
    std::size_t keptPages;
    int mostWrites;
  };
  // 6000 keys of 12 bytes take some 200 leaves: the larger bound holds them all until the end, the
  // smaller one writes them a few times over.
  for (const Case c : {Case{4096, 30}, Case{64, 60}}) {
    SCOPED_TRACE(c.keptPages);
    CacheFolder folder;
    const std::string path = folder / "ALTAS.CDX";
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok());
    VectorKeyStream none({});
    ASSERT_TRUE(index->createTag(cacheTag(), none).ok());
    index->setCacheLimit(4);
    index->setKeptPageLimit(c.keptPages);
    os::countSyscalls();
    index->beginUpdate();
    constexpr std::uint32_t kCount = 6000;
    for (std::uint32_t i = 1; i <= kCount; ++i) ASSERT_TRUE(*index->insertKey(1, cacheKey(i), i)) << i;
    for (std::uint32_t i = 1; i <= kCount; i += 2) ASSERT_TRUE(*index->deleteKey(1, cacheKey(i), i)) << i;
    for (std::uint32_t i = 1; i <= kCount; i += 2) ASSERT_TRUE(*index->insertKey(1, cacheKey(i), kCount + i)) << i;
    ASSERT_TRUE(index->endUpdate().ok());
    const int writes = os::syscallCount(os::SyscallKind::Pwrite);
    os::resetSyscalls();
    EXPECT_LE(writes, c.mostWrites);
    ASSERT_TRUE(index->close().ok());

    auto again = CdxIndex::open(path, os::ShareMode::Exclusive);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->check().ok());
    auto cursor = again->cursor(1);
    std::uint32_t count = 0;
    for (auto s = cursor->first(); s == CursorState::Positioned; s = cursor->next()) {
      ++count;
      const std::uint32_t i = count;
      EXPECT_EQ(cursor->recno(), i % 2 == 1 ? kCount + i : i) << i;
    }
    EXPECT_EQ(count, kCount);
  }
}

std::string cacheFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys added all over a large tag whose decoded nodes are at their bound go into the kept pages of
// the leaves they land in: most additions leave no leaf decoded behind them (each call forgets the
// leaves the one before left, so the nodes held after an addition are the interior ones and those it
// decoded). The file written is the one the same additions write when each leaf they reach is
// decoded and changed through its node (no pages kept), byte for byte; and it is sound, every key
// in it.
TEST(CdxCacheTest, KeysAddedAllOverALargeTagChangeTheirKeptPages) {
  CacheFolder folder;
  const std::string kept = folder / "KEPT.CDX";
  constexpr std::uint32_t kCount = 20000;  // leaves some two-thirds full, a file of several hundred KB
  ASSERT_NO_FATAL_FAILURE(writeRandomKeys(kept, kCount, 11));
  const std::string decoded = folder / "DECODED.CDX";
  std::filesystem::copy_file(kept, decoded);
  constexpr std::uint32_t kAdded = 300;
  std::size_t heldKeeping = 0;  // nodes held after each addition, summed
  std::size_t heldDecoding = 0;
  for (const bool keepsPages : {true, false}) {
    SCOPED_TRACE(keepsPages ? "pages kept" : "no pages kept");
    auto index = CdxIndex::open(keepsPages ? kept : decoded, os::ShareMode::Exclusive);
    ASSERT_TRUE(index.ok());
    index->setCacheLimit(1);
    if (!keepsPages) index->setKeptPageLimit(0);
    std::mt19937 rng(12);
    index->beginUpdate();
    for (std::uint32_t i = 1; i <= kAdded; ++i) {
      ASSERT_TRUE(*index->insertKey(1, cacheKey(rng() % 90000), kCount + i));
      (keepsPages ? heldKeeping : heldDecoding) += index->cachedNodes();
    }
    ASSERT_TRUE(index->endUpdate().ok());
    ASSERT_TRUE(index->close().ok());
  }
  EXPECT_GE(heldDecoding, heldKeeping + kAdded * 3 / 4);
  EXPECT_TRUE(cacheFileBytes(kept) == cacheFileBytes(decoded));
  expectSoundWithKeys(kept, kCount + kAdded);
}

// Keys added all over a large tag, in a group whose kept pages hold a small part of its leaves:
// the changed pages are written back many times over, a few pages apart, and each write takes a
// stretch of the file with the pages between them (the bytes the file held) instead of a call for
// each page. The file written is the one the same additions write page by page (no pages kept),
// byte for byte, though the group's splits add pages past the file's end that are not written yet.
TEST(CdxCacheTest, ChangedPagesAFewPagesApartAreWrittenTogether) {
  CacheFolder folder;
  const std::string joined = folder / "JOINED.CDX";
  constexpr std::uint32_t kCount = 20000;
  ASSERT_NO_FATAL_FAILURE(writeRandomKeys(joined, kCount, 21));
  const std::string alone = folder / "ALONE.CDX";
  std::filesystem::copy_file(joined, alone);
  constexpr std::uint32_t kAdded = 3000;
  int writes[2] = {0, 0};
  for (const bool keepsPages : {true, false}) {
    SCOPED_TRACE(keepsPages ? "pages kept" : "no pages kept");
    auto index = CdxIndex::open(keepsPages ? joined : alone, os::ShareMode::Exclusive);
    ASSERT_TRUE(index.ok());
    index->setCacheLimit(1);
    index->setKeptPageLimit(keepsPages ? 256 : 0);
    os::countSyscalls();
    ASSERT_NO_FATAL_FAILURE(addRandomKeys(*index, kAdded, kCount + 1, 22));
    writes[keepsPages ? 0 : 1] = os::syscallCount(os::SyscallKind::Pwrite);
    os::resetSyscalls();
    ASSERT_TRUE(index->close().ok());
  }
  EXPECT_GT(writes[1], 2500) << writes[1];  // a write for nearly every addition
  EXPECT_LE(writes[0], 400) << writes[0];  // page by page, some 1300
  EXPECT_TRUE(cacheFileBytes(joined) == cacheFileBytes(alone));
  expectSoundWithKeys(joined, kCount + kAdded);
}

// Read calls the process has made so far (the system's count, which sees every read however made);
// -1 when the system does not say.
long readCalls() {
  std::ifstream io("/proc/self/io");
  for (std::string field; io >> field;) {
    long value = 0;
    if (!(io >> value)) break;
    if (field == "syscr:") return value;
  }
  return -1;
}

// Keys added all over a file larger than the pages it may keep: the pages they miss are copied from
// a view of the file, not read with a call each (the same additions with the view barred, as while
// the calls are counted, read some 2400 times; with it some 330, of pages their splits added past the
// end the view was made for). The file written is the same, byte for byte.
TEST(CdxCacheTest, KeysAddedAllOverAFileLargerThanItsKeptPagesAreReadFromItsView) {
  CacheFolder folder;
  const std::string viewed = folder / "VIEWED.CDX";
  constexpr std::uint32_t kCount = 20000;  // some 250 pages
  ASSERT_NO_FATAL_FAILURE(writeRandomKeys(viewed, kCount, 41));
  const std::string read = folder / "READ.CDX";
  std::filesystem::copy_file(viewed, read);
  constexpr std::uint32_t kAdded = 3000;
  long reads[2] = {0, 0};
  for (const bool view : {true, false}) {
    SCOPED_TRACE(view ? "view" : "no view");
    auto index = CdxIndex::open(view ? viewed : read, os::ShareMode::Exclusive);
    ASSERT_TRUE(index.ok());
    index->setCacheLimit(1);
    index->setKeptPageLimit(64);
    if (!view) os::countSyscalls();
    const long before = readCalls();
    ASSERT_NO_FATAL_FAILURE(addRandomKeys(*index, kAdded, kCount + 1, 42));
    reads[view ? 0 : 1] = view ? readCalls() - before : os::syscallCount(os::SyscallKind::Pread);
    os::resetSyscalls();
    ASSERT_TRUE(index->close().ok());
  }
  if (reads[0] < 0) GTEST_SKIP() << "the system does not count the process's reads";
  EXPECT_GT(reads[1], 1500) << reads[1];
  EXPECT_LT(reads[0], reads[1] / 4) << reads[0] << " " << reads[1];
  EXPECT_TRUE(cacheFileBytes(viewed) == cacheFileBytes(read));
  expectSoundWithKeys(viewed, kCount + kAdded);
}

// Bytes handed to pwrite since the count started: the table's counted pwrite is put behind this.
std::uint64_t writtenBytes = 0;
ssize_t (*countedPwrite)(int, const void*, size_t, off_t) = nullptr;
ssize_t pwriteCountingBytes(int fd, const void* buffer, size_t size, off_t offset) {
  writtenBytes += size;
  return countedPwrite(fd, buffer, size, offset);
}

// Keys added all over a large tag in a long group, whose kept pages hold a small part of its
// leaves: the changed pages wait among the kept ones until they leave only a sixteenth of them
// clean, so each write of them covers many more pages and the group writes the stretches of the
// file around them less often; in all it writes fewer bytes than the same additions write page by
// page (no pages kept), and in some thirty times fewer calls. The file written is the same, byte for
// byte.
TEST(CdxCacheTest, ChangedPagesWaitUntilTheyFillTheKeptOnes) {
  CacheFolder folder;
  const std::string kept = folder / "KEPT.CDX";
  constexpr std::uint32_t kCount = 40000;
  ASSERT_NO_FATAL_FAILURE(writeRandomKeys(kept, kCount, 31));
  const std::string alone = folder / "ALONE.CDX";
  std::filesystem::copy_file(kept, alone);
  constexpr std::uint32_t kAdded = 6000;
  int writes[2] = {0, 0};
  std::uint64_t bytes[2] = {0, 0};
  for (const bool keepsPages : {true, false}) {
    SCOPED_TRACE(keepsPages ? "pages kept" : "no pages kept");
    auto index = CdxIndex::open(keepsPages ? kept : alone, os::ShareMode::Exclusive);
    ASSERT_TRUE(index.ok());
    index->setCacheLimit(1);
    index->setKeptPageLimit(keepsPages ? 512 : 0);
    os::countSyscalls();
    countedPwrite = os::syscalls().pwrite;
    os::syscalls().pwrite = pwriteCountingBytes;
    writtenBytes = 0;
    ASSERT_NO_FATAL_FAILURE(addRandomKeys(*index, kAdded, kCount + 1, 32));
    writes[keepsPages ? 0 : 1] = os::syscallCount(os::SyscallKind::Pwrite);
    bytes[keepsPages ? 0 : 1] = writtenBytes;
    os::resetSyscalls();
    ASSERT_TRUE(index->close().ok());
  }
  EXPECT_GT(writes[1], 6000) << writes[1];  // a write for nearly every addition
  EXPECT_LE(writes[0], 120) << writes[0];   // some 210 when half the kept pages were parked at most
  EXPECT_LT(bytes[0], bytes[1]) << bytes[0] << " " << bytes[1];  // 4.7 MB against 3.2 MB then
  EXPECT_TRUE(cacheFileBytes(kept) == cacheFileBytes(alone));
  expectSoundWithKeys(kept, kCount + kAdded);
}

// A group that fills a new tag with keys at random places grows the file as it goes: many of the
// changed pages it writes in stretches lie past the end the file has on disk (pages its splits
// added, not written yet), and a stretch that reaches past the end holds zeros there, as the file
// would show once the pages beyond were written one by one. Such a stretch is written whole all the
// same. The file written is the one the same additions write page by page (no pages kept).
TEST(CdxCacheTest, ChangedPagesPastTheFileEndAreWrittenTogether) {
  CacheFolder folder;
  int writes[2] = {0, 0};
  for (const bool keepsPages : {true, false}) {
    SCOPED_TRACE(keepsPages ? "pages kept" : "no pages kept");
    auto index = CdxIndex::create(folder / (keepsPages ? "KEPT.CDX" : "ALONE.CDX"));
    ASSERT_TRUE(index.ok());
    VectorKeyStream none({});
    ASSERT_TRUE(index->createTag(cacheTag(), none).ok());
    index->setCacheLimit(1);
    index->setKeptPageLimit(keepsPages ? 512 : 0);
    os::countSyscalls();
    ASSERT_NO_FATAL_FAILURE(addRandomKeys(*index, 30000, 1, 41));
    writes[keepsPages ? 0 : 1] = os::syscallCount(os::SyscallKind::Pwrite);
    os::resetSyscalls();
    ASSERT_TRUE(index->close().ok());
  }
  EXPECT_GT(writes[1], 25000) << writes[1];  // a write for nearly every addition
  EXPECT_LE(writes[0], 32) << writes[0];  // 45 when such a stretch was written run by run
  EXPECT_TRUE(cacheFileBytes(folder / "KEPT.CDX") == cacheFileBytes(folder / "ALONE.CDX"));
  expectSoundWithKeys(folder / "KEPT.CDX", 30000);
}

// Codes counted up ("1", "2" ... "10", "11" ...) added to a tag of an exclusive index, as a table's
// appends add them: each lands next to the code it extends, inside the tag, and the leaf it fills
// hands keys to its neighbour instead of leaving two half-empty leaves for good. The index is
// smaller by that (a row per count of codes: the most bytes it may take), and sound, every code in it.
TEST(CdxCacheTest, CodesCountedUpFillTheirLeaves) {
  struct Case {
    std::uint32_t codes;
    std::uintmax_t mostBytes;
  };
  for (const Case c : {Case{20000, 140 * 1024}, Case{60000, 410 * 1024}}) {
    SCOPED_TRACE(c.codes);
    CacheFolder folder;
    const std::string path = folder / "CODIGOS.CDX";
    auto index = CdxIndex::create(path);
    ASSERT_TRUE(index.ok());
    VectorKeyStream none({});
    ASSERT_TRUE(index->createTag(TagSpec{"CODIGO", "cCodigo", "", KeyType::Character, 10}, none).ok());
    index->beginUpdate();
    for (std::uint32_t i = 1; i <= c.codes; ++i) {
      std::string code = std::to_string(i);
      code.resize(10, ' ');
      ASSERT_TRUE(*index->insertKey(1, code, i)) << i;
    }
    ASSERT_TRUE(index->endUpdate().ok());
    ASSERT_TRUE(index->close().ok());
    EXPECT_LE(std::filesystem::file_size(path), c.mostBytes);
    expectSoundWithKeys(path, c.codes);
  }
}

// Bytes the allocator has handed out, large blocks (mapped on their own) included.
std::size_t allocatedBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

void buildCacheIndex(const std::string& path, std::uint32_t count) {
  auto index = CdxIndex::create(path);
  ASSERT_TRUE(index.ok());
  std::vector<std::pair<std::string, std::uint32_t>> pairs;
  for (std::uint32_t i = 1; i <= count; ++i) pairs.emplace_back(cacheKey(i), i);
  VectorKeyStream stream(pairs);
  ASSERT_TRUE(index->createTag(cacheTag(), stream).ok());
  ASSERT_TRUE(index->close().ok());
}

// An index opened for a few searches, as every open of a table opens its index, takes memory for
// the pages it keeps as it keeps them: a few searches of a file of several hundred KB hold one
// chunk of kept pages, not the bound's worth.
TEST(CdxCacheTest, AFewSearchesKeepLittle) {
  CacheFolder folder;
  const std::string path = folder / "ARTICULO.CDX";
  buildCacheIndex(path, 20000);
  const std::size_t before = allocatedBytes();
  {
    auto index = CdxIndex::open(path, os::ShareMode::Shared);
    ASSERT_TRUE(index.ok());
    for (std::uint32_t i : {1u, 7000u, 13000u, 20000u}) ASSERT_TRUE(seekFinds(*index, cacheKey(i))) << i;
    EXPECT_GT(index->keptPageBytes(), 0u);
    EXPECT_LE(index->keptPageBytes(), std::size_t{64} << 10);
    EXPECT_LT(allocatedBytes() - before, std::size_t{1} << 20);
  }
}

// The kept pages stay within their bound however many pages are read, and searches still find
// every key through them.
TEST(CdxCacheTest, KeptPagesStayWithinTheirBound) {
  CacheFolder folder;
  const std::string path = folder / "CLIENTES.CDX";
  constexpr std::uint32_t kCount = 20000;
  buildCacheIndex(path, kCount);
  struct Case {
    std::size_t limit;
    std::size_t bytes;  // held once every page was read: whole chunks of 128 pages
  };
  for (const Case c : {Case{100, 64 << 10}, Case{200, 128 << 10}, Case{0, 0}}) {
    auto index = CdxIndex::open(path, os::ShareMode::Shared);
    ASSERT_TRUE(index.ok());
    index->setKeptPageLimit(c.limit);
    index->setCacheLimit(1);  // the decoded nodes forgotten at once: every search reads its pages
    for (int round = 0; round < 2; ++round) {
      for (std::uint32_t i = 1; i <= kCount; i += 3) ASSERT_TRUE(seekFinds(*index, cacheKey(i))) << c.limit << " " << i;
    }
    EXPECT_EQ(index->keptPageBytes(), c.bytes) << c.limit;
  }
}

// A check reads every page of the file once and keeps none of them; searches after it keep the
// pages they read as before.
TEST(CdxCacheTest, ACheckKeepsNoPages) {
  CacheFolder folder;
  const std::string path = folder / "CLIENTES.CDX";
  constexpr std::uint32_t kCount = 20000;
  buildCacheIndex(path, kCount);
  auto index = CdxIndex::open(path, os::ShareMode::Exclusive);
  ASSERT_TRUE(index.ok());
  ASSERT_TRUE(index->check().ok());
  EXPECT_EQ(index->keptPageBytes(), 0u);
  index->setCacheLimit(1);
  for (std::uint32_t i = 1; i <= kCount; i += 97) ASSERT_TRUE(seekFinds(*index, cacheKey(i))) << i;
  EXPECT_GT(index->keptPageBytes(), 0u);
  ASSERT_TRUE(index->check().ok());
}

}  // namespace
}  // namespace dbf
