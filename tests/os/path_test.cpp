// Tests of Windows path texts mapped to host paths and back: case-insensitive components, drives,
// blanks, "..", the current folder.
#include "os/path.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "os/error.h"
#include "os/file.h"
#include "os/share.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::makeHostFolder;
using testing::writeHostFile;

class PathTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    makeHostFolder(temp / "Dbf01");
    writeHostFile(temp / "Dbf01/EMPRESA.DBF", "x");
    makeHostFolder(temp / "Emp");
    makeHostFolder(temp / "Both");
    writeHostFile(temp / "Both/a.dbf", "lower");
    writeHostFile(temp / "Both/A.DBF", "upper");
    makeHostFolder(temp / "A\xC3\xB1o");                  // "Año" in UTF-8 on disk
    writeHostFile(temp / "A\xC3\xB1o/CAMI\xC3\x93N.DBF", "x");  // "CAMIÓN.DBF"
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  }
};

struct PathRow {
  const char* id;
  const char* current;   // current folder below temp ("" = temp itself)
  const char* winPath;   // Windows-1252 text
  const char* expected;  // host path below temp, UTF-8
};

TEST_F(PathTest, ResolvesComponentsCaseInsensitively) {
  const PathRow rows[] = {
      {"up and across", "Emp", "..\\DBF01\\Empresa.dbf", "Dbf01/EMPRESA.DBF"},
      {"relative", "", "DBF01\\empresa.DBF", "Dbf01/EMPRESA.DBF"},
      {"slashes", "", "dbf01/EMPRESA.DBF", "Dbf01/EMPRESA.DBF"},
      {"dot folder", "", ".\\DBF01\\", "Dbf01"},
      {"new file as written", "", "DBF01\\Nuevo.Dbf", "Dbf01/Nuevo.Dbf"},
      {"new folders as written", "", "NUEVA\\Sub\\X.dbf", "NUEVA/Sub/X.dbf"},
      {"trailing blanks", "", "DBF01\\EMPRESA.DBF     ", "Dbf01/EMPRESA.DBF"},
      {"trailing dot of last name", "", "DBF01\\EMPRESA.DBF.", "Dbf01/EMPRESA.DBF"},
      {"dots inside", "", "Dbf01\\..\\DBF01\\.\\EMPRESA.DBF", "Dbf01/EMPRESA.DBF"},
      {"repeated separators", "", "DBF01\\\\EMPRESA.DBF", "Dbf01/EMPRESA.DBF"},
      {"exact lower preferred", "", "Both\\a.dbf", "Both/a.dbf"},
      {"exact upper preferred", "", "Both\\A.DBF", "Both/A.DBF"},
      {"no exact: smallest match", "", "Both\\A.dbf", "Both/A.DBF"},
      {"accented letters fold", "", "AÑO\\camión.dbf", "A\xC3\xB1o/CAMI\xC3\x93N.DBF"},
      {"accented new name in UTF-8", "", "AÑO\\Pequeño.dbf", "A\xC3\xB1o/Peque\xC3\xB1o.dbf"},
  };
  for (const PathRow& row : rows) {
    SCOPED_TRACE(row.id);
    ASSERT_EQ(::chdir((temp / row.current).c_str()), 0);
    EXPECT_EQ(hostPath(row.winPath), temp / row.expected);
  }
}

