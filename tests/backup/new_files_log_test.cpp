// The program folder's log of unpacked archives keeps its earlier lines whatever happens to a new one.
#include "backup/data/new_files_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/tables.h"
#include "os/syscall.h"

namespace backup {
namespace {

class NewFilesLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/newfiles_logXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    os::resetSyscalls();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::string log() const { return folder_ + "/newfiles.txt"; }

  std::string folder_;
  std::filesystem::path previous_;
};

TEST_F(NewFilesLogTest, ALineIsAddedAfterTheLinesAlreadyThere) {
  ASSERT_TRUE(appendNewFilesLine("16/12/26 10:00:00: Zarn.Zip.exe -U -FA.DAT C:\\T\\1\\\t\r\n"));
  EXPECT_EQ(fixtures::readBytes(log()), "16/12/26 10:00:00: Zarn.Zip.exe -U -FA.DAT C:\\T\\1\\\t\r\n");
  ASSERT_TRUE(appendNewFilesLine("16/12/26 10:00:01: Zarn.Zip.exe -U -FB.DAT C:\\T\\2\\\t\r\n"));
  EXPECT_EQ(fixtures::readBytes(log()),
            "16/12/26 10:00:00: Zarn.Zip.exe -U -FA.DAT C:\\T\\1\\\t\r\n"
            "16/12/26 10:00:01: Zarn.Zip.exe -U -FB.DAT C:\\T\\2\\\t\r\n");
}

TEST_F(NewFilesLogTest, ALogThatCannotBeReadIsLeftAsItWas) {
  const std::string before = "zarn.zip.exe -C -FC:\\T\\QZ_E_01.DAT *.dbf\r\nlinea dos\r\n";
  fixtures::writeBytes(log(), before);
  // The read of the log fails (an I/O error): rewriting it from nothing would lose both lines.
  os::failNthCall(os::SyscallKind::Pread, 1, EIO, 100);
  EXPECT_FALSE(appendNewFilesLine("nueva\r\n"));
  os::resetSyscalls();
  EXPECT_EQ(fixtures::readBytes(log()), before);
}

}  // namespace
}  // namespace backup
