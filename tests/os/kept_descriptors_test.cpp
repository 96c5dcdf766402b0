// Tests of KeptDescriptors: a file closed and opened again exclusively within the scope keeps its
// descriptor, and nobody else can tell: other opens, erases, renames, copies, replacements and
// programs started find the file as if it had been closed.
#include "os/kept_descriptors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <optional>
#include <thread>
#include <unistd.h>

#include "os/error.h"
#include "os/file.h"
#include "os/process.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/sync_batch.h"
#include "os/syscall.h"
#include "os/worker.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostExists;
using testing::makeHostFolder;
using testing::readHostFile;
using testing::selfPath;
using testing::writeHostFile;

using KeptDescriptorsTest = testing::OsTest;

int openDescriptorCount() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
  ::closedir(dir);
  return count;
}

std::optional<OpenFile> openExclusive(const std::string& path, CreateKind create = CreateKind::OpenExisting) {
  return OpenFile::openHost(path, AccessMode::ReadWrite, ShareMode::Exclusive, create);
}

// Opens path exclusively and closes it inside the scope, the next close of a descriptor planned to
// fail with EIO; the descriptor kept (-1 when the file could not be opened or closed).
int keptWithFailingClose(const std::string& path) {
  std::optional<OpenFile> file = openExclusive(path, CreateKind::OpenAlways);
  if (!file) return -1;
  const int fd = file->descriptor();
  if (!file->close()) return -1;
  failNthCall(SyscallKind::Close, 1, EIO);
  return fd;
}

// The whole content of an open file, read through it.
std::string contentOf(OpenFile& file) {
  const std::optional<std::int64_t> size = file.size();
  if (!size) return "<no size>";
  std::string text(static_cast<std::size_t>(*size), '\0');
  const std::optional<std::size_t> got = file.readAt(0, text.data(), text.size());
  if (!got) return "<no read>";
  text.resize(*got);
  return text;
}

// Opens path exclusively, writes text at 0 and closes it inside the scope: the descriptor is kept.
void writeAndKeep(const std::string& path, std::string_view text) {
  std::optional<OpenFile> file = openExclusive(path, CreateKind::OpenAlways);
  ASSERT_TRUE(file) << lastSystemError().message();
  ASSERT_TRUE(file->writeAt(0, text));
  ASSERT_TRUE(file->close());
}

TEST_F(KeptDescriptorsTest, AReopenTakesTheKeptDescriptorWithoutOpeningOrLocking) {
  const std::string path = temp / "Clientes.dbf";
  writeHostFile(path, "0123456789");
  KeptDescriptors scope;
  std::optional<OpenFile> file = openExclusive(path);
  ASSERT_TRUE(file);
  const int fd = file->descriptor();
  ASSERT_TRUE(file->writeAt(10, "ABC"));

  countSyscalls();
  ASSERT_TRUE(file->close());
  EXPECT_EQ(syscallCount(SyscallKind::Close), 0);
  EXPECT_EQ(KeptDescriptors::keptCount(), 1);

  std::optional<OpenFile> again = openExclusive(path);
  ASSERT_TRUE(again) << lastSystemError().message();
  EXPECT_EQ(syscallCount(SyscallKind::Open), 0);
  EXPECT_EQ(syscallCount(SyscallKind::Fstat), 0);
  EXPECT_EQ(again->descriptor(), fd);
  EXPECT_EQ(again->sizeAtOpen(), 13);
  EXPECT_EQ(contentOf(*again), "0123456789ABC");
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  // Still held exclusively: another open is refused as before.
  EXPECT_FALSE(OpenFile::openHost(path, AccessMode::ReadOnly, ShareMode::Shared));
  EXPECT_EQ(lastError(), 32);
}