// A name the system cannot take (over 255 bytes, counted in the host's UTF-8) or a path over its
// limit is told apart before any call on it fails.
TEST_F(PathTest, APathTheSystemCannotNameIsToldWithItsCode) {
  const auto names = [](int count, std::size_t size) {
    std::string path;
    for (int i = 0; i < count; ++i) path += "\\" + std::string(size, 'd');
    return path;
  };
  const struct {
    const char* id;
    std::string winPath;
    bool fits;
  } rows[] = {
      {"a name of 255 bytes", "Dbf01\\" + std::string(255, 'a') + "\\EXE", true},
      {"a name of 256 bytes", "Dbf01\\" + std::string(256, 'a') + "\\EXE", false},
      {"a name of 300 bytes, last", "Dbf01\\" + std::string(300, 'a'), false},
      {"128 letters \xF1, 256 bytes on the host", "Dbf01\\" + std::string(128, '\xF1'), false},
      {"127 letters \xF1 and one more, 255 bytes on the host", "Dbf01\\" + std::string(127, '\xF1') + "a", true},
      {"15 names of 250 bytes", "Dbf01" + names(15, 250), true},
      {"a whole path over 4096 bytes", "Dbf01" + names(17, 250), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(hostPathFits(row.winPath), row.fits);
    EXPECT_EQ(lastSystemError().code, row.fits ? 0 : 206);
  }
  EXPECT_FALSE(hostPathFits("\\\\servidor\\compartida"));
  EXPECT_EQ(lastSystemError().code, 3);
}

// The look-up answers a path in one of three ways: by walking it component by component (no
// listing kept), by building it in one go and asking a kept listing of its folder, or the same
// inside a lookup scope. Each row is asked in all three states and must get the same answer.
TEST_F(PathTest, EveryWayOfLookingUpGivesTheSameAnswer) {
  makeHostFolder(temp / "Emp/Sub");
  writeHostFile(temp / "Emp/Sub/Datos.dbf", "x");
  writeHostFile(temp / "Dbf01/a\\b.dbf", "a back slash inside a host name");
  setDrive('X', temp / "Emp");
  const PathRow rows[] = {
      {"exact", "", "Dbf01\\EMPRESA.DBF", "Dbf01/EMPRESA.DBF"},
      {"only in another case", "", "dbf01\\empresa.dbf", "Dbf01/EMPRESA.DBF"},
      {"folder only in another case", "", "DBF01\\EMPRESA.DBF", "Dbf01/EMPRESA.DBF"},
      {"last name trailing blanks and dots", "", "Dbf01\\empresa.dbf. .", "Dbf01/EMPRESA.DBF"},
      {"folder with a trailing blank is another folder", "", "Dbf01 \\EMPRESA.DBF", "Dbf01 /EMPRESA.DBF"},
      {"folder with a trailing dot is another folder", "", "Dbf01.\\EMPRESA.DBF", "Dbf01./EMPRESA.DBF"},
      {"dot dot", "Dbf01", "..\\emp\\sub\\datos.dbf", "Emp/Sub/Datos.dbf"},
      {"dot dot stops at the drive of the current folder", "Emp", "..\\dbf01\\Nuevo.dbf", "Emp/dbf01/Nuevo.dbf"},
      {"dot dot inside", "", "Emp\\Sub\\..\\..\\Dbf01\\EMPRESA.DBF", "Dbf01/EMPRESA.DBF"},
      {"dot last", "", "Dbf01\\.", "Dbf01"},
      {"dot dot last", "", "Emp\\sub\\..", "Emp"},
      {"trailing separator", "", "dbf01\\", "Dbf01"},
      {"missing name as written", "", "dbf01\\Falta.CDX", "Dbf01/Falta.CDX"},
      {"missing folder as written", "", "NoHay\\Otra\\X.dbf", "NoHay/Otra/X.dbf"},
      {"name below a missing folder not matched", "", "NoHay\\..\\dbf01\\empresa.dbf", "Dbf01/EMPRESA.DBF"},
      {"exact of two that fold alike", "", "Both\\a.dbf", "Both/a.dbf"},
      {"smallest of two that fold alike", "", "both\\a.DBF", "Both/A.DBF"},
      {"1252 folder and name", "", "A\xD1O\\cami\xF3n.dbf", "A\xC3\xB1o/CAMI\xC3\x93N.DBF"},
      {"1252 folder, new ASCII name", "", "a\xF1o\\NUEVO.DBF", "A\xC3\xB1o/NUEVO.DBF"},
      {"new 1252 name", "", "Dbf01\\Peque\xF1o.dbf", "Dbf01/Peque\xC3\xB1o.dbf"},
      {"back slash of a host name is a separator", "", "Dbf01\\a\\b.dbf", "Dbf01/a/b.dbf"},
      {"drive", "", "x:\\SUB\\datos.DBF", "Emp/Sub/Datos.dbf"},
      {"drive without separator", "", "X:sub\\DATOS.dbf", "Emp/Sub/Datos.dbf"},
      {"drive root stops dot dot", "", "X:\\..\\..\\Sub\\Datos.dbf", "Emp/Sub/Datos.dbf"},
      {"relative on a drive", "Emp/Sub", "..\\..\\..\\Sub\\datos.dbf", "Emp/Sub/Datos.dbf"},
      {"last name of blanks and dots only", "", "dbf01\\. .", "Dbf01"},
      {"more names than usual",
       "",
       "Dbf01\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n\\o\\p\\q\\r\\s\\t\\u\\v\\w\\x\\y\\z\\Fin.dbf",
       "Dbf01/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/Fin.dbf"},
      {"more names than usual, last of dots", "",
       "a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k\\l\\m\\n\\o\\p\\q\\r\\s\\t\\u\\v\\w\\x\\y\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\dbf01\\empresa.dbf..",
       "Dbf01/EMPRESA.DBF"},
      {"absolute host path", "", "", ""},
  };
  const auto ask = [&](const char* state) {
    for (const PathRow& row : rows) {
      SCOPED_TRACE(std::string(state) + ": " + row.id);
      ASSERT_EQ(::chdir((temp / row.current).c_str()), 0);
      const std::string text = *row.winPath != '\0' ? std::string(row.winPath) : temp / "dbf01/Empresa.DBF";
      const std::string expected = *row.winPath != '\0' ? temp / row.expected : temp / "Dbf01/EMPRESA.DBF";
      EXPECT_EQ(hostPath(text), expected);
    }
  };
  ask("walked");
  ask("listings kept");
  {
    const LookupScope scope;
    ask("in a lookup scope");
    ask("in a lookup scope, notices read");
  }
  writeHostFile(temp / "Dbf01/Otro.dbf", "a name made: every listing of the folder is read again");
  ask("after a change");
}

// In another process: `change` runs in a child made by fork, which ends before this returns.
void inAnotherProcess(const std::function<void()>& change) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    change();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
}

