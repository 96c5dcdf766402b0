// The local link between two ends of the event loop: frames carried both ways, a peer of another user
// refused before it is heard, a stale socket file replaced, a live server not stolen from.
#include "gui/local_link.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "gui/application.h"

namespace {

class LocalLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::ensureApplication();
    char pattern[] = "/tmp/zs-link-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/link";
  }
  void TearDown() override {
    (void)::unlink(path.c_str());
    (void)::rmdir(folder.c_str());
  }
  std::string folder;
  std::string path;
};

TEST_F(LocalLinkTest, FramesTravelBothWays) {
  gui::LocalLinkServer server;
  std::vector<std::pair<int, os::Frame>> received;
  server.onMessage = [&](int connection, const os::Frame& f) {
    received.emplace_back(connection, f);
    EXPECT_TRUE(server.send(connection, f.code + 1, f.payload + "!"));
  };
  ASSERT_TRUE(server.listen(path));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "only the owner may reach the socket";
  gui::LocalLinkClient client;
  std::vector<os::Frame> replies;
  client.onMessage = [&](const os::Frame& f) { replies.push_back(f); };
  ASSERT_TRUE(client.connectTo(path));
  ASSERT_TRUE(client.send(1011, std::string("\1\0\0\0\2\0\0\0", 8)));
  ASSERT_TRUE(client.send(1012, ""));
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return replies.size() == 2; }, 5000));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].second, (os::Frame{1011, std::string("\1\0\0\0\2\0\0\0", 8)}));
  EXPECT_EQ(received[1].second, (os::Frame{1012, ""}));
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0], (os::Frame{1012, std::string("\1\0\0\0\2\0\0\0!", 9)}));
  EXPECT_EQ(replies[1], (os::Frame{1013, "!"}));
}

TEST_F(LocalLinkTest, ThereIsNothingToConnectToWithoutAServer) {
  gui::LocalLinkClient client;
  EXPECT_FALSE(client.connectTo(path));
  EXPECT_FALSE(client.isConnected());
  EXPECT_FALSE(client.send(1002, "x"));
}

TEST_F(LocalLinkTest, APeerOfAnotherUserIsLoggedAndDroppedUnheard) {
  gui::LocalLinkServer server;
  // The server stands for another user: this process is then the stranger.
  server.setAllowedUser(os::currentUserId() + 1);
  std::vector<std::string> log;
  int heard = 0;
  server.onLog = [&](const std::string& line) { log.push_back(line); };
  server.onMessage = [&](int, const os::Frame&) { ++heard; };
  ASSERT_TRUE(server.listen(path));
  gui::LocalLinkClient client;
  bool dropped = false;
  client.onDisconnected = [&] { dropped = true; };
  ASSERT_TRUE(client.connectTo(path));
  (void)client.send(1003, "run this");
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return dropped; }, 5000));
  EXPECT_EQ(heard, 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("refused a connection of user " + std::to_string(os::currentUserId())), std::string::npos);
  EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(LocalLinkTest, AStaleSocketFileIsReplacedButALiveServerIsNotStolenFrom) {
  {
    gui::LocalLinkServer first;
    ASSERT_TRUE(first.listen(path));
    gui::LocalLinkServer second;
    std::string why;
    second.onLog = [&](const std::string& line) { why = line; };
    EXPECT_FALSE(second.listen(path));
    EXPECT_NE(why.find("another program already answers"), std::string::npos);
    gui::LocalLinkClient client;
    EXPECT_TRUE(client.connectTo(path));
  }
  // A file left behind, as by a server that was killed.
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  gui::LocalLinkServer server;
  ASSERT_TRUE(server.listen(path));
  gui::LocalLinkClient client;
  EXPECT_TRUE(client.connectTo(path));
}

TEST_F(LocalLinkTest, AnImpossibleFrameDropsTheConnection) {
  gui::LocalLinkServer server;
  std::vector<std::string> log;
  server.onLog = [&](const std::string& line) { log.push_back(line); };
  ASSERT_TRUE(server.listen(path));
  gui::LocalLinkClient client;
  bool dropped = false;
  client.onDisconnected = [&] { dropped = true; };
  ASSERT_TRUE(client.connectTo(path));
  ASSERT_TRUE(client.send(1003, std::string(os::kMaxFramePayload + 1, 'x')));
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return dropped; }, 5000));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("impossible size"), std::string::npos);
}

}  // namespace
