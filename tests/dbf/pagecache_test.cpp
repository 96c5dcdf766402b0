// The page cache against a plain model of the file: whatever mix of scans, scattered reads, writes,
// flushes and drops, a read answers the bytes last written (or the file's, where nothing was
// written), and after a flush the file holds exactly those bytes.
#include "dbf/pagecache.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "fixtures/tables.h"
#include "os/share.h"
#include "os/syscall.h"

namespace dbf {
namespace {

class PageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.path() + "/FILE.DAT";
    file = os::OpenFile::open(path, os::AccessMode::ReadWrite, os::ShareMode::Shared, os::CreateKind::CreateAlways);
    ASSERT_TRUE(file);
  }
  std::string onDisk() const { return fixtures::readBytes(path); }

  fixtures::TempFolder folder;
  std::string path;
  std::optional<os::OpenFile> file;
};

std::string pattern(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>('a' + random() % 26);
  return bytes;
}

TEST_F(PageCacheTest, ReadsAndTheFileFollowAModelWhateverTheMixOfAccesses) {
  struct Shape {
    std::size_t page, pages, block;
  };
  // Each shape with scattered reads kept in pages, kept in pages of a file held alone (whole pages
  // read where they all fit, nearby writes joined), read through (a shared table's cache), and
  // copied from a view of the file (an exclusive table's).
  enum class Reads { Paged, PagedAlone, Through, Mapped };
  for (const Reads reads : {Reads::Paged, Reads::PagedAlone, Reads::Through, Reads::Mapped})
  for (const Shape shape : {Shape{256, 4, 16}, Shape{256, 2, 256}, Shape{64 * 1024, 8, 4096}, Shape{1000, 3, 64}}) {
    const bool through = reads == Reads::Through;
    SCOPED_TRACE(std::to_string(shape.page) + (through                       ? " read through"
                                               : reads == Reads::Mapped      ? " mapped"
                                               : reads == Reads::PagedAlone ? " held alone"
                                                                             : ""));
    std::mt19937 random(static_cast<unsigned>(shape.page + shape.block));
    std::string model = pattern(random, shape.page * 6 + 37);
    ASSERT_TRUE(file->truncate(0));
    ASSERT_TRUE(file->writeAt(0, model));
    PageCache cache(&*file, shape.page, shape.pages, shape.block);
    cache.setReadsThrough(through);
    cache.setReadsMapped(reads == Reads::Mapped);
    cache.setSoleWriter(reads == Reads::PagedAlone);
    const std::size_t span = shape.page * 8;
    std::int64_t next = 0;  // where a scan goes on
    for (int step = 0; step < 3000; ++step) {
      const unsigned op = random() % 100;
      if (op < 30) {  // a scan: reads where the last read ended
        std::string out(1 + random() % 100, '\0');
        std::size_t got = 0;
        ASSERT_TRUE(cache.read(next, out.data(), out.size(), &got));
        const std::string want = next < static_cast<std::int64_t>(model.size()) ? model.substr(next, out.size()) : "";
        ASSERT_EQ(out.substr(0, got), want) << "step " << step;
        next += static_cast<std::int64_t>(got);
        if (got == 0) next = 0;
      } else if (op < 60) {  // a scattered read
        const std::int64_t at = random() % span;
        std::string out(1 + random() % 300, '\0');
        std::size_t got = 0;
        ASSERT_TRUE(cache.read(at, out.data(), out.size(), &got));
        const std::string want = at < static_cast<std::int64_t>(model.size()) ? model.substr(at, out.size()) : "";
        ASSERT_EQ(out.substr(0, got), want) << "step " << step << " at " << at;
      } else if (op < 90) {  // a write, some past the end (the gap reads as zeros)
        const std::size_t at = random() % span;
        const std::string data = pattern(random, 1 + random() % 200);
        ASSERT_TRUE(cache.write(static_cast<std::int64_t>(at), data));
        if (model.size() < at + data.size()) model.resize(at + data.size(), '\0');
        model.replace(at, data.size(), data);
        ASSERT_EQ(cache.size(), static_cast<std::int64_t>(model.size()));
      } else if (op < 94) {
        ASSERT_TRUE(cache.flush());
        ASSERT_EQ(onDisk(), model) << "step " << step;
      } else if (op < 97) {
        ASSERT_TRUE(cache.dropClean());
        ASSERT_EQ(onDisk(), model) << "step " << step;
      } else if (op < 99) {
        ASSERT_TRUE(cache.forget(random() % span, random() % 500));
      } else {
        const std::size_t size = random() % span;
        ASSERT_TRUE(cache.truncate(static_cast<std::int64_t>(size)));
        model.resize(size, '\0');
      }
    }
    ASSERT_TRUE(cache.flush());
    EXPECT_EQ(onDisk(), model);
  }
}

