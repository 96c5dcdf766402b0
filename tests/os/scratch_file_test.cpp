// Tests of ScratchFile: bytes written come back; the file has no name in its folder from the start,
// so nothing stays behind; failures of the system's calls are answered as failures with the reason.
#include "os/scratch_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

#include "os/error.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostEntries;
using testing::writeHostFile;

class ScratchFileTest : public testing::OsTest {};

TEST_F(ScratchFileTest, BytesWrittenComeBackAndTheFolderKeepsOnlyItsOwnFiles) {
  const std::string beside = temp / "CLIENTES.CDX";
  writeHostFile(beside, "indice");
  auto scratch = ScratchFile::createBeside(beside);
  ASSERT_TRUE(scratch.has_value()) << lastSystemError().message();
  EXPECT_EQ(hostEntries(temp.path()), (std::vector<std::string>{"CLIENTES.CDX"}));
  ASSERT_TRUE(scratch->writeAt(0, "primera tanda "));
  ASSERT_TRUE(scratch->writeAt(14, "segunda"));
  char back[21] = {};
  ASSERT_TRUE(scratch->readAt(0, back, 21));
  EXPECT_EQ(std::string(back, 21), "primera tanda segunda");
  // Fewer bytes than asked for are a failure, not a short answer.
  char past[8];
  EXPECT_FALSE(scratch->readAt(18, past, 8));
}

// Where the file system makes files without a name, the scratch file never has one, not even for an
// instant: a program killed while making it leaves nothing in the folder.
std::vector<std::string> gNamedCreates;

int recordingOpen(const char* path, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0) gNamedCreates.emplace_back(path);
  return defaultSyscalls().open(path, flags, mode);
}

TEST_F(ScratchFileTest, NoNameIsEverMadeWhereTheFileSystemMakesFilesWithoutOne) {
  const std::string beside = temp / "CLIENTES.CDX";
  writeHostFile(beside, "indice");
  gNamedCreates.clear();
  syscalls().open = recordingOpen;
  auto scratch = ScratchFile::createBeside(beside);
  resetSyscalls();
  ASSERT_TRUE(scratch.has_value()) << lastSystemError().message();
  ASSERT_TRUE(scratch->writeAt(0, "x"));
  EXPECT_EQ(gNamedCreates, std::vector<std::string>{});
}

TEST_F(ScratchFileTest, WithoutAFileToServeItIsMadeInTheTemporaryFolder) {
  const char* saved = std::getenv("TMPDIR");
  const std::string previous = saved ? saved : "";
  ::setenv("TMPDIR", temp.path().c_str(), 1);
  auto scratch = ScratchFile::createBeside("");
  if (saved)
    ::setenv("TMPDIR", previous.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  ASSERT_TRUE(scratch.has_value());
  EXPECT_TRUE(hostEntries(temp.path()).empty());
  ASSERT_TRUE(scratch->writeAt(0, "x"));
}

TEST_F(ScratchFileTest, FailuresOfTheSystemAreFailures) {
  const std::string beside = temp / "CLIENTES.CDX";
  failNthCall(SyscallKind::Open, 1, EACCES);
  EXPECT_FALSE(ScratchFile::createBeside(beside).has_value());
  EXPECT_EQ(lastError(), 5);
  resetSyscalls();
  auto scratch = ScratchFile::createBeside(beside);
  ASSERT_TRUE(scratch.has_value());
  failNthCall(SyscallKind::Pwrite, 1, ENOSPC);
  EXPECT_FALSE(scratch->writeAt(0, "datos"));
  EXPECT_EQ(lastError(), 112);
  EXPECT_NE(lastSystemError().message().find("pwrite"), std::string::npos);
  resetSyscalls();
  EXPECT_TRUE(hostEntries(temp.path()).empty());
}

}  // namespace
}  // namespace os