// Once a folder's listing is kept it answers first, before any look-up of the name itself: the name
// as written wins over others that differ from it only in case, and what this process itself
// creates, renames or erases in the folder is seen at once.
TEST_F(PathTest, KeptFolderListingsAnswerFirstAndSeeOurOwnChanges) {
  const std::string dbf = temp / "Dbf01";
  writeHostFile(temp / "Dbf01/ab.DBF", "x");
  writeHostFile(temp / "Dbf01/AB.DBF", "x");
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");  // the folder is listed and kept
  struct Case {
    const char* asked;
    std::string expected;
  };
  for (const Case& c : {Case{"Dbf01\\ab.DBF", dbf + "/ab.DBF"}, Case{"Dbf01\\AB.DBF", dbf + "/AB.DBF"},
                        Case{"Dbf01\\Ab.dbf", dbf + "/AB.DBF"}, Case{"Dbf01\\falta.CDX", dbf + "/falta.CDX"}}) {
    EXPECT_EQ(hostPath(c.asked), c.expected) << c.asked;
  }
  writeHostFile(temp / "Dbf01/FALTA.CDX", "x");
  EXPECT_EQ(hostPath("Dbf01\\falta.cdx"), dbf + "/FALTA.CDX") << "a file we made";
  ASSERT_EQ(::rename((dbf + "/FALTA.CDX").c_str(), (dbf + "/Nueva.Cdx").c_str()), 0);
  EXPECT_EQ(hostPath("Dbf01\\falta.cdx"), dbf + "/falta.cdx") << "the old name of a file we renamed";
  EXPECT_EQ(hostPath("Dbf01\\NUEVA.CDX"), dbf + "/Nueva.Cdx") << "its new name";
  ASSERT_EQ(::unlink((dbf + "/AB.DBF").c_str()), 0);
  EXPECT_EQ(hostPath("Dbf01\\Ab.dbf"), dbf + "/ab.DBF") << "the name left after we erased the other";
}

// A name that is not in a folder as written is looked up in a listing of the folder kept from an
// earlier look-up; whatever another process changed in the folder since must still be seen.
TEST_F(PathTest, KeptFolderListingsSeeEveryChangeOfAnotherProcess) {
  const std::string dbf = temp / "Dbf01";
  EXPECT_EQ(hostPath("Dbf01\\empresa.dbf"), dbf + "/EMPRESA.DBF");  // the folder is listed and kept
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");      // not there, from the listing

  inAnotherProcess([&] { writeHostFile(temp / "Dbf01/FALTA.CDX", "x"); });
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/FALTA.CDX") << "a file made since the listing";

  inAnotherProcess([&] { ::unlink((dbf + "/EMPRESA.DBF").c_str()); });
  EXPECT_EQ(hostPath("Dbf01\\empresa.dbf"), dbf + "/empresa.dbf") << "an erased file is no longer matched";

  inAnotherProcess([&] { ::rename((dbf + "/FALTA.CDX").c_str(), (dbf + "/Otro.Cdx").c_str()); });
  EXPECT_EQ(hostPath("Dbf01\\falta.cdx"), dbf + "/falta.cdx") << "the old name of a renamed file";
  EXPECT_EQ(hostPath("Dbf01\\OTRO.CDX"), dbf + "/Otro.Cdx") << "its new name";

  // A child that looks names up itself must not take the notices this process needs.
  inAnotherProcess([&] {
    (void)hostPath("Dbf01\\otro.cdx");
    writeHostFile(temp / "Dbf01/DESPUES.DBF", "x");
    (void)hostPath("Dbf01\\despues.dbf");
  });
  EXPECT_EQ(hostPath("Dbf01\\despues.dbf"), dbf + "/DESPUES.DBF") << "a file made by a child that looked names up";

  // The folder moved aside and another made under its name: the path names the new folder.
  inAnotherProcess([&] {
    ::rename(dbf.c_str(), (temp / "Viejo").c_str());
    makeHostFolder(temp / "Dbf01");
    writeHostFile(temp / "Dbf01/Cambio.DBF", "x");
  });
  EXPECT_EQ(hostPath("Dbf01\\cambio.dbf"), dbf + "/Cambio.DBF");
  EXPECT_EQ(hostPath("Dbf01\\OTRO.CDX"), dbf + "/OTRO.CDX") << "a name of the folder moved aside";

  // A parent of a listed folder renamed and another made in its place: no notice reaches the listed
  // folder, which now lies elsewhere.
  makeHostFolder(temp / "Padre");
  makeHostFolder(temp / "Padre/Hijo");
  writeHostFile(temp / "Padre/Hijo/Otro.Cdx", "x");
  EXPECT_EQ(hostPath("Padre\\Hijo\\otro.cdx"), temp / "Padre/Hijo/Otro.Cdx");
  inAnotherProcess([&] {
    ::rename((temp / "Padre").c_str(), (temp / "Antes").c_str());
    makeHostFolder(temp / "Padre");
    makeHostFolder(temp / "Padre/Hijo");
    writeHostFile(temp / "Padre/Hijo/otro.CDX", "y");
  });
  EXPECT_EQ(hostPath("Padre\\Hijo\\OTRO.cdx"), temp / "Padre/Hijo/otro.CDX");
}

