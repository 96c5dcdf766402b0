// Tests of the per-company walk: each company's tables stay open between their closes and opens
// within the company, and nothing stays open after it, however its work ends.
#include "update/run/company_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/error.h"
#include "dbf/workarea.h"
#include "fixtures/installation.h"
#include "frame/netuse.h"
#include "os/file.h"
#include "os/kept_descriptors.h"
#include "os/path.h"
#include "os/syscall.h"
#include "update_layer_test_support.h"

namespace update {
namespace {

class CompanyWalkTest : public testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
    ASSERT_TRUE(frame::LNETUSE(destination() + "\\DBF\\Empresa", true, 1, "Empresa"));
  }

  // The installation's version table opened alone, its version read and written back, and closed,
  // as the steps of a company do with its tables time after time.
  void rewriteVersion() {
    ASSERT_TRUE(frame::LNETUSE(destination() + "\\DBF\\Version", true, 1, "Version"));
    dbf::WorkArea* version = dbf::currentArea();
    base::Value text;
    version->goTop();
    ASSERT_TRUE(version->fieldGet("VERSION", text));
    ASSERT_TRUE(version->fieldPut("VERSION", text));
    ASSERT_TRUE(version->commit());
    ASSERT_TRUE(dbf::closeArea(version->number()));
  }
};

// Closes this process's descriptors of a file (one whose planned close failure left it open).
void closeDescriptorsOfFile(const std::string& fileName) {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return;
  std::vector<int> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    char target[4096] = {};
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)).ends_with("/" + fileName)) {
      found.push_back(std::atoi(entry->d_name));
    }
  }
  ::closedir(dir);
  for (int fd : found) ::close(fd);
}

TEST_F(CompanyWalkTest, ACompanysTablesStayOpenWithinItAndNothingAfterTheWalk) {
  std::vector<std::string> codes;
  std::vector<int> keptWithin;
  forEachCompany([&](std::uint32_t, const std::string& code) {
    codes.push_back(code);
    rewriteVersion();
    rewriteVersion();
    keptWithin.push_back(os::KeptDescriptors::keptCount());
    return true;
  });
  EXPECT_EQ(codes, (std::vector<std::string>{"01", " 2", "3 "}));
  ASSERT_EQ(keptWithin.size(), 3u);
  for (int kept : keptWithin) EXPECT_GE(kept, 1);
  EXPECT_EQ(os::KeptDescriptors::keptCount(), 0);
}

TEST_F(CompanyWalkTest, ACompanyWhoseWorkEndsInARunTimeErrorLeavesNothingOpen) {
  int walked = 0;
  EXPECT_THROW(forEachCompany([&](std::uint32_t, const std::string&) {
                 ++walked;
                 rewriteVersion();
                 throw base::RuntimeError(base::EG_WRITE, "DBFCDX", 0, "Write error");
                 return true;
               }),
               base::RuntimeError);
  EXPECT_EQ(walked, 1);
  EXPECT_EQ(os::KeptDescriptors::keptCount(), 0);
}

TEST_F(CompanyWalkTest, AKeptTableWhoseCloseFailsAtTheCompanysEndIsAWriteError) {
  int walked = 0;
  try {
    forEachCompany([&](std::uint32_t, const std::string&) {
      ++walked;
      rewriteVersion();
      os::failNthCall(os::SyscallKind::Close, 1, EIO);
      return true;
    });
    ADD_FAILURE() << "the walk went on past a close that failed";
  } catch (const base::RuntimeError& error) {
    EXPECT_EQ(error.genCode, base::EG_WRITE);
    EXPECT_EQ(error.description, "Write error");
    EXPECT_NE(error.operation.find("Version.Dbf: close("), std::string::npos) << error.operation;
    EXPECT_NE(error.operation.find("Input/output error"), std::string::npos) << error.operation;
  }
  EXPECT_EQ(walked, 1);
  EXPECT_EQ(os::KeptDescriptors::keptCount(), 0);
  closeDescriptorsOfFile("Version.Dbf");
}

// A company's steps open, close and open again their tables, and ask whether files are there: the
// folders' change notices are read once for the company, not at each open. A file another process
// makes while one company's steps run is seen by the next company's.
TEST_F(CompanyWalkTest, ACompanysStepsReadChangeNoticesOnceAndTheNextCompanySeesOthersChanges) {
  const std::string dbf = destination() + "\\DBF\\";
  const std::string made = os::hostPath(dbf + "NUEVA.DBF");
  std::vector<int> polls;
  std::vector<bool> seen;
  forEachCompany([&](std::uint32_t, const std::string&) {
    rewriteVersion();  // the folders are listed
    os::countSyscalls();
    for (int i = 0; i < 5; ++i) {
      rewriteVersion();
      EXPECT_FALSE(os::fileExists(dbf + "Falta.cdx"));
    }
    polls.push_back(os::syscallCount(os::SyscallKind::Poll));
    seen.push_back(os::fileExists(dbf + "Nueva.dbf"));
    if (polls.size() == 1) {
      const pid_t child = ::fork();
      if (child == 0) {
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ::_exit(fd >= 0 && ::close(fd) == 0 ? 0 : 1);
      }
      int status = -1;
      EXPECT_TRUE(child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    return true;
  });
  os::resetSyscalls();
  EXPECT_EQ(polls, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
}

}  // namespace
}  // namespace update
