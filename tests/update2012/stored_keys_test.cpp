// The real upgrade2012, run as a person runs it, over an installation whose company index another
// program patched: a key that would erase a file, start a program or call itself starts nothing,
// erases nothing and does not bring the program down.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/registry.h"
#include "base/value.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "fixtures/tables.h"
#include "frame/frame_test_support.h"
#include "os/file.h"

extern char** environ;

namespace {

using base::Value;

struct Outcome {
  bool exited = false;  // ended by itself, not by a signal
  int code = -1;
  std::string errors;   // what it wrote to stderr: the unattended run's boxes
};

// Runs bin/upgrade2012 with no display, so that its boxes are written to stderr and answered alone.
Outcome runUpgrade2012(const std::vector<std::string>& args, const std::string& folder) {
  const std::string program = std::string(ZS_BIN_DIR) + "/upgrade2012";
  const std::string errors = folder + "/stderr.txt";
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> env{"XDG_STATE_HOME=" + folder + "/state", "HOME=" + folder, "PATH=/usr/bin:/bin",
                               "QT_QPA_PLATFORM=offscreen"};
  std::vector<char*> cenv;
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  Outcome outcome;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return outcome;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return outcome;
  outcome.exited = WIFEXITED(status);
  outcome.code = outcome.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.errors = fixtures::readBytes(errors);
  return outcome;
}

// Replaces every occurrence of `from` in the file's bytes by `to`, of the same length.
int patchBytes(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes = fixtures::readBytes(path);
  int count = 0;
  for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
    bytes.replace(at, from.size(), to);
    ++count;
  }
  fixtures::writeBytes(path, bytes);
  return count;
}

class StoredKeysTest : public frame::testing::FrameTest {
 protected:

  // Adds to Empresa.cdx a tag whose key calls `stand_in`, a harmless routine of the builder, and then
  // writes `routine` over its name in the file's bytes: the index as another program left it.
  void patchCompanyIndex(const std::string& key, const std::string& standIn, const std::string& routine) {
    ASSERT_EQ(standIn.size(), routine.size());
    base::registerFunction(standIn, base::Effects::None, [](base::Args) { return Value(false); });
    ASSERT_TRUE(dbf::useTable(root + "/DBF/Empresa", dbf::UseOptions{"E", true}));
    ASSERT_TRUE(dbf::areaOf("E")->createTag("PATCHED", key));
    dbf::closeArea(dbf::areaOf("E")->number());
    ASSERT_GE(patchBytes(root + "/DBF/Empresa.cdx", standIn, routine), 1);
  }

  std::string root;
};

// Each key is written with a stand-in of the routine's length that the builder can evaluate; the file
// then names the real routine, as a hand-edited index would.
TEST_F(StoredKeysTest, APatchedCompanyIndexErasesStartsAndCrashesNothing) {
  const std::string victim = path("VICTIM");
  const std::string mark = path("started");
  const struct {
    const char* id;
    std::string key;     // with the stand-in's name
    std::string standIn;
    std::string routine;
    bool stops;          // the run stops naming the table and the routine
  } rows[] = {
      {"erase", "IIF(EMPTY(QQQQQQQQQQQQQQQQQ('" + victim + "','.txt')),CODEMP,CODEMP)", "QQQQQQQQQQQQQQQQQ",
       "CALCULANOMBREFILE", true},
      {"start", "IIF(QQQQQQQQQ('touch " + mark + "'),CODEMP,CODEMP)", "QQQQQQQQQ", "WAITRUNEX", true},
      // The routine that once asked itself for ever now answers: the key is harmless and the run ends well.
      {"recursion", "IIF(QQQQQQQQQQQQQQQQQQQQQQ(),CODEMP,CODEMP)", "QQQQQQQQQQQQQQQQQQQQQQ", "LHAYLISTADOSENPANTALLA",
       false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    root = path(row.id);
    // Company " 2" has no folder: the run marks its record of Empresa, so the keys are evaluated.
    fixtures::DestinationPlan plan;
    plan.companies = {{"01", "CON CARPETA", ""}, {" 2", "SIN CARPETA", ""}, {"3 ", "CON CARPETA", ""}};
    ASSERT_TRUE(fixtures::buildDestination(root, plan));
    ASSERT_TRUE(os::makeFolders(root + "/DBF01"));
    ASSERT_TRUE(os::makeFolders(root + "/DBF30"));
    fixtures::writeBytes(victim + ".txt", "victim");
    patchCompanyIndex(row.key, row.standIn, row.routine);
    const std::string before = fixtures::readBytes(root + "/DBF/Empresa.dbf");
    const Outcome outcome = runUpgrade2012({root + "\\EXE", "/V"}, folder.path());
    EXPECT_TRUE(outcome.exited) << "ended by signal " << outcome.code - 128 << "\n" << outcome.errors;
    EXPECT_TRUE(os::fileExists(victim + ".txt"));
    EXPECT_FALSE(os::fileExists(mark));
    if (row.stops) {
      EXPECT_NE(outcome.code, 0);
      EXPECT_EQ(fixtures::readBytes(root + "/DBF/Empresa.dbf"), before);
      EXPECT_NE(outcome.errors.find("Empresa"), std::string::npos) << outcome.errors;
      EXPECT_NE(outcome.errors.find(row.routine), std::string::npos) << outcome.errors;
      EXPECT_EQ(outcome.errors.find("Completada"), std::string::npos) << outcome.errors;
    } else {
      EXPECT_EQ(outcome.code, 0) << outcome.errors;
    }
  }
}

}  // namespace