TEST_F(KeptDescriptorsTest, AnExclusiveOpenOnlyForReadingTakesItBackAndStillRefusesWrites) {
  const std::string path = temp / "Agentes.dbf";
  KeptDescriptors scope;
  writeAndKeep(path, "agentes");
  countSyscalls();
  std::optional<OpenFile> reader = OpenFile::openHost(path, AccessMode::ReadOnly, ShareMode::Exclusive);
  ASSERT_TRUE(reader);
  EXPECT_EQ(syscallCount(SyscallKind::Open), 0);
  EXPECT_TRUE(reader->isReadOnly());
  EXPECT_EQ(contentOf(*reader), "agentes");
  EXPECT_FALSE(reader->writeAt(0, "X"));
  EXPECT_EQ(lastError(), 5);
  ASSERT_TRUE(reader->close());
  EXPECT_EQ(KeptDescriptors::keptCount(), 1);
  // Made read-only meanwhile: the mode differs, and the open is a fresh one, as it would be (for a
  // user other than root, its descriptor is read-only then, and is not kept).
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::optional<OpenFile> again = OpenFile::openHost(path, AccessMode::ReadOnly, ShareMode::Exclusive);
  ASSERT_TRUE(again);
  EXPECT_GE(syscallCount(SyscallKind::Open), 1);
  EXPECT_EQ(contentOf(*again), "agentes");
  ASSERT_TRUE(again->close());
  EXPECT_EQ(KeptDescriptors::keptCount(), ::geteuid() == 0 ? 1 : 0);
}

TEST_F(KeptDescriptorsTest, TheSizeTakenBackIsWhatAFreshOpenSees) {
  const std::string path = temp / "Facturas.fpt";
  KeptDescriptors scope;
  writeAndKeep(path, "12345");
  // Another program that does not go through the presence lock appends meanwhile.
  const int raw = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(raw, 0);
  ASSERT_EQ(::write(raw, "678", 3), 3);
  ::close(raw);

  std::optional<OpenFile> again = openExclusive(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->sizeAtOpen(), 8);
  EXPECT_EQ(contentOf(*again), "12345678");
  ASSERT_TRUE(again->close());

  // CreateAlways empties the file taken back, as it empties one opened afresh.
  std::optional<OpenFile> emptied = openExclusive(path, CreateKind::CreateAlways);
  ASSERT_TRUE(emptied);
  EXPECT_EQ(emptied->sizeAtOpen(), 0);
  ASSERT_TRUE(emptied->close());
  EXPECT_EQ(readHostFile(path), "");
}

