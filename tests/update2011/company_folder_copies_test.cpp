// A company folder built from many templates and pictures: every file copied byte for byte with its
// times, the steps meter following each file from the thread that runs the update, and a copy that
// fails leaving its file out and failing the folder's step, the other files all copied.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

#include "base/text.h"
#include "fixtures/tables.h"
#include "os/directory.h"
#include "os/error.h"
#include "os/file.h"
#include "os/kept_descriptors.h"
#include "os/path.h"
#include "os/share.h"
#include "os/sync_batch.h"
#include "os/syscall.h"
#include "os/worker.h"
#include "update/conversion/company_turn.h"
#include "update/conversion/progress.h"
#include "update/run/company_folder.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

// What the steps meter was set to, and from which thread.
class RecordedMeter : public Progress {
 public:
  void setTotal(double total) override { totals.push_back(total); }
  void setValue(double value) override {
    values.push_back(value);
    if (std::this_thread::get_id() != runner) otherThread = true;
  }
  std::thread::id runner = std::this_thread::get_id();
  std::vector<double> totals;
  std::vector<double> values;
  bool otherThread = false;
};

// The copies whose target ends with one of these names are refused when their file would get its name.
std::set<std::string> gRefusedTargets;

bool refusedTarget(const char* hostPath) {
  const std::string path(hostPath);
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return gRefusedTargets.count(name) != 0;
}
int refusingLinkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (refusedTarget(to)) {
    errno = EIO;
    return -1;
  }
  return os::defaultSyscalls().linkat(fromDir, from, toDir, to, flags);
}
int refusingRename(const char* from, const char* to) {
  if (refusedTarget(to)) {
    errno = EIO;
    return -1;
  }
  return os::defaultSyscalls().rename(from, to);
}

std::string hostFile(const std::string& folder, const std::string& name) { return folder + "/" + name; }

class CompanyFolderCopiesTest : public testing::UpdateTest {
 protected:
  static constexpr int kTemplates = 60;
  static constexpr int kPictures = 12;

  void SetUp() override {
    UpdateTest::SetUp();
    gRefusedTargets.clear();
    fixtures::DestinationPlan destinationPlan;
    for (int i = 0; i < kTemplates; ++i) {
      fixtures::TablePlan table;
      table.name = "Plant" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".dbf";
      // Every other template has a memo field, so it comes with its memo file.
      table.fields = fixtures::fieldList(i % 2 == 0 ? "cCodigo C4 nImporte N12.2 mNotas M" : "cCodigo C4 dFecha D");
      if (i % 2 == 0) {
        table.rows = {{base::Value("A" + std::to_string(i)), base::Value(), base::Value("Nota de la plantilla " + std::to_string(i))}};
      } else {
        table.rows = {{base::Value("A" + std::to_string(i))}};
      }
      destinationPlan.extraTables.push_back(table);
    }
    ASSERT_TRUE(fixtures::buildDestination(destination(), destinationPlan));
    ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
    // The origin company " 2" lives in DBF02, with its pictures.
    for (const char* sub : {"BMP", "F64"}) {
      ASSERT_TRUE(os::makeFolders(origin() + "/DBF02/" + sub));
      for (int i = 0; i < kPictures; ++i) {
        std::string bytes = std::string("BM") + sub + std::to_string(i);
        bytes.append(static_cast<std::size_t>(1000 * i + 7), static_cast<char>('a' + i));
        fixtures::writeBytes(origin() + "/DBF02/" + sub + "/Foto" + std::to_string(i) + (sub[0] == 'B' ? ".bmp" : ".f64"), bytes);
      }
    }
    useRoots();
    runSetUp().originGeneration = kGenerationWindowsMenu;
  }

