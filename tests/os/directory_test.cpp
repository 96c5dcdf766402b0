// Tests of Directory(): wildcard patterns, attributes asked for, and the fields of each entry.
#include "os/directory.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/date.h"
#include "os/error.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::makeHostFolder;
using testing::writeHostFile;

TEST(MatchesWildcard, PatternsAsFindFirstFileMatches) {
  struct Row {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Row rows[] = {
      {"*.DBF", "EMPRESA.DBF", true},
      {"*.dbf", "Empresa.Dbf", true},
      {"*.DBF", "EMPRESA.CDX", false},
      {"*.DBF", "EMPRESA.DBF.BAK", false},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"EMP*.*", "EMPRESA", true},
      {"EMP*", "EMPRESA.DBF", true},
      {"EMP*.*", "CLIENTES.DBF", false},
      {"?", "A", true},
      {"?", "AB", false},
      {"EMPRESA.DB?", "EMPRESA.DBF", true},
      {"EMPRESA.DB?", "EMPRESA.DB", true},   // '?' at the end of the extension matches nothing
      {"EMP????.DBF", "EMP.DBF", true},      // and at the end of the base name
      {"E?PRESA.DBF", "EPRESA.DBF", false},  // but not inside it
      {"A.B*", "A.B.C", true},
      {"*.tar.gz", "x.tar.gz", true},
      {"CAMIÓN.*", "camión.dbf", true},
      {"NOTES.TXT", "notes.txt", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(matchesWildcard(row.pattern, row.name), row.matches) << row.pattern << " / " << row.name;
  }
}

class DirectoryTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    writeHostFile(temp / "EMPRESA.DBF", "12345");
    writeHostFile(temp / "Empresa.cdx", "");
    writeHostFile(temp / "CLIENTES.DBF", "");
    writeHostFile(temp / "README", "");
    writeHostFile(temp / "notes.txt.bak", "");
    writeHostFile(temp / ".hidden", "");
    makeHostFolder(temp / "Sub");
  }

  std::vector<std::string> names(const std::string& pattern, std::string_view attributes = {}) {
    std::vector<std::string> found;
    for (const DirectoryEntry& entry : directory(pattern, attributes)) found.push_back(entry.name);
    return found;
  }
};

TEST_F(DirectoryTest, ListsMatchingNamesSortedCaseInsensitively) {
  using Names = std::vector<std::string>;
  struct Row {
    const char* pattern;  // below temp
    const char* attributes;
    Names expected;
  };
  const Row rows[] = {
      {"*.DBF", "", {"CLIENTES.DBF", "EMPRESA.DBF"}},
      {"emp*.*", "", {"Empresa.cdx", "EMPRESA.DBF"}},
      {"*.*", "", {"CLIENTES.DBF", "Empresa.cdx", "EMPRESA.DBF", "notes.txt.bak", "README"}},
      {"", "", {"CLIENTES.DBF", "Empresa.cdx", "EMPRESA.DBF", "notes.txt.bak", "README"}},
      {"*.", "", {"README"}},
      {"*.*", "D", {"CLIENTES.DBF", "Empresa.cdx", "EMPRESA.DBF", "notes.txt.bak", "README", "Sub"}},
      {"*.*", "h", {".hidden", "CLIENTES.DBF", "Empresa.cdx", "EMPRESA.DBF", "notes.txt.bak", "README"}},
      {"SUB", "D", {"Sub"}},
      {"SUB", "", {}},
      {"CLIENTES.DB??", "", {"CLIENTES.DBF"}},
      {"*.bak", "", {"notes.txt.bak"}},
      {"R?ADME", "", {"README"}},
      {"missing.*", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    EXPECT_EQ(names(temp.path() + "\\" + row.pattern, row.attributes), row.expected);
  }
}

TEST_F(DirectoryTest, RelativePatternsCountFromTheCurrentFolder) {
  ASSERT_EQ(::chdir((temp / "Sub").c_str()), 0);
  EXPECT_EQ(names("..\\*.dbf"), (std::vector<std::string>{"CLIENTES.DBF", "EMPRESA.DBF"}));
  ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  EXPECT_EQ(names("*.DBF"), (std::vector<std::string>{"CLIENTES.DBF", "EMPRESA.DBF"}));
}

TEST_F(DirectoryTest, EntriesCarrySizeLocalDateTimeAndAttributes) {
  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 15;
  when.tm_hour = 10;
  when.tm_min = 20;
  when.tm_sec = 30;
  when.tm_isdst = -1;
  const struct timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (temp / "EMPRESA.DBF").c_str(), times, 0), 0);
  ASSERT_EQ(::chmod((temp / "CLIENTES.DBF").c_str(), 0444), 0);

  const std::vector<DirectoryEntry> entries = directory(temp.path() + "\\*.*", "D");
  ASSERT_EQ(entries.size(), 6u);
  const DirectoryEntry& clientes = entries[0];
  const DirectoryEntry& empresa = entries[2];
  const DirectoryEntry& sub = entries[5];
  EXPECT_EQ(empresa.name, "EMPRESA.DBF");
  EXPECT_EQ(empresa.size, 5);
  EXPECT_EQ(empresa.date, base::makeDate(2024, 3, 15));
  EXPECT_EQ(empresa.time, "10:20:30");
  EXPECT_EQ(empresa.attributes, "A");
  EXPECT_EQ(clientes.attributes, "RA");
  EXPECT_EQ(sub.name, "Sub");
  EXPECT_EQ(sub.size, 0);
  EXPECT_EQ(sub.attributes, "D");
}

TEST_F(DirectoryTest, UnreadableFolderAnswersNothing) {
  EXPECT_TRUE(directory(temp.path() + "\\Missing\\*.*").empty());
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(directory("A:\\*.*").empty());
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace os
