// Helpers of the backup tests: a builder-made invoicing installation with three companies, coded as
// the company table allows ("01", " 2" and "3 ": folders DBF01, DBF02 and DBF30), and files of every kind, the frame started in its program folder, and the real zip program run from bin/.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <functional>

#include <string>
#include <vector>

#include "backup/archives.h"
#include "backup/data/product.h"
#include "backup/data/removable_drive.h"
#include "backup/hooks.h"
#include "backup/registration.h"
#include "base/date.h"
#include "base/text.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "fixtures/installation_common_tables.h"
#include "fixtures/tables.h"
#include "frame/config_paths.h"
#include "frame/frame_test_support.h"
#include "frame/startup.h"
#include "frame/users_state.h"
#include "frame/zip_drive.h"
#include "gui/control_widgets.h"
#include "gui/messages.h"
#include "os/file.h"
#include "os/outside_names.h"
#include "os/process.h"
#include "os/syscall.h"

namespace backup::testing {

// The version table of the installations here: the builder's, at the version and compatibility
// mark asked for (revision "7").
inline fixtures::TablePlan versionTable(const std::string& version = "2012 R01", const std::string& compatible = "A1") {
  fixtures::VersionRecordPlan record;
  record.date = base::makeDate(2012, 3, 1);
  record.version = version;
  record.compatible = compatible;
  record.revision = "7";
  return fixtures::versionTablePlan("Version.Dbf", record);
}

// An access map whose level for the backup option of the builder's menu is `level`.
inline std::string accessMap(char level) {
  std::string map(fixtures::kBackupMenuRecord, '2');
  map[fixtures::kBackupMenuRecord - 1] = level;
  return map;
}

// A field of the current record by name.
// A 3.5-inch floppy's capacity, the medium of a disk set.
inline constexpr std::int64_t kFloppy = 1'457'664;

// Incompressible bytes, the same every time.
inline std::string noise(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

inline base::Value field(dbf::WorkArea& area, const char* name) { return area.fieldGet(area.fieldPos(name)); }

inline void writeFile(const std::string& path, const std::string& bytes) { fixtures::writeBytes(path, bytes); }

// ---- Killed runs ------------------------------------------------------------------------------------
// A run made in a forked process whose renames and links (the moments a name changes what it stands
// for) go through the os/ fault hook: counted, and the nth kills the process with SIGKILL before it
// happens, as a power cut would stop it.
inline std::atomic<int> gNamings{0};
inline int gKillAtNaming = 0;
inline std::string gNamingMark;        // a name whose first naming is noted
inline std::atomic<int> gNamingMarkAt{0};
inline void countNaming(const char* to) {
  const int n = ++gNamings;
  if (!gNamingMark.empty() && gNamingMarkAt == 0 && std::string_view(to).find(gNamingMark) != std::string_view::npos)
    gNamingMarkAt = n;
  if (n == gKillAtNaming) ::kill(::getpid(), SIGKILL);
}
inline int killingRename(const char* from, const char* to) {
  countNaming(to);
  return os::defaultSyscalls().rename(from, to);
}
inline int killingLinkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  countNaming(to);
  return os::defaultSyscalls().linkat(fromDir, from, toDir, to, flags);
}
inline int killingRenameat(int fromDir, const char* from, int toDir, const char* to) {
  countNaming(to);
  return os::defaultSyscalls().renameat(fromDir, from, toDir, to);
}

struct KilledRun {
  bool killed = false;
  int namings = 0;  // renames and links of a run that was not killed
  int markAt = 0;   // the first of them that named a file whose name holds the mark (0: none)
};

// Runs `run` in a forked process killed at its nth rename or link (0: never); `mark` is a name
// whose first naming the answer tells.
inline KilledRun runKilledAtNaming(int nth, const std::function<void()>& run, const std::string& mark = {}) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    gNamings = 0;
    gKillAtNaming = nth;
    gNamingMark = mark;
    gNamingMarkAt = 0;
    os::syscalls().rename = killingRename;
    os::syscalls().linkat = killingLinkat;
    os::syscalls().renameat = killingRenameat;
    run();
    const int counts[2] = {gNamings.load(), gNamingMarkAt.load()};
    if (::write(fds[1], counts, sizeof counts) != sizeof counts) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  KilledRun result;
  int counts[2] = {0, 0};
  if (::read(fds[0], counts, sizeof counts) == sizeof counts) {
    result.namings = counts[0];
    result.markAt = counts[1];
  }
  ::close(fds[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!result.killed) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return result;
}

class BackupTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    backup::resetForTests();
    // No removable medium is mounted unless a test mounts one: the machine's own stick is never written.
    setRemovableMediaSource([] { return RemovableMediaPlaces{}; });
    backup::registerVaultcopyHooks();
    registerBackupFunctions();
    enterInstallation(folder.path() + "/INST",
                      {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}, {"3 ", "EMPRESA TRES", "B3"}});
    writeCompany("01", true);
    writeCompany(" 2", false);
    writeCompany("3 ", false);
    useRealZip();
  }

  // A builder-made installation at `at` with these companies (no company folder yet), made the
  // current one: root, exe, the program folder and the current folder.
  void enterInstallation(const std::string& at, const std::vector<fixtures::CompanyPlan>& companies) {
    root = at;
    fixtures::DestinationPlan plan;
    plan.companies = companies;
    plan.extraTables = {versionTable()};
    ASSERT_TRUE(fixtures::buildDestination(root, plan));
    exe = root + "/EXE";
    os::setProgramFolder(exe);
    ASSERT_EQ(::chdir(exe.c_str()), 0);
  }

  // The folder the products and the data update keep a company in: "DBF" + the code with each blank
  // written as "0" (" 2" lives in DBF02).
  static std::string companyFolderName(const std::string& code) {
    std::string name = "DBF" + code;
    for (char& c : name)
      if (c == ' ') c = '0';
    return name;
  }
  void TearDown() override {
    frame::setZipRunner({});
    backup::resetForTests();
    FrameTest::TearDown();
  }

  // The zip program of bin/, started by its full path, for packing and unpacking.
  static void useRealZip() {
    frame::setZipRunner([](std::string_view, const std::vector<std::string>& args) { runRealZip(args); });
  }
  static void runRealZip(const std::vector<std::string>& args) {
    (void)os::startProgram(std::string(ZS_BIN_DIR) + "/Zarn.Zip", args, true);
  }

  // A company folder with tables and text; with extras also images, an electronic invoice and files.
  // The folder is the one the code names (companyFolderName) unless one is given.
  void writeCompany(const std::string& code, bool extras, const std::string& folderName = {}) {
    const std::string dir = root + "/" + (folderName.empty() ? companyFolderName(code) : folderName);
    ASSERT_TRUE(os::makeFolders(dir));
    ASSERT_TRUE(fixtures::makeTable(dir + "/Clientes.dbf", {{"CCODCLI", 'C', 6, 0}, {"CNOMCLI", 'C', 30, 0}},
                                    {{base::Value("000001"), base::Value("CLIENTE " + code)}}));
    writeFile(dir + "/NOTAS.TXT", "notas de la empresa " + code);
    if (!extras) return;
    for (const char* sub : {"BMP", "IMAGES", "FILES", "F64"}) ASSERT_TRUE(os::makeFolders(dir + "/" + sub));
    writeFile(dir + "/BMP/logo.bmp", std::string(3000, 'b'));
    writeFile(dir + "/IMAGES/foto.jpg", "jpg");
    writeFile(dir + "/FILES/contrato.pdf", "pdf");
    writeFile(dir + "/F64/FAC0001.F64", "factura");
  }

  // The frame started as the program starts it, with the supervisor as the user.
  void startFrame(bool unattended = true) {
    setUnattended(unattended);
    setProductNumber(detectProduct());
    frame::ARRANQUE(chooseDataFolder(), false);
    (void)frame::CCODUSUARIO("00");
    (void)frame::CCODUSER("00");
    frame::setCurrentUserName("Supervisor");
  }

  std::string root;
  std::string exe;
};

}  // namespace backup::testing
