// Tests of OpenFile: share-mode conflicts, erase and rename refused while a file is open, range
// locks. The contention tests run twice: the holder in another process (fork), and in this process
// through another OpenFile.
#include "os/share.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <atomic>
#include <memory>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "os/error.h"
#include "os/file.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostExists;
using testing::makeHostFolder;
using testing::readHostFile;
using testing::writeHostFile;

// How a contender holds the file.
struct HoldSpec {
  AccessMode access = AccessMode::ReadWrite;
  ShareMode share = ShareMode::Shared;
  std::int64_t lockOffset = -1;  // an exclusive range lock of one byte there; -1 none
};

class Holder {
 public:
  virtual ~Holder() = default;
  virtual bool isHolding() const = 0;
};

class InProcessHolder : public Holder {
 public:
  InProcessHolder(const std::string& path, const HoldSpec& hold) {
    file_ = OpenFile::openHost(path, hold.access, hold.share);
    if (file_ && hold.lockOffset >= 0 && !file_->lockRange(hold.lockOffset, 1, true)) file_.reset();
  }
  bool isHolding() const override { return file_.has_value(); }

 private:
  std::optional<OpenFile> file_;
};

// A forked child that opens the file, reports 'R' (or 'F' on failure) and holds it until told to go.
class ChildHolder : public Holder {
 public:
  ChildHolder(const std::string& path, const HoldSpec& hold) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      std::optional<OpenFile> file = OpenFile::openHost(path, hold.access, hold.share);
      bool ok = file.has_value();
      if (ok && hold.lockOffset >= 0) ok = file->lockRange(hold.lockOffset, 1, true);
      const char answer = ok ? 'R' : 'F';
      if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
      char go = 0;
      while (::read(release[0], &go, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    releaseFd_ = release[1];
    char answer = 0;
    holding_ = ::read(ready[0], &answer, 1) == 1 && answer == 'R';
    ::close(ready[0]);
  }
  ~ChildHolder() override {
    if (releaseFd_ >= 0) ::close(releaseFd_);  // the child's read ends: it closes its file and exits
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  bool isHolding() const override { return holding_; }

 private:
  pid_t pid_ = -1;
  int releaseFd_ = -1;
  bool holding_ = false;
};

enum class Contender { OtherProcess, SameProcess };

class ShareContentionTest : public testing::OsTest, public ::testing::WithParamInterface<Contender> {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    path = temp / "EMPRESA.DBF";
    writeHostFile(path, "empresa");
  }

  std::unique_ptr<Holder> hold(const HoldSpec& hold) {
    std::unique_ptr<Holder> holder;
    if (GetParam() == Contender::OtherProcess) {
      holder = std::make_unique<ChildHolder>(path, hold);
    } else {
      holder = std::make_unique<InProcessHolder>(path, hold);
    }
    EXPECT_TRUE(holder->isHolding());
    return holder;
  }

  std::string path;
};

TEST_P(ShareContentionTest, EraseRenameAndReplaceAreRefusedWhileTheFileIsOpen) {
  writeHostFile(temp / "OTRA.DBF", "otra");
  {
    const std::unique_ptr<Holder> holder = hold({});
    EXPECT_FALSE(eraseFile(path));
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(renameFile(path, temp / "MOVIDA.DBF"));
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(copyFile(temp / "OTRA.DBF", path, true));
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(writeFileAtomically(path, "nuevo"));
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(readHostFile(path), "empresa");
    EXPECT_EQ(testing::hostEntries(temp.path()), (std::vector<std::string>{"EMPRESA.DBF", "OTRA.DBF"}));
  }
  EXPECT_TRUE(renameFile(path, temp / "MOVIDA.DBF"));
  EXPECT_TRUE(eraseFile(temp / "MOVIDA.DBF"));
  EXPECT_FALSE(hostExists(temp / "MOVIDA.DBF"));
}

TEST_P(ShareContentionTest, ExclusiveAndSharedOpensConflictBothWays) {
  using enum AccessMode;
  using enum ShareMode;
  struct Row {
    const char* id;
    HoldSpec held;
    AccessMode access;
    ShareMode share;
    bool opens;
  };
  const Row rows[] = {
      {"shared with shared", {ReadWrite, Shared}, ReadWrite, Shared, true},
      {"exclusive while shared", {ReadWrite, Shared}, ReadWrite, Exclusive, false},
      {"shared while exclusive", {ReadWrite, Exclusive}, ReadWrite, Shared, false},
      {"exclusive while exclusive", {ReadWrite, Exclusive}, ReadWrite, Exclusive, false},
      {"read-only shared while exclusive", {ReadWrite, Exclusive}, ReadOnly, Shared, false},
      {"read-only exclusive while read-only shared", {ReadOnly, Shared}, ReadOnly, Exclusive, false},
      {"shared while read-only exclusive", {ReadOnly, Exclusive}, ReadWrite, Shared, false},
      {"read-write shared with read-only shared", {ReadOnly, Shared}, ReadWrite, Shared, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const std::unique_ptr<Holder> holder = hold(row.held);
    const std::optional<OpenFile> file = OpenFile::openHost(path, row.access, row.share);
    EXPECT_EQ(file.has_value(), row.opens);
    if (!row.opens) {
      EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    }
  }
  // With every holder gone, an exclusive open succeeds.
  EXPECT_TRUE(OpenFile::openHost(path, AccessMode::ReadWrite, ShareMode::Exclusive));
}

TEST_P(ShareContentionTest, CopyFromAFileOpenExclusivelyIsRefused) {
  const std::unique_ptr<Holder> holder = hold({AccessMode::ReadWrite, ShareMode::Exclusive});
  EXPECT_FALSE(copyFile(path, temp / "COPIA.DBF", false));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(hostExists(temp / "COPIA.DBF"));
}

TEST_P(ShareContentionTest, RangeLocksConflictUntilReleased) {
  {
    const std::unique_ptr<Holder> holder = hold({AccessMode::ReadWrite, ShareMode::Shared, 1000});
    std::optional<OpenFile> file = OpenFile::openHost(path, AccessMode::ReadWrite, ShareMode::Shared);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->lockRange(1000, 1, true));
    EXPECT_EQ(lastError(), ERROR_LOCK_VIOLATION);
    EXPECT_FALSE(file->lockRange(990, 20, false));
    EXPECT_EQ(lastError(), ERROR_LOCK_VIOLATION);
    EXPECT_TRUE(file->lockRange(1001, 1, true));
  }
  std::optional<OpenFile> file = OpenFile::openHost(path, AccessMode::ReadOnly, ShareMode::Shared);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->lockRange(1000, 1, true)) << "a read-only open takes write locks too";
}

