// Tests of SaveFile: a commit replaces the whole file; a failure at any step leaves the target as it
// was and no temporary behind.
#include "os/save_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

#include "os/error.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostEntries;
using testing::hostExists;
using testing::readHostFile;
using testing::writeHostFile;

class SaveFileTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    target = temp / "INFORME.TXT";
    writeHostFile(target, "viejo");
  }
  std::string target;
};

TEST_F(SaveFileTest, CommitReplacesTheFileAndKeepsItsPermissions) {
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::optional<SaveFile> file = SaveFile::open(target);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write("nuevo "));
  ASSERT_TRUE(file->write("contenido"));
  EXPECT_EQ(readHostFile(target), "viejo") << "untouched until the commit";
  ASSERT_TRUE(file->commit());
  EXPECT_EQ(readHostFile(target), "nuevo contenido");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(hostEntries(temp.path()), std::vector<std::string>{"INFORME.TXT"});
  EXPECT_FALSE(file->commit()) << "a SaveFile is spent by its commit";
}

TEST_F(SaveFileTest, CreatesANewFile) {
  ASSERT_TRUE(writeFileAtomically(temp / "NUEVO.TXT", "hola"));
  EXPECT_EQ(readHostFile(temp / "NUEVO.TXT"), "hola");
}

TEST_F(SaveFileTest, AFailedStepLeavesTheTargetUntouched) {
  struct Row {
    const char* id;
    SyscallKind kind;
    int nth;
    int err;
    int code;
  };
  const Row rows[] = {
      {"second write", SyscallKind::Pwrite, 2, ENOSPC, ERROR_DISK_FULL},
      {"fsync of the temporary", SyscallKind::Fsync, 1, EIO, ERROR_IO_DEVICE},
      {"close of the temporary", SyscallKind::Close, 1, EIO, ERROR_IO_DEVICE},
      {"rename over the target", SyscallKind::Rename, 1, EACCES, ERROR_ACCESS_DENIED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    {
      std::optional<SaveFile> file = SaveFile::open(target);
      ASSERT_TRUE(file);
      failNthCall(row.kind, row.nth, row.err);
      const bool written = file->write("nuevo") && file->write(" contenido") && file->write(".");
      EXPECT_EQ(written, row.kind != SyscallKind::Pwrite);
      EXPECT_FALSE(file->commit());
      EXPECT_EQ(lastError(), row.code);
      resetSyscalls();
    }
    EXPECT_EQ(readHostFile(target), "viejo");
    EXPECT_EQ(hostEntries(temp.path()), std::vector<std::string>{"INFORME.TXT"});
  }
}

TEST_F(SaveFileTest, AnUncommittedTemporaryIsRemoved) {
  {
    std::optional<SaveFile> file = SaveFile::open(target);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("a medias"));
    EXPECT_EQ(hostEntries(temp.path()).size(), 2u);
  }
  EXPECT_EQ(readHostFile(target), "viejo");
  EXPECT_EQ(hostEntries(temp.path()), std::vector<std::string>{"INFORME.TXT"});
}

TEST_F(SaveFileTest, AMissingFolderIsPathNotFound) {
  EXPECT_FALSE(SaveFile::open(temp / "Falta/X.TXT"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(hostExists(temp / "Falta"));
}

}  // namespace
}  // namespace os