// A kept listing that holds no such name answers a probe for a file at once, with the error a look
// at the disk would give; a file another process makes, or erases, since is seen by the next probe
// and the next open.
TEST_F(PathTest, AProbeAnsweredByAKeptListingSeesLaterChanges) {
  const std::string dbf = temp / "Dbf01";
  EXPECT_EQ(hostPath("Dbf01\\empresa.dbf"), dbf + "/EMPRESA.DBF");  // the folder is listed and kept
  const auto opens = [] {
    return OpenFile::open("Dbf01\\Falta.pnd", AccessMode::ReadOnly, ShareMode::Shared).has_value();
  };
  EXPECT_FALSE(fileExists("Dbf01\\Falta.pnd"));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(opens());
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(fileExists("NoHay\\Falta.pnd"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND) << "a missing folder is still told apart";

  inAnotherProcess([&] { writeHostFile(temp / "Dbf01/FALTA.PND", "x"); });
  EXPECT_TRUE(fileExists("Dbf01\\Falta.pnd")) << "a file made since the listing";
  EXPECT_TRUE(opens());
  inAnotherProcess([&] { ::unlink((dbf + "/FALTA.PND").c_str()); });
  EXPECT_FALSE(fileExists("Dbf01\\Falta.pnd")) << "a file erased since";
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(opens());
  EXPECT_TRUE(fileExists("Dbf01\\empresa.dbf")) << "a name found after one that was not";
}

// The read calls this process has made so far, as the system counts them (every read, whatever
// routine makes it). Reading the count is one read itself, counted by the next answer.
long readCallsSoFar() {
  const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[1024];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return -1;
  text[got] = '\0';
  const char* at = std::strstr(text, "syscr: ");
  return at == nullptr ? -1 : std::strtol(at + 7, nullptr, 10);
}

// A look-up answered by a kept listing asks whether change notices wait before reading any: with
// none waiting it reads nothing, and a file another process makes between two look-ups is still seen.
TEST_F(PathTest, LookUpsReadChangeNoticesOnlyWhenSomeWait) {
  const std::string dbf = temp / "Dbf01";
  EXPECT_EQ(hostPath("Dbf01\\empresa.dbf"), dbf + "/EMPRESA.DBF");  // the folder is listed and kept
  const long first = readCallsSoFar();
  if (first < 0) GTEST_SKIP() << "the system counts no read calls here";
  const long itself = readCallsSoFar() - first;  // the count's own read
  countSyscalls();
  const long before = readCallsSoFar();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");
  EXPECT_EQ(readCallsSoFar() - before, itself) << "reads made by 50 look-ups with no change";
  EXPECT_EQ(syscallCount(SyscallKind::Read), 0);
  EXPECT_GE(syscallCount(SyscallKind::Poll), 50);

  inAnotherProcess([&] { writeHostFile(temp / "Dbf01/FALTA.CDX", "x"); });
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/FALTA.CDX") << "a file made by another process in between";
  EXPECT_EQ(syscallCount(SyscallKind::Read), 1) << "one read takes every waiting notice";
  inAnotherProcess([&] { ::unlink((dbf + "/FALTA.CDX").c_str()); });
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx") << "and one it erased";
  resetSyscalls();
}

// Within a lookup scope (one operation on a table's files) the change notices are read once: the
// names this process makes, renames or erases in a listed folder reach its listing as it changes
// them, and are seen inside the scope without reading the notices again; another process's change
// by the first look-up after the scope.
TEST_F(PathTest, ALookupScopeReadsChangeNoticesOnceUntilANameChanges) {
  const std::string dbf = temp / "Dbf01";
  EXPECT_EQ(hostPath("Dbf01\\empresa.dbf"), dbf + "/EMPRESA.DBF");  // the folder is listed and kept
  const auto exists = [](const char* name) { return fileExists(name); };
  countSyscalls();
  {
    const LookupScope scope;
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");
      EXPECT_EQ(hostPath("Dbf01\\EMPRESA.DBF"), dbf + "/EMPRESA.DBF");
      EXPECT_EQ(hostPath("Dbf01\\empresa.dbf"), dbf + "/EMPRESA.DBF");
    }
    EXPECT_EQ(syscallCount(SyscallKind::Poll), 1) << "notices read by 60 look-ups in one scope";

    std::optional<OpenFile> made = OpenFile::open("Dbf01\\FALTA.CDX", AccessMode::ReadWrite, ShareMode::Exclusive,
                                                  CreateKind::CreateNew);
    ASSERT_TRUE(made.has_value());
    ASSERT_TRUE(made->close());
    EXPECT_EQ(hostPath("Dbf01\\falta.cdx"), dbf + "/FALTA.CDX") << "a file made in the scope";
    EXPECT_TRUE(exists("Dbf01\\Falta.cdx"));
    ASSERT_TRUE(renameFile("Dbf01\\FALTA.CDX", "Dbf01\\Otro.cdx"));
    EXPECT_FALSE(exists("Dbf01\\falta.cdx")) << "the old name of a file renamed in the scope";
    EXPECT_EQ(hostPath("Dbf01\\OTRO.CDX"), dbf + "/Otro.cdx") << "its new name";
    ASSERT_TRUE(eraseFile("Dbf01\\Otro.cdx"));
    EXPECT_FALSE(exists("Dbf01\\otro.cdx")) << "a file erased in the scope";
    EXPECT_FALSE(exists("Dbf01\\Otro.cdx")) << "as written too";
    EXPECT_EQ(syscallCount(SyscallKind::Poll), 1) << "the scope's own changes are known without reading notices";
    inAnotherProcess([&] { writeHostFile(temp / "Dbf01/NUEVA.CDX", "x"); });
  }
  EXPECT_EQ(hostPath("Dbf01\\nueva.cdx"), dbf + "/NUEVA.CDX") << "another process's file, after the scope";
  const int before = syscallCount(SyscallKind::Poll);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");
  EXPECT_EQ(syscallCount(SyscallKind::Poll) - before, 10) << "outside a scope every look-up reads them";
  resetSyscalls();
}