  // The files COPIAEMP copies into the company folder: every template that is not a common table
  // with its memo file, and the origin company's pictures (folder below the company, name).
  std::vector<std::pair<std::string, std::string>> expectedCopies() const {
    std::vector<std::pair<std::string, std::string>> files;
    const std::vector<std::string>& common = commonTables();
    for (const os::DirectoryEntry& e : os::directory(destination() + "/DBF/*.dbf")) {
      const std::string upper = base::upper(e.name);
      if (std::find(common.begin(), common.end(), upper) != common.end()) continue;
      // Browse layouts and access maps are erased from the company folder once copied.
      if (upper.starts_with("CNFBRW") || upper.starts_with("CNFLBX") || upper.starts_with("MAPA")) continue;
      files.emplace_back("", e.name);
      const std::string memo = e.name.substr(0, e.name.size() - 3) + (e.name.back() == 'F' ? "FPT" : "fpt");
      if (os::fileExists(destination() + "/DBF/" + memo)) files.emplace_back("", memo);
    }
    for (int i = 0; i < kPictures; ++i) {
      files.emplace_back("BMP", "Foto" + std::to_string(i) + ".bmp");
      files.emplace_back("F64", "Foto" + std::to_string(i) + ".f64");
    }
    return files;
  }
  std::string sourceFolder(const std::string& sub) const {
    return sub.empty() ? destination() + "/DBF" : origin() + "/DBF02/" + sub;
  }
  std::string targetFolder(const std::string& sub) const {
    return sub.empty() ? destination() + "/DBF02" : destination() + "/DBF02/" + sub;
  }
  // The meter's steps: one per template (common ones too) and per picture.
  double meterSteps() const {
    return static_cast<double>(os::directory(destination() + "/DBF/*.dbf").size()) + 2 * kPictures;
  }
};

TEST_F(CompanyFolderCopiesTest, EveryTemplateAndPictureIsCopiedWholeWithItsTimes) {
  RecordedMeter companies, steps;
  const RunMeters meters(companies, steps);
  EXPECT_TRUE(COPIAEMP(" 2"));

  const auto files = expectedCopies();
  ASSERT_GT(files.size(), static_cast<std::size_t>(kTemplates + kTemplates / 2));
  for (const auto& [sub, name] : files) {
    SCOPED_TRACE(sub + "/" + name);
    const std::string from = hostFile(sourceFolder(sub), name);
    const std::string to = hostFile(targetFolder(sub), name);
    ASSERT_TRUE(os::fileExists(to));
    EXPECT_EQ(fixtures::readBytes(to), fixtures::readBytes(from));
    struct stat a {}, b {};
    ASSERT_EQ(::stat(from.c_str(), &a), 0);
    ASSERT_EQ(::stat(to.c_str(), &b), 0);
    EXPECT_EQ(b.st_mtim.tv_sec, a.st_mtim.tv_sec);
    EXPECT_EQ(b.st_mtim.tv_nsec, a.st_mtim.tv_nsec);
  }
  // Nothing else was left in the folders (no half-made copy under another name).
  EXPECT_EQ(os::directory(destination() + "/DBF02/*.*").size() + os::directory(destination() + "/DBF02/BMP/*.*").size() +
                os::directory(destination() + "/DBF02/F64/*.*").size(),
            files.size());
  EXPECT_FALSE(os::fileExists(destination() + "/DBF02/Empresa.dbf"));  // a common table is not copied

  // The meter advanced once per template and picture, in order, from this thread only.
  EXPECT_EQ(companyTurn().stepsDone(), meterSteps());
  ASSERT_EQ(steps.totals.size(), 1u);
  EXPECT_EQ(steps.totals[0], meterSteps() + 192);
  ASSERT_EQ(steps.values.size(), static_cast<std::size_t>(meterSteps()) + 1);
  for (std::size_t i = 0; i < steps.values.size(); ++i) EXPECT_EQ(steps.values[i], static_cast<double>(i));
  EXPECT_FALSE(steps.otherThread);
  EXPECT_TRUE(seen.empty());
}

// Within the run's batch the copies made on the helpers are synced by the run's flush, as the copies
// of the run's own thread are: none is synced on its own meanwhile.
TEST_F(CompanyFolderCopiesTest, TheCopiesAreSyncedByTheFlushOfTheRunsBatch) {
  os::countSyscalls();
  os::SyncBatch batch;
  EXPECT_TRUE(COPIAEMP(" 2"));
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Fsync), 0);
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Syncfs), 0);
  ASSERT_TRUE(batch.flush());
  // Many files on one disk: one sync of that file system stands for them all.
  EXPECT_EQ(os::syscallCount(os::SyscallKind::Syncfs), 1);
}

