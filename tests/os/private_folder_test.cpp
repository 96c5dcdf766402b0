// Private folders of a run or a print job.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "os/error.h"
#include "os/path.h"
#include "os/private_folder.h"
#include "os/winpath.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::OsTest;

TEST_F(OsTest, EachPrivateFolderIsNewAndOnlyItsOwnerMayEnterIt) {
  const std::optional<std::string> a = makePrivateFolder(temp.path(), "zsprn");
  const std::optional<std::string> b = makePrivateFolder(temp.path(), "zsprn");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(fileNameOf(*a).substr(0, 5), "zsprn");
  EXPECT_EQ(fileNameOf(*a).size(), 11u);
  EXPECT_EQ(folderOf(*a), withFinalSeparator(temp.path()));
  struct stat st {};
  ASSERT_EQ(::stat(hostPath(*a).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(OsTest, APrivateFolderInAMissingFolderFails) {
  EXPECT_FALSE(makePrivateFolder(temp / "falta", "zsprn"));
  EXPECT_EQ(lastError(), 3);
}

}  // namespace
}  // namespace os