// Another writer changes bytes the cache read before; after dropClean the cache reads them anew, and
// bytes of ours still pending in the same blocks stay ours.
TEST_F(PageCacheTest, AfterADropTheOtherWritersBytesShowAndOursStay) {
  const std::string start(8192, 'x');
  ASSERT_TRUE(file->writeAt(0, start));
  PageCache cache(&*file, 4096, 4, 512);
  std::string out(100, '\0');
  std::size_t got = 0;
  ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
  ASSERT_TRUE(file->writeAt(1000, std::string(100, 'o')));  // the other writer
  ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
  EXPECT_EQ(out, std::string(100, 'x')) << "until a drop, the cache keeps what it read";
  ASSERT_TRUE(cache.dropClean());
  ASSERT_TRUE(cache.write(1050, "MINE"));
  ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
  EXPECT_EQ(out, std::string(50, 'o') + "MINE" + std::string(46, 'o'));
}

// A lower limit (a scan's): the pages used least go at once, ours written back as they go, and the
// pages kept still answer with what they read.
TEST_F(PageCacheTest, ALowerPageLimitLetsTheLeastUsedPagesGoAndWritesOursBack) {
  ASSERT_TRUE(file->writeAt(0, std::string(8 * 4096, 'x')));
  PageCache cache(&*file, 4096, 8, 512);
  ASSERT_TRUE(cache.write(10, "MINE"));
  std::string out(4, '\0');
  std::size_t got = 0;
  for (int page = 1; page < 8; ++page) ASSERT_TRUE(cache.read(page * 4096, out.data(), out.size(), &got));
  cache.setPageLimit(2);
  EXPECT_EQ(cache.pageLimit(), 2u);
  EXPECT_EQ(onDisk().substr(8, 8), "xxMINExx") << "written back as it went, with no flush";
  EXPECT_FALSE(cache.hasPendingWrites());
  ASSERT_TRUE(file->writeAt(1 * 4096, "oooo"));  // the other writer, on a page gone and on one kept
  ASSERT_TRUE(file->writeAt(7 * 4096, "oooo"));
  ASSERT_TRUE(cache.read(1 * 4096, out.data(), out.size(), &got));
  EXPECT_EQ(out, "oooo");
  ASSERT_TRUE(cache.read(7 * 4096, out.data(), out.size(), &got));
  EXPECT_EQ(out, "xxxx");
}

// Read through (a shared table): a scattered read of bytes no page holds sees the other writer's
// latest bytes at once, while a page holding a write of ours still answers with it.
TEST_F(PageCacheTest, ReadThroughSeesTheOtherWriterAndKeepsOurPendingWrites) {
  ASSERT_TRUE(file->writeAt(0, std::string(8192, 'x')));
  PageCache cache(&*file, 4096, 4, 512);
  cache.setReadsThrough(true);
  std::string out(100, '\0');
  std::size_t got = 0;
  ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
  EXPECT_EQ(got, out.size());
  ASSERT_TRUE(file->writeAt(1000, std::string(100, 'o')));  // the other writer
  ASSERT_TRUE(cache.read(5000, out.data(), 10, &got));      // elsewhere, so the next read is scattered
  ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
  EXPECT_EQ(out, std::string(100, 'o'));
  ASSERT_TRUE(cache.write(1050, "MINE"));
  ASSERT_TRUE(cache.read(5000, out.data(), 10, &got));
  ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
  EXPECT_EQ(out, std::string(50, 'o') + "MINE" + std::string(46, 'o'));
  ASSERT_TRUE(cache.read(8150, out.data(), out.size(), &got));
  EXPECT_EQ(got, 42u) << "short at the end of the file";
}

