// Tests of SyncBatch: inside a batch the file routines make no sync of their own, and the batch's
// flush syncs each file written and each folder changed once, under the names they ended with.
#include "os/sync_batch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "os/error.h"
#include "os/file.h"
#include "os/save_file.h"
#include "os/share.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::readHostFile;
using testing::writeHostFile;

class SyncBatchTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    testing::makeHostFolder(temp / "A");
    testing::makeHostFolder(temp / "B");
    writeHostFile(temp / "origen.dbf", "datos");
    countSyscalls();
  }
  int syncs() const { return syscallCount(SyscallKind::Fsync); }

  // Three copies into two folders, a saved file, a rename and a table's commit.
  void writeTheBatch() {
    ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/uno.dbf", true));
    ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/dos.dbf", true));
    ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "B/tres.dbf", true));
    std::optional<SaveFile> saved = SaveFile::open(temp / "B/nota.txt");
    ASSERT_TRUE(saved && saved->write("nota") && saved->commit());
    ASSERT_TRUE(renameFile(temp / "A/dos.dbf", temp / "B/dos.dbf"));
    std::optional<OpenFile> table = OpenFile::open(temp / "A/uno.dbf", AccessMode::ReadWrite, ShareMode::Shared);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->sync());
  }
};

TEST_F(SyncBatchTest, OutsideABatchEveryRoutineSyncsAtOnce) {
  writeTheBatch();
  EXPECT_GE(syncs(), 10);
}

TEST_F(SyncBatchTest, ABatchSyncsEachFileAndFolderOnceAtItsFlush) {
  SyncBatch batch;
  writeTheBatch();
  EXPECT_EQ(syncs(), 0);
  ASSERT_TRUE(batch.flush());
  // uno, tres, nota and dos under its new name (its old name is gone and skipped); folders A and B.
  EXPECT_EQ(syncs(), 6);
  EXPECT_EQ(readHostFile(temp / "B/dos.dbf"), "datos");
  EXPECT_EQ(readHostFile(temp / "B/nota.txt"), "nota");
  ASSERT_TRUE(batch.flush());
  EXPECT_EQ(syncs(), 6) << "a second flush has nothing left to sync";
}

TEST_F(SyncBatchTest, AnInnerBatchJoinsTheOuterAndTheEndOfTheOuterSyncsWhatIsLeft) {
  {
    SyncBatch outer;
    {
      SyncBatch inner;
      ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/uno.dbf", true));
    }
    EXPECT_EQ(syncs(), 0) << "the inner batch's end leaves the syncs to the outer";
  }
  EXPECT_EQ(syncs(), 2) << "the file and its folder";
  ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/dos.dbf", true));
  EXPECT_EQ(syncs(), 4) << "after the batch, routines sync at once again";
}

TEST_F(SyncBatchTest, AFileThatCannotBeSyncedFailsTheFlushAndTheOthersAreSyncedStill) {
  SyncBatch batch;
  ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/uno.dbf", true));
  ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/dos.dbf", true));
  failNthCall(SyscallKind::Fsync, 1, EIO);
  EXPECT_FALSE(batch.flush());
  EXPECT_NE(lastError(), 0);
  EXPECT_EQ(syncs(), 3) << "both files were tried, the first failing, and the folder synced";
}

// A batch of many files on one local disk syncs that file system once instead of each file and
// folder; a file system that cannot be synced fails the flush as a file would.
TEST_F(SyncBatchTest, ManyFilesOnOneDiskAreSyncedByOneSyncOfThatFileSystem) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the sync fails" : "the sync succeeds");
    countSyscalls();
    const std::string prefix = fails ? "f" : "t";
    SyncBatch batch;
    for (int i = 0; i < 40; ++i) {
      ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / ("A/" + prefix + std::to_string(i) + ".dbf"), true));
    }
    ASSERT_TRUE(renameFile(temp / ("A/" + prefix + "0.dbf"), temp / ("B/" + prefix + "0.dbf")));
    countSyscalls();
    if (fails) failNthCall(SyscallKind::Syncfs, 1, EIO);
    EXPECT_EQ(batch.flush(), !fails);
    EXPECT_EQ(syscallCount(SyscallKind::Syncfs), 1);
    // The file system of each file is asked of its folder, once a folder: not of every file.
    EXPECT_LE(syscallCount(SyscallKind::Stat), 2);
    EXPECT_EQ(syncs(), 0) << "no file or folder synced one by one";
    if (fails) {
      EXPECT_NE(lastError(), 0);
    }
    EXPECT_EQ(readHostFile(temp / ("B/" + prefix + "0.dbf")), "datos");
  }
}

