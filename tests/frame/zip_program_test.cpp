// The zip program itself, run from bin/ as the framework runs it: the password reaches it on its
// standard input and never in its arguments, an archive packed with a password opens only with it,
// and unpacking refuses every entry that would land anywhere but strictly inside the folder.
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "fixtures/tables.h"
#include "frame/zip_drive.h"
#include "frame_test_support.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/process.h"
#include "os/share.h"
#include "os/syscall.h"
#include "outside/zarnzip/zip_archive.h"

namespace {

using frame::testing::FrameTest;
namespace fs = std::filesystem;

std::string zipProgram() { return os::runningProgramFolder() + "/../bin/Zarn.Zip"; }

// Every file and folder under a folder, with the bytes of each file and the target of each link.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> seen;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) seen[relative] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file()) seen[relative] = fixtures::readBytes(entry.path().string());
    else seen[relative] = "<folder>";
  }
  return seen;
}

struct Entry {
  std::string name;
  std::string data;
  bool link = false;  // stored as a symbolic link to data
};

// An archive written by libzip with exactly these entry names.
void writeArchive(const std::string& path, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const Entry& e : entries) {
    zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    ASSERT_NE(source, nullptr);
    const bool folder = !e.name.empty() && e.name.back() == '/' && e.data.empty();
    const zip_int64_t index = folder ? zip_dir_add(archive, e.name.substr(0, e.name.size() - 1).c_str(), ZIP_FL_ENC_RAW)
                                     : zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_RAW);
    if (folder) zip_source_free(source);
    ASSERT_GE(index, 0) << e.name;
    if (e.link) {
      ASSERT_EQ(zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                0);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

// The bytes of an entry read with a password (nullptr: none); nullopt when it cannot be read.
std::optional<std::string> readEntry(const std::string& archivePath, const char* name, const char* password) {
  int error = 0;
  zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return std::nullopt;
  std::optional<std::string> data;
  zip_stat_t st;
  zip_file_t* file = zip_stat(archive, name, 0, &st) == 0 ? zip_fopen_encrypted(archive, name, 0, password) : nullptr;
  if (file != nullptr) {
    std::string bytes(static_cast<std::size_t>(st.size), '\0');
    if (zip_fread(file, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size())) data = bytes;
    zip_fclose(file);
  }
  zip_discard(archive);
  return data;
}

class ZipProgramTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (!os::fileExists(zipProgram())) GTEST_SKIP() << "the zip program is not built";
    frame::setZipRunner({});
  }

  // Runs the zip program; its exit code.
  int run(const std::vector<std::string>& args, std::optional<std::string_view> input = std::nullopt) {
    const std::optional<os::ProgramRun> started = os::startProgram(zipProgram(), args, true, {}, input);
    return started && started->exitCode ? *started->exitCode : -1;
  }
};

TEST_F(ZipProgramTest, APasswordedArchiveOpensOnlyWithItsPassword) {
  os::setProgramFolder(os::runningProgramFolder() + "/../bin");
  ASSERT_TRUE(os::makeFolder(path("DATOS")));
  fixtures::writeBytes(path("DATOS/Clientes.dbf"), "clientes");
  const std::string password = "s3creta \"con\" \xF1";
  EXPECT_EQ(frame::ZIPFILES_(path("A.ZIP"), path("DATOS/*.*"), password), 0);
  ASSERT_TRUE(os::fileExists(path("A.ZIP")));
  EXPECT_EQ(readEntry(path("A.ZIP"), "Clientes.dbf", password.c_str()), "clientes");
  EXPECT_EQ(readEntry(path("A.ZIP"), "Clientes.dbf", nullptr), std::nullopt);
  EXPECT_EQ(readEntry(path("A.ZIP"), "Clientes.dbf", "s3creta"), std::nullopt);
}

// A stand-in of the zip program records the command line it was started with, as the system sees it
// (/proc/<pid>/cmdline, what any user can list), and what came on its standard input.
TEST_F(ZipProgramTest, ThePasswordIsNotInTheProgramsCommandLine) {
  const std::string standIn = path("Zarn.Zip");
  fixtures::writeBytes(standIn,
                       "#!/bin/sh\n"
                       "here=$(dirname \"$0\")\n"
                       "cat /proc/$$/cmdline > \"$here/cmdline.out\"\n"
                       "cat > \"$here/input.out\"\n");
  ASSERT_EQ(::chmod(standIn.c_str(), 0755), 0);
  os::setProgramFolder(folder.path());
  const std::string password = "s3creta-clave";
  EXPECT_EQ(frame::ZIPFILES_(path("A.ZIP"), path("*.DBF"), password), 0);
  const std::string commandLine = fixtures::readBytes(path("cmdline.out"));
  EXPECT_NE(commandLine.find(std::string("-P\0", 3)), std::string::npos) << "the switch still asks for a password";
  EXPECT_EQ(commandLine.find("s3creta"), std::string::npos);
  EXPECT_EQ(fixtures::readBytes(path("input.out")), password);

  EXPECT_EQ(frame::UNZIPFILES_(path("A.ZIP"), path("OUT"), password), 0);
  EXPECT_EQ(fixtures::readBytes(path("cmdline.out")).find("s3creta"), std::string::npos);
  EXPECT_EQ(fixtures::readBytes(path("input.out")), password);
}