// Mapped reads (an exclusive table): bytes no page holds come from the view, which follows the file
// as it grows; a page holding a write of ours still answers with it until and after the flush. So
// for a file too small to be mapped, read from the file instead.
TEST_F(PageCacheTest, MappedReadsFollowTheFileAndKeepOurPendingWrites) {
  for (const std::size_t length : {std::size_t{8192}, std::size_t{300 * 1024}}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    const std::int64_t end = static_cast<std::int64_t>(length);
    ASSERT_TRUE(file->truncate(0));
    ASSERT_TRUE(file->writeAt(0, std::string(length, 'x')));
    PageCache cache(&*file, 4096, 4, 512);
    cache.setReadsMapped(true);
    std::string out(100, '\0');
    std::size_t got = 0;
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(100, 'x'));
    ASSERT_TRUE(cache.write(1050, "MINE"));
    ASSERT_TRUE(cache.write(end, std::string(4096, 'y')));  // the file grows
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(50, 'x') + "MINE" + std::string(46, 'x'));
    ASSERT_TRUE(cache.flush());
    ASSERT_TRUE(cache.dropPages());
    ASSERT_TRUE(cache.read(end - 42, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(42, 'x') + std::string(58, 'y')) << "past the first view, once written";
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(50, 'x') + "MINE" + std::string(46, 'x'));
    ASSERT_TRUE(cache.truncate(1030));
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(got, 30u);
  }
}

// Mapped reads of a shared file: the other writer's bytes show at once, in place and past the end
// the view was made for, while a page holding a write of ours answers with it. So for a file too
// small to be mapped, whose reads go to the file, a scan's included (which keeps no page).
TEST_F(PageCacheTest, MappedSharedReadsSeeTheOtherWriterAtOnce) {
  for (const std::size_t length : {std::size_t{8192}, std::size_t{300 * 1024}}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    const std::int64_t end = static_cast<std::int64_t>(length);
    ASSERT_TRUE(file->truncate(0));
    ASSERT_TRUE(file->writeAt(0, std::string(length, 'x')));
    PageCache cache(&*file, 4096, 4, 512);
    cache.setReadsThrough(true);
    cache.setReadsMapped(true);
    std::string out(100, '\0');
    std::size_t got = 0;
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(100, 'x'));
    ASSERT_TRUE(cache.read(1100, out.data(), out.size(), &got));  // a scan
    ASSERT_TRUE(file->writeAt(1000, std::string(100, 'o')));  // the other writer, in place
    ASSERT_TRUE(file->writeAt(1300, std::string(100, 'p')));  // and where the scan's page reaches
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(100, 'o'));
    ASSERT_TRUE(cache.read(1300, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(100, 'p'));
    ASSERT_TRUE(file->writeAt(end, std::string(100, 'z')));  // and past the end
    ASSERT_TRUE(cache.refreshSize());
    ASSERT_TRUE(cache.read(end, out.data(), out.size(), &got));
    EXPECT_EQ(got, out.size());
    EXPECT_EQ(out, std::string(100, 'z'));
    ASSERT_TRUE(cache.write(1050, "MINE"));
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(50, 'o') + "MINE" + std::string(46, 'o'));
  }
}