INSTANTIATE_TEST_SUITE_P(Contenders, ShareContentionTest,
                         ::testing::Values(Contender::OtherProcess, Contender::SameProcess),
                         [](const ::testing::TestParamInfo<Contender>& info) {
                           return info.param == Contender::OtherProcess ? "OtherProcess" : "SameProcess";
                         });

// ---------------------------------------------------------------------------------------------------
// One OpenFile at a time
// ---------------------------------------------------------------------------------------------------

class OpenFileTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    makeHostFolder(temp / "Dbf01");
    writeHostFile(temp / "Dbf01/EMPRESA.DBF", "empresa");
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  }
};

TEST_F(OpenFileTest, OpenFailuresCarryWindowsCodes) {
  using enum CreateKind;
  struct Row {
    const char* path;
    CreateKind create;
    int code;
  };
  const Row rows[] = {
      {"DBF01\\NADA.DBF", OpenExisting, ERROR_FILE_NOT_FOUND},
      {"NADA\\NADA.DBF", OpenExisting, ERROR_PATH_NOT_FOUND},
      {"NADA\\NADA.DBF", CreateAlways, ERROR_PATH_NOT_FOUND},
      {"A:\\EMPRESA.DBF", OpenExisting, ERROR_PATH_NOT_FOUND},
      {"DBF01", OpenExisting, ERROR_ACCESS_DENIED},
      {"DBF01\\empresa.dbf", CreateNew, ERROR_FILE_EXISTS},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_FALSE(OpenFile::open(row.path, AccessMode::ReadWrite, ShareMode::Shared, row.create));
    EXPECT_EQ(lastError(), row.code);
  }
}