// A batch answers for the writes of its own thread: one thread's open batch neither takes the syncs
// of another thread's writes (which then sync at once) nor hands its own to a flush made elsewhere.
TEST_F(SyncBatchTest, ABatchOfAnotherThreadLeavesThisThreadsWritesToSyncAtOnce) {
  std::mutex mutex;
  std::condition_variable changed;
  bool opened = false;
  bool release = false;
  std::thread other([&] {
    SyncBatch batch;
    std::unique_lock lock(mutex);
    opened = true;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return opened; });
  }
  ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/uno.dbf", true));
  const int synced = syncs();
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  other.join();
  EXPECT_EQ(synced, 2) << "the file and its folder, synced before the copy answered";
  EXPECT_EQ(syncs(), 2) << "the other thread's batch had nothing of this thread to sync";
}

TEST_F(SyncBatchTest, AFlushInAnotherThreadDoesNotTakeThisThreadsNotedSyncs) {
  SyncBatch batch;
  ASSERT_TRUE(copyFile(temp / "origen.dbf", temp / "A/uno.dbf", true));
  std::thread other([] {
    SyncBatch theirs;
    EXPECT_TRUE(theirs.flush());
  });
  other.join();
  EXPECT_EQ(syncs(), 0) << "the other thread's flush synced nothing of this one";
  ASSERT_TRUE(batch.flush());
  EXPECT_EQ(syncs(), 2) << "this thread's flush syncs its file and folder";
}

// A helper that copies for a thread waiting for it hands the syncs its batch noted to that thread:
// the waiting thread's batch makes them at its flush, and without a batch they are made at once.
TEST_F(SyncBatchTest, SyncsHandedOverByAHelperAreMadeByTheBatchOfTheThreadThatTakesThem) {
  const auto helperCopies = [&](const std::string& name) {
    NotedSyncs noted;
    std::thread helper([&] {
      SyncBatch theirs;
      EXPECT_TRUE(copyFile(temp / "origen.dbf", temp / ("A/" + name), true));
      noted = SyncBatch::takeNoted();
    });
    helper.join();
    return noted;
  };
  {
    SyncBatch batch;
    NotedSyncs noted = helperCopies("uno.dbf");
    EXPECT_EQ(syncs(), 0) << "the helper's batch ending made none of the syncs it handed over";
    ASSERT_TRUE(SyncBatch::adoptNoted(std::move(noted)));
    EXPECT_EQ(syncs(), 0) << "noted in this thread's batch";
    ASSERT_TRUE(batch.flush());
    EXPECT_EQ(syncs(), 2) << "the file and its folder";
  }
  NotedSyncs noted = helperCopies("dos.dbf");
  EXPECT_EQ(syncs(), 2);
  ASSERT_TRUE(SyncBatch::adoptNoted(std::move(noted)));
  EXPECT_EQ(syncs(), 4) << "without a batch, made when taken";
  noted = helperCopies("tres.dbf");
  failNthCall(SyscallKind::Fsync, 1, EIO);
  EXPECT_FALSE(SyncBatch::adoptNoted(std::move(noted)));
  EXPECT_NE(lastError(), 0);
  EXPECT_EQ(readHostFile(temp / "A/tres.dbf"), "datos");
}