// Bytes the file held when last asked that another program then cut away are a read error, never
// zeros, however the cache reads: through pages, read through, or mapped (a small file read from
// the file, a large one from a view); bytes still there read as before, and the cache can say why.
TEST_F(PageCacheTest, BytesCutAwayByAnotherProgramAreAReadErrorNotZeros) {
  struct Case {
    const char* name;
    bool through, mapped;
    std::size_t length;
  };
  for (const Case c : {Case{"paged", false, false, 16384}, Case{"read through", true, false, 16384},
                       Case{"small mapped", false, true, 16384}, Case{"small mapped shared", true, true, 16384},
                       Case{"large mapped", false, true, 300 * 1024}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(file->truncate(0));
    ASSERT_TRUE(file->writeAt(0, std::string(c.length, 'x')));
    PageCache cache(&*file, 4096, 4, 512);
    cache.setReadsThrough(c.through);
    cache.setReadsMapped(c.mapped);
    std::string out(100, '\0');
    std::size_t got = 0;
    ASSERT_TRUE(cache.read(0, out.data(), out.size(), &got));
    ASSERT_EQ(::truncate(path.c_str(), 2000), 0);  // the other program
    out.assign(100, '-');
    EXPECT_FALSE(cache.read(8000, out.data(), out.size(), &got));
    EXPECT_EQ(out, std::string(100, '-')) << "nothing answered for bytes cut away";
    ASSERT_TRUE(cache.firstFailure());
    EXPECT_EQ(cache.firstFailure()->sysErrno, EIO);
    ASSERT_TRUE(cache.read(1000, out.data(), out.size(), &got));
    EXPECT_EQ(got, out.size());
    EXPECT_EQ(out, std::string(100, 'x'));
  }
}

// Pages written whole that fill an aligned run of kRunBytes go to the file in one write, from a
// flush or from the eviction of the first of them; any other page is written alone. The file holds
// the same bytes either way.
TEST_F(PageCacheTest, ARunOfWholePagesGoesToTheFileInOneWrite) {
  constexpr std::size_t kPage = 64 * 1024;
  constexpr std::size_t kRun = PageCache::kRunBytes;
  static_assert(kRun % kPage == 0);
  struct Case {
    const char* what;
    std::size_t from, size;  // the bytes written, at once
    std::size_t pages;       // the cache's pages
    int writes;              // pwrite calls to put them in the file
  };
  const Case cases[] = {
      {"a run and a page and a half after it", 0, kRun + kPage + kPage / 2, 40, 3},
      {"the second run of the file", kRun, kRun, 40, 1},
      {"a run whose first page is not written whole", 10, kRun - 10, 40, 32},
      {"a run short of its last page", 0, kRun - kPage, 40, 31},
      {"a run the cache cannot hold at once: the pages one by one", 0, kRun, 20, 32},
      {"evicted while appending: the first page's eviction writes the run", 0, kRun + 3 * kPage, 33, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(file->truncate(0));
    std::mt19937 random(7);
    const std::string data = pattern(random, c.size);
    os::countSyscalls();
    {
      PageCache cache(&*file, kPage, c.pages);
      for (std::size_t at = 0; at < c.size; at += 1000) {  // as appends write records
        ASSERT_TRUE(cache.write(static_cast<std::int64_t>(c.from + at), std::string_view(data).substr(at, 1000)));
      }
      ASSERT_TRUE(cache.flush());
      EXPECT_FALSE(cache.hasPendingWrites());
    }
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Pwrite), c.writes);
    os::resetSyscalls();
    EXPECT_EQ(onDisk(), std::string(c.from, '\0') + data);
  }
}

