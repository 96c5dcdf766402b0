// The zip program's work done inside vaultcopy: the same archives as the program makes, packs from
// several threads at once, failures that stay failures, and a backup's step 1 made that way.
#include "backup/zip_in_process.h"

#include <zip.h>

#include <thread>

#include "backup/archives.h"
#include "backup/data/backup_run.h"
#include "backup_test_support.h"
#include "os/share.h"

namespace backup {
namespace {

using frame::testing::shown;
using testing::BackupTest;
using testing::writeFile;

// One entry of an archive as a reader sees it.
struct PackedEntry {
  std::string name;
  std::string data;  // read with the password given
  int method = 0;
  int encryption = 0;
  bool operator==(const PackedEntry&) const = default;
};

// Every entry of the archive at a host path, in its order; empty when it cannot be read.
std::vector<PackedEntry> packedEntries(const std::string& hostArchive, const std::string& password = {}) {
  std::vector<PackedEntry> entries;
  int error = 0;
  zip_t* zip = zip_open(hostArchive.c_str(), ZIP_RDONLY, &error);
  if (zip == nullptr) return entries;
  if (!password.empty()) (void)zip_set_default_password(zip, password.c_str());
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0) break;
    PackedEntry entry{st.name, std::string(static_cast<std::size_t>(st.size), '\0'), st.comp_method,
                      st.encryption_method};
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    const zip_int64_t got = file ? zip_fread(file, entry.data.data(), entry.data.size()) : -1;
    if (file) zip_fclose(file);
    if (got != static_cast<zip_int64_t>(st.size)) entry.data = "<unreadable>";
    entries.push_back(std::move(entry));
  }
  zip_discard(zip);
  return entries;
}

class ZipInProcessTest : public BackupTest {
 protected:
  // The arguments the framework gives the program for a pack of these patterns.
  static std::vector<std::string> packArgs(const std::string& archive, std::vector<std::string> patterns,
                                           bool withPassword) {
    std::vector<std::string> args = {"-C", "-F" + archive};
    args.insert(args.end(), patterns.begin(), patterns.end());
    if (withPassword) args.emplace_back("-P");
    return args;
  }
  // The program of bin/ run with the password on its standard input; its exit code.
  static int runProgram(const std::vector<std::string>& args, const std::string& input) {
    std::optional<std::string_view> stdinText;
    if (!input.empty()) stdinText = input;
    const auto run = os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip", args, true, {}, stdinText);
    return run && run->exitCode ? *run->exitCode : -1;
  }
};

// Patterns of the company and its images, written as the backup writes them, with and without a
// password: the archive made in the process holds what the program's holds, entry by entry, in the
// same order (a name met again replacing its entry where it stands), deflated, and encrypted with
// AES-256 under a password.
TEST_F(ZipInProcessTest, PacksTheSameEntriesAsTheProgram) {
  const std::vector<std::string> patterns = {"..\\DBF01\\*.*", "..\\dbf01\\bmp\\*.BMP", "..\\DBF02\\notas.txt"};
  for (const std::string password : {"", "clave secreta"}) {
    SCOPED_TRACE(password.empty() ? "without a password" : "with a password");
    const std::string tag = password.empty() ? "A" : "B";
    ASSERT_EQ(runProgram(packArgs(".\\PROG" + tag + ".ZIP", patterns, !password.empty()), password), 0);
    ASSERT_EQ(runZipInProcess(packArgs(".\\PROC" + tag + ".ZIP", patterns, !password.empty()), password), 0);
    const std::vector<PackedEntry> program = packedEntries(exe + "/PROG" + tag + ".ZIP", password);
    const std::vector<PackedEntry> inProcess = packedEntries(exe + "/PROC" + tag + ".ZIP", password);
    ASSERT_EQ(inProcess.size(), 3u);
    EXPECT_EQ(inProcess, program);
    EXPECT_EQ(inProcess[0].name, "Clientes.dbf");
    EXPECT_EQ(inProcess[1].name, "NOTAS.TXT");
    EXPECT_EQ(inProcess[1].data, "notas de la empresa  2") << "the later pattern's file replaces the entry in place";
    EXPECT_EQ(inProcess[2].name, "logo.bmp");
    EXPECT_EQ(inProcess[2].data, std::string(3000, 'b'));
    for (const PackedEntry& e : inProcess) {
      EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << e.name;
      EXPECT_EQ(e.encryption, password.empty() ? ZIP_EM_NONE : ZIP_EM_AES_256) << e.name;
    }
  }
}

