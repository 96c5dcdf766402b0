// The read-only view of a file: it follows the file's later writes, a file cut below it by a
// program that ignores our locks is a read error (not the end of the process), no view is made
// while a test watches the system's calls, and a view holds the file's locks until it goes.
#include "os/read_mapping.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "os/error.h"
#include "os/share.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::writeHostFile;

class ReadMappingTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    host = temp / "TABLA.DBF";
    writeHostFile(host, std::string(3 * 4096, 'a') + "fin");
    file = OpenFile::openHost(host, AccessMode::ReadWrite, ShareMode::Exclusive);
    ASSERT_TRUE(file);
  }

  std::string read(const ReadMapping& view, std::int64_t offset, std::size_t size) {
    std::string out(size, '\0');
    if (!view.copy(offset, out.data(), size)) return "<error>";
    return out;
  }

  std::string host;
  std::optional<OpenFile> file;
};

TEST_F(ReadMappingTest, ShowsTheFileAndItsLaterWrites) {
  std::optional<ReadMapping> view = ReadMapping::map(*file, *file->size());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->length(), 3 * 4096 + 3);
  EXPECT_TRUE(view->covers(3 * 4096, 3));
  EXPECT_FALSE(view->covers(3 * 4096, 4));
  EXPECT_FALSE(view->covers(-1, 1));
  EXPECT_EQ(read(*view, 3 * 4096, 3), "fin");
  ASSERT_TRUE(file->writeAt(4095, "XY"));  // across two pages of memory
  EXPECT_EQ(read(*view, 4094, 4), "aXYa");
}

// Kilobytes of the views of the file at host that the process holds in memory now.
long viewedKB(const std::string& host) {
  std::ifstream smaps("/proc/self/smaps");
  long kb = 0;
  bool ours = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.find('-') < line.find(' ') && line.find(':') > line.find(' '))  // a mapping's first line
      ours = line.size() >= host.size() && line.compare(line.size() - host.size(), host.size(), host) == 0;
    else if (ours && line.rfind("Rss:", 0) == 0)
      kb += std::stol(line.substr(4));
  }
  return kb;
}

// A view grown with its file shows the bytes added, and still holds the pages it showed before:
// the system does not fill them again.
TEST_F(ReadMappingTest, AViewGrownWithItsFileKeepsThePagesItShowed) {
  ASSERT_TRUE(file->writeAt(0, std::string(1024 * 4096, 'a')));
  std::optional<ReadMapping> view = ReadMapping::map(*file, *file->size());
  ASSERT_TRUE(view);
  for (std::int64_t at = 0; at < 1024 * 4096; at += 4096) ASSERT_EQ(read(*view, at, 1), "a") << at;
  ASSERT_EQ(viewedKB(host), 4096);
  ASSERT_TRUE(file->writeAt(1024 * 4096, std::string(1024 * 4096, 'b')));
  ASSERT_TRUE(view->grow(2048 * 4096));
  EXPECT_EQ(view->length(), 2048 * 4096);
  EXPECT_EQ(viewedKB(host), 4096);
  EXPECT_EQ(read(*view, 1024 * 4096 - 1, 2), "ab");
  EXPECT_EQ(read(*view, 2048 * 4096 - 1, 1), "b");
  EXPECT_FALSE(view->grow(1024 * 4096));  // never shorter
}

// Another program cuts the file (a plain truncate on the host, past our locks): bytes gone from the
// file are a read error, the bytes still there read as before, and the process goes on.
TEST_F(ReadMappingTest, BytesCutAwayByAnotherProgramAreAReadError) {
  std::optional<ReadMapping> view = ReadMapping::map(*file, *file->size());
  ASSERT_TRUE(view);
  ASSERT_EQ(::truncate(host.c_str(), 4096), 0);
  EXPECT_EQ(read(*view, 2 * 4096 + 10, 5), "<error>");
  EXPECT_NE(lastError(), 0);
  EXPECT_EQ(read(*view, 2 * 4096 + 10, 5), "<error>") << "a second fault is caught as well";
  EXPECT_EQ(read(*view, 100, 5), "aaaaa");
  EXPECT_EQ(lastError(), 0);
}

TEST_F(ReadMappingTest, NoViewIsMadeOfAnEmptyFileNorWhileATestWatchesTheCalls) {
  EXPECT_FALSE(ReadMapping::map(*file, 0));
  countSyscalls();
  EXPECT_FALSE(ReadMapping::allowed());
  EXPECT_FALSE(ReadMapping::map(*file, *file->size()));
  resetSyscalls();
  EXPECT_TRUE(ReadMapping::allowed());
  EXPECT_TRUE(ReadMapping::map(*file, *file->size()));
}

// The view keeps the file's open description, and so its exclusive presence lock, after the
// OpenFile closed: another exclusive open is refused until the view goes.
TEST_F(ReadMappingTest, AViewHoldsTheLocksOfItsFileUntilItGoes) {
  std::optional<ReadMapping> view = ReadMapping::map(*file, *file->size());
  ASSERT_TRUE(view);
  ASSERT_TRUE(file->close());
  EXPECT_FALSE(OpenFile::openHost(host, AccessMode::ReadWrite, ShareMode::Exclusive));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  view.reset();
  EXPECT_TRUE(OpenFile::openHost(host, AccessMode::ReadWrite, ShareMode::Exclusive));
}

// A view parked with its descriptor goes when that descriptor is closed, before it is: the file's
// locks go with the close, as without a view. Taken back, it serves only the same file at the same
// length.
TEST_F(ReadMappingTest, AParkedViewGoesWithItsDescriptor) {
  const std::int64_t length = *file->size();
  std::optional<ReadMapping> view = ReadMapping::map(*file, length);
  ASSERT_TRUE(view);
  ReadMapping::park(*file, std::move(*view));
  EXPECT_FALSE(ReadMapping::take(*file, length + 1)) << "another length";
  EXPECT_FALSE(ReadMapping::take(*file, length)) << "a view of another length went";
  view = ReadMapping::map(*file, length);
  ASSERT_TRUE(view);
  ReadMapping::park(*file, std::move(*view));
  std::optional<ReadMapping> taken = ReadMapping::take(*file, length);
  ASSERT_TRUE(taken);
  EXPECT_EQ(read(*taken, 3 * 4096, 3), "fin");
  ReadMapping::park(*file, std::move(*taken));
  ASSERT_TRUE(file->close());
  EXPECT_TRUE(OpenFile::openHost(host, AccessMode::ReadWrite, ShareMode::Exclusive)) << "nothing holds the file";
}

}  // namespace
}  // namespace os
