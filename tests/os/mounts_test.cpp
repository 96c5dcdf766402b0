// The mount table read as the kernel writes it, and the folders of removable media.
#include "os/mounts.h"

#include <pwd.h>
#include <algorithm>
#include <unistd.h>

#include "os/error.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::OsTest;

// Feeds small mount tables through a scratch file to mountPoints and compares the whole list,
// order included. The other tests cover a missing table, the running system's own one, and the
// media folders derived from the effective user's name.
TEST_F(OsTest, MountPointsAreTheSecondFieldWithTheirEscapesUndone) {
  const struct {
    const char* id;
    const char* table;
    // An escape is a backslash and three octal digits: \040 is 32, a blank, and \134 is 92, a
    // backslash; \04 is a digit short, so it stays as written.
    std::vector<std::string> points;
  } cases[] = {
      {"empty", "", {}},
      {"one", "/dev/sda1 / ext4 rw,relatime 0 0\n", {"/"}},
      {"in order", "proc /proc proc rw 0 0\n/dev/sdb1 /media/ana/STICK vfat rw 0 0\n", {"/proc", "/media/ana/STICK"}},
      {"a blank, a tab and a backslash", "/dev/sdb1 /media/ana/MI\\040USB\\011A\\134B vfat rw 0 0\n",
       {"/media/ana/MI USB\tA\\B"}},
      {"UTF-8 kept", "/dev/sdc1 /media/ana/FOTOS_\xC3\x91U vfat rw 0 0", {"/media/ana/FOTOS_\xC3\x91U"}},
      {"an escape cut short stays", "/dev/sdb1 /media/\\04 vfat rw 0 0\n", {"/media/\\04"}},
      {"lines without a mount point", "nada\n\n  \n/dev/sdb1 relativo vfat rw 0 0\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string table = temp / "mounts";
    testing::writeHostFile(table, c.table);
    EXPECT_EQ(mountPoints(table), c.points);
  }
}

TEST_F(OsTest, AMountTableThatCannotBeReadListsNothing) {
  EXPECT_TRUE(mountPoints(temp / "no_existe").empty());
  // An empty table also gives an empty list; only the error, 2 (file not found), tells them apart.
  EXPECT_EQ(lastError(), 2);
}

TEST_F(OsTest, TheKernelTableListsTheRoot) {
  const std::vector<std::string> points = mountPoints();
  EXPECT_NE(std::find(points.begin(), points.end(), "/"), points.end());
}

TEST(MountsTest, RemovableMediaAreLookedForWhereTheDesktopMountsThem) {
  const passwd* user = ::getpwuid(::geteuid());
  // Stops here when the user has no passwd entry, since pw_name is read next.
  ASSERT_NE(user, nullptr);
  const std::string name = user->pw_name;
  EXPECT_EQ(removableMediaRoots(), (std::vector<std::string>{"/media/" + name, "/run/media/" + name, "/media"}));
}

}  // namespace
}  // namespace os