// The first look-up in a folder not listed yet reads the change notices once, as it watches the
// folder before reading it: not before it finds no listing kept, nor again as it keeps the names it
// read. The next look-up reads them as any does, and sees another process's change.
TEST_F(PathTest, ListingAFolderReadsChangeNoticesOnce) {
  const std::string dbf = temp / "Dbf01";
  EXPECT_EQ(hostPath("Emp\\Falta.cdx"), temp / "Emp/Falta.cdx");  // another folder is listed and kept
  countSyscalls();
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");
  EXPECT_EQ(syscallCount(SyscallKind::Poll), 1) << "notices read to list a folder";
  inAnotherProcess([&] { writeHostFile(temp / "Dbf01/FALTA.CDX", "x"); });
  EXPECT_EQ(hostPath("Dbf01\\falta.cdx"), dbf + "/FALTA.CDX") << "another process's file, after the listing";
  EXPECT_EQ(syscallCount(SyscallKind::Poll), 2);
  resetSyscalls();
}

struct ExistenceRow {
  const char* asked;
  bool file;        // fileExists
  bool folder;      // folderExists
  int fileError;    // lastError() after fileExists, when false
  int folderError;  // lastError() after folderExists, when false
};

// The answers of fileExists and folderExists for each row, and the stats they made.
int checkExistence(std::initializer_list<ExistenceRow> rows) {
  countSyscalls();
  for (const ExistenceRow& row : rows) {
    EXPECT_EQ(fileExists(row.asked), row.file) << row.asked;
    if (!row.file) {
      EXPECT_EQ(lastError(), row.fileError) << row.asked;
    }
    EXPECT_EQ(folderExists(row.asked), row.folder) << row.asked;
    if (!row.folder) {
      EXPECT_EQ(lastError(), row.folderError) << row.asked;
    }
  }
  return syscallCount(SyscallKind::Stat);
}

