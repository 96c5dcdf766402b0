// Tests of the local link's pieces without any window kit: the runtime folder only this user may
// enter, frames cut from a stream in pieces, and the peer check of a real socket pair.
#include "os/local_link.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os_test_support.h"

namespace os {
namespace {

class LocalLinkTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = old != nullptr;
    if (old != nullptr) oldRuntime_ = old;
  }
  void TearDown() override {
    if (hadRuntime_) ::setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    OsTest::TearDown();
  }
  testing::TempFolder temp;

 private:
  bool hadRuntime_ = false;
  std::string oldRuntime_;
};

TEST_F(LocalLinkTest, RuntimeFolderIsThePrivateOneOfTheSessionOrAFolderOfOurOwn) {
  const std::string privateFolder = temp / "run";
  ASSERT_EQ(::mkdir(privateFolder.c_str(), 0700), 0);
  const std::string openFolder = temp / "open";
  ASSERT_EQ(::mkdir(openFolder.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(openFolder.c_str(), 0755), 0);
  const std::string link = temp / "link";
  ASSERT_EQ(::symlink(privateFolder.c_str(), link.c_str()), 0);
  const std::string fallback = "/tmp/zarnsuite-" + std::to_string(::getuid());

  const struct {
    const char* name;
    std::string runtime;
    std::string expected;
  } cases[] = {
      {"the session's private folder", privateFolder, privateFolder},
      {"a folder others may enter is not used", openFolder, fallback},
      {"a link is not followed", link, fallback},
      {"a relative folder is not used", "run", fallback},
      {"a missing folder is not used", temp / "missing", fallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("XDG_RUNTIME_DIR", c.runtime.c_str(), 1);
    const std::optional<std::string> folder = userRuntimeFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, c.expected);
    struct stat st {};
    ASSERT_EQ(::lstat(folder->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(st.st_uid, ::getuid());
  }
  ::setenv("XDG_RUNTIME_DIR", privateFolder.c_str(), 1);
  EXPECT_EQ(launcherSocketPath(), privateFolder + "/zarn-launcher");
}

TEST(LocalLinkFrameTest, FramesAreLaidOutLittleEndian) {
  EXPECT_EQ(encodeFrame(1013, std::string("\x39\x30\0\0", 4)),
            std::string("\xF5\x03\0\0\x04\0\0\0\x39\x30\0\0", 12));
  EXPECT_EQ(encodeFrame(1012, ""), std::string("\xF4\x03\0\0\0\0\0\0", 8));
}

TEST(LocalLinkFrameTest, FramesComeWholeWhateverPiecesTheBytesArriveIn) {
  const std::string stream = encodeFrame(1003, std::string(1036, 'a')) + encodeFrame(1012, "") +
                             encodeFrame(1001, std::string("\1\0\0\0\2\0\0\0", 8));
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{500}, stream.size()}) {
    SCOPED_TRACE(piece);
    FrameReader reader;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      ASSERT_TRUE(reader.append(std::string_view(stream).substr(at, piece)));
      while (std::optional<Frame> f = reader.next()) frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], (Frame{1003, std::string(1036, 'a')}));
    EXPECT_EQ(frames[1], (Frame{1012, ""}));
    EXPECT_EQ(frames[2], (Frame{1001, std::string("\1\0\0\0\2\0\0\0", 8)}));
  }
}

TEST(LocalLinkFrameTest, AFrameAnnouncingAnImpossibleSizeBreaksTheStream) {
  FrameReader reader;
  std::string bad = encodeFrame(1003, "x");
  bad[6] = 0x10;  // payload size 0x100001
  EXPECT_FALSE(reader.append(bad));
  EXPECT_TRUE(reader.isBroken());
  EXPECT_FALSE(reader.next().has_value());
  EXPECT_FALSE(reader.append(encodeFrame(1012, "")));
  EXPECT_FALSE(reader.next().has_value());
}

TEST(LocalLinkPeerTest, OnlyAKnownPeerOfTheSameUserIsAllowed) {
  const struct {
    std::optional<unsigned> peer;
    unsigned own;
    bool allowed;
  } cases[] = {
      {1000u, 1000u, true},
      {1001u, 1000u, false},
      {0u, 1000u, false},  // not even the administrator speaks for another user
      {std::nullopt, 1000u, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPeerAllowed(c.peer, c.own), c.allowed);
}

TEST(LocalLinkPeerTest, APeerOfARealSocketIsThisUser) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  EXPECT_EQ(peerUserId(fds[0]), currentUserId());
  EXPECT_TRUE(isPeerAllowed(peerUserId(fds[1]), currentUserId()));
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(peerUserId(-1), std::nullopt);
}

}  // namespace
}  // namespace os