TEST_F(OpenFileTest, ReadsWritesAndTruncates) {
  std::optional<OpenFile> file =
      OpenFile::open("dbf01\\empresa.dbf", AccessMode::ReadWrite, ShareMode::Exclusive);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->hostPath(), temp / "Dbf01/EMPRESA.DBF");
  ASSERT_TRUE(file->writeAt(7, ", s.a."));
  char buffer[32] = {};
  EXPECT_EQ(file->readAt(0, buffer, sizeof buffer), 13u);
  EXPECT_EQ(std::string(buffer, 13), "empresa, s.a.");
  EXPECT_EQ(file->readAt(100, buffer, sizeof buffer), 0u);
  EXPECT_EQ(file->size(), 13);
  ASSERT_TRUE(file->truncate(3));
  ASSERT_TRUE(file->sync());
  ASSERT_TRUE(file->close());
  EXPECT_EQ(readHostFile(temp / "Dbf01/EMPRESA.DBF"), "emp");
}

// A file held exclusively changes only through its holder: its size is known without asking the
// system, through writes and truncations; a write that fails makes it asked again.
TEST_F(OpenFileTest, AnExclusiveOpenKnowsItsSizeWithoutAsking) {
  std::optional<OpenFile> file = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Exclusive);
  ASSERT_TRUE(file);
  countSyscalls();
  struct Step {
    const char* what;
    std::function<bool()> change;
    std::int64_t size;
  };
  const Step steps[] = {
      {"as opened", [] { return true; }, 7},
      {"a write past the end", [&] { return file->writeAt(10, "xy"); }, 12},
      {"a write inside", [&] { return file->writeAt(0, "E"); }, 12},
      {"a truncation", [&] { return file->truncate(4); }, 4},
      {"a truncation to the size it has", [&] { return file->truncate(4); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.change());
    EXPECT_EQ(file->size(), step.size);
    EXPECT_EQ(static_cast<std::int64_t>(::std::filesystem::file_size(temp / "Dbf01/EMPRESA.DBF")), step.size);
  }
  char buffer[16] = {};
  EXPECT_EQ(file->readAt(0, buffer, sizeof buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "Empr");
  EXPECT_EQ(syscallCount(SyscallKind::Fstat), 0);
  EXPECT_EQ(syscallCount(SyscallKind::Pread), 1) << "no read past the known end";
  EXPECT_EQ(syscallCount(SyscallKind::Ftruncate), 1) << "nothing cut from a file already that long";
  failNthCall(SyscallKind::Pwrite, 1, ENOSPC);
  EXPECT_FALSE(file->writeAt(2, "zz"));
  EXPECT_EQ(file->size(), 4);
  EXPECT_EQ(syscallCount(SyscallKind::Fstat), 1) << "asked again after a failed write";
  resetSyscalls();
}

TEST_F(OpenFileTest, AnUnnamedFileAppearsWholeAtItsNameOrNotAtAll) {
  {
    std::optional<OpenFile> dropped = OpenFile::createUnnamed("DBF01\\Nuevo.cdx");
    ASSERT_TRUE(dropped) << lastSystemError().message();
    ASSERT_TRUE(dropped->writeAt(0, "sin nombre"));
    EXPECT_FALSE(hostExists(temp / "Dbf01/Nuevo.cdx"));
  }
  EXPECT_FALSE(hostExists(temp / "Dbf01/Nuevo.cdx")) << "closed without a name, nothing is left";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp / "Dbf01"), std::filesystem::directory_iterator()), 1);

  std::optional<OpenFile> file = OpenFile::createUnnamed("DBF01\\Nuevo.cdx");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->isUnnamed());
  ASSERT_TRUE(file->writeAt(0, "indice"));
  ASSERT_TRUE(file->giveName());
  EXPECT_FALSE(file->isUnnamed());
  EXPECT_EQ(readHostFile(temp / "Dbf01/Nuevo.cdx"), "indice");
  // Held exclusively once it has its name, as any exclusive open.
  EXPECT_FALSE(OpenFile::open("DBF01\\Nuevo.cdx", AccessMode::ReadOnly, ShareMode::Shared));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  ASSERT_TRUE(file->close());

  // A name taken meanwhile is not replaced.
  std::optional<OpenFile> late = OpenFile::createUnnamed("DBF01\\Nuevo.cdx");
  ASSERT_TRUE(late);
  ASSERT_TRUE(late->writeAt(0, "otro"));
  EXPECT_FALSE(late->giveName());
  EXPECT_EQ(lastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(late->isUnnamed());
  EXPECT_EQ(readHostFile(temp / "Dbf01/Nuevo.cdx"), "indice");
}