// Whether a file or folder exists is told by the kept listing of its folder, as current as a stat
// once the change notices are read, without asking the system of the name; whatever another process
// makes, erases, or turns from a file into a folder between two questions is still seen.
TEST_F(PathTest, AKeptListingTellsWhetherAFileOrFolderExists) {
  const std::string dbf = temp / "Dbf01";
  makeHostFolder(temp / "Dbf01/Fotos");
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");  // the folder is listed and kept
  EXPECT_EQ(checkExistence({{"Dbf01\\EMPRESA.DBF", true, false, 0, ERROR_PATH_NOT_FOUND},
                            {"Dbf01\\empresa.dbf", true, false, 0, ERROR_PATH_NOT_FOUND},
                            {"Dbf01\\Fotos", false, true, ERROR_FILE_NOT_FOUND, 0},
                            {"Dbf01\\FOTOS", false, true, ERROR_FILE_NOT_FOUND, 0},
                            {"Dbf01\\Falta.cdx", false, false, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND}}),
            0);
  resetSyscalls();

  inAnotherProcess([&] { writeHostFile(temp / "Dbf01/FALTA.CDX", "x"); });
  checkExistence({{"Dbf01\\falta.cdx", true, false, 0, ERROR_PATH_NOT_FOUND}});
  inAnotherProcess([&] { ::unlink((dbf + "/FALTA.CDX").c_str()); });
  checkExistence({{"Dbf01\\falta.cdx", false, false, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND}});
  inAnotherProcess([&] {
    ::unlink((dbf + "/EMPRESA.DBF").c_str());
    makeHostFolder(temp / "Dbf01/EMPRESA.DBF");
  });
  checkExistence({{"Dbf01\\empresa.dbf", false, true, ERROR_FILE_NOT_FOUND, 0}});
  inAnotherProcess([&] {
    ::rmdir((temp / "Dbf01/Fotos").c_str());
    writeHostFile(temp / "Dbf01/Fotos", "x");
  });
  checkExistence({{"Dbf01\\fotos", true, false, 0, ERROR_PATH_NOT_FOUND}});
  // A link is followed to what it names now: only stat can tell.
  ASSERT_EQ(::symlink((temp / "Emp").c_str(), (dbf + "/Enlace").c_str()), 0);
  EXPECT_EQ(checkExistence({{"Dbf01\\enlace", false, true, ERROR_FILE_NOT_FOUND, 0}}), 2);
  resetSyscalls();
}

// Within a lookup scope a kept listing tells whether a name exists as it stands once the notices are
// read; what this process makes or erases there, folders too, is seen at once, another process's
// change by the first question after the scope.
TEST_F(PathTest, ALookupScopeTellsWhetherAFileOrFolderExistsAsItsListingStands) {
  const std::string dbf = temp / "Dbf01";
  EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");  // the folder is listed and kept
  countSyscalls();
  {
    const LookupScope scope;
    for (int i = 0; i < 10; ++i) {
      EXPECT_TRUE(fileExists("Dbf01\\empresa.dbf"));
      EXPECT_FALSE(fileExists("Dbf01\\Falta.cdx"));
    }
    EXPECT_EQ(syscallCount(SyscallKind::Poll), 1) << "notices read by 20 questions in one scope";
    EXPECT_EQ(syscallCount(SyscallKind::Stat), 0) << "stats made by them";

    ASSERT_TRUE(makeFolder("Dbf01\\Nueva"));
    EXPECT_TRUE(folderExists("Dbf01\\Nueva")) << "a folder made in the scope";
    ASSERT_TRUE(removeTree("Dbf01\\Nueva"));
    EXPECT_FALSE(folderExists("Dbf01\\nueva")) << "and removed";
    ASSERT_TRUE(eraseFile("Dbf01\\EMPRESA.DBF"));
    EXPECT_FALSE(fileExists("Dbf01\\empresa.dbf")) << "a file erased in the scope";
    inAnotherProcess([&] { writeHostFile(temp / "Dbf01/Otra.dbf", "x"); });
  }
  EXPECT_TRUE(fileExists("Dbf01\\OTRA.DBF")) << "another process's file, after the scope";
  resetSyscalls();
}

// On a file system that makes no file without a name, a copy is written under a temporary name and
// linked at its own: a lookup scope sees the new name at once, as it sees a copy linked whole.
int openWithoutUnnamedFiles(const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return defaultSyscalls().open(path, flags, mode);
}

TEST_F(PathTest, ALookupScopeSeesACopyMadeThroughATemporaryName) {
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles);
    const std::string name = unnamedFiles ? "Dbf01\\Copia1.dbf" : "Dbf01\\Copia2.dbf";
    EXPECT_FALSE(fileExists(name));  // the folder is listed and kept
    if (!unnamedFiles) syscalls().open = openWithoutUnnamedFiles;
    {
      const LookupScope scope;
      EXPECT_FALSE(fileExists(name));
      ASSERT_TRUE(copyFile("Dbf01\\EMPRESA.DBF", name, false)) << lastSystemError().message();
      EXPECT_TRUE(fileExists(name)) << "the copy, in the scope";
    }
    resetSyscalls();
    EXPECT_TRUE(fileExists(name));
  }
}