// The common tables, some ninety names looked for in the company's folder once its copies are made,
// are looked for in its kept listing with the change notices read once, not once per name.
TEST_F(CompanyFolderCopiesTest, TheCommonTablesAreLookedForWithTheNoticesReadOnce) {
  ASSERT_GT(commonTables().size(), 80u);
  os::countSyscalls();
  EXPECT_TRUE(COPIAEMP(" 2"));
  // The copies' own look-ups aside, fewer reads of the notices than names looked for.
  EXPECT_LT(static_cast<std::size_t>(os::syscallCount(os::SyscallKind::Poll)), commonTables().size());
  os::resetSyscalls();
}

// The names the test's own thread gives to files (linked or renamed into place); helpers' are not kept.
std::vector<std::string> gNamed;
std::thread::id gNaming;
void noteNamed(const char* to) {
  if (std::this_thread::get_id() == gNaming) gNamed.push_back(std::string(to).substr(std::string(to).find_last_of('/') + 1));
}
int recordingLinkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  const int result = os::defaultSyscalls().linkat(fromDir, from, toDir, to, flags);
  if (result == 0) noteNamed(to);
  return result;
}
int recordingRename(const char* from, const char* to) {
  const int result = os::defaultSyscalls().rename(from, to);
  if (result == 0) noteNamed(to);
  return result;
}

// The next company's folder is copied ahead while the one before it is updated: its COPIAEMP takes
// the copies whose sources are as they were when copied, copies again a template changed since, and
// leaves the folder a copy in its turn leaves; copies ahead that no COPIAEMP takes are removed.
TEST_F(CompanyFolderCopiesTest, CopiesMadeAheadAreTakenWhereTheirSourcesStillHold) {
  // A change within a tick of the file system's clock of the one before could leave the same times:
  // copies of files changed that lately are not trusted, so the sources are let settle first (the
  // last one written settles last).
  const std::string last = hostFile(sourceFolder("F64"), "Foto" + std::to_string(kPictures - 1) + ".f64");
  for (std::optional<os::FileStamp> stamp = os::fileStamp(last); stamp && !stamp->settled; stamp = os::fileStamp(last)) {
    std::this_thread::yield();
  }
  const std::string changed = hostFile(sourceFolder(""), "Plant05.dbf");
  gNamed.clear();
  gNaming = std::this_thread::get_id();
  os::syscalls().linkat = recordingLinkat;
  os::syscalls().rename = recordingRename;
  update::startCopiesAhead(std::string(" 2"));
  fixtures::patchByte(changed, 40, 'Z');  // a template changed while (or after) it is copied ahead
  gNamed.clear();  // the folders made ahead

  RecordedMeter companies, steps;
  const RunMeters meters(companies, steps);
  EXPECT_TRUE(COPIAEMP(" 2"));
  os::resetSyscalls();

  const auto files = expectedCopies();
  for (const auto& [sub, name] : files) {
    SCOPED_TRACE(sub + "/" + name);
    EXPECT_EQ(fixtures::readBytes(hostFile(targetFolder(sub), name)), fixtures::readBytes(hostFile(sourceFolder(sub), name)));
  }
  EXPECT_EQ(os::directory(destination() + "/DBF02/*.*").size() + os::directory(destination() + "/DBF02/BMP/*.*").size() +
                os::directory(destination() + "/DBF02/F64/*.*").size(),
            files.size());
  // Only the changed template was copied in the company's turn.
  std::vector<std::string> copiedNow;
  for (const std::string& name : gNamed) {
    if (std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.second == name; })) copiedNow.push_back(name);
  }
  EXPECT_EQ(copiedNow, std::vector<std::string>{"Plant05.dbf"});
  EXPECT_EQ(companyTurn().stepsDone(), meterSteps());
  EXPECT_FALSE(steps.otherThread);

  // Copies ahead of a company whose turn does not come are removed with their folder.
  update::startCopiesAhead(std::string("3 "));
  EXPECT_TRUE(os::folderExists(destination() + "/DBF30"));
  update::dropCopiesAhead();
  EXPECT_FALSE(os::folderExists(destination() + "/DBF30"));
}

// The names given by a thread other than the one noted (a company's worker's own).
std::thread::id gWorkerThread;
std::atomic<int> gNamedElsewhere{0};
int linkatNotingThread(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (std::this_thread::get_id() != gWorkerThread) ++gNamedElsewhere;
  return os::defaultSyscalls().linkat(fromDir, from, toDir, to, flags);
}
int renameNotingThread(const char* from, const char* to) {
  if (std::this_thread::get_id() != gWorkerThread) ++gNamedElsewhere;
  return os::defaultSyscalls().rename(from, to);
}