TEST_F(ZipProgramTest, APasswordOnTheCommandLineOrMissingIsAWrongCommandLine) {
  fixtures::writeBytes(path("x.txt"), "x");
  EXPECT_EQ(run({"-C", "-F" + path("a.zip"), path("x.txt"), "-Pclave"}), 2);
  EXPECT_EQ(run({"-C", "-F" + path("a.zip"), path("x.txt"), "-P"}, std::string_view()), 2);
  EXPECT_FALSE(os::fileExists(path("a.zip")));
  EXPECT_EQ(run({"-C", "-F" + path("a.zip"), path("x.txt"), "-P"}, "clave"), 0);
  EXPECT_EQ(readEntry(path("a.zip"), "x.txt", "clave"), "x");
}

// Each hostile entry sits beside a sound one: the archive is refused whole, and neither the folder
// nor anything around it changes. The folder holds a link to a folder outside it.
TEST_F(ZipProgramTest, EntriesThatWouldLandOutsideTheFolderAreRefused) {
  ASSERT_TRUE(os::makeFolders(path("FUERA")));
  ASSERT_TRUE(os::makeFolders(path("DESTINO/sub")));
  fixtures::writeBytes(path("DESTINO/previo.txt"), "previo");
  ASSERT_EQ(::symlink("../FUERA", path("DESTINO/enlace").c_str()), 0);
  struct Case {
    const char* what;
    Entry entry;
  };
  const Case cases[] = {
      {"up one folder", {"../x", "x"}},
      {"up one folder, backslash", {"..\\x", "x"}},
      {"up from a subfolder", {"sub/../../x", "x"}},
      {"up from a subfolder, backslashes", {"sub\\..\\..\\x", "x"}},
      {"up, hidden by a trailing dot and blank", {"sub/../.. /x", "x"}},
      {"the folder itself, by a subfolder and a trailing blank", {"sub/.. ", "x"}},
      {"the folder itself, three dots", {"...", "x"}},
      {"the folder itself, a dot and a blank", {". ", "x"}},
      {"the folder itself, as a folder entry", {"./", ""}},
      {"the folder itself, up and down again", {"../DESTINO", "x"}},
      {"a sibling folder", {"../FUERA/x", "x"}},
      {"absolute", {"/tmp/x", "x"}},
      {"absolute, backslash", {"\\x", "x"}},
      {"a drive", {"C:x", "x"}},
      {"a drive and its root", {"C:\\x", "x"}},
      {"through a link in the folder", {"enlace/x", "x"}},
      {"through a link, in other case", {"ENLACE/x", "x"}},
      {"the link itself", {"Enlace", "x"}},
      {"a symbolic link entry", {"vinculo", "/etc", true}},
  };
  const std::map<std::string, std::string> before = snapshot(folder.path());
  for (const Case& c : cases) {
    writeArchive(path("h.zip"), {{"bueno.txt", "bueno"}, c.entry});
    const std::map<std::string, std::string> around = snapshot(folder.path());
    EXPECT_EQ(run({"-U", "-F" + path("h.zip"), path("DESTINO")}), 1) << c.what;
    std::map<std::string, std::string> after = snapshot(folder.path());
    EXPECT_EQ(after, around) << c.what;
  }
  std::map<std::string, std::string> after = snapshot(folder.path());
  after.erase("h.zip");
  EXPECT_EQ(after, before);
}

TEST_F(ZipProgramTest, SoundEntriesLandWhereTheirNamesSay) {
  struct Case {
    const char* name;
    const char* landsAt;  // relative to the folder
  };
  const Case cases[] = {
      {"x.txt", "x.txt"},
      {"sub/y.txt", "sub/y.txt"},
      {"sub\\z.txt", "sub/z.txt"},
      {"sub/../w.txt", "w.txt"},
      {"./v.txt", "v.txt"},
      {"..a", "..a"},
      {"a..b", "a..b"},
      {"con blanco.txt", "con blanco.txt"},
      {"punto.", "punto"},
      {"\xD1" "and\xFA.txt", "\xC3\x91" "and\xC3\xBA.txt"},
  };
  std::vector<Entry> entries;
  for (const Case& c : cases) entries.push_back({c.name, c.name});
  entries.push_back({"vacia/", ""});
  writeArchive(path("s.zip"), entries);
  EXPECT_EQ(run({"-U", "-F" + path("s.zip"), path("DESTINO")}), 0);
  for (const Case& c : cases) EXPECT_EQ(fixtures::readBytes(path("DESTINO/") + c.landsAt), c.name) << c.name;
  EXPECT_TRUE(fs::is_directory(path("DESTINO/vacia")));
}

}  // namespace