TEST_F(OpenFileTest, ReadOnlyOpenRefusesWrites) {
  std::optional<OpenFile> file = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Shared);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->writeAt(0, "X"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(file->truncate(0));
  EXPECT_EQ(readHostFile(temp / "Dbf01/EMPRESA.DBF"), "empresa");
}

TEST_F(OpenFileTest, CreateKinds) {
  std::optional<OpenFile> created =
      OpenFile::open("DBF01\\Nueva.dbf", AccessMode::ReadWrite, ShareMode::Shared, CreateKind::CreateNew);
  ASSERT_TRUE(created);
  EXPECT_TRUE(hostExists(temp / "Dbf01/Nueva.dbf"));
  EXPECT_TRUE(OpenFile::open("DBF01\\OTRA.DBF", AccessMode::ReadWrite, ShareMode::Shared, CreateKind::OpenAlways));
  EXPECT_TRUE(hostExists(temp / "Dbf01/OTRA.DBF"));

  std::optional<OpenFile> emptied =
      OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Exclusive, CreateKind::CreateAlways);
  ASSERT_TRUE(emptied);
  EXPECT_EQ(emptied->size(), 0);
}

// Truncating a file that is empty already costs a write-back at its close on ext4: a new file made
// by CreateAlways is not truncated, a file with bytes still is emptied.
TEST_F(OpenFileTest, CreateAlwaysTruncatesOnlyAFileThatHoldsBytes) {
  countSyscalls();
  {
    std::optional<OpenFile> made =
        OpenFile::open("DBF01\\Marca.pnd", AccessMode::ReadWrite, ShareMode::Exclusive, CreateKind::CreateAlways);
    ASSERT_TRUE(made);
    EXPECT_EQ(syscallCount(SyscallKind::Ftruncate), 0) << "a new, empty file";
    ASSERT_TRUE(made->writeAt(0, "marca"));
  }
  std::optional<OpenFile> again =
      OpenFile::open("DBF01\\Marca.pnd", AccessMode::ReadWrite, ShareMode::Exclusive, CreateKind::CreateAlways);
  ASSERT_TRUE(again);
  EXPECT_EQ(syscallCount(SyscallKind::Ftruncate), 1) << "a file that holds bytes";
  EXPECT_EQ(again->size(), 0);
  resetSyscalls();
}

TEST_F(OpenFileTest, CreateAlwaysEmptiesNothingWhileAnotherHoldsTheFile) {
  const std::optional<OpenFile> holder =
      OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Shared);
  ASSERT_TRUE(holder);
  EXPECT_FALSE(OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Exclusive,
                              CreateKind::CreateAlways));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(readHostFile(temp / "Dbf01/EMPRESA.DBF"), "empresa");
}

TEST_F(OpenFileTest, ClosingAnotherDescriptorOfTheFileKeepsTheLocks) {
  // The trap of classic POSIX locks: closing any descriptor of a file drops all the process's locks.
  std::optional<OpenFile> first = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Shared);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->lockRange(500, 10, true));
  const int unrelated = ::open((temp / "Dbf01/EMPRESA.DBF").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(unrelated, 0);
  ::close(unrelated);
  {
    std::optional<OpenFile> other =
        OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Shared);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->lockRange(505, 1, true));
  }
  EXPECT_FALSE(eraseFile("DBF01\\EMPRESA.DBF")) << "closing the other OpenFile kept the presence lock";
  ASSERT_TRUE(first->unlockRange(500, 10));
  std::optional<OpenFile> other = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Shared);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->lockRange(505, 1, true));
}

TEST_F(OpenFileTest, AClosedFileIsFreeAtOnceWhileAnotherThreadStartsPrograms) {
  // A program being started holds a copy of our descriptors until it runs; a file closed meanwhile
  // stayed locked through the copy, and the next exclusive open or replacement found it in use.
  std::atomic<bool> stop{false};
  std::atomic<int> started{0};
  std::thread starter([&] {
    while (!stop.load()) {
      if (startProgram("true", {}, true)) started.fetch_add(1);
    }
  });
  int refused = 0;
  for (int i = 0; i < 20000 && (i < 2000 || started.load() < 200); ++i) {
    {
      std::optional<OpenFile> file =
          OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Exclusive);
      if (!file) ++refused;
    }
    if (!writeFileAtomically("DBF01\\EMPRESA.DBF", "empresa")) ++refused;
  }
  stop.store(true);
  starter.join();
  EXPECT_GE(started.load(), 200);
  EXPECT_EQ(refused, 0);
}