// A company's worker copies the files of its folder on its own thread, every one of them.
TEST_F(CompanyFolderCopiesTest, AWorkerCopiesTheFolderOnItsOwnThread) {
  std::unique_ptr<os::Worker> worker = os::startWorker([](os::WorkerChannel&) {
    gWorkerThread = std::this_thread::get_id();
    os::syscalls().linkat = linkatNotingThread;
    os::syscalls().rename = renameNotingThread;
    RecordedMeter companies, steps;
    const RunMeters meters(companies, steps);
    const bool built = COPIAEMP(" 2");
    os::resetSyscalls();
    if (!built) return 1;
    return gNamedElsewhere.load() == 0 ? 0 : 2;
  });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->wait(), 0);  // 2: a file was copied by another thread
  for (const auto& [sub, name] : expectedCopies()) {
    SCOPED_TRACE(sub + "/" + name);
    EXPECT_EQ(fixtures::readBytes(hostFile(targetFolder(sub), name)), fixtures::readBytes(hostFile(sourceFolder(sub), name)));
  }
}

TEST_F(CompanyFolderCopiesTest, ACopyThatFailsLeavesItsFileOutAndFailsTheStep) {
  struct Case {
    const char* sub;
    std::vector<std::string> refused;
  };
  const Case cases[] = {
      {"", {"Plant07.dbf"}},                   // a template
      {"", {"Plant10.fpt"}},                   // a memo file, its table copied all the same
      {"BMP", {"Foto3.bmp"}},                  // a picture
      {"F64", {"Foto0.f64", "Foto11.f64"}},    // the first and the last file of the list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused.front());
    (void)os::removeTree(destination() + "/DBF02");
    gRefusedTargets = std::set<std::string>(c.refused.begin(), c.refused.end());
    os::syscalls().linkat = refusingLinkat;
    os::syscalls().rename = refusingRename;
    RecordedMeter companies, steps;
    const RunMeters meters(companies, steps);
    const bool built = COPIAEMP(" 2");
    os::resetSyscalls();
    EXPECT_FALSE(built);
    for (const auto& [sub, name] : expectedCopies()) {
      const bool refused = sub == c.sub && gRefusedTargets.count(name) != 0;
      EXPECT_EQ(os::fileExists(hostFile(targetFolder(sub), name)), !refused) << sub << "/" << name;
    }
    const std::string sub = c.sub;
    for (const os::DirectoryEntry& e : os::directory(targetFolder(sub) + "/*.*")) {
      EXPECT_EQ(gRefusedTargets.count(e.name), 0u) << e.name;  // nothing of it under any name
    }
    // The meter ends where it ends when every copy is made; nothing is shown.
    EXPECT_EQ(companyTurn().stepsDone(), meterSteps());
    EXPECT_EQ(steps.values.size(), static_cast<std::size_t>(meterSteps()) + 1);
    EXPECT_FALSE(steps.otherThread);
    EXPECT_TRUE(seen.empty());
  }
  // With the calls back, the folder is built again whole.
  gRefusedTargets.clear();
  EXPECT_TRUE(COPIAEMP(" 2"));
  for (const auto& [sub, name] : expectedCopies()) EXPECT_TRUE(os::fileExists(hostFile(targetFolder(sub), name))) << name;
}

// The company's conversion opens the files just copied into its folder: each copy hands its file
// over open, so that open costs one stat; the files it never opens are let go at the turn's end.