namespace {

// Packing deflates at level 6, the usual default: the local header of the entry says deflate (method
// 8) with the flags of normal compression (bits 1 and 2 clear; libzip's own default, the best
// compression, sets bit 1). Archives at other levels, such as those writeArchive makes, unpack as ever.
TEST_F(ZipProgramTest, PackingDeflatesAtTheUsualLevel) {
  os::setProgramFolder(os::runningProgramFolder() + "/../bin");
  ASSERT_TRUE(os::makeFolder(path("DATOS")));
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Cliente " + std::to_string(i % 37) + " de la empresa\r\n";
  fixtures::writeBytes(path("DATOS/Clientes.txt"), text);
  ASSERT_EQ(frame::ZIPFILES_(path("A.ZIP"), path("DATOS/*.*"), ""), 0);
  const std::string archive = fixtures::readBytes(path("A.ZIP"));
  ASSERT_GE(archive.size(), 30u);
  ASSERT_EQ(archive.compare(0, 4, "PK\x03\x04"), 0);
  const auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(archive[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(archive[at + 1])) << 8;
  };
  EXPECT_EQ(word(8), 8u) << "deflate";
  EXPECT_EQ(word(6) & 0x6u, 0u) << "flags " << word(6);
  EXPECT_LT(archive.size(), text.size() / 4);
  EXPECT_EQ(readEntry(path("A.ZIP"), "Clientes.txt", nullptr), text);
}

// The names of an archive's entries in their order.
std::vector<std::string> zipEntryNamesInOrder(const std::string& archivePath) {
  std::vector<std::string> names;
  int error = 0;
  zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
  zip_discard(archive);
  return names;
}

// Several patterns make one archive in one run: the patterns' files in the order of the patterns and,
// within one, of the listing; a file two patterns name is packed once, where it was first met, with
// what the later pattern read.
TEST_F(ZipProgramTest, SeveralPatternsArePackedInOneRunInTheirOrder) {
  ASSERT_TRUE(os::makeFolder(path("DATOS")));
  ASSERT_TRUE(os::makeFolder(path("OTROS")));
  fixtures::writeBytes(path("DATOS/Clientes.dbf"), "clientes");
  fixtures::writeBytes(path("DATOS/Articulo.dbf"), "articulos");
  fixtures::writeBytes(path("DATOS/Clientes.fpt"), std::string(100000, 'm'));
  fixtures::writeBytes(path("DATOS/NOTAS.TXT"), "notas");
  fixtures::writeBytes(path("OTROS/logo.bmp"), "bmp");
  EXPECT_EQ(run({"-C", "-F" + path("A.ZIP"), path("DATOS/*.TXT"), path("DATOS/*.DBF"), path("OTROS/*.*"),
                 path("DATOS/*.FPT"), path("DATOS/NOTAS.TXT")}),
            0);
  EXPECT_EQ(zipEntryNamesInOrder(path("A.ZIP")),
            (std::vector<std::string>{"NOTAS.TXT", "Articulo.dbf", "Clientes.dbf", "logo.bmp", "Clientes.fpt"}));
  EXPECT_EQ(readEntry(path("A.ZIP"), "Clientes.fpt", nullptr), std::string(100000, 'm'));
  EXPECT_EQ(readEntry(path("A.ZIP"), "logo.bmp", nullptr), "bmp");
  EXPECT_EQ(readEntry(path("A.ZIP"), "NOTAS.TXT", nullptr), "notas");
}

// A run that cannot pack every file of every pattern writes nothing: a pattern that matches nothing,
// or a file another program holds for itself, leaves the archive there was (or none) as it was.
TEST_F(ZipProgramTest, APackThatCannotTakeEveryFileLeavesTheArchiveAsItWas) {
  ASSERT_TRUE(os::makeFolder(path("DATOS")));
  fixtures::writeBytes(path("DATOS/Clientes.dbf"), "clientes");
  fixtures::writeBytes(path("DATOS/NOTAS.TXT"), "notas");
  const std::vector<std::string> none = {"-C", "-F" + path("A.ZIP"), path("DATOS/*.DBF"), path("DATOS/*.RTF")};
  EXPECT_EQ(run(none), 1);
  EXPECT_FALSE(os::fileExists(path("A.ZIP")));
  ASSERT_EQ(run({"-C", "-F" + path("A.ZIP"), path("DATOS/*.DBF")}), 0);
  const std::string before = fixtures::readBytes(path("A.ZIP"));
  EXPECT_EQ(run(none), 1);
  {
    std::optional<os::OpenFile> held =
        os::OpenFile::open(path("DATOS/NOTAS.TXT"), os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(run({"-C", "-F" + path("A.ZIP"), path("DATOS/*.TXT"), path("DATOS/*.DBF")}), 1);
    EXPECT_EQ(run({"-C", "-F" + path("B.ZIP"), path("DATOS/*.DBF"), path("DATOS/*.TXT")}), 1);
  }
  EXPECT_EQ(fixtures::readBytes(path("A.ZIP")), before);
  EXPECT_FALSE(os::fileExists(path("B.ZIP")));
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"A.ZIP", "DATOS"})) << "no temporary file stays behind";
}