// The first bytes of a file read before it was kept (a table's header, read at each opening) are
// not read again when it is taken back, while nobody changed it since it was last looked at: not its
// holder (whose writes move its change time) nor a program that does not go through the presence lock.
TEST_F(KeptDescriptorsTest, TheFirstBytesReadBeforeAreNotReadAgainAfterAReopen) {
  struct Case {
    const char* id;
    void (*meanwhile)(OpenFile& file, const std::string& path);
    const char* first;  // the first ten bytes read after the reopening
    int reads;          // the calls that read them
  };
  const Case cases[] = {
      {"untouched", [](OpenFile&, const std::string&) {}, "0123456789", 0},
      {"written by its holder",
       [](OpenFile& file, const std::string&) { ASSERT_TRUE(file.writeAt(2, "ab")); }, "01ab456789", 1},
      {"written by another program",
       [](OpenFile& file, const std::string& path) {
         ASSERT_TRUE(file.close());
         const int raw = ::open(path.c_str(), O_WRONLY);
         ASSERT_GE(raw, 0);
         ASSERT_EQ(::pwrite(raw, "xy", 2, 4), 2);
         ::close(raw);
       },
       "0123xy6789", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string path = temp / "Ivas.dbf";
    writeHostFile(path, "0123456789");
    // Another program's change must fall on another tick of the file system's clock than the look.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    KeptDescriptors scope;
    {
      std::optional<OpenFile> file = openExclusive(path);
      ASSERT_TRUE(file);
      EXPECT_EQ(contentOf(*file), "0123456789");
      c.meanwhile(*file, path);
      ASSERT_TRUE(file->close());
    }
    countSyscalls();
    std::optional<OpenFile> again = openExclusive(path);
    ASSERT_TRUE(again);
    std::string first(10, '\0');
    ASSERT_EQ(again->readAt(0, first.data(), first.size()), std::optional<std::size_t>(10));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(syscallCount(SyscallKind::Pread), c.reads);
    resetSyscalls();
    ASSERT_TRUE(again->close());
  }
}

// A kept file whose path names another file when it is opened again: the open opens that one.
struct ReplacementCase {
  const char* name;
  void (*replace)(const std::string& path);
};

const ReplacementCase kReplacements[] = {
    {"ErasedByEraseFileAndMadeAgain",
     [](const std::string& path) {
       ASSERT_TRUE(eraseFile(path)) << lastSystemError().message();
       writeHostFile(path, "new");
     }},
    {"ErasedByAnotherProgramAndMadeAgain",
     [](const std::string& path) {
       ASSERT_EQ(::unlink(path.c_str()), 0);
       writeHostFile(path, "new");
     }},
    {"RenamedOverByAnotherProgram",
     [](const std::string& path) {
       writeHostFile(path + ".tmp", "new");
       ASSERT_EQ(::rename((path + ".tmp").c_str(), path.c_str()), 0);
     }},
    {"RenamedOverByRenameFile",
     [](const std::string& path) {
       writeHostFile(path + ".old", "old");
       ASSERT_EQ(::rename(path.c_str(), (path + ".old").c_str()), 0);  // moved away by another program
       writeHostFile(path + ".tmp", "new");
       ASSERT_TRUE(renameFile(path + ".tmp", path)) << lastSystemError().message();
     }},
    {"ReplacedBySaveFile",
     [](const std::string& path) { ASSERT_TRUE(writeHostFileAtomically(path, "new")) << lastSystemError().message(); }},
    {"ReplacedByCopyFile",
     [](const std::string& path) {
       writeHostFile(path + ".src", "new");
       ASSERT_TRUE(copyFile(path + ".src", path, true)) << lastSystemError().message();
     }},
};

class KeptReplacementTest : public testing::OsTest, public ::testing::WithParamInterface<ReplacementCase> {};

TEST_P(KeptReplacementTest, TheFileNowAtThePathIsOpenedNeverTheKeptOne) {
  const std::string path = temp / "Albaranes.cdx";
  KeptDescriptors scope;
  writeAndKeep(path, "kept file");
  GetParam().replace(path);
  if (HasFatalFailure()) return;

  std::optional<OpenFile> again = openExclusive(path);
  ASSERT_TRUE(again) << lastSystemError().message();
  EXPECT_EQ(contentOf(*again), "new");
  EXPECT_EQ(again->sizeAtOpen(), 3);
  ASSERT_TRUE(again->close());
  ASSERT_TRUE(scope.end()) << lastSystemError().message();
  EXPECT_EQ(readHostFile(path), "new");
}

INSTANTIATE_TEST_SUITE_P(Replacements, KeptReplacementTest, ::testing::ValuesIn(kReplacements),
                         [](const auto& info) { return std::string(info.param.name); });

// What others do with a kept file: none of it is refused because of the kept descriptor.
struct OtherUseCase {
  const char* name;
  bool (*use)(const std::string& path, const std::string& folder);
  int keptAfter = 0;  // descriptors kept after the use (an exclusive open of this thread keeps its own)
};

bool openedElsewhere(const std::string& path, AccessMode access, ShareMode share) {
  return OpenFile::openHost(path, access, share).has_value();
}

const OtherUseCase kOtherUses[] = {
    {"SharedOpen", [](const std::string& p, const std::string&) { return openedElsewhere(p, AccessMode::ReadWrite, ShareMode::Shared); }},
    {"ReadOnlySharedOpen", [](const std::string& p, const std::string&) { return openedElsewhere(p, AccessMode::ReadOnly, ShareMode::Shared); }},
    {"ExclusiveOpenOfAnotherThread",
     [](const std::string& p, const std::string&) {
       bool opened = false;
       std::thread other([&] { opened = openedElsewhere(p, AccessMode::ReadWrite, ShareMode::Exclusive); });
       other.join();
       return opened;
     }},
    {"ExclusiveOpenByAHardLink",
     [](const std::string& p, const std::string& folder) {
       const std::string link = folder + "/enlace.dbf";
       return ::link(p.c_str(), link.c_str()) == 0 && openedElsewhere(link, AccessMode::ReadWrite, ShareMode::Exclusive);
     },
     1},
    {"SharedOpenBySymbolicLink",
     [](const std::string& p, const std::string& folder) {
       const std::string link = folder + "/simbolico.dbf";
       return ::symlink(p.c_str(), link.c_str()) == 0 && openedElsewhere(link, AccessMode::ReadOnly, ShareMode::Shared);
     }},
    {"ProgramStarted",
     [](const std::string& p, const std::string&) {
       const std::optional<ProgramRun> run = startProgram(selfPath(), {"--os-child-open-exclusive", p}, true);
       return run && run->exitCode == 0;
     }},
    {"EraseFile", [](const std::string& p, const std::string&) { return eraseFile(p) && !hostExists(p); }},
    {"EraseByAHardLinkOfIt",
     [](const std::string& p, const std::string& folder) {
       const std::string link = folder + "/otro.dbf";
       return ::link(p.c_str(), link.c_str()) == 0 && eraseFile(link);
     }},
    {"RenameFile", [](const std::string& p, const std::string& folder) { return renameFile(p, folder + "/movido.dbf"); }},
    {"CopyFrom", [](const std::string& p, const std::string& folder) { return copyFile(p, folder + "/copia.dbf", false); }},
    {"CopyOver",
     [](const std::string& p, const std::string& folder) {
       writeHostFile(folder + "/nuevo.dbf", "other");
       return copyFile(folder + "/nuevo.dbf", p, true);
     }},
    {"SaveFileOver", [](const std::string& p, const std::string&) { return writeHostFileAtomically(p, "other"); }},
    {"RemoveTreeAbove",
     [](const std::string& p, const std::string&) {
       const std::string folder = p.substr(0, p.rfind('/'));
       return removeTree(folder) && !hostExists(folder);
     }},
};

class KeptOtherUseTest : public testing::OsTest, public ::testing::WithParamInterface<OtherUseCase> {};

TEST_P(KeptOtherUseTest, IsNotRefusedBecauseOfTheKeptDescriptor) {
  makeHostFolder(temp / "DBF01");
  const std::string path = temp / "DBF01/Pedidos.dbf";
  KeptDescriptors scope;
  writeAndKeep(path, "kept");
  ASSERT_EQ(KeptDescriptors::keptCount(), 1);
  EXPECT_TRUE(GetParam().use(path, temp.path())) << lastSystemError().message();
  EXPECT_EQ(KeptDescriptors::keptCount(), GetParam().keptAfter);
  EXPECT_TRUE(scope.end());
}

INSTANTIATE_TEST_SUITE_P(OtherUses, KeptOtherUseTest, ::testing::ValuesIn(kOtherUses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptDescriptorsTest, OnlyNamedExclusiveReadWriteFilesOfTheScopesThreadAreKept) {
  const std::string path = temp / "Articulos.dbf";
  writeHostFile(path, "x");
  KeptDescriptors scope;
  ASSERT_TRUE(OpenFile::openHost(path, AccessMode::ReadWrite, ShareMode::Shared)->close());
  ASSERT_TRUE(OpenFile::openHost(path, AccessMode::ReadOnly, ShareMode::Shared)->close());
  {
    std::optional<OpenFile> locked = openExclusive(path);
    ASSERT_TRUE(locked && locked->lockRange(0, 1, true));
  }
  std::thread other([&] { ASSERT_TRUE(openExclusive(path)->close()); });
  other.join();
  if (std::optional<OpenFile> unnamed = OpenFile::createUnnamed(temp / "Nuevo.dbf")) {
    ASSERT_TRUE(unnamed->close());  // never named: nothing to take back
  }
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  { std::optional<OpenFile> destroyed = openExclusive(path); }  // destruction keeps it as close() does
  EXPECT_EQ(KeptDescriptors::keptCount(), 1);
}

// A file made without a name and named by this process is kept with its identity unknown: most are
// never opened again, and ask nothing. The open that takes it back asks the descriptor, then checks
// that the path still names that file, as for any kept descriptor.
TEST_F(KeptDescriptorsTest, AFileNamedHereIsKeptAndTakenBackAfterItsDescriptorIsAsked) {
  struct Case {
    const char* name;
    bool replaced;  // another file takes the path meanwhile
  };
  for (const Case c : {Case{"the path still names it", false}, Case{"another file took the path", true}}) {
    SCOPED_TRACE(c.name);
    const std::string path = temp / (std::string(c.replaced ? "Otro" : "Nuevo") + ".cdx");
    KeptDescriptors scope;
    std::optional<OpenFile> made = OpenFile::createUnnamed(path);
    if (!made) GTEST_SKIP() << "no unnamed files on this file system";
    ASSERT_TRUE(made->writeAt(0, "indice"));
    ASSERT_TRUE(made->giveName());
    countSyscalls();
    ASSERT_TRUE(made->close());
    EXPECT_EQ(syscallCount(SyscallKind::Close), 0);
    EXPECT_EQ(syscallCount(SyscallKind::Fstat), 0);
    EXPECT_EQ(KeptDescriptors::keptCount(), 1);
    if (c.replaced) {
      writeHostFile(temp / "otro.tmp", "nuevo contenido");
      ASSERT_EQ(::rename((temp / "otro.tmp").c_str(), path.c_str()), 0);
    }
    countSyscalls();
    std::optional<OpenFile> again = openExclusive(path);
    ASSERT_TRUE(again) << lastSystemError().message();
    EXPECT_EQ(contentOf(*again), c.replaced ? "nuevo contenido" : "indice");
    EXPECT_EQ(syscallCount(SyscallKind::Open), c.replaced ? 1 : 0);
    if (!c.replaced) {
      EXPECT_EQ(syscallCount(SyscallKind::Fstat), 1);
      EXPECT_EQ(syscallCount(SyscallKind::Stat), 1);
    }
    EXPECT_EQ(KeptDescriptors::keptCount(), 0);
    // Held exclusively as a fresh open holds it.
    EXPECT_FALSE(OpenFile::openHost(path, AccessMode::ReadOnly, ShareMode::Shared));
    EXPECT_EQ(lastError(), 32);
    ASSERT_TRUE(again->close());
    EXPECT_TRUE(scope.end());
  }
}

TEST_F(KeptDescriptorsTest, TheScopesEndClosesEverythingAndKeepsNoMore) {
  const int before = openDescriptorCount();
  {
    KeptDescriptors scope;
    for (int i = 0; i < 5; ++i) writeAndKeep(temp / ("T" + std::to_string(i) + ".dbf"), "data");
    EXPECT_EQ(KeptDescriptors::keptCount(), 5);
    EXPECT_EQ(openDescriptorCount(), before + 5);
    {
      KeptDescriptors inner;  // within the outer one: adds nothing, ends nothing
      EXPECT_TRUE(inner.end());
    }
    EXPECT_EQ(KeptDescriptors::keptCount(), 5);
    ASSERT_TRUE(scope.end());
    EXPECT_EQ(KeptDescriptors::keptCount(), 0);
    EXPECT_EQ(openDescriptorCount(), before);
    writeAndKeep(temp / "T9.dbf", "after the end");
    EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  }
  {
    KeptDescriptors scope;  // ended by its destructor alone (a run-time error leaving it)
    writeAndKeep(temp / "T0.dbf", "data");
  }
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  EXPECT_EQ(openDescriptorCount(), before);
  // Free for anyone again.
  EXPECT_TRUE(startProgram(selfPath(), {"--os-child-open-exclusive", temp / "T0.dbf"}, true)->exitCode == 0);
}

TEST_F(KeptDescriptorsTest, AtMostABoundedNumberIsKeptTheOldestGoing) {
  const int before = openDescriptorCount();
  KeptDescriptors scope;
  const int limit = KeptDescriptors::limit();
  for (int i = 0; i < limit + 6; ++i) writeAndKeep(temp / ("F" + std::to_string(i) + ".dbf"), "d");
  EXPECT_EQ(KeptDescriptors::keptCount(), limit);
  EXPECT_EQ(openDescriptorCount(), before + limit);
  // The oldest went (its open is a fresh one); the newest is taken back.
  countSyscalls();
  EXPECT_TRUE(openExclusive(temp / "F0.dbf"));
  EXPECT_EQ(syscallCount(SyscallKind::Open), 1);
  EXPECT_TRUE(openExclusive(temp / ("F" + std::to_string(limit + 5) + ".dbf")));
  EXPECT_EQ(syscallCount(SyscallKind::Open), 1);
}

TEST_F(KeptDescriptorsTest, TheBoundLeavesThreeQuartersOfTheProcesssDescriptorsToOthers) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const struct {
    rlim_t soft;
    int expected;
  } cases[] = {{200, 50}, {40, 16}, {1024, 256}, {2000, 500}, {4096, 512}};
  for (const auto& c : cases) {
    if (saved.rlim_max != RLIM_INFINITY && c.soft > saved.rlim_max) continue;
    rlimit lowered = saved;
    lowered.rlim_cur = c.soft;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(KeptDescriptors::limit(), c.expected) << c.soft;
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
}

TEST_F(KeptDescriptorsTest, AFailingCloseAtTheEndIsReported) {
  const std::string path = temp / "Stock.dbf";
  KeptDescriptors scope;
  const int fd = keptWithFailingClose(path);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(scope.end());
  EXPECT_EQ(lastSystemError().call, "close");
  EXPECT_EQ(lastSystemError().path, path);
  EXPECT_EQ(lastSystemError().sysErrno, EIO);
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  ::close(fd);  // the failure was planned: the descriptor is still open
}

TEST_F(KeptDescriptorsTest, AFailingCloseOnTheWayIsReportedAtTheEnd) {
  const std::string path = temp / "Stock.dbf";
  KeptDescriptors scope;
  const int fd = keptWithFailingClose(path);
  ASSERT_GE(fd, 0);
  // A write of the file by its name closes the kept descriptor first: its close fails, the write
  // goes on.
  EXPECT_TRUE(writeFileBeside(path, "Stock.dbf", "x"));
  ::close(fd);  // the failure was planned: the descriptor is still open
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  EXPECT_FALSE(scope.end());
  EXPECT_EQ(lastSystemError().call, "close");
  EXPECT_EQ(lastSystemError().path, path);
}

// A copy's new file, kept for the work that opens it next: that open costs one stat, and another
// process finds the file as it would find it after the copier had opened and closed it exclusively.

// Whether another process can open path exclusively now (its own description and presence lock), as
// a program of another installation would; the test process's descriptors play no part in it.
bool openableExclusivelyElsewhere(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kPresenceOffset;
    lock.l_len = 1;
    ::_exit(fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class KeptCopyTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    makeHostFolder(temp / "DBF");
    makeHostFolder(temp / "DBF01");
    writeHostFile(source(), "plantilla de clientes");
  }
  void TearDown() override {
    resetSyscalls();
    OsTest::TearDown();
  }
  std::string source() const { return temp / "DBF/Clientes.dbf"; }
  // The descriptors open in the process once a copy has been made (the look-ups of its folders keep
  // theirs), for the counts of those left after the copies kept.
  int descriptorsAfterACopy() {
    EXPECT_TRUE(copyFile(source(), temp / "DBF01/Primera.dbf", false));
    return openDescriptorCount();
  }
  std::string target() const { return temp / "DBF01/Clientes.dbf"; }
};

TEST_F(KeptCopyTest, TheOpenAfterACopyCostsOneStat) {
  KeptDescriptors scope;
  countSyscalls();
  ASSERT_TRUE(copyFile(source(), temp / "DBF01/Otra.dbf", false)) << lastSystemError().message();
  const int locksOfACopy = syscallCount(SyscallKind::Lock);
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);  // only where a KeptCopies lives
  {
    const KeptCopies keeping;
    countSyscalls();
    ASSERT_TRUE(copyFile(source(), target(), false)) << lastSystemError().message();
    // The presence, taken before the file has a name.
    EXPECT_EQ(syscallCount(SyscallKind::Lock), locksOfACopy + 1);
  }
  EXPECT_EQ(KeptDescriptors::keptCount(), 1);
  countSyscalls();
  std::optional<OpenFile> file = openExclusive(target());
  ASSERT_TRUE(file) << lastSystemError().message();
  EXPECT_EQ(syscallCount(SyscallKind::Stat), 1);
  EXPECT_EQ(syscallCount(SyscallKind::Open), 0);
  EXPECT_EQ(syscallCount(SyscallKind::Fstat), 0);
  EXPECT_EQ(syscallCount(SyscallKind::Lock), 0);
  EXPECT_EQ(file->sizeAtOpen(), 21);
  EXPECT_EQ(contentOf(*file), "plantilla de clientes");
  // Held exclusively, as a fresh open holds it.
  EXPECT_FALSE(openableExclusivelyElsewhere(target()));
  // Its close keeps it for the next open: the copy's descriptor is the only one there was.
  ASSERT_TRUE(file->close());
  EXPECT_EQ(syscallCount(SyscallKind::Close), 0);
  EXPECT_TRUE(scope.end());
}

// A copy kept where syncs wait for a batch owes its file the source's times until its descriptor is
// closed (rule (6)): a write through it before then sets the modification time itself, and the times
// are not set at all; otherwise they are set as the descriptor closes, by whichever rule closes it.
// Outside a batch the copy has them at once, as any copy.
TEST_F(KeptCopyTest, AKeptCopyGetsTheSourcesTimesAtItsCloseUnlessWrittenFirst) {
  enum class Then { WrittenAndClosed, NothingWrittenAndClosed, ClosedUnwritten, LeftKept, OpenedBySomeoneElse };
  struct Case {
    const char* what;
    bool inBatch;
    Then then;
    bool sourceTimes;  // the file ends with the source's modification time
  };
  const Case cases[] = {
      {"written before its close", true, Then::WrittenAndClosed, false},
      {"an empty write, then closed", true, Then::NothingWrittenAndClosed, true},
      {"taken back and closed unwritten", true, Then::ClosedUnwritten, true},
      {"left kept until the scope ends", true, Then::LeftKept, true},
      {"opened shared by another open meanwhile", true, Then::OpenedBySomeoneElse, true},
      {"outside a batch, written", false, Then::WrittenAndClosed, false},
      {"outside a batch, left kept", false, Then::LeftKept, true},
  };
  constexpr time_t kSourceTime = 1'600'000'000;
  const struct timespec times[2] = {{kSourceTime, 0}, {kSourceTime, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source().c_str(), times, 0), 0);
  const auto modified = [this] {
    struct stat st {};
    EXPECT_EQ(::stat(target().c_str(), &st), 0);
    return st.st_mtime;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)::unlink(target().c_str());
    {
      std::optional<SyncBatch> batch;
      if (c.inBatch) batch.emplace();
      KeptDescriptors scope;
      {
        const KeptCopies keeping;
        ASSERT_TRUE(copyFile(source(), target(), false)) << lastSystemError().message();
      }
      ASSERT_EQ(KeptDescriptors::keptCount(), 1);
      // Owed in a batch: the copy's own time until then; set at once outside one.
      if (c.inBatch) {
        EXPECT_NE(modified(), kSourceTime);
      } else {
        EXPECT_EQ(modified(), kSourceTime);
      }
      if (c.then == Then::WrittenAndClosed || c.then == Then::NothingWrittenAndClosed || c.then == Then::ClosedUnwritten) {
        std::optional<OpenFile> file = openExclusive(target());
        ASSERT_TRUE(file) << lastSystemError().message();
        if (c.then == Then::WrittenAndClosed) {
          ASSERT_TRUE(file->writeAt(0, "P"));
        } else if (c.then == Then::NothingWrittenAndClosed) {
          ASSERT_TRUE(file->writeAt(0, ""));  // changes nothing, the times included
        }
        ASSERT_TRUE(file->close());
      } else if (c.then == Then::OpenedBySomeoneElse) {
        std::optional<OpenFile> other = OpenFile::open(target(), AccessMode::ReadOnly, ShareMode::Shared);
        ASSERT_TRUE(other) << lastSystemError().message();
        EXPECT_EQ(KeptDescriptors::keptCount(), 0);
        EXPECT_EQ(modified(), kSourceTime);  // set before that open went on
      }
      EXPECT_TRUE(scope.end());
      if (batch) {
        EXPECT_TRUE(batch->flush());
      }
    }
    EXPECT_EQ(modified() == kSourceTime, c.sourceTimes);
    EXPECT_EQ(readHostFile(target()), c.then == Then::WrittenAndClosed ? "Plantilla de clientes" : "plantilla de clientes");
  }
}