// What the program refuses or fails is refused or failed here too, with its exit code, and an archive
// already there is left as it was.
TEST_F(ZipInProcessTest, FailuresAreTheProgramsAndLeaveTheArchiveAsItWas) {
  ASSERT_EQ(runZipInProcess(packArgs(".\\A.ZIP", {"..\\DBF01\\*.TXT"}, false), ""), 0);
  const std::string before = fixtures::readBytes(exe + "/A.ZIP");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int code;
  };
  const std::vector<Case> cases = {
      {"a pattern that matches nothing", packArgs(".\\A.ZIP", {"..\\DBF01\\*.TXT", "..\\DBF01\\*.XYZ"}, false), "", 1},
      {"a folder that does not exist", packArgs(".\\A.ZIP", {"..\\DBF99\\*.*"}, false), "", 1},
      {"-P without a password", packArgs(".\\A.ZIP", {"..\\DBF01\\*.DBF"}, true), "", 2},
      {"a password written after -P", {"-C", "-F.\\A.ZIP", "..\\DBF01\\*.DBF", "-Pclave"}, "", 2},
      {"an empty pattern", {"-C", "-F.\\A.ZIP", ""}, "", 2},
      {"no mode", {"-X", "-F.\\A.ZIP", "..\\DBF01\\*.DBF"}, "", 2},
      {"an unpack into two folders", {"-U", "-F.\\A.ZIP", "..\\OUT1", "..\\OUT2"}, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(runZipInProcess(c.args, c.input), c.code);
    EXPECT_EQ(fixtures::readBytes(exe + "/A.ZIP"), before);
    EXPECT_FALSE(os::folderExists("..\\OUT1"));
  }
  // A file another user holds exclusively is not packed half written: the pack fails.
  std::optional<os::OpenFile> held =
      os::OpenFile::open("..\\DBF01\\Clientes.dbf", os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
  ASSERT_TRUE(held);
  EXPECT_EQ(runZipInProcess(packArgs(".\\A.ZIP", {"..\\DBF01\\*.*"}, false), ""), 1);
  EXPECT_EQ(fixtures::readBytes(exe + "/A.ZIP"), before);
}

// Packs and unpacks run from several threads at once, each over its own archive, as the backup and
// the restore run them: every archive holds exactly its files, and every unpacked folder its entries.
TEST_F(ZipInProcessTest, PacksFromSeveralThreadsAtOnceEachMakeTheirOwnArchive) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 4;
  // Each thread packs a folder of its own, named in another case than on the disk.
  for (int t = 0; t < kThreads; ++t) {
    const std::string dir = root + "/HILO" + std::to_string(t);
    ASSERT_TRUE(os::makeFolders(dir));
    for (int f = 0; f < 12; ++f)
      writeFile(dir + "/F" + std::to_string(f) + ".DBF", std::string(2000 + 97 * f + t, static_cast<char>('a' + t)));
    writeFile(dir + "/Notas.txt", "hilo " + std::to_string(t));
  }
  ASSERT_EQ(runZipInProcess(packArgs(".\\U.ZIP", {"..\\DBF01\\*.*"}, true), "clave"), 0);
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string n = std::to_string(t);
      for (int r = 0; r < kRounds; ++r) {
        const std::string archive = ".\\H" + n + "_" + std::to_string(r) + ".ZIP";
        const std::string password = t % 2 == 0 ? std::string() : "clave" + n;
        if (runZipInProcess(packArgs(archive, {"..\\hilo" + n + "\\*.dbf", "..\\HILO" + n + "\\NOTAS.TXT"},
                                     !password.empty()),
                            password) != 0)
          ++failures[static_cast<std::size_t>(t)];
        // An unpack beside the packs, into a folder of its own.
        if (runZipInProcess({"-U", "-F.\\U.ZIP", "..\\SALIDA" + n + "_" + std::to_string(r), "-P"}, "clave") != 0)
          ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0);
    const std::string n = std::to_string(t);
    for (int r = 0; r < kRounds; ++r) {
      const std::vector<PackedEntry> entries =
          packedEntries(exe + "/H" + n + "_" + std::to_string(r) + ".ZIP", t % 2 == 0 ? "" : "clave" + n);
      ASSERT_EQ(entries.size(), 13u);
      for (int f = 0; f < 12; ++f) {
        EXPECT_EQ(entries[static_cast<std::size_t>(f)].data,
                  fixtures::readBytes(root + "/HILO" + n + "/" + entries[static_cast<std::size_t>(f)].name));
      }
      EXPECT_EQ(entries[12].name, "Notas.txt");
      EXPECT_EQ(entries[12].data, "hilo " + n);
      const std::string out = root + "/SALIDA" + n + "_" + std::to_string(r);
      EXPECT_EQ(fixtures::readBytes(out + "/NOTAS.TXT"), "notas de la empresa 01");
      EXPECT_EQ(fixtures::readBytes(out + "/Clientes.dbf"), fixtures::readBytes(root + "/DBF01/Clientes.dbf"));
    }
  }
}