// A small file held alone is read a whole page at a time whatever the order its records are visited
// in (contract (12)): a walk in key order over 140 KB costs three reads, not one per block it lands
// on. A shared file, a file the page limit cannot hold whole, or one past the size that maps, reads
// only the blocks asked for. Every read answers the file's bytes.
TEST_F(PageCacheTest, ASmallFileHeldAloneIsReadAWholePageAtATime) {
  constexpr std::size_t kPage = 64 * 1024;
  constexpr std::size_t kRecord = 100;
  struct Case {
    const char* what;
    bool sole;
    std::size_t fileSize;
    std::size_t pages;  // the cache's page limit
    bool backwards;     // the records visited from the last one (else every seventh, round and round)
    int preads;
  };
  const Case cases[] = {
      {"held alone, visited backwards", true, 140'000, 128, true, 3},
      {"held alone, visited in a scattered order", true, 140'000, 128, false, 3},
      {"shared: only the blocks asked for", false, 140'000, 128, true, 35},
      {"held alone, more pages than the limit", true, 140'000, 2, true, 35},
      {"held alone, as large as a file that maps", true, 256 * 1024, 128, true, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(file->truncate(0));
    std::mt19937 random(5);
    const std::string model = pattern(random, c.fileSize);
    ASSERT_TRUE(file->writeAt(0, model));
    const std::size_t records = c.fileSize / kRecord;
    std::vector<std::size_t> order;
    if (c.backwards) {
      for (std::size_t r = records; r-- > 0;) order.push_back(r);
    } else {
      for (std::size_t i = 0, r = 0; i < records; ++i, r = (r + 7) % records) order.push_back(r);
    }
    os::countSyscalls();
    {
      PageCache cache(&*file, PageCache::KnownSize{static_cast<std::int64_t>(c.fileSize)}, kPage, c.pages);
      cache.setSoleWriter(c.sole);
      std::string out(kRecord, '\0');
      for (const std::size_t r : order) {
        std::size_t got = 0;
        ASSERT_TRUE(cache.read(static_cast<std::int64_t>(r * kRecord), out.data(), kRecord, &got));
        ASSERT_EQ(got, kRecord);
        ASSERT_EQ(out, model.substr(r * kRecord, kRecord)) << "record " << r;
      }
    }
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Pread), c.preads);
    os::resetSyscalls();
  }
}

// A file nobody else writes gets the ranges written in one page back together when only bytes the
// page holds as the file does lie between them, inside the system pages the writes touch anyway
// (contract (11)): a table's count and end byte cost one write. Bytes never read, a whole system
// page between, or another writer (a shared file) keep the writes apart.
TEST_F(PageCacheTest, NearbyWritesOfAFileHeldAloneGoBackTogether) {
  constexpr std::size_t kPage = 64 * 1024;
  struct Case {
    const char* what;
    bool sole;              // nobody else writes the file
    std::size_t fileSize;   // the file's bytes before
    bool seeded;            // the page holds them (read at the open)
    std::vector<std::pair<std::size_t, std::size_t>> writes;  // offset, length
    int pwrites;
  };
  const Case cases[] = {
      {"the count and the end byte of a small table", true, 98, true, {{0, 12}, {97, 1}}, 1},
      {"the same in a shared table", false, 98, true, {{0, 12}, {97, 1}}, 2},
      {"bytes between never read", true, 98, false, {{0, 12}, {97, 1}}, 2},
      {"the count, the flag byte and a record in the next system page", true, 9000, true, {{0, 12}, {28, 1}, {4100, 50}}, 1},
      {"a whole system page between", true, 20000, true, {{0, 12}, {12300, 10}}, 2},
      {"three ranges, the last beyond a clean system page", true, 20000, true, {{0, 4}, {600, 4}, {9000, 4}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(file->truncate(0));
    std::mt19937 random(11);
    std::string model = pattern(random, c.fileSize);
    ASSERT_TRUE(file->writeAt(0, model));
    os::countSyscalls();
    {
      PageCache cache(&*file, PageCache::KnownSize{static_cast<std::int64_t>(c.fileSize)}, kPage);
      cache.setSoleWriter(c.sole);
      if (c.seeded) cache.seed(model);
      for (const auto& [at, length] : c.writes) {
        const std::string bytes = pattern(random, length);
        model.replace(at, length, bytes);
        ASSERT_TRUE(cache.write(static_cast<std::int64_t>(at), bytes));
      }
      ASSERT_TRUE(cache.flush());
    }
    EXPECT_EQ(os::syscallCount(os::SyscallKind::Pwrite), c.pwrites);
    os::resetSyscalls();
    EXPECT_EQ(onDisk(), model);
  }
}

// A run whose write fails stays pending whole, and flush says so (contract (4)); the next flush
// writes it, and the file holds every byte.
TEST_F(PageCacheTest, ARunWhoseWriteFailedStaysPending) {
  constexpr std::size_t kPage = 64 * 1024;
  std::mt19937 random(11);
  const std::string data = pattern(random, PageCache::kRunBytes);
  PageCache cache(&*file, kPage, 40);
  ASSERT_TRUE(cache.write(0, data));
  os::failNthCall(os::SyscallKind::Pwrite, 1, ENOSPC, 1000);
  EXPECT_FALSE(cache.flush());
  os::resetSyscalls();
  ASSERT_TRUE(cache.firstFailure());
  EXPECT_TRUE(cache.hasPendingWrites());
  EXPECT_EQ(onDisk(), "");
  ASSERT_TRUE(cache.flush());
  EXPECT_FALSE(cache.hasPendingWrites());
  EXPECT_EQ(onDisk(), data);
}

}  // namespace
}  // namespace dbf