// A worker keeps the templates it copies from (they are read beside the other workers): their first
// bytes are read once, and every copy's open answers its header without reading the file.
TEST_F(KeptCopyTest, CopiesOfAKeptSourceAreOpenedWithoutReadingTheirHeader) {
  const std::string templates = temp / "DBF";
  const std::string first = target();
  const std::string second = temp / "DBF01/Clientes2.dbf";
  const std::string from = source();
  std::unique_ptr<Worker> worker = startWorker([&](WorkerChannel&) {
    readBesideOtherWorkers({templates});
    KeptDescriptors scope;
    {
      const KeptCopies keeping;
      if (!copyFile(from, first, false) || !copyFile(from, second, false)) return 1;
    }
    countSyscalls();
    for (const std::string& path : {first, second}) {
      std::optional<OpenFile> file = openExclusive(path);
      char header[9] = {};
      if (!file || file->readAt(0, header, 9) != std::optional<std::size_t>(9)) return 2;
      if (std::string(header, 9) != "plantilla") return 3;
    }
    if (syscallCount(SyscallKind::Open) != 0) return 4;
    if (syscallCount(SyscallKind::Pread) != 0) return 5;
    return syscallCount(SyscallKind::Stat) == 2 ? 0 : 6;
  });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->wait(), 0);
}