// Step 1 of a backup with the work in the process: the archives are made and checked as with the
// program, and a company file held by another user is still a zip error that fails the step.
TEST_F(ZipInProcessTest, StepOneMakesItsArchivesInTheProcessAndAFailedPackStaysAFailure) {
  startFrame();
  useInProcessZip();
  backupRun().items.push_back({"", 0, "01", "EMPRESA UNO", false, kCompanyData, false});
  backupRun().items.push_back({"", 0, "01", "EMPRESA UNO", false, kImages, false});
  backupRun().items.push_back({"", 0, " 2", "EMPRESA DOS", false, kCompanyData, false});
  {
    auto handler = acceptAll();
    ASSERT_TRUE(TC_COMPRIME());
    EXPECT_TRUE(seen.empty());
  }
  for (const RunItem& item : backupRun().items) EXPECT_TRUE(item.made) << item.archive;
  const std::vector<PackedEntry> company = packedEntries(exe + "/TMP/QZ_F_02.DAT");
  ASSERT_EQ(company.size(), 2u);
  EXPECT_EQ(company[1].data, "notas de la empresa  2");

  for (RunItem& item : backupRun().items) item = {"", 0, item.code, item.name, false, item.type, false};
  std::optional<os::OpenFile> held =
      os::OpenFile::open("..\\DBF02\\Clientes.dbf", os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
  ASSERT_TRUE(held);
  auto handler = acceptAll();
  EXPECT_FALSE(TC_COMPRIME());
  // An unattended run shows no box: its log (the run report) says it.
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(backupRun().log.find("ERROR: QZ_F_02.DAT: Se ha producido un error durante la creación del fichero "
                                 "comprimido\r\nERROR: El proceso de copia de seguridad no ha finalizado con éxito. "
                                 "Compruebe que ningún usuario esta utilizando el programa y reintente el proceso\r\n"),
            std::string::npos)
      << backupRun().log;
  EXPECT_FALSE(backupRun().items[2].made);
  EXPECT_FALSE(os::fileExists(".\\TMP\\QZ_F_02.DAT"));
}

}  // namespace
}  // namespace backup
