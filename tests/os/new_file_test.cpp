// Tests of the files SaveFile and copyFile make under a name that is not there yet: written without a
// name and linked at it whole, so no temporary ever shows, a failure or a crash at any write leaves
// nothing, and a name another makes meanwhile is replaced (or refused) as it is today.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "os/error.h"
#include "os/file.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostEntries;
using testing::hostExists;
using testing::makeHostFolder;
using testing::readHostFile;
using testing::writeHostFile;

class NewFileTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    makeHostFolder(temp / "Emp 2");
    writeHostFile(temp / "Emp 2/EMPRESA.DBF", "empresa");
    ASSERT_EQ(::chmod((temp / "Emp 2/EMPRESA.DBF").c_str(), 0640), 0);
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  }
  std::vector<std::string> entries() const { return hostEntries(temp / "Emp 2"); }
  std::string target() const { return temp / "Emp 2/NUEVO.DBF"; }
};

bool saveNewFile(const std::string& path) {
  std::optional<SaveFile> file = SaveFile::open(path);
  return file && file->write("nuevo ") && file->write("contenido") && file->commit();
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t currentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

TEST_F(NewFileTest, ASavedNewFileShowsOnlyWholeAndWithoutATemporary) {
  countSyscalls();
  std::optional<SaveFile> file = SaveFile::open(target());
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->write("nuevo "));
  ASSERT_TRUE(file->write("contenido"));
  EXPECT_EQ(entries(), std::vector<std::string>{"EMPRESA.DBF"}) << "nothing shows before the commit";
  ASSERT_TRUE(file->commit());
  EXPECT_EQ(readHostFile(target()), "nuevo contenido");
  EXPECT_EQ(modeOf(target()), 0666 & ~currentUmask());
  EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "NUEVO.DBF"}));
  EXPECT_EQ(syscallCount(SyscallKind::Rename), 0);
  EXPECT_EQ(syscallCount(SyscallKind::Linkat), 1);
}

TEST_F(NewFileTest, ASavedNewFileTakesTheModeAskedFor) {
  std::optional<SaveFile> file = SaveFile::open(target());
  ASSERT_TRUE(file);
  file->setMode(0600);
  ASSERT_TRUE(file->write("x") && file->commit());
  EXPECT_EQ(modeOf(target()), 0600u);
}

TEST_F(NewFileTest, ACopyToANewNameShowsOnlyWholeAndWithoutATemporary) {
  const struct timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (temp / "Emp 2/EMPRESA.DBF").c_str(), times, 0), 0);
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    ::unlink(target().c_str());
    countSyscalls();
    ASSERT_TRUE(copyFile("EMP 2\\EMPRESA.DBF", "EMP 2\\NUEVO.DBF", overwrite));
    EXPECT_EQ(syscallCount(SyscallKind::Rename), 0);
    EXPECT_EQ(syscallCount(SyscallKind::Linkat), 1);
    resetSyscalls();
    EXPECT_EQ(readHostFile(target()), "empresa");
    EXPECT_EQ(modeOf(target()), 0640u);
    struct stat st {};
    ASSERT_EQ(::stat(target().c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1'600'000'000);
    EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "NUEVO.DBF"}));
  }
}

// A failure at any step of a new file leaves no file by the name and no temporary.
TEST_F(NewFileTest, AFailedStepLeavesNothing) {
  struct Row {
    const char* id;
    SyscallKind kind;
    int err;
    int code;
  };
  const Row rows[] = {
      {"write", SyscallKind::Pwrite, ENOSPC, ERROR_DISK_FULL},
      {"fsync", SyscallKind::Fsync, EIO, ERROR_IO_DEVICE},
      {"link at the name", SyscallKind::Linkat, EACCES, ERROR_ACCESS_DENIED},
      {"close after the link", SyscallKind::Close, EIO, ERROR_IO_DEVICE},
  };
  const std::pair<const char*, std::function<bool()>> makers[] = {
      {"SaveFile", [this] { return saveNewFile(target()); }},
      {"copyFile", [] { return copyFile("EMP 2\\EMPRESA.DBF", "EMP 2\\NUEVO.DBF", false); }},
      {"copyFile overwriting", [] { return copyFile("EMP 2\\EMPRESA.DBF", "EMP 2\\NUEVO.DBF", true); }},
  };
  for (const auto& [maker, make] : makers) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(maker) + ", " + row.id);
      failNthCall(row.kind, 1, row.err);
      EXPECT_FALSE(make());
      EXPECT_EQ(lastError(), row.code);
      resetSyscalls();
      EXPECT_EQ(entries(), std::vector<std::string>{"EMPRESA.DBF"});
    }
  }
}

