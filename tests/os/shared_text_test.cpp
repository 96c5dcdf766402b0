// A text handed between processes through a named shared block: round trip, the cut of a long text,
// the missing block, a block that others may open refused, and another process reading it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "os/shared_text.h"
#include "os_test_support.h"

namespace {

using os::testing::OsTest;

// A name of this test run alone, so that parallel runs never meet (taken once: a forked reader has
// another process id).
const std::string& blockName() {
  static const std::string name = "SharedTextTest" + std::to_string(::getpid());
  return name;
}

class SharedTextTest : public OsTest {
 protected:
  // Runs after a failed assertion too, so no test leaves its block behind. The result is dropped
  // because a test may have made no block, and removing then answers false.
  void TearDown() override {
    (void)os::removeSharedText(blockName());
    OsTest::TearDown();
  }
};

TEST_F(SharedTextTest, ATextPutInIsReadBack) {
  const std::string text = "C:\\QZ\\EMP\\Año 2011.txt";
  ASSERT_FALSE(os::putSharedText(blockName(), text).has_value());
  const os::SharedTextRead read = os::readSharedText(blockName());
  EXPECT_FALSE(read.failure.has_value());
  EXPECT_EQ(read.text, text);
  // A shorter text replaces a longer one whole.
  ASSERT_FALSE(os::putSharedText(blockName(), "ab").has_value());
  // Reading "ab" alone shows that nothing of the longer first text is left after it.
  EXPECT_EQ(os::readSharedText(blockName()).text, "ab");
}

TEST_F(SharedTextTest, TheBlockIsTheUsersOwnAndOfItsSize) {
  ASSERT_FALSE(os::putSharedText(blockName(), "x").has_value());
  // The effective user id ends the host name, so two users of the same block name get different
  // blocks.
  const std::string host = os::sharedTextName(blockName());
  EXPECT_EQ(host, "/zarn-" + blockName() + "-" + std::to_string(::geteuid()));
  // Opened without O_CREAT, so this succeeds only if the put made a block under exactly this name.
  const int fd = ::shm_open(host.c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat st {};
  ASSERT_EQ(::fstat(fd, &st), 0);
  ::close(fd);
  // The mask drops the file type bits of st_mode and leaves the permissions. The size is the full
  // one even for a text of one character.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), os::kSharedTextSize);
}

TEST_F(SharedTextTest, ALongTextIsCutAndKeepsItsTerminatingZero) {
  // 100 characters too many: the put still reports no failure, and kSharedTextSize - 1 of them
  // come back, the last byte being kept for the zero.
  const std::string text(os::kSharedTextSize + 100, 'z');
  ASSERT_FALSE(os::putSharedText(blockName(), text).has_value());
  EXPECT_EQ(os::readSharedText(blockName()).text, std::string(os::kSharedTextSize - 1, 'z'));
}

TEST_F(SharedTextTest, AMissingBlockFailsAtOpening) {
  const os::SharedTextRead read = os::readSharedText(blockName());
  ASSERT_TRUE(read.failure.has_value());
  EXPECT_EQ(read.failure->step, os::SharedTextStepKind::Open);
  EXPECT_EQ(read.failure->error, ENOENT);
  EXPECT_EQ(read.text, "");
  EXPECT_FALSE(os::removeSharedText(blockName()));
}

TEST_F(SharedTextTest, ABlockThatOthersMayOpenIsNeitherWrittenNorRead) {
  const std::string host = os::sharedTextName(blockName());
  const int fd = ::shm_open(host.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  // The umask can take bits from the mode given to shm_open but not from fchmod, so the block
  // surely ends as 0666.
  ASSERT_EQ(::fchmod(fd, 0666), 0);
  ::close(fd);
  const std::optional<os::SharedTextFailure> put = os::putSharedText(blockName(), "secreto");
  ASSERT_TRUE(put.has_value());
  EXPECT_EQ(put->step, os::SharedTextStepKind::Create);
  // This user owns the block and could open it, so the refusal comes from a check of its
  // permissions, not from the system.
  EXPECT_EQ(put->error, EACCES);
  const os::SharedTextRead read = os::readSharedText(blockName());
  ASSERT_TRUE(read.failure.has_value());
  EXPECT_EQ(read.failure->error, EACCES);
}

TEST_F(SharedTextTest, AnotherProcessReadsTheText) {
  ASSERT_FALSE(os::putSharedText(blockName(), "de un proceso a otro").has_value());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child tells its verdict by exit status and leaves by _exit, so it never runs TearDown,
  // which would remove the block, nor the remaining tests.
  if (child == 0) {
    const os::SharedTextRead read = os::readSharedText(blockName());
    ::_exit(!read.failure && read.text == "de un proceso a otro" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An exit status means something only after a normal exit; a child killed by a signal fails
  // here.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