// Once a folder is listed, look-ups in it ask the system nothing about its path: the folder and
// every folder above it are watched for being moved or erased. A parent moved aside and made again,
// or a symbolic link on the path pointed elsewhere (a change no watch tells), is still seen.
TEST_F(PathTest, AListedFolderIsNotAskedAgainUntilItsPathChanges) {
  const std::string dbf = temp / "Dbf01";
  EXPECT_EQ(hostPath("Dbf01\\empresa.dbf"), dbf + "/EMPRESA.DBF");  // the folder is listed and kept
  countSyscalls();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(hostPath("Dbf01\\Falta.cdx"), dbf + "/Falta.cdx");
  EXPECT_EQ(syscallCount(SyscallKind::Stat), 0) << "stats made by 50 look-ups in a listed folder";
  resetSyscalls();

  makeHostFolder(temp / "Padre");
  makeHostFolder(temp / "Padre/Hijo");
  writeHostFile(temp / "Padre/Hijo/Uno.Dbf", "x");
  EXPECT_EQ(hostPath("Padre\\Hijo\\uno.dbf"), temp / "Padre/Hijo/Uno.Dbf");
  EXPECT_EQ(hostPath("Padre\\Hijo\\UNO.DBF"), temp / "Padre/Hijo/Uno.Dbf");
  inAnotherProcess([&] {
    ::rename((temp / "Padre").c_str(), (temp / "Antes").c_str());
    makeHostFolder(temp / "Padre");
    makeHostFolder(temp / "Padre/Hijo");
    writeHostFile(temp / "Padre/Hijo/UNO.dbf", "y");
  });
  EXPECT_EQ(hostPath("Padre\\Hijo\\uno.dbf"), temp / "Padre/Hijo/UNO.dbf") << "a parent moved aside";
  inAnotherProcess([&] {
    ::rename((temp / "Padre/Hijo").c_str(), (temp / "Padre/Otro").c_str());
    makeHostFolder(temp / "Padre/Hijo");
    writeHostFile(temp / "Padre/Hijo/uno.DBF", "z");
  });
  EXPECT_EQ(hostPath("Padre\\Hijo\\UNO.DBF"), temp / "Padre/Hijo/uno.DBF") << "the folder moved aside";

  makeHostFolder(temp / "Destino1");
  writeHostFile(temp / "Destino1/Uno.Dbf", "1");
  makeHostFolder(temp / "Destino2");
  writeHostFile(temp / "Destino2/UNO.DBF", "2");
  ASSERT_EQ(::symlink((temp / "Destino1").c_str(), (temp / "Enlace").c_str()), 0);
  EXPECT_EQ(hostPath("Enlace\\uno.dbf"), temp / "Enlace/Uno.Dbf");
  EXPECT_EQ(hostPath("Enlace\\UNO.dbf"), temp / "Enlace/Uno.Dbf");
  inAnotherProcess([&] {
    ::unlink((temp / "Enlace").c_str());
    (void)::symlink((temp / "Destino2").c_str(), (temp / "Enlace").c_str());
  });
  EXPECT_EQ(hostPath("Enlace\\uno.dbf"), temp / "Enlace/UNO.DBF") << "a link on the path pointed elsewhere";
}

// A path written in another case than the disk's is walked folder by folder; the stat that finds
// each folder reached also tells its kept listing that the path still names the folder listed, so
// no folder is asked twice. Folders another process moves and makes again are still seen.
TEST_F(PathTest, AWalkAsksEachFolderOnce) {
  makeHostFolder(temp / "Dbf01/Nivel");
  writeHostFile(temp / "Dbf01/Nivel/Datos.dbf", "x");
  EXPECT_EQ(hostPath("DBF01\\NIVEL\\DATOS.DBF"), temp / "Dbf01/Nivel/Datos.dbf");  // the folders are listed
  countSyscalls();
  EXPECT_EQ(hostPath("DBF01\\NIVEL\\DATOS.DBF"), temp / "Dbf01/Nivel/Datos.dbf");
  // DBF01\NIVEL as written (absent), the current folder, Dbf01, Dbf01/Nivel and the file reached.
  EXPECT_EQ(syscallCount(SyscallKind::Stat), 5);

  inAnotherProcess([&] {
    ::rename((temp / "Dbf01/Nivel").c_str(), (temp / "Dbf01/Viejo").c_str());
    makeHostFolder(temp / "Dbf01/NIVEL");
    writeHostFile(temp / "Dbf01/NIVEL/datos.DBF", "y");
  });
  EXPECT_EQ(hostPath("DBF01\\NIVEL\\DATOS.DBF"), temp / "Dbf01/NIVEL/datos.DBF");
  inAnotherProcess([&] {
    ::rename((temp / "Dbf01").c_str(), (temp / "Antes").c_str());
    makeHostFolder(temp / "dbf01");
    makeHostFolder(temp / "dbf01/nivel");
  });
  EXPECT_EQ(hostPath("DBF01\\NIVEL\\DATOS.DBF"), temp / "dbf01/nivel/DATOS.DBF");
  resetSyscalls();
}

TEST_F(PathTest, DriveTableMapsLettersAndRefusesUnmappedOnes) {
  EXPECT_EQ(hostPath("A:\\EMPRESA.DBF"), "");
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(hostPath("b:\\"), "");

  setDrive('a', temp / "Dbf01");
  EXPECT_EQ(hostPath("A:\\empresa.dbf"), temp / "Dbf01/EMPRESA.DBF");
  EXPECT_EQ(hostPath("a:EMPRESA.DBF"), temp / "Dbf01/EMPRESA.DBF");
  EXPECT_EQ(hostPath("A:\\"), temp / "Dbf01");
  EXPECT_EQ(hostPath("A:\\..\\..\\EMPRESA.DBF"), temp / "Dbf01/EMPRESA.DBF") << "'..' stops at the drive root";

  // C: .. Z: map to the host root unless configured.
  EXPECT_EQ(hostPath("C:" + temp.path() + "\\dbf01\\empresa.dbf"), temp / "Dbf01/EMPRESA.DBF");
  EXPECT_EQ(hostPath("C:\\"), "/");
  setDrive('C', temp / "Emp");
  EXPECT_EQ(hostPath("C:\\X.TXT"), temp / "Emp/X.TXT");

  clearDrives();
  EXPECT_EQ(hostPath("A:\\EMPRESA.DBF"), "");
}