// Only packing takes several files; unpacking takes one folder, and no switch stands among them.
TEST_F(ZipProgramTest, ExtraArgumentsAreAWrongCommandLine) {
  fixtures::writeBytes(path("x.txt"), "x");
  EXPECT_EQ(run({"-C", "-F" + path("a.zip"), path("x.txt"), "-U", path("x.txt")}), 2);
  EXPECT_EQ(run({"-C", "-F" + path("a.zip"), "-P", path("x.txt")}, "clave"), 2);
  EXPECT_EQ(run({"-C", "-F" + path("a.zip")}), 2);
  EXPECT_FALSE(os::fileExists(path("a.zip")));
  ASSERT_EQ(run({"-C", "-F" + path("a.zip"), path("x.txt")}), 0);
  EXPECT_EQ(run({"-U", "-F" + path("a.zip"), path("OUT"), path("OUT2")}), 2);
  EXPECT_FALSE(os::fileExists(path("OUT2")));
}

// Unpacking syncs each file it wrote once, with its folders, at the end, and says it failed when the
// disk cannot keep them: the restore takes the exit code as the word that the files are there.
TEST_F(ZipProgramTest, UnpackedFilesReachTheDiskOnceBeforeTheExitCode) {
  writeArchive(path("A.ZIP"), {{"UNO.DBF", "uno"}, {"DOS.DBF", "dos"}, {"SUB/TRES.DBF", "tres"}});
  ASSERT_TRUE(os::makeFolder(path("OUT")));
  os::countSyscalls();
  EXPECT_EQ(zarnzip::unpackFile(path("A.ZIP"), path("OUT"), ""), 0);
  // Three files, and the two folders that hold them.
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Fsync), 5);
  EXPECT_EQ(fixtures::readBytes(path("OUT/SUB/TRES.DBF")), "tres");

  ASSERT_TRUE(os::makeFolder(path("OUT2")));
  os::failNthCall(os::SyscallKind::Fsync, 1, EIO);
  EXPECT_EQ(zarnzip::unpackFile(path("A.ZIP"), path("OUT2"), ""), 1);
  os::resetSyscalls();
}

// An entry that holds more than it declares is stopped as soon as it shows: nothing of it is written,
// however much its data would unpack to.
TEST_F(ZipProgramTest, AnEntryLargerThanItDeclaresWritesNothing) {
  writeArchive(path("A.ZIP"), {{"GRANDE.DBF", std::string(1 << 20, '\0')}, {"UNO.DBF", "uno"}});
  std::string bytes = fixtures::readBytes(path("A.ZIP"));
  ASSERT_LT(bytes.size(), 100'000u);  // deflated
  // The uncompressed size of the first entry, in its local header and in the central directory: 1,000.
  const std::string declared = {static_cast<char>(0xE8), static_cast<char>(0x03), 0, 0};
  ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
  bytes.replace(22, 4, declared);
  const std::size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  bytes.replace(central + 24, 4, declared);
  fixtures::writeBytes(path("A.ZIP"), bytes);
  ASSERT_TRUE(os::makeFolder(path("OUT")));
  os::countSyscalls();
  EXPECT_EQ(zarnzip::unpackFile(path("A.ZIP"), path("OUT"), ""), 1);
  // Only the sound entry was written.
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Pwrite), 1);
  os::resetSyscalls();
  EXPECT_FALSE(os::fileExists(path("OUT/GRANDE.DBF")));
  EXPECT_EQ(fixtures::readBytes(path("OUT/UNO.DBF")), "uno");
}

}  // namespace