// Files that others hand over to a batch (companies converted side by side) start the writing of
// their file system in the background once there are many of them, so that the flush finds little
// left to write. It runs in a child process; the flush collects it, and it never decides what the
// flush answers.
namespace early {

pid_t g_program = 0;
int g_report = -1;  // each child that syncs writes one byte here: 'f' when made to fail, else 's'
bool g_childFails = false;
int (*g_programSyncfs)(int) = nullptr;

int syncfsTold(int fd) {
  if (::getpid() == g_program) return g_programSyncfs(fd);
  (void)!::write(g_report, g_childFails ? "f" : "s", 1);
  if (g_childFails) {
    errno = EIO;
    return -1;
  }
  return 0;  // what the child writes early the flush writes as well
}

// Whether this process has a child, running or ended but not collected.
bool hasChild() {
  siginfo_t info{};
  return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

}  // namespace early

class EarlyWriteBackTest : public SyncBatchTest {
 protected:
  void SetUp() override {
    SyncBatchTest::SetUp();
    ASSERT_FALSE(early::hasChild());
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    reportRead_ = fds[0];
    early::g_report = fds[1];
    early::g_program = ::getpid();
    early::g_childFails = false;
    early::g_programSyncfs = syscalls().syncfs;
    syscalls().syncfs = early::syncfsTold;
  }
  void TearDown() override {
    if (early::g_report >= 0) ::close(early::g_report);
    ::close(reportRead_);
    early::g_report = -1;
    SyncBatchTest::TearDown();
  }

  // The syncs of `count` files written in folder A, as a helper hands them over. Only their names
  // are needed: a file system synced whole is not asked for its files one by one.
  NotedSyncs handedOver(const std::string& prefix, int count) {
    NotedSyncs noted;
    for (int i = 0; i < count; ++i) noted.files.insert(temp / ("A/" + prefix + std::to_string(i) + ".dbf"));
    noted.folders.insert(temp / "A");
    return noted;
  }

  // What the children that synced told, once none can write any more.
  std::string reports() {
    ::close(early::g_report);
    early::g_report = -1;
    std::string told;
    char c;
    while (::read(reportRead_, &c, 1) == 1) told += c;
    return told;
  }

 private:
  int reportRead_ = -1;
};

TEST_F(EarlyWriteBackTest, ManyFilesHandedOverStartOneWriteBackThatTheFlushCollects) {
  SyncBatch batch;
  ASSERT_TRUE(SyncBatch::adoptNoted(handedOver("c", 150)));
  EXPECT_FALSE(early::hasChild()) << "one company's files are left to the flush";
  ASSERT_TRUE(SyncBatch::adoptNoted(handedOver("m", 2500)));
  EXPECT_TRUE(early::hasChild()) << "a write-back started";
  ASSERT_TRUE(SyncBatch::adoptNoted(handedOver("u", 1)));
  ASSERT_TRUE(batch.flush());
  EXPECT_FALSE(early::hasChild()) << "the flush leaves no child behind";
  EXPECT_EQ(syscallCount(SyscallKind::Syncfs), 1) << "the flush syncs the file system itself";
  EXPECT_EQ(syncs(), 0);
  EXPECT_EQ(reports(), "s") << "one write-back, by a child";
}

TEST_F(EarlyWriteBackTest, ABatchEndedWithoutAFlushLeavesNoChildBehind) {
  {
    SyncBatch batch;
    ASSERT_TRUE(SyncBatch::adoptNoted(handedOver("m", 2500)));
    EXPECT_TRUE(early::hasChild());
  }
  EXPECT_FALSE(early::hasChild());
  EXPECT_EQ(reports(), "s");
}

// The flush answers for the batch whatever the write-back in the background came to.
TEST_F(EarlyWriteBackTest, TheFlushAloneDecidesWhetherTheBatchIsOnDisk) {
  struct Case {
    const char* name;
    const char* prefix;
    bool writeBackFails;
    bool flushSyncFails;
  };
  const Case cases[] = {
      {"the write-back fails", "w", true, false},
      {"the flush's sync fails", "f", false, true},
      {"both fail", "b", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    early::g_childFails = c.writeBackFails;
    SyncBatch batch;
    ASSERT_TRUE(SyncBatch::adoptNoted(handedOver(c.prefix, 2500)));
    EXPECT_TRUE(early::hasChild());
    if (c.flushSyncFails) failNthCall(SyscallKind::Syncfs, 1, EIO);
    EXPECT_EQ(batch.flush(), !c.flushSyncFails);
    if (c.flushSyncFails) {
      EXPECT_NE(lastError(), 0);
    }
    EXPECT_FALSE(early::hasChild());
  }
  EXPECT_EQ(reports(), "fsf");
}

}  // namespace
}  // namespace os