int openDescriptorCount() {
  int count = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (const dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
  ::closedir(dir);
  return count;
}

// Whether another process can open path exclusively now (its own description and presence lock).
bool openableExclusivelyElsewhere(const std::string& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = os::kPresenceOffset;
    lock.l_len = 1;
    ::_exit(fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<os::OpenFile> openExclusive(const std::string& path) {
  return os::OpenFile::openHost(path, os::AccessMode::ReadWrite, os::ShareMode::Exclusive);
}

TEST_F(CompanyFolderCopiesTest, TheCopiedFilesAreOpenedWithOneStatAndLetGoAtTheTurnsEnd) {
  struct Case {
    const char* id;
    bool ahead;  // copied ahead by helpers, during the turn before
  };
  for (const Case& c : {Case{"copied in the turn", false}, Case{"copied ahead", true}}) {
    SCOPED_TRACE(c.id);
    (void)os::removeTree(destination() + "/DBF02");
    if (c.ahead) update::startCopiesAhead(std::string(" 2"));
    const auto files = expectedCopies();
    {
      os::KeptDescriptors turn;
      RecordedMeter companies, steps;
      const RunMeters meters(companies, steps);
      ASSERT_TRUE(COPIAEMP(" 2"));
      EXPECT_EQ(os::KeptDescriptors::keptCount(), static_cast<int>(files.size()));
      const std::string table = hostFile(targetFolder(""), "Plant03.dbf");
      os::countSyscalls();
      std::optional<os::OpenFile> file = openExclusive(table);
      ASSERT_TRUE(file) << os::lastSystemError().message();
      EXPECT_EQ(os::syscallCount(os::SyscallKind::Stat), 1);
      EXPECT_EQ(os::syscallCount(os::SyscallKind::Open), 0);
      EXPECT_EQ(os::syscallCount(os::SyscallKind::Lock), 0);
      EXPECT_EQ(file->sizeAtOpen(), static_cast<std::int64_t>(fixtures::readBytes(table).size()));
      os::resetSyscalls();
      ASSERT_TRUE(file->close());
      // The others, never opened, are held as files opened and closed in the turn are.
      EXPECT_FALSE(openableExclusivelyElsewhere(hostFile(targetFolder("BMP"), "Foto3.bmp")));
      ASSERT_TRUE(turn.end());
    }
    EXPECT_EQ(os::KeptDescriptors::keptCount(), 0);
    for (const auto& [sub, name] : files) {
      EXPECT_TRUE(openableExclusivelyElsewhere(hostFile(targetFolder(sub), name))) << sub << "/" << name;
    }
  }
}

// A company's worker copies on its own thread from the templates it reads beside the other workers:
// the tables' headers are known from the templates, and no open reads them again.
TEST_F(CompanyFolderCopiesTest, AWorkersOpenOfACopiedTableReadsNothing) {
  const std::string templates = destination() + "/DBF";
  std::vector<std::string> tables;
  for (const auto& [sub, name] : expectedCopies()) {
    if (sub.empty() && base::upper(name).ends_with(".DBF")) tables.push_back(hostFile(targetFolder(sub), name));
  }
  ASSERT_GE(tables.size(), static_cast<std::size_t>(kTemplates));
  std::unique_ptr<os::Worker> worker = os::startWorker([&](os::WorkerChannel&) {
    os::readBesideOtherWorkers({templates});
    os::KeptDescriptors turn;
    RecordedMeter companies, steps;
    const RunMeters meters(companies, steps);
    if (!COPIAEMP(" 2")) return 1;
    os::countSyscalls();
    for (const std::string& table : tables) {
      std::optional<os::OpenFile> file = openExclusive(table);
      char header[32] = {};
      if (!file || file->readAt(0, header, sizeof header) != std::optional<std::size_t>(sizeof header)) return 2;
    }
    if (os::syscallCount(os::SyscallKind::Open) != 0) return 3;
    if (os::syscallCount(os::SyscallKind::Pread) != 0) return 4;
    return os::syscallCount(os::SyscallKind::Stat) == static_cast<int>(tables.size()) ? 0 : 5;
  });
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->wait(), 0);  // 3: opened afresh; 4: a header read again; 5: more than a stat each
}

TEST_F(CompanyFolderCopiesTest, CopiesAheadDroppedLeaveNothingOpen) {
  // The look-ups of the folders keep descriptors of their own: counted once they are there.
  ASSERT_TRUE(COPIAEMP("3 "));
  ASSERT_TRUE(os::removeTree(destination() + "/DBF30"));
  const int before = openDescriptorCount();
  update::startCopiesAhead(std::string("3 "));
  // Held open for the company's turn while they are made.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (os::KeptDescriptors::keptCount() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_GT(os::KeptDescriptors::keptCount(), 0);
  update::dropCopiesAhead();
  EXPECT_FALSE(os::folderExists(destination() + "/DBF30"));
  EXPECT_EQ(os::KeptDescriptors::keptCount(), 0);
  EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
}  // namespace update2011
