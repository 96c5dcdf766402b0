// Tests of the folder reader: every name once, across as many reads as the folder takes, and a
// folder that cannot be read told as the system tells it.
#include "os/folder_reader_p.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "os_test_support.h"

namespace os::detail {
namespace {

class FolderReaderTest : public testing::OsTest {};

TEST_F(FolderReaderTest, EveryNameComesOnceAcrossManyReads) {
  // Enough long names that their entries fill the reader's buffer several times.
  std::map<std::string, int> seen;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "Fichero de prueba con un nombre bastante largo " + std::to_string(i) + ".dbf";
    testing::writeHostFile(temp / name, "x");
    seen[name] = 0;
  }
  seen["."] = 0;
  seen[".."] = 0;
  FolderReader reader;
  ASSERT_TRUE(reader.open(temp.path()));
  EXPECT_GE(reader.descriptor(), 0);
  int others = 0;
  while (const FolderReader::Entry* entry = reader.next()) {
    const auto at = seen.find(entry->name);
    if (at == seen.end()) {
      ++others;
    } else {
      ++at->second;
    }
  }
  EXPECT_EQ(others, 0);
  for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name;
  EXPECT_EQ(reader.next(), nullptr) << "the end stays the end";
}

TEST_F(FolderReaderTest, AMissingFolderOrAFileIsNotOpened) {
  testing::writeHostFile(temp / "Clientes.dbf", "x");
  const struct {
    std::string path;
    int err;
  } cases[] = {{temp.path() + "/NOEXISTE", ENOENT}, {temp.path() + "/Clientes.dbf", ENOTDIR}};
  for (const auto& c : cases) {
    FolderReader reader;
    errno = 0;
    EXPECT_FALSE(reader.open(c.path)) << c.path;
    EXPECT_EQ(errno, c.err) << c.path;
    EXPECT_EQ(reader.next(), nullptr) << c.path;
  }
}

}  // namespace
}  // namespace os::detail