TEST_F(PathTest, DotsOfARelativePathStopAtTheDriveHoldingTheCurrentFolder) {
  setDrive('F', temp / "Dbf01");
  ASSERT_EQ(::chdir((temp / "Dbf01").c_str()), 0);
  EXPECT_EQ(hostPath("..\\..\\EMPRESA.DBF"), temp / "Dbf01/EMPRESA.DBF");
}

TEST_F(PathTest, UnresolvableTexts) {
  for (const char* text : {"", "    ", "\\\\server\\share\\X.DBF", "//server/share"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(hostPath(text), "");
    EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  }
}

TEST_F(PathTest, HostPathsPassThrough) {
  EXPECT_EQ(hostPath(temp / "Dbf01/EMPRESA.DBF"), temp / "Dbf01/EMPRESA.DBF");
  EXPECT_EQ(hostPath("/"), "/");
}

TEST_F(PathTest, SystemPathGivesWindowsTexts) {
  EXPECT_EQ(systemPath("/"), "C:\\");
  EXPECT_EQ(systemPath("Dbf01/EMPRESA.DBF"), "Dbf01\\EMPRESA.DBF");
  std::string expected = "C:" + temp.path() + "\\A\xF1o";  // ñ is 0xF1 in Windows-1252
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  EXPECT_EQ(systemPath(temp / "A\xC3\xB1o"), expected);

  setDrive('A', temp / "Dbf01");
  EXPECT_EQ(systemPath(temp / "Dbf01/EMPRESA.DBF"), "A:\\EMPRESA.DBF");
  EXPECT_EQ(systemPath(temp / "Dbf01"), "A:\\");
  EXPECT_EQ(systemPath(temp / "Dbf01/"), "A:\\");
  setDrive('C', temp.path());
  EXPECT_EQ(systemPath(temp / "Emp"), "C:\\Emp");
  EXPECT_EQ(systemPath("/usr"), "D:\\usr") << "the first drive still mapping to the root";
}

TEST_F(PathTest, TypedPathGivesTheSystemForm) {
  // Texts as the command line hands them over, already in Windows-1252 ("\xD1" is Ñ).
  setDrive('E', temp / "Dbf01");
  const std::string root = temp.path();
  std::string windowsRoot = "C:" + root;
  for (char& c : windowsRoot) {
    if (c == '/') c = '\\';
  }
  struct Case {
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {root + "/A\xD1O/EXE", windowsRoot + "\\A\xD1O\\EXE"},
      {root + "/Dbf01/EMPRESA.DBF", "E:\\EMPRESA.DBF"},
      {root + "/Dbf01/", "E:\\"},
      {"/", "C:\\"},
      {"C:\\QZ\\EXE", "C:\\QZ\\EXE"},
      {"D:/QZ/EXE", "D:/QZ/EXE"},
      {"..\\DBF", "..\\DBF"},
      {"RESULT.TXT", "RESULT.TXT"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(typedPath(c.typed), c.expected);
  }
}

TEST_F(PathTest, CurrentDirectoryFollowsSetCurrentDirectory) {
  ASSERT_TRUE(setCurrentDirectory("DBF01"));
  EXPECT_EQ(currentDirectory(), systemPath(temp / "Dbf01"));
  ASSERT_TRUE(setCurrentDirectory("..\\AÑO"));
  EXPECT_EQ(currentDirectory(), systemPath(temp / "A\xC3\xB1o"));
  EXPECT_FALSE(setCurrentDirectory("..\\Missing"));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(setCurrentDirectory("A:\\"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(shortPath("C:\\Archivos de programa\\QZ"), "C:\\Archivos de programa\\QZ");
}

TEST_F(PathTest, SamePlaceFollowsCaseLinksAndDots) {
  ASSERT_EQ(::symlink((temp / "Dbf01").c_str(), (temp / "Link").c_str()), 0);
  struct Row {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"DBF01", "dbf01", true},
      {"DBF01", "Link", true},
      {"Emp\\..\\Dbf01", "DBF01\\", true},
      {"DBF01", "Emp", false},
      {"Nuevo", "NUEVO", false},  // neither exists: compared as written
      {"Nuevo", "Nuevo", true},
      {"", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
    EXPECT_EQ(samePlace(row.a, row.b), row.same);
  }
}

}  // namespace
}  // namespace os
