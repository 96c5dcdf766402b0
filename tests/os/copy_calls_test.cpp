// What a copy costs in calls: its bytes go from file to file in one call for each block of them,
// with no read of ours and no call spent to find the end; where the system refuses to copy between
// the files they are read and written, with the same bytes, and a copy that fails leaves nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "os/error.h"
#include "os/file.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostEntries;
using testing::makeHostFolder;
using testing::readHostFile;
using testing::writeHostFile;

class CopyCallsTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    makeHostFolder(temp / "Emp 2");
  }
  void TearDown() override {
    resetSyscalls();
    OsTest::TearDown();
  }
  std::string source() const { return temp / "Emp 2/ORIGEN.DBF"; }
  std::string target() const { return temp / "Emp 2/COPIA.DBF"; }
};

std::string copyContents(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
  return bytes;
}

TEST_F(CopyCallsTest, ACopyWritesEachBlockInOneCallAndReadsNothing) {
  struct Case {
    std::size_t size;
    int writes;  // one call for each block of 256 KB, the last one short
  };
  for (const Case& c : {Case{98, 1}, Case{1728, 1}, Case{300 * 1024, 2}, Case{600 * 1024, 3}}) {
    SCOPED_TRACE(c.size);
    const std::string bytes = copyContents(c.size);
    writeHostFile(source(), bytes);
    ::unlink(target().c_str());
    countSyscalls();
    ASSERT_TRUE(copyFile(source(), target(), false)) << lastError();
    EXPECT_EQ(syscallCount(SyscallKind::Pwrite), c.writes);
    EXPECT_EQ(syscallCount(SyscallKind::Pread), 0);
    EXPECT_EQ(syscallCount(SyscallKind::Linkat), 1);
    resetSyscalls();
    EXPECT_EQ(readHostFile(target()), bytes);
  }
}

TEST_F(CopyCallsTest, WhereTheSystemRefusesToCopyBetweenTheFilesTheyAreReadAndWritten) {
  for (const int refusal : {EXDEV, EINVAL, ENOSYS, EOPNOTSUPP}) {
    for (const std::size_t size : {std::size_t{98}, std::size_t{300 * 1024}}) {
      SCOPED_TRACE(std::to_string(refusal) + ", " + std::to_string(size));
      const std::string bytes = copyContents(size);
      writeHostFile(source(), bytes);
      ::unlink(target().c_str());
      failNthCall(SyscallKind::Pwrite, 1, refusal);  // the first call, the copy between the files
      ASSERT_TRUE(copyFile(source(), target(), false)) << lastError();
      EXPECT_GE(syscallCount(SyscallKind::Pread), 1);
      resetSyscalls();
      EXPECT_EQ(readHostFile(target()), bytes);
    }
  }
}

TEST_F(CopyCallsTest, ACopyThatFailsHalfWayLeavesNothing) {
  const std::string bytes = copyContents(600 * 1024);
  writeHostFile(source(), bytes);
  for (const int nth : {1, 2, 3}) {
    SCOPED_TRACE(nth);
    failNthCall(SyscallKind::Pwrite, nth, ENOSPC);
    EXPECT_FALSE(copyFile(source(), target(), false));
    EXPECT_EQ(lastError(), ERROR_DISK_FULL);
    resetSyscalls();
    EXPECT_EQ(hostEntries(temp / "Emp 2"), std::vector<std::string>{"ORIGEN.DBF"});
  }
}

}  // namespace
}  // namespace os
