// Companies converted side by side in workers leave what a walk one company after another leaves:
// the same files, the same messages in the same order, and, when a company fails, the same error with
// the companies before it converted and none after it written into Empresa.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <map>
#include <thread>
#include <string>

#include "fixtures/installation.h"
#include "fixtures/tables.h"
#include "os/syscall.h"
#include "os/worker.h"
#include "services/error_handler.h"
#include "update/run/company_workers.h"
#include "whole_update_test_support.h"

namespace update2011::testing {
namespace {

namespace fs = std::filesystem;

// What may differ between two runs however the companies are walked: the notices' new identifier,
// made afresh by every run. (The common items are converted by the first company alone, wherever the
// others run: their index is the same too.)
bool differsByRun(const std::string& file) { return file.starts_with("DBF/Avisos."); }

// The open of one company table that fails, or kills the process that makes it, in the destination.
std::string g_refusedPath;
bool g_killInstead = false;
int openRefusingOne(const char* path, int flags, mode_t mode) {
  if (!g_refusedPath.empty() && std::string_view(path).ends_with(g_refusedPath) && (flags & O_ACCMODE) == O_RDWR) {
    if (g_killInstead) ::raise(SIGKILL);
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}
// Its look-up too: the run keeps the company's copied tables open and takes one back after a stat of
// its path, with no open to refuse (os/kept_descriptors.h); that stat refused, the open is made.
int statRefusingOne(const char* path, struct stat* st) {
  if (!g_refusedPath.empty() && std::string_view(path).ends_with(g_refusedPath)) {
    errno = EACCES;
    return -1;
  }
  return os::defaultSyscalls().stat(path, st);
}

class CompanyWorkersTest : public OriginSafetyTest {
 protected:
  void TearDown() override {
    update::setCompanyWorkers(0);
    os::resetSyscalls();
    g_refusedPath.clear();
    g_killInstead = false;
    if (!savedState_.empty()) ::setenv("XDG_STATE_HOME", savedState_.c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
    OriginSafetyTest::TearDown();
  }

  // Six companies, codes with blanks among them: " 2" first in Empresa's order (its steps run in the
  // program), then "01", "04", "05", "06" and "3 ".
  static fixtures::OriginPlan plan() {
    fixtures::OriginPlan p;
    p.companies = fixtures::companiesWithCodes("EMPRESA ORIGEN", 6);
    p.volume.clients = 6;
    p.volume.articles = 5;
    p.volume.documents = 4;
    return p;
  }

  struct Outcome {
    int exitCode = 0;
    std::map<std::string, std::string> files;
    std::string texts;
    std::string errorLog;
  };

  // Builds the installations afresh and runs the update with `workers`; `prepare` changes the origin.
  Outcome runWith(int workers, const std::function<void()>& prepare = {}) {
    restart();
    EXPECT_TRUE(fixtures::buildOrigin(origin(), plan()));
    EXPECT_TRUE(fixtures::buildDestination(destination(), {}));
    if (prepare) prepare();
    const fs::path state = fs::path(os::hostPath(path("estado")));
    fs::create_directories(state);
    if (const char* saved = ::getenv("XDG_STATE_HOME"); saved && savedState_.empty()) savedState_ = saved;
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    update::setCompanyWorkers(workers);
    Outcome out;
    {
      auto handler = acceptAll();
      out.exitCode = services::runGuarded([&] { return run(); });
    }
    os::resetSyscalls();
    dbf::closeAllAreas();
    out.files = snapshot(destination());
    out.texts = allTexts();
    std::ifstream in(state / "zarnsuite" / "Error.log", std::ios::binary);
    out.errorLog = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove_all(state);
    return out;
  }

  void expectSameFiles(const Outcome& oneAfterAnother, const Outcome& sideBySide) {
    for (const auto& [file, bytes] : oneAfterAnother.files) {
      const auto other = sideBySide.files.find(file);
      if (other == sideBySide.files.end()) {
        ADD_FAILURE() << file << " is missing when the companies run side by side";
      } else if (!differsByRun(file)) {
        EXPECT_TRUE(other->second == bytes) << file << " differs";
      }
    }
    for (const auto& [file, bytes] : sideBySide.files) {
      EXPECT_TRUE(oneAfterAnother.files.count(file)) << file << " is made only side by side";
    }
  }

  // The description line Error.log gives of the error.
  static std::string errorLine(const std::string& log) {
    const std::size_t at = log.find("Descripci");
    return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
  }

  // The calls Error.log lists.
  static std::string calls(const std::string& log) {
    const std::size_t from = log.find("Secuencia de llamadas");
    const std::size_t to = log.find("Sistema", from);
    return from == std::string::npos || to == std::string::npos ? std::string() : log.substr(from, to - from);
  }

  std::string savedState_;
};

TEST_F(CompanyWorkersTest, CompaniesSideBySideLeaveWhatOneAfterAnotherLeaves) {
  const auto prepare = [this] {
    // The origin lacks a table in two companies: each one's message is shown, in the companies' order.
    for (const char* table : {"DBF01/Agentes.dbf", "DBF05/Familias.dbf"}) {
      fs::remove(fs::path(os::hostPath(origin())) / table);
    }
    // Printer tables and sale forms in its common folder, which every company rebuilds in the
    // destination's and the companies after the first copy into theirs.
    std::vector<fixtures::Row> printers;
    for (int i = 0; i < 3000; ++i) {
      printers.push_back({Value("IMPRESORA " + std::to_string(i)), Value("WINSPOOL"), Value("LPT" + std::to_string(i % 3 + 1))});
    }
    ASSERT_TRUE(fixtures::makeTable(origin() + "/DBF/GESPRN01.DBF",
                                    {{"CNOMBRE", 'C', 64, 0}, {"CDRIVER", 'C', 33, 0}, {"CPUERTO", 'C', 33, 0}}, printers));
    std::ofstream(os::hostPath(origin()) + "/DBF/GESVEN01.DAT") << "formulario de venta";
  };
  const Outcome oneAfterAnother = runWith(update::kNoCompanyWorkers, prepare);
  ASSERT_EQ(oneAfterAnother.exitCode, kExitDone) << oneAfterAnother.texts;
  ASSERT_TRUE(oneAfterAnother.files.count("EXE/Correcto.txt"));
  ASSERT_TRUE(oneAfterAnother.files.count("DBF30/GESPRN01.DBF"));
  for (const int workers : {1, 2, 8}) {
    SCOPED_TRACE(workers);
    const Outcome sideBySide = runWith(workers, prepare);
    EXPECT_EQ(sideBySide.exitCode, kExitDone);
    expectSameFiles(oneAfterAnother, sideBySide);
    EXPECT_EQ(sideBySide.texts, oneAfterAnother.texts);
  }
  EXPECT_NE(oneAfterAnother.texts.find("Agentes"), std::string::npos) << oneAfterAnother.texts;
  EXPECT_LT(oneAfterAnother.texts.find("Agentes"), oneAfterAnother.texts.find("Familias")) << oneAfterAnother.texts;
}

// A company whose table cannot be opened ends the run with its error: the companies before it are
// converted and written into Empresa, none after it is, and no Correcto.txt says the run ended.
TEST_F(CompanyWorkersTest, ACompanyThatFailsEndsTheRunWithItsError) {
  const auto refuse = [] {
    g_refusedPath = "/DESTINO/DBF05/Clientes.dbf";
    os::syscalls().open = openRefusingOne;
    os::syscalls().stat = statRefusingOne;
  };
  const Outcome oneAfterAnother = runWith(update::kNoCompanyWorkers, refuse);
  const Outcome sideBySide = runWith(4, refuse);
  const Outcome oneWorker = runWith(1, refuse);
  EXPECT_EQ(errorLine(oneWorker.errorLog), errorLine(oneAfterAnother.errorLog));
  EXPECT_TRUE(oneWorker.files.at("DBF/Empresa.dbf") == oneAfterAnother.files.at("DBF/Empresa.dbf"));
  for (const Outcome* o : {&oneAfterAnother, &sideBySide, &oneWorker}) {
    EXPECT_EQ(o->exitCode, 1);
    EXPECT_FALSE(o->files.count("EXE/Correcto.txt"));
    EXPECT_NE(errorLine(o->errorLog).find("Open error: Clientes"), std::string::npos) << o->errorLog;
    EXPECT_EQ(o->texts.find("Actualización Completada"), std::string::npos);
  }
  EXPECT_EQ(errorLine(sideBySide.errorLog), errorLine(oneAfterAnother.errorLog));
  // The report names the routines the error was raised in, where it was raised.
  EXPECT_EQ(calls(sideBySide.errorLog), calls(oneAfterAnother.errorLog));
  EXPECT_NE(calls(oneAfterAnother.errorLog).find("MAESTROS"), std::string::npos) << oneAfterAnother.errorLog;
  EXPECT_EQ(sideBySide.texts, oneAfterAnother.texts);
  // Empresa holds the defaults of " 2", "01" and "04" and nothing of "05", "06" and "3 ".
  EXPECT_TRUE(sideBySide.files.at("DBF/Empresa.dbf") == oneAfterAnother.files.at("DBF/Empresa.dbf"));
  for (const char* folder : {"DBF02/", "DBF01/", "DBF04/"}) {
    for (const auto& [file, bytes] : oneAfterAnother.files) {
      if (file.starts_with(folder)) {
        EXPECT_TRUE(sideBySide.files.count(file) && sideBySide.files.at(file) == bytes) << file;
      }
    }
  }
}

// A worker that dies without a word (killed, crashed) ends the run as failed, naming its company.
TEST_F(CompanyWorkersTest, AWorkerThatDiesEndsTheRun) {
  const Outcome sideBySide = runWith(3, [] {
    g_refusedPath = "/DESTINO/DBF04/Clientes.dbf";
    g_killInstead = true;
    os::syscalls().open = openRefusingOne;
    os::syscalls().stat = statRefusingOne;
  });
  EXPECT_EQ(sideBySide.exitCode, 1);
  EXPECT_FALSE(sideBySide.files.count("EXE/Correcto.txt"));
  EXPECT_NE(errorLine(sideBySide.errorLog).find("DBF04"), std::string::npos) << sideBySide.errorLog;
  EXPECT_EQ(sideBySide.texts.find("Actualización Completada"), std::string::npos);
}

// A run stopped midway (the program killed while its workers convert) leaves no worker writing behind
// it, and the next run converts the installation as a whole run does.
TEST_F(CompanyWorkersTest, ARunKilledMidwayLeavesNoWorkerAndTheNextRunEndsIt) {
  const Outcome whole = runWith(update::kNoCompanyWorkers);
  ASSERT_EQ(whole.exitCode, kExitDone) << whole.texts;

  restart();
  ASSERT_TRUE(fixtures::buildOrigin(origin(), plan()));
  ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  // The workers of the killed program become this process's children, so that their end is seen.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // The program itself, as a user starts it.
  const std::string program = std::string(ZS_BIN_DIR) + "/upgrade2011";
  const std::string destinationProgram = destination() + "\\EXE";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(program.c_str(), program.c_str(), origin().c_str(), destinationProgram.c_str(), "2", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Killed once the workers are at work on the companies after the first.
  const fs::path started = fs::path(os::hostPath(destination())) / "DBF04";
  for (int i = 0; i < 15000 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(fs::exists(started));
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Every worker still at work is killed with it (the upgrade2012 it held, dropped, ends by itself):
  // none is left to collect after a moment.
  bool alone = false;
  int workersSeen = 0;
  for (int i = 0; i < 500 && !alone; ++i) {
    siginfo_t ended{};
    if (::waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0) {
      alone = errno == ECHILD;
      break;
    }
    if (ended.si_pid == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    std::string comm = fixtures::readBytes("/proc/" + std::to_string(ended.si_pid) + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    if (comm == "upgrade2011") {
      // Killed with the program, ended well before it, made as it died and ended at once, or found
      // its channel closed before the kill reached it and stopped there; one that went on alone would
      // find nobody to report to at its end.
      ++workersSeen;
      const bool killed = ended.si_code == CLD_KILLED && ended.si_status == SIGKILL;
      const bool endedBefore = ended.si_code == CLD_EXITED && ended.si_status == 0;
      const bool orphaned = ended.si_code == CLD_EXITED && ended.si_status == os::kWorkerOrphaned;
      const bool abandoned = ended.si_code == CLD_EXITED && ended.si_status == os::kWorkerAbandoned;
      EXPECT_TRUE(killed || endedBefore || orphaned || abandoned)
          << "a worker went on after the program: " << ended.si_code << " " << ended.si_status;
    }
    (void)::waitpid(ended.si_pid, &status, 0);
  }
  EXPECT_GT(workersSeen, 0);
  (void)::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_TRUE(alone) << "a worker outlived the program";
  EXPECT_FALSE(fs::exists(fs::path(os::hostPath(destination())) / "EXE" / "Correcto.txt"));

  // The next run, over what the stopped one left.
  update::setCompanyWorkers(3);
  {
    auto handler = acceptAll();
    EXPECT_EQ(run(), kExitDone) << allTexts();
  }
  dbf::closeAllAreas();
  Outcome again;
  again.files = snapshot(destination());
  // The folders the stopped run left are put aside by the next one, and every company is converted
  // again. (The first company's copies of the templates its steps convert in the common folder are
  // taken, on a second run, from the templates the first run converted: its folder is not compared.)
  EXPECT_TRUE(again.files.count("EXE/Correcto.txt"));
  for (const auto& [file, bytes] : whole.files) {
    const auto other = again.files.find(file);
    ASSERT_NE(other, again.files.end()) << file;
    if (!differsByRun(file) && !file.starts_with("DBF02/")) {
      EXPECT_TRUE(other->second == bytes) << file << " differs";
    }
  }
}

// A company whose origin has no settings record takes the starting values of the settings the
// conversion carries, never those of the company converted before it, however the companies are
// walked: here the stock control of one company's settings stays off the next one's articles, whether
// that one ran in the program (" 2", the first walked) or in the worker that then converts the next.
TEST_F(CompanyWorkersTest, ACompanyWithoutSettingsTakesNoneFromTheCompanyBefore) {
  const struct {
    const char* controlled;
    const char* without;
  } arrangements[] = {{"DBF02", "DBF01"}, {"DBF01", "DBF04"}};
  for (const auto& [controlledFolder, withoutFolder] : arrangements) {
    for (const int workers : {update::kNoCompanyWorkers, 1, 3}) {
      SCOPED_TRACE(::testing::Message() << workers << " " << withoutFolder);
      restart();
      fixtures::OriginPlan p = plan();
      p.version = "2003 R01";  // its articles take the stock control of the settings
      p.withConfig = false;
      ASSERT_TRUE(fixtures::buildOrigin(origin(), p));
      ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
      const std::string controlled = controlledFolder, without = withoutFolder;
      ASSERT_TRUE(dbf::useTable(origin() + "/" + controlled + "/Claves.dbf", dbf::UseOptions{"CLAVESORI", true}));
      dbf::WorkArea& claves = *dbf::areaOf("CLAVESORI");
      claves.goTop();
      if (claves.eof()) {
        ASSERT_TRUE(claves.append());
      }
      ASSERT_TRUE(claves.fieldPut("lCtrlStock", Value(true)) && claves.commit());
      ASSERT_TRUE(dbf::closeArea(claves.number()));
      ASSERT_TRUE(dbf::useTable(origin() + "/" + without + "/Claves.dbf", dbf::UseOptions{"CLAVESORI", true}));
      ASSERT_TRUE(dbf::areaOf("CLAVESORI")->zap());
      ASSERT_TRUE(dbf::closeArea(dbf::areaOf("CLAVESORI")->number()));

      update::setCompanyWorkers(workers);
      {
        auto handler = acceptAll();
        ASSERT_EQ(run(), kExitDone) << allTexts();
      }
      dbf::closeAllAreas();
      for (const auto& [folder, isControlled] : {std::pair{controlled, true}, std::pair{without, false}}) {
        const Rows articles = readRows(destination() + "/" + folder + "/Articulo", {"lCtrlStock"});
        ASSERT_FALSE(articles.empty()) << folder;
        for (const auto& row : articles) EXPECT_EQ(row.at("lCtrlStock").logicalOr(!isControlled), isControlled) << folder;
      }
    }
  }
}

}  // namespace
}  // namespace update2011::testing
