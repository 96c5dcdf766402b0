// Tests of Directory(): wildcard patterns, attributes asked for, and the fields of each entry.
#include "os/directory.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/date.h"
#include "os/error.h"
#include "os/syscall.h"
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

// The names of the files alone are those directory() lists of its files, in its order, whatever kind
// of entry matches: folders and hidden entries are left out, links count as what they reach.
TEST_F(DirectoryTest, FileNamesAreTheFilesTheListingHolds) {
  makeHostFolder(temp / "CARPETA.DBF");
  ASSERT_EQ(::symlink((temp / "EMPRESA.DBF").c_str(), (temp / "ENLACE.DBF").c_str()), 0);
  ASSERT_EQ(::symlink((temp / "Sub").c_str(), (temp / "ACARPETA.DBF").c_str()), 0);
  for (const char* pattern : {"*.*", "*.DBF", "E*", "empresa.dbf", "NADA.*", "*"}) {
    SCOPED_TRACE(pattern);
    std::vector<std::string> files;
    for (const DirectoryEntry& e : directory(temp / pattern)) {
      if (e.attributes.find('D') == std::string::npos) files.push_back(e.name);
    }
    EXPECT_EQ(directoryFileNames(temp / pattern), files);
  }
  EXPECT_EQ(directoryFileNames(temp / "*.DBF"), (std::vector<std::string>{"CLIENTES.DBF", "EMPRESA.DBF", "ENLACE.DBF"}));
}

TEST_F(DirectoryTest, NamesThatFoldAlikeComeInByteOrder) {
  makeHostFolder(temp / "Pares");
  for (const char* name : {"b.dbf", "\xC3\xA1.dbf", "a.dbf", "C.dbf", "A.DBF", "\xC3\x81.dbf", "B.DBF"}) {
    writeHostFile(temp / (std::string("Pares/") + name), "");
  }
  const std::vector<std::string> expected = {"A.DBF", "a.dbf", "B.DBF", "b.dbf", "C.dbf", "\xC1.dbf", "\xE1.dbf"};
  EXPECT_EQ(names(temp.path() + "\\Pares\\*.dbf"), expected);
  EXPECT_EQ(names(temp.path() + "\\Pares\\b.dbf"), (std::vector<std::string>{"B.DBF", "b.dbf"})) << "a kept listing";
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

// A name without wildcards is answered from the folder's kept listing once the folder has been
// read; it must still list every entry that folds alike, and see what this process or another one
// made, renamed or erased since.
TEST_F(DirectoryTest, PlainNamesFollowEveryChangeOfTheFolder) {
  const auto inAnotherProcess = [](const std::function<void()>& change) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      change();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
  };
  using Names = std::vector<std::string>;
  const std::string folder = temp.path() + "\\";
  EXPECT_EQ(names(folder + "*.*"), (Names{"CLIENTES.DBF", "Empresa.cdx", "EMPRESA.DBF", "notes.txt.bak", "README"}));
  EXPECT_EQ(names(folder + "empresa.dbf"), Names{"EMPRESA.DBF"});
  EXPECT_EQ(names(folder + "Falta.dbf"), Names{});

  writeHostFile(temp / "empresa.DBF", "");
  EXPECT_EQ(names(folder + "EMPRESA.DBF"), (Names{"EMPRESA.DBF", "empresa.DBF"})) << "both names that fold alike";
  ASSERT_EQ(::unlink((temp / "EMPRESA.DBF").c_str()), 0);
  EXPECT_EQ(names(folder + "Empresa.Dbf"), Names{"empresa.DBF"}) << "an erased file is gone";

  inAnotherProcess([&] { writeHostFile(temp / "FALTA.DBF", "123"); });
  const std::vector<DirectoryEntry> made = directory(folder + "falta.dbf");
  ASSERT_EQ(made.size(), 1u) << "a file another process made";
  EXPECT_EQ(made[0].name, "FALTA.DBF");
  EXPECT_EQ(made[0].size, 3);
  inAnotherProcess([&] { ::rename((temp / "FALTA.DBF").c_str(), (temp / "Otra.dbf").c_str()); });
  EXPECT_EQ(names(folder + "falta.dbf"), Names{}) << "the old name of a file another process renamed";
  EXPECT_EQ(names(folder + "OTRA.DBF"), Names{"Otra.dbf"}) << "its new name";

  EXPECT_EQ(names(folder + "sub", "D"), Names{"Sub"});
  EXPECT_EQ(names(folder + "sub"), Names{}) << "a folder only when folders are asked for";
  EXPECT_EQ(names(folder + ".HIDDEN"), Names{}) << "a hidden name only when hidden names are asked for";
  EXPECT_EQ(names(folder + ".HIDDEN", "H"), Names{".hidden"});
  EXPECT_EQ(names(folder + "readme."), Names{"README"}) << "a last dot also matches a name without extension";
}

// Listing a name of a folder reached through a kept listing of the folder above it: the folder's
// look-up and its own listing's names are answered under one reading of the change notices.
TEST_F(DirectoryTest, AListedNameReadsTheChangeNoticesOnce) {
  writeHostFile(temp / "Sub/EMPRESA.DBF", "x");
  writeHostFile(temp / "Sub/Clientes.dbf", "");
  const std::string folder = temp.path() + "\\";
  // Names written in another case: both folders are listed, and their listings kept.
  EXPECT_EQ(names(folder + "sub", "D"), std::vector<std::string>{"Sub"});
  EXPECT_EQ(names(folder + "SUB\\empresa.dbf"), std::vector<std::string>{"EMPRESA.DBF"});
  for (const char* name : {"empresa.dbf", "CLIENTES.DBF", "FALTA.DBF"}) {
    SCOPED_TRACE(name);
    countSyscalls();
    const std::vector<std::string> found = directoryFileNames(folder + "sub\\" + name);
    EXPECT_EQ(syscallCount(SyscallKind::Poll), 1);
    resetSyscalls();
    EXPECT_EQ(found.size(), std::string(name) == "FALTA.DBF" ? 0u : 1u);
  }
}

}  // namespace
}  // namespace os