TEST_F(NewFileTest, AMissingFolderIsStillPathNotFound) {
  EXPECT_FALSE(SaveFile::open(temp / "Falta/X.DBF"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(copyFile("EMP 2\\EMPRESA.DBF", "FALTA\\X.DBF", false));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(hostExists(temp / "Falta"));
}

// Where the file system makes no unnamed files, a new file goes through a temporary and a rename.
TEST_F(NewFileTest, WithoutUnnamedFilesANewFileGoesThroughATemporary) {
  countSyscalls();
  failNthCall(SyscallKind::Open, 1, EOPNOTSUPP);
  ASSERT_TRUE(saveNewFile(target()));
  EXPECT_EQ(syscallCount(SyscallKind::Rename), 1);
  EXPECT_EQ(syscallCount(SyscallKind::Linkat), 0);
  resetSyscalls();
  EXPECT_EQ(readHostFile(target()), "nuevo contenido");
  EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "NUEVO.DBF"}));
}

// The kernel names the new file by its descriptor where it lets us; where it refuses (ENOENT, as
// kernels answer without the privilege), the name goes through /proc, at once and from then on,
// while a folder that is really missing stays "path not found" and is not taken for a refusal.
struct LinkCall {
  bool byDescriptor;
  std::string to;
};
std::vector<LinkCall> gLinkCalls;
bool gRefuseByDescriptor = false;
int linkRefusingByDescriptor(int fromDir, const char* from, int toDir, const char* to, int flags) {
  const bool byDescriptor = (flags & AT_EMPTY_PATH) != 0;
  gLinkCalls.push_back({byDescriptor, std::string(to).substr(std::string(to).find_last_of('/') + 1)});
  if (byDescriptor && gRefuseByDescriptor) {
    errno = ENOENT;
    return -1;
  }
  return defaultSyscalls().linkat(fromDir, from, toDir, to, flags);
}

TEST_F(NewFileTest, ANewFileIsNamedThroughProcWhereTheKernelRefusesTheDescriptor) {
  gLinkCalls.clear();
  gRefuseByDescriptor = true;
  syscalls().linkat = linkRefusingByDescriptor;
  EXPECT_FALSE(saveNewFile(temp / "Falta/X.DBF"));  // refused only by the missing folder's open
  ASSERT_TRUE(saveNewFile(target()));
  ASSERT_TRUE(copyFile("EMP 2\\EMPRESA.DBF", "EMP 2\\OTRO.DBF", false));
  resetSyscalls();
  ASSERT_EQ(gLinkCalls.size(), 3U);
  EXPECT_TRUE(gLinkCalls[0].byDescriptor);
  EXPECT_EQ(gLinkCalls[0].to, "NUEVO.DBF");
  EXPECT_FALSE(gLinkCalls[1].byDescriptor);
  EXPECT_EQ(gLinkCalls[1].to, "NUEVO.DBF");
  EXPECT_FALSE(gLinkCalls[2].byDescriptor);  // learned: straight through /proc
  EXPECT_EQ(gLinkCalls[2].to, "OTRO.DBF");
  EXPECT_EQ(readHostFile(target()), "nuevo contenido");
  EXPECT_EQ(readHostFile(temp / "Emp 2/OTRO.DBF"), "empresa");
  EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "NUEVO.DBF", "OTRO.DBF"}));
}

TEST_F(NewFileTest, ALinkThatFindsNoFolderIsNotTakenForARefusal) {
  gLinkCalls.clear();
  gRefuseByDescriptor = false;
  syscalls().linkat = linkRefusingByDescriptor;
  std::optional<SaveFile> file = SaveFile::open(target());
  ASSERT_TRUE(file && file->write("nuevo"));
  // The folder goes before the name is given: both ways answer ENOENT.
  ASSERT_TRUE(std::filesystem::remove_all(temp / "Emp 2") > 0);
  EXPECT_FALSE(file->commit());
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  file.reset();
  makeHostFolder(temp / "Emp 2");
  ASSERT_TRUE(saveNewFile(target()));
  resetSyscalls();
  ASSERT_GE(gLinkCalls.size(), 2U);
  EXPECT_TRUE(gLinkCalls.back().byDescriptor);  // still by the descriptor afterwards
  EXPECT_EQ(readHostFile(target()), "nuevo contenido");
}