class KeptCopyReplacementTest : public KeptCopyTest, public ::testing::WithParamInterface<ReplacementCase> {};

TEST_P(KeptCopyReplacementTest, AFileReplacedAfterTheCopyIsTheOneOpened) {
  KeptDescriptors scope;
  {
    const KeptCopies keeping;
    ASSERT_TRUE(copyFile(source(), target(), false)) << lastSystemError().message();
  }
  ASSERT_EQ(KeptDescriptors::keptCount(), 1);  // the copy's file, held open
  GetParam().replace(target());
  if (HasFatalFailure()) return;
  std::optional<OpenFile> again = openExclusive(target());
  ASSERT_TRUE(again) << lastSystemError().message();
  EXPECT_EQ(contentOf(*again), "new");
  EXPECT_EQ(again->sizeAtOpen(), 3);
  ASSERT_TRUE(again->close());
  ASSERT_TRUE(scope.end()) << lastSystemError().message();
  EXPECT_EQ(readHostFile(target()), "new");
}

INSTANTIATE_TEST_SUITE_P(Replacements, KeptCopyReplacementTest, ::testing::ValuesIn(kReplacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptCopyTest, ACopyNeverOpenedIsClosedAtTheScopesEndAndFreeForOthers) {
  const int before = descriptorsAfterACopy();
  {
    KeptDescriptors scope;
    {
      const KeptCopies keeping;
      ASSERT_TRUE(copyFile(source(), target(), false)) << lastSystemError().message();
    }
    // Held as a file opened and closed within the scope is held.
    EXPECT_EQ(KeptDescriptors::keptCount(), 1);
    EXPECT_FALSE(openableExclusivelyElsewhere(target()));
    ASSERT_TRUE(scope.end());
  }
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  EXPECT_EQ(openDescriptorCount(), before);
  EXPECT_TRUE(openableExclusivelyElsewhere(target()));
  EXPECT_EQ(readHostFile(target()), "plantilla de clientes");
}

// Copies made on a helper thread for another thread's work: held until that thread takes them over
// (its open of one then costs one stat), closed when the hand-over goes untaken.
TEST_F(KeptCopyTest, CopiesOfAnotherThreadAreHeldUntilTakenOverOrDropped) {
  const int before = descriptorsAfterACopy();
  const auto copyOnHelper = [&](KeptHandOver& handOver, const std::string& to) {
    std::thread helper([&] {
      const KeptCopies keeping(handOver);
      EXPECT_TRUE(copyFile(source(), to, false)) << lastSystemError().message();
    });
    helper.join();
  };
  {
    KeptHandOver dropped;
    copyOnHelper(dropped, temp / "DBF01/Proveed.dbf");
    EXPECT_EQ(KeptDescriptors::keptCount(), 1);
    EXPECT_FALSE(openableExclusivelyElsewhere(temp / "DBF01/Proveed.dbf"));
  }
  EXPECT_EQ(KeptDescriptors::keptCount(), 0);
  EXPECT_EQ(openDescriptorCount(), before);
  EXPECT_TRUE(openableExclusivelyElsewhere(temp / "DBF01/Proveed.dbf"));

  KeptDescriptors scope;
  KeptHandOver handOver;
  copyOnHelper(handOver, target());
  handOver.takeOver();
  countSyscalls();
  std::optional<OpenFile> file = openExclusive(target());
  ASSERT_TRUE(file) << lastSystemError().message();
  EXPECT_EQ(syscallCount(SyscallKind::Stat), 1);
  EXPECT_EQ(syscallCount(SyscallKind::Open), 0);
  EXPECT_EQ(contentOf(*file), "plantilla de clientes");
  ASSERT_TRUE(file->close());
  ASSERT_TRUE(scope.end());
  EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
}  // namespace os
