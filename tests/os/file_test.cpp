// Tests of the file routines: queries, copy, rename, erase, folders, removeTree and its refusals,
// attributes, and the errno → Windows code table.
#include "os/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/error.h"
#include "os/path.h"
#include "os/share.h"
#include "os/syscall.h"
#include "os_test_support.h"

namespace os {
namespace {

using testing::hostEntries;
using testing::hostExists;
using testing::makeHostFolder;
using testing::readHostFile;
using testing::writeHostFile;

class FileTest : public testing::OsTest {
 protected:
  void SetUp() override {
    OsTest::SetUp();
    makeHostFolder(temp / "Dbf01");
    writeHostFile(temp / "Dbf01/EMPRESA.DBF", "empresa");
    ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  }
};

TEST(ErrorCodeFromErrno, MapsEachErrnoToItsWindowsCode) {
  const std::pair<int, int> rows[] = {
      {0, ERROR_SUCCESS},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
      {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
      {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},
      {EROFS, ERROR_ACCESS_DENIED},
      {EISDIR, ERROR_ACCESS_DENIED},
      {EBUSY, ERROR_SHARING_VIOLATION},
      {EAGAIN, ERROR_LOCK_VIOLATION},
      {EEXIST, ERROR_FILE_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},
      {EDQUOT, ERROR_DISK_FULL},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
      {EXDEV, ERROR_NOT_SAME_DEVICE},
      {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {EIO, ERROR_IO_DEVICE},
      {EPIPE, ERROR_GEN_FAILURE},
  };
  for (const auto& [err, code] : rows) EXPECT_EQ(errorCodeFromErrno(err), code) << "errno " << err;
}

TEST_F(FileTest, QueriesAnswerExistenceSizeAndTime) {
  EXPECT_TRUE(fileExists("dbf01\\empresa.dbf"));
  EXPECT_EQ(lastError(), 0);
  EXPECT_FALSE(fileExists("DBF01"));
  EXPECT_TRUE(folderExists("DBF01"));
  EXPECT_FALSE(folderExists("DBF01\\EMPRESA.DBF"));

  EXPECT_FALSE(fileExists("DBF01\\NADA.DBF"));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(fileExists("NADA\\NADA.DBF"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(fileExists("A:\\EMPRESA.DBF"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);

  EXPECT_EQ(fileSize("DBF01\\EMPRESA.DBF"), 7);
  EXPECT_FALSE(fileSize("DBF01\\NADA.DBF"));

  const struct timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (temp / "Dbf01/EMPRESA.DBF").c_str(), times, 0), 0);
  const std::optional<FileTime> stamp = fileTime("DBF01\\EMPRESA.DBF");
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->unixSeconds, 1'700'000'000);
  EXPECT_EQ(stamp->time.size(), 8u);
  EXPECT_FALSE(stamp->date.isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// copyFile
// ---------------------------------------------------------------------------------------------------

TEST_F(FileTest, CopyKeepsContentTimeAndPermissions) {
  const struct timespec times[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (temp / "Dbf01/EMPRESA.DBF").c_str(), times, 0), 0);
  // Permissions a usual umask (022) leaves alone, and ones it would take away from a new file.
  for (const mode_t mode : {0640, 0444, 0666, 0777}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod((temp / "Dbf01/EMPRESA.DBF").c_str(), mode), 0);
    const std::string copy = "Copia" + std::to_string(mode) + ".dbf";
    ASSERT_TRUE(copyFile("DBF01\\EMPRESA.DBF", "DBF01\\" + copy, false));
    EXPECT_EQ(readHostFile(temp / ("Dbf01/" + copy)), "empresa");
    struct stat st {};
    ASSERT_EQ(::stat((temp / ("Dbf01/" + copy)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1'600'000'000);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
  EXPECT_EQ(hostEntries(temp / "Dbf01"), (std::vector<std::string>{"Copia292.dbf", "Copia416.dbf", "Copia438.dbf",
                                                                   "Copia511.dbf", "EMPRESA.DBF"}));
}

TEST_F(FileTest, CopyRefusesAnExistingTargetUnlessOverwriting) {
  writeHostFile(temp / "Dbf01/OTRA.DBF", "otra");
  EXPECT_FALSE(copyFile("DBF01\\EMPRESA.DBF", "DBF01\\otra.dbf", false));
  EXPECT_EQ(lastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(readHostFile(temp / "Dbf01/OTRA.DBF"), "otra");

  ASSERT_TRUE(copyFile("DBF01\\EMPRESA.DBF", "DBF01\\otra.dbf", true));
  EXPECT_EQ(readHostFile(temp / "Dbf01/OTRA.DBF"), "empresa") << "the existing name is kept";
  EXPECT_EQ(hostEntries(temp / "Dbf01"), (std::vector<std::string>{"EMPRESA.DBF", "OTRA.DBF"}));
}

TEST_F(FileTest, FailedCopyLeavesTargetUntouchedAndNoTemporary) {
  writeHostFile(temp / "Dbf01/OTRA.DBF", "otra");
  struct Row {
    SyscallKind kind;
    int err;
    int code;
  };
  const Row rows[] = {
      {SyscallKind::Pwrite, ENOSPC, ERROR_DISK_FULL},
      {SyscallKind::Fsync, EIO, ERROR_IO_DEVICE},
      {SyscallKind::Rename, EACCES, ERROR_ACCESS_DENIED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    failNthCall(row.kind, 1, row.err);
    EXPECT_FALSE(copyFile("DBF01\\EMPRESA.DBF", "DBF01\\OTRA.DBF", true));
    EXPECT_EQ(lastError(), row.code);
    resetSyscalls();
    EXPECT_EQ(readHostFile(temp / "Dbf01/OTRA.DBF"), "otra");
    EXPECT_EQ(hostEntries(temp / "Dbf01"), (std::vector<std::string>{"EMPRESA.DBF", "OTRA.DBF"}));
  }
}

TEST_F(FileTest, CopyReportsMissingSourceAndMissingTargetFolder) {
  EXPECT_FALSE(copyFile("DBF01\\NADA.DBF", "DBF01\\X.DBF", true));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(copyFile("DBF01\\EMPRESA.DBF", "NADA\\X.DBF", true));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
}

// ---------------------------------------------------------------------------------------------------
// renameFile and eraseFile
// ---------------------------------------------------------------------------------------------------

TEST_F(FileTest, RenameMovesAndRefusesAnExistingTarget) {
  ASSERT_TRUE(renameFile("DBF01\\EMPRESA.DBF", "Empresa.old"));
  EXPECT_TRUE(hostExists(temp / "Empresa.old"));
  EXPECT_FALSE(hostExists(temp / "Dbf01/EMPRESA.DBF"));

  writeHostFile(temp / "OTRA.DBF", "otra");
  EXPECT_FALSE(renameFile("EMPRESA.OLD", "otra.dbf"));
  EXPECT_EQ(lastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(readHostFile(temp / "OTRA.DBF"), "otra");

  EXPECT_FALSE(renameFile("NADA.DBF", "X.DBF"));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
}

// replaceFile puts a file in another's place in one rename; the answer for each case by table.
TEST_F(FileTest, ReplaceTakesTheTargetsPlaceInOneStep) {
  struct Case {
    const char* id;
    const char* from;
    const char* to;
    bool done;
    int error;  // lastError() after a refusal
  };
  const Case cases[] = {
      {"over an existing file", "NUEVA.DBF", "DBF01\\EMPRESA.DBF", true, ERROR_SUCCESS},
      {"to a new name", "NUEVA.DBF", "DBF01\\OTRA.DBF", true, ERROR_SUCCESS},
      {"missing source", "NADA.DBF", "DBF01\\EMPRESA.DBF", false, ERROR_FILE_NOT_FOUND},
      {"over a folder", "NUEVA.DBF", "DBF01", false, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    writeHostFile(temp / "NUEVA.DBF", "nueva");
    writeHostFile(temp / "Dbf01/EMPRESA.DBF", "empresa");
    countSyscalls();
    EXPECT_EQ(replaceFile(c.from, c.to), c.done) << c.id;
    const int renames = syscallCount(SyscallKind::Rename);
    resetSyscalls();
    if (c.done) {
      EXPECT_EQ(renames, 1) << c.id;
      EXPECT_FALSE(hostExists(temp / "NUEVA.DBF")) << c.id;
      EXPECT_EQ(readHostFile(temp / std::string(c.to).replace(0, 6, "Dbf01/")), "nueva") << c.id;
    } else {
      EXPECT_EQ(lastError(), c.error) << c.id;
      EXPECT_EQ(readHostFile(temp / "Dbf01/EMPRESA.DBF"), "empresa") << c.id;
    }
  }
  // A file held open through OpenFile is not replaced, as Windows refused it.
  writeHostFile(temp / "NUEVA.DBF", "nueva");
  std::optional<OpenFile> held = OpenFile::open("DBF01\\EMPRESA.DBF", AccessMode::ReadWrite, ShareMode::Exclusive);
  ASSERT_TRUE(held);
  EXPECT_FALSE(replaceFile("NUEVA.DBF", "DBF01\\EMPRESA.DBF"));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
}

TEST_F(FileTest, FreeBytesOfAFolderOrAFile) {
  const std::optional<std::int64_t> folder = freeBytes("DBF01");
  ASSERT_TRUE(folder);
  EXPECT_GT(*folder, 0);
  EXPECT_TRUE(freeBytes("DBF01\\EMPRESA.DBF"));
  EXPECT_FALSE(freeBytes("NO_EXISTE\\NADA"));
  EXPECT_NE(lastError(), ERROR_SUCCESS);
}

TEST_F(FileTest, RenameChangingOnlyTheCaseRenamesTheFileItself) {
  ASSERT_TRUE(renameFile("DBF01\\EMPRESA.DBF", "DBF01\\Empresa.dbf"));
  EXPECT_EQ(hostEntries(temp / "Dbf01"), (std::vector<std::string>{"Empresa.dbf"}));
  ASSERT_TRUE(renameFile("DBF01", "dbf02"));
  EXPECT_TRUE(hostExists(temp / "dbf02/Empresa.dbf"));
}

TEST_F(FileTest, RenameAcrossFileSystemsCopiesAndErases) {
  struct stat before {};
  ASSERT_EQ(::stat((temp / "Dbf01/EMPRESA.DBF").c_str(), &before), 0);
  syscalls().rename = [](const char*, const char*) {
    errno = EXDEV;
    return -1;
  };
  ASSERT_TRUE(renameFile("DBF01\\EMPRESA.DBF", "MOVIDA.DBF"));
  resetSyscalls();
  EXPECT_EQ(readHostFile(temp / "MOVIDA.DBF"), "empresa");
  EXPECT_FALSE(hostExists(temp / "Dbf01/EMPRESA.DBF"));
  struct stat after {};
  ASSERT_EQ(::stat((temp / "MOVIDA.DBF").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtime, before.st_mtime);
}

TEST_F(FileTest, EraseRefusesFoldersReadOnlyFilesAndMissingPaths) {
  EXPECT_FALSE(eraseFile("DBF01"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(eraseFile("DBF01\\NADA.DBF"));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(eraseFile("NADA\\NADA.DBF"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);

  ASSERT_TRUE(setReadOnly("DBF01\\EMPRESA.DBF", true));
  EXPECT_FALSE(eraseFile("DBF01\\EMPRESA.DBF"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(setReadOnly("DBF01\\EMPRESA.DBF", false));
  EXPECT_TRUE(eraseFile("dbf01\\empresa.dbf"));
  EXPECT_EQ(lastError(), 0);
  EXPECT_FALSE(hostExists(temp / "Dbf01/EMPRESA.DBF"));
}

TEST_F(FileTest, EraseReportsTheFailedUnlink) {
  failNthCall(SyscallKind::Unlink, 1, EACCES);
  EXPECT_FALSE(eraseFile("DBF01\\EMPRESA.DBF"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(lastSystemError().sysErrno, EACCES);
  EXPECT_EQ(lastSystemError().call, "unlink");
  EXPECT_EQ(lastSystemError().path, temp / "Dbf01/EMPRESA.DBF");
  EXPECT_NE(lastSystemError().message().find("unlink("), std::string::npos);
  EXPECT_TRUE(hostExists(temp / "Dbf01/EMPRESA.DBF"));
}

// ---------------------------------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------------------------------

TEST_F(FileTest, MakeAndRemoveFolders) {
  ASSERT_TRUE(makeFolder("Nueva"));
  EXPECT_FALSE(makeFolder("NUEVA"));
  EXPECT_EQ(lastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(makeFolder("Falta\\Sub"));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);

  ASSERT_TRUE(makeFolders("nueva\\Sub\\Otra"));
  EXPECT_TRUE(hostExists(temp / "Nueva/Sub/Otra"));
  EXPECT_TRUE(makeFolders("NUEVA\\SUB")) << "an existing folder is a success";
  EXPECT_FALSE(makeFolders("DBF01\\EMPRESA.DBF\\X"));

  EXPECT_FALSE(removeFolder("NUEVA\\SUB"));
  EXPECT_EQ(lastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(removeFolder("DBF01\\EMPRESA.DBF"));
  EXPECT_EQ(lastError(), ERROR_DIRECTORY);
  ASSERT_TRUE(removeFolder("NUEVA\\SUB\\OTRA"));
  EXPECT_FALSE(hostExists(temp / "Nueva/Sub/Otra"));

  ASSERT_TRUE(setCurrentDirectory("NUEVA\\SUB"));
  EXPECT_FALSE(removeFolder("."));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
}

// ---------------------------------------------------------------------------------------------------
// Links on the way and moves that follow none
// ---------------------------------------------------------------------------------------------------

// An installation in Inst (the program folder Inst/EXE current) whose DBF02 is a link to a folder
// outside, whose DBF03\NOTAS.TXT is a link to a file outside and whose DBF\BMP is a link too.
class LinkTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    for (const char* f : {"Inst", "Inst/EXE", "Inst/DBF01", "Inst/DBF03", "Inst/DBF", "Fuera"})
      makeHostFolder(temp / f);
    writeHostFile(temp / "Inst/DBF01/NOTAS.TXT", "notas");
    writeHostFile(temp / "Fuera/VICTIMA.TXT", "victima");
    ASSERT_EQ(::symlink((temp / "Fuera").c_str(), (temp / "Inst/DBF02").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "Fuera/VICTIMA.TXT").c_str(), (temp / "Inst/DBF03/NOTAS.TXT").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "Fuera").c_str(), (temp / "Inst/DBF/BMP").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "Fuera").c_str(), (temp / "Enlace").c_str()), 0);
    ASSERT_EQ(::chdir((temp / "Inst/EXE").c_str()), 0);
  }
};

TEST_F(LinkTest, LinkOnTheWayNamesTheFirstLinkBelowTheRoot) {
  struct Case {
    std::string root, path;
    std::optional<std::string> link;
  };
  const Case cases[] = {
      {"..", "..\\DBF01\\NOTAS.TXT", std::nullopt},
      {"..", "..\\DBF01\\NUEVA\\OTRA\\X.TXT", std::nullopt},
      {"..", ".\\TMP\\QZ_F_01.DAT", std::nullopt},
      {"..", "..\\DBF02", "..\\DBF02"},
      {"..", "..\\dbf02\\SUB\\X.TXT", "..\\DBF02"},
      {"..", "..\\DBF03\\NOTAS.TXT", "..\\DBF03\\NOTAS.TXT"},
      {"..", "..\\DBF\\BMP\\logo.bmp", "..\\DBF\\BMP"},
      // The root itself is not looked at.
      {"..\\DBF02", "..\\DBF02\\VICTIMA.TXT", std::nullopt},
      // Outside the root every component counts.
      {"..", temp / "Enlace/VICTIMA.TXT", systemPath(temp / "Enlace")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root + " " + c.path);
    EXPECT_EQ(linkOnTheWay(c.root, c.path), c.link);
  }
}

TEST_F(LinkTest, RenameBelowMovesAFileAndRefusesEveryLink) {
  ASSERT_TRUE(renameBelow("..", "..\\DBF01\\NOTAS.TXT", "..\\DBF01\\NOTAS.OLD"));
  EXPECT_EQ(hostEntries(temp / "Inst/DBF01"), (std::vector<std::string>{"NOTAS.OLD"}));
  struct Case {
    const char* id;
    const char* root;
    const char* from;
    const char* to;
    int error;
  };
  const Case cases[] = {
      {"into a folder that is a link", "..", "..\\DBF01\\NOTAS.OLD", "..\\DBF02\\NOTAS.TXT",
       ERROR_CANT_RESOLVE_FILENAME},
      {"below a folder that is a link", "..", "..\\DBF01\\NOTAS.OLD", "..\\DBF\\BMP\\logo.bmp",
       ERROR_CANT_RESOLVE_FILENAME},
      {"out of a folder that is a link", "..", "..\\DBF02\\VICTIMA.TXT", "..\\DBF01\\X.TXT",
       ERROR_CANT_RESOLVE_FILENAME},
      {"a link moved", "..", "..\\DBF03\\NOTAS.TXT", "..\\DBF01\\X.TXT", ERROR_ACCESS_DENIED},
      {"over a link", "..", "..\\DBF01\\NOTAS.OLD", "..\\DBF03\\NOTAS.TXT", ERROR_ALREADY_EXISTS},
      {"out of the root", "..\\DBF01", "..\\DBF01\\NOTAS.OLD", ".\\X.TXT", ERROR_ACCESS_DENIED},
      {"missing", "..", "..\\DBF01\\NADA.TXT", "..\\DBF01\\X.TXT", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_FALSE(renameBelow(c.root, c.from, c.to));
    EXPECT_EQ(lastError(), c.error);
    EXPECT_EQ(hostEntries(temp / "Fuera"), (std::vector<std::string>{"VICTIMA.TXT"}));
    EXPECT_EQ(readHostFile(temp / "Fuera/VICTIMA.TXT"), "victima");
    EXPECT_EQ(hostEntries(temp / "Inst/DBF01"), (std::vector<std::string>{"NOTAS.OLD"}));
    struct stat st {};
    ASSERT_EQ(::lstat((temp / "Inst/DBF03/NOTAS.TXT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
  }
  // The rename goes through the syscall table, as renameFile's does.
  failNthCall(SyscallKind::Rename, 1, EIO);
  EXPECT_FALSE(renameBelow("..", "..\\DBF01\\NOTAS.OLD", "..\\DBF01\\NOTAS.TXT"));
  EXPECT_EQ(lastError(), ERROR_IO_DEVICE);
  resetSyscalls();
  ASSERT_TRUE(renameBelow("..", "..\\DBF01\\NOTAS.OLD", ".\\NOTAS.TXT"));
  EXPECT_EQ(readHostFile(temp / "Inst/EXE/NOTAS.TXT"), "notas");
}

// ---------------------------------------------------------------------------------------------------
// removeTree
// ---------------------------------------------------------------------------------------------------

TEST_F(FileTest, RemoveTreeRemovesEverythingButFollowsNoLinkOut) {
  makeHostFolder(temp / "Outside");
  writeHostFile(temp / "Outside/KEEP.TXT", "keep");
  makeHostFolder(temp / "Tree");
  makeHostFolder(temp / "Tree/A");
  makeHostFolder(temp / "Tree/A/B");
  writeHostFile(temp / "Tree/A/B/X.DBF", "x");
  writeHostFile(temp / "Tree/Y.DBF", "y");
  ASSERT_EQ(::chmod((temp / "Tree/Y.DBF").c_str(), 0444), 0);
  ASSERT_EQ(::symlink((temp / "Outside").c_str(), (temp / "Tree/A/link").c_str()), 0);

  ASSERT_TRUE(removeTree("TREE"));
  EXPECT_FALSE(hostExists(temp / "Tree"));
  EXPECT_EQ(readHostFile(temp / "Outside/KEEP.TXT"), "keep");
}

TEST_F(FileTest, RemoveTreeRefusesRootsHomeAndTheCurrentFolder) {
  setDrive('A', temp / "Dbf01");
  const char* home = std::getenv("HOME");
  struct Row {
    std::string path;
    int code;
  };
  const Row rows[] = {
      {"", ERROR_PATH_NOT_FOUND},
      {"/", ERROR_ACCESS_DENIED},
      {"C:\\", ERROR_ACCESS_DENIED},
      {"A:\\", ERROR_ACCESS_DENIED},
      {"A:\\..", ERROR_ACCESS_DENIED},
      {home != nullptr ? home : "/", ERROR_ACCESS_DENIED},
      {".", ERROR_SHARING_VIOLATION},
      {temp.path(), ERROR_SHARING_VIOLATION},
      {"DBF01\\EMPRESA.DBF", ERROR_DIRECTORY},
      {"NADA", ERROR_FILE_NOT_FOUND},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_FALSE(removeTree(row.path));
    EXPECT_EQ(lastError(), row.code);
  }
  EXPECT_TRUE(hostExists(temp / "Dbf01/EMPRESA.DBF"));
}

TEST_F(FileTest, RemoveTreeLeavesFilesHeldOpenAndSaysSo) {
  makeHostFolder(temp / "Tree");
  writeHostFile(temp / "Tree/HELD.DBF", "held");
  writeHostFile(temp / "Tree/FREE.DBF", "free");
  {
    std::optional<OpenFile> held =
        OpenFile::open("TREE\\HELD.DBF", AccessMode::ReadWrite, ShareMode::Shared);
    ASSERT_TRUE(held);
    EXPECT_FALSE(removeTree("TREE"));
    EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(hostEntries(temp / "Tree"), (std::vector<std::string>{"HELD.DBF"}));
  }
  EXPECT_TRUE(removeTree("TREE"));
}

// ---------------------------------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------------------------------

TEST_F(FileTest, AttributesAndReadOnly) {
  writeHostFile(temp / ".oculto", "");
  EXPECT_EQ(fileAttributes("DBF01\\EMPRESA.DBF"), kAttributeArchive);
  EXPECT_EQ(fileAttributes("DBF01"), kAttributeDirectory);
  EXPECT_EQ(fileAttributes(".OCULTO"), kAttributeArchive | kAttributeHidden);
  EXPECT_FALSE(fileAttributes("NADA"));

  ASSERT_TRUE(setReadOnly("DBF01\\EMPRESA.DBF", true));
  EXPECT_EQ(fileAttributes("DBF01\\EMPRESA.DBF"), kAttributeArchive | kAttributeReadOnly);
  ASSERT_TRUE(setReadOnly("DBF01\\EMPRESA.DBF", false));
  EXPECT_EQ(fileAttributes("DBF01\\EMPRESA.DBF"), kAttributeArchive);

  EXPECT_EQ(attributeLetters(kAttributeReadOnly | kAttributeHidden | kAttributeArchive), "RHA");
  EXPECT_EQ(attributeLetters(kAttributeDirectory), "D");
}

// Marks beside an open file: made whole or not at all, another's refused, erased even when gone.
TEST_F(FileTest, FilesBesideAnOpenFileAreMadeWholeOrNotAtAll) {
  const std::string table = temp / "Dbf01/EMPRESA.DBF";
  const std::string mark = temp / "Dbf01/EMPRESA.PNR";
  ASSERT_TRUE(createFileBeside(table, "EMPRESA.PNR", "marca 1"));
  EXPECT_EQ(readHostFile(mark), "marca 1");
  EXPECT_FALSE(createFileBeside(table, "EMPRESA.PNR", "marca 2"));
  EXPECT_EQ(lastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(readHostFile(mark), "marca 1");
  ASSERT_TRUE(writeFileBeside(table, "EMPRESA.PNR", "otra"));
  EXPECT_EQ(readHostFile(mark), "otra");
  ASSERT_TRUE(eraseFileBeside(table, "EMPRESA.PNR"));
  EXPECT_FALSE(hostExists(mark));
  EXPECT_TRUE(eraseFileBeside(table, "EMPRESA.PNR"));  // none is a success
  EXPECT_EQ(lastError(), ERROR_SUCCESS);

  // A write the disk refuses: a file made new goes again; one emptied stays (it was there before).
  failNthCall(SyscallKind::Pwrite, 1, ENOSPC);
  EXPECT_FALSE(createFileBeside(table, "EMPRESA.PNR", "marca"));
  EXPECT_EQ(lastError(), ERROR_DISK_FULL);
  EXPECT_FALSE(hostExists(mark));
  resetSyscalls();
  writeHostFile(mark, "de otro");
  failNthCall(SyscallKind::Pwrite, 1, ENOSPC);
  EXPECT_FALSE(writeFileBeside(table, "EMPRESA.PNR", "marca"));
  EXPECT_EQ(lastError(), ERROR_DISK_FULL);
  EXPECT_TRUE(hostExists(mark));
  resetSyscalls();
  ASSERT_TRUE(eraseFileBeside(table, "EMPRESA.PNR"));
  failNthCall(SyscallKind::Unlink, 1, EACCES);
  ASSERT_TRUE(createFileBeside(table, "EMPRESA.PNR", "marca"));
  EXPECT_FALSE(eraseFileBeside(table, "EMPRESA.PNR"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  resetSyscalls();
  EXPECT_TRUE(hostExists(mark));
}

}  // namespace
}  // namespace os