TEST_F(OpenFileTest, RangesMustBeNonEmptyAndStayBelowThePresenceByte) {
  std::optional<OpenFile> file = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Shared);
  ASSERT_TRUE(file);
  const std::pair<std::int64_t, std::int64_t> invalid[] = {
      {0, 0}, {-1, 1}, {10, -1}, {kPresenceOffset, 1}, {kPresenceOffset - 5, 10}};
  for (const auto& [offset, length] : invalid) {
    EXPECT_FALSE(file->lockRange(offset, length, true)) << offset << "+" << length;
    EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(file->lockRange(0x7FFF'FFFE, 1, true)) << "the 32-bit lock offsets of the DBF engines";
  EXPECT_TRUE(file->lockRange(kPresenceOffset - 1, 1, false));
}

// A file held exclusively only to be read takes its lock through its one descriptor: one open, and
// nobody else gets in, while nothing can be written through it. Where it may not be opened for
// writing (refused here by the syscall table) it is opened for reading and still held alone.
TEST_F(OpenFileTest, AnExclusiveReaderIsOneDescriptorThatHoldsOthersOut) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "not writable" : "writable");
    countSyscalls();
    if (refused) failNthCall(SyscallKind::Open, 1, EACCES);
    std::optional<OpenFile> reader = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Exclusive);
    ASSERT_TRUE(reader);
    if (!refused) {
      EXPECT_EQ(syscallCount(SyscallKind::Open), 1);
    }
    resetSyscalls();
    char byte = 0;
    EXPECT_EQ(reader->readAt(0, &byte, 1).value_or(0), 1u);
    EXPECT_EQ(byte, 'e');
    EXPECT_FALSE(reader->writeAt(0, "x"));
    EXPECT_FALSE(OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Shared));
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    ASSERT_TRUE(reader->close());
    EXPECT_EQ(readHostFile(temp / "Dbf01/EMPRESA.DBF"), "empresa");
  }
}

TEST_F(OpenFileTest, ExclusiveOpenOfAFileNotWritableToUs) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  ASSERT_EQ(::chmod((temp / "Dbf01/EMPRESA.DBF").c_str(), 0444), 0);
  {
    const std::optional<OpenFile> shared =
        OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Shared);
    ASSERT_TRUE(shared);
    EXPECT_FALSE(OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Exclusive));
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  }
  std::optional<OpenFile> exclusive =
      OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Exclusive);
  ASSERT_TRUE(exclusive);
  EXPECT_FALSE(OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadOnly, ShareMode::Exclusive));
  EXPECT_FALSE(renameFile("DBF01\\EMPRESA.DBF", "DBF01\\OTRO.DBF"));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(exclusive->lockRange(0, 1, true));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(exclusive->lockRange(0, 1, false));
}

TEST_F(OpenFileTest, NoticesWhenThePathNoLongerNamesTheFile) {
  std::optional<OpenFile> file = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Shared);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->hasMoved());
  ASSERT_EQ(::rename((temp / "Dbf01/EMPRESA.DBF").c_str(), (temp / "Dbf01/OTRO.DBF").c_str()), 0);
  EXPECT_TRUE(file->hasMoved());
}

TEST_F(OpenFileTest, FailuresOfTheSyscallTableReachTheCaller) {
  std::optional<OpenFile> file = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Shared);
  ASSERT_TRUE(file);
  syscalls().fsync = [](int) {
    errno = EIO;
    return -1;
  };
  EXPECT_FALSE(file->sync());
  EXPECT_EQ(lastError(), ERROR_IO_DEVICE);
  failNthCall(SyscallKind::Pwrite, 2, ENOSPC);
  EXPECT_TRUE(file->writeAt(0, "E"));
  EXPECT_FALSE(file->writeAt(1, "M"));
  EXPECT_EQ(lastError(), ERROR_DISK_FULL);
  EXPECT_EQ(syscallCount(SyscallKind::Pwrite), 2);
  resetSyscalls();
  EXPECT_TRUE(file->sync());
  EXPECT_TRUE(file->writeAt(1, "M"));
}

}  // namespace
}  // namespace os
