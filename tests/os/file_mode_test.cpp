// The execute bits of a file, read through its Windows path.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "os/file_mode.h"
#include "os_test_support.h"

namespace os::testing {
namespace {

class FileModeTest : public OsTest {};

TEST_F(FileModeTest, AnyExecuteBitMarksAFile) {
  const struct {
    const char* name;
    mode_t mode;
    bool executable;
  } cases[] = {
      {"plain.txt", 0644, false}, {"owner.sh", 0744, true}, {"group.sh", 0654, true},
      {"others.sh", 0645, true},  {"all.sh", 0755, true},   {"readonly.txt", 0444, false},
  };
  for (const auto& c : cases) {
    const std::string file = temp / c.name;
    writeHostFile(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0) << c.name;
    EXPECT_EQ(hasExecuteBit(file), c.executable) << c.name;
  }
  makeHostFolder(temp / "Carpeta");
  EXPECT_FALSE(hasExecuteBit(temp / "Carpeta"));
  EXPECT_FALSE(hasExecuteBit(temp / "missing.exe"));
  // The Windows text of the path finds the file whatever its case.
  EXPECT_TRUE(hasExecuteBit(temp / "ALL.SH"));
}

}  // namespace
}  // namespace os::testing