// A name another makes while the new file is written: the save replaces it as a replacement does
// (keeping its permissions, refused while a program holds it); a copy not told to overwrite refuses.
TEST_F(NewFileTest, ANameMadeMeanwhileIsReplacedAsAnyReplacement) {
  {
    std::optional<SaveFile> file = SaveFile::open(target());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("nuevo"));
    writeHostFile(target(), "de otro");
    ASSERT_EQ(::chmod(target().c_str(), 0604), 0);
    ASSERT_TRUE(file->commit());
    EXPECT_EQ(readHostFile(target()), "nuevo");
    EXPECT_EQ(modeOf(target()), 0604u);
    EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "NUEVO.DBF"}));
  }
  ::unlink(target().c_str());
  {
    std::optional<SaveFile> file = SaveFile::open(target());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write("nuevo"));
    writeHostFile(target(), "de otro");
    std::optional<OpenFile> held = OpenFile::open(target(), AccessMode::ReadWrite, ShareMode::Exclusive);
    ASSERT_TRUE(held);
    EXPECT_FALSE(file->commit());
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(readHostFile(target()), "de otro");
    EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "NUEVO.DBF"}));
  }
}

// copyFile's race, made by a link that finds the name taken just before it.
int gLinksBeforeTheOther = 0;
std::string gOtherPath;
int linkAfterAnotherMadeTheName(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (gLinksBeforeTheOther-- == 0) writeHostFile(gOtherPath, "de otro");
  return defaultSyscalls().linkat(fromDir, from, toDir, to, flags);
}

TEST_F(NewFileTest, ACopyFindingTheNameMadeMeanwhileRefusesOrReplaces) {
  gOtherPath = target();
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    ::unlink(target().c_str());
    gLinksBeforeTheOther = 0;
    syscalls().linkat = linkAfterAnotherMadeTheName;
    const bool copied = copyFile("EMP 2\\EMPRESA.DBF", "EMP 2\\NUEVO.DBF", overwrite);
    resetSyscalls();
    EXPECT_EQ(copied, overwrite);
    if (!overwrite) {
      EXPECT_EQ(lastError(), ERROR_FILE_EXISTS);
    }
    EXPECT_EQ(readHostFile(target()), overwrite ? "empresa" : "de otro");
    EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "NUEVO.DBF"}));
  }
}

// Kills a child at its nth change of a file while it makes the new file; answers whether it was
// killed (false: it finished, and reported success).
bool madeNewFileKilledAt(const std::function<bool()>& make, int nth) {
  const pid_t child = ::fork();
  if (child == 0) {
    killAtNthChange(nth);
    ::_exit(make() ? 0 : 2);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  if (WIFSIGNALED(status)) {
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    return true;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed without a crash";
  return false;
}

TEST_F(NewFileTest, AKillAtEveryWriteLeavesNothingOrTheWholeFile) {
  const std::string big(300 * 1024, 'b');  // more than one of copyFile's blocks
  writeHostFile(temp / "Emp 2/GRANDE.DBF", big);
  const std::pair<const char*, std::function<bool()>> makers[] = {
      {"SaveFile", [this, &big] {
         std::optional<SaveFile> file = SaveFile::open(target());
         return file && file->write(big.substr(0, 1000)) && file->write(big.substr(1000)) && file->commit();
       }},
      {"copyFile", [] { return copyFile("EMP 2\\GRANDE.DBF", "EMP 2\\NUEVO.DBF", false); }},
  };
  for (const auto& [maker, make] : makers) {
    int kills = 0;
    for (int nth = 1; nth <= 20; ++nth) {
      SCOPED_TRACE(std::string(maker) + ", killed at change " + std::to_string(nth));
      ::unlink(target().c_str());
      const bool killed = madeNewFileKilledAt(make, nth);
      if (killed) {
        ++kills;
        EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "GRANDE.DBF"}));
        continue;
      }
      EXPECT_EQ(readHostFile(target()), big);
      EXPECT_EQ(entries(), (std::vector<std::string>{"EMPRESA.DBF", "GRANDE.DBF", "NUEVO.DBF"}));
      break;
    }
    EXPECT_EQ(kills, 3) << maker << ": two writes and the link";
  }
}

}  // namespace
}  // namespace os
