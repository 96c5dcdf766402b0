// A backup made again into the folder of an earlier one, killed at each rename and link it makes: the
// folder then holds the earlier set or the new one, each whole, under a catalogue that describes it,
// and what the killed run left is cleared by whoever reads the folder next.
#include <filesystem>
#include <map>

#include "backup/copy_dialog.h"
#include "backup/data/destination_set.h"
#include "backup/restore.h"
#include "backup/zip_in_process.h"
#include "backup_test_support.h"
#include "dbf/table.h"
#include "os/path.h"

namespace backup {
namespace {

using testing::BackupTest;
using testing::field;
namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// The files directly in a folder, by name, with their bytes.
Files filesIn(const std::string& folder) {
  Files files;
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = fixtures::readBytes(e.path().string());
  return files;
}

// Whether a descriptor is a file of the destination folder of these tests.
bool writesIntoCopias(int fd) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  return n > 0 && std::string(target, static_cast<std::size_t>(n)).find("/COPIAS/") != std::string::npos;
}

// The names whose bytes differ between two sets (or that only one holds), for the failure messages.
std::string differing(const Files& a, const Files& b) {
  std::string names;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) names += " " + name;
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) names += " +" + name;
  return names;
}

class DestinationSwitchTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    enterInstallation(folder.path() + "/INSTS", {{"01", "EMPRESA UNO", "B1"}, {" 2", "EMPRESA DOS", "B2"}});
    writeCompany("01", false);
    writeCompany(" 2", false);
    writeNotes("primera versión");
    useInProcessZip();
    startFrame(true);
    dest = folder.path() + "/COPIAS";
    setCommandLineFolder(dest);
  }

  // Company 01's memo table: one record whose memo holds `text`.
  void writeNotes(const std::string& text) {
    ASSERT_TRUE(fixtures::makeTable(root + "/DBF01/Notas.dbf", {{"CCODIGO", 'C', 6, 0}, {"MNOTA", 'M', 10, 0}},
                                    {{base::Value("000001"), base::Value(text)}}));
  }

  bool backUpOnce() {
    resetBackupRun();
    auto handler = acceptAll();
    return COPIASEG(kInvoicing, "Copias de seguridad ");
  }

  // The set a reader of the folder sees: its files, the run report (which is no part of a set) and
  // hidden names aside.
  Files visibleSet() const {
    Files files = filesIn(dest);
    for (auto it = files.begin(); it != files.end();)
      it = it->first == "_INFORME.TXT" || it->first.front() == '.' ? files.erase(it) : std::next(it);
    return files;
  }

  // The folder holds the new set whole: a catalogue whose every record names an archive of the
  // folder with its size, no archive besides, and company 01's archive unpacks to its data of now.
  void expectNewSetWhole(const Files& set, const std::string& when) {
    ASSERT_TRUE(set.count("QZF.CAT")) << when;
    ASSERT_TRUE(dbf::useTable(dest + "/QZF.CAT", dbf::UseOptions{"CAT", false, true})) << when;
    dbf::WorkArea* cat = dbf::areaOf("CAT");
    std::size_t records = 0;
    for ((void)cat->goTop(); !cat->eof(); (void)cat->skip(1)) {
      if (cat->deleted()) continue;
      ++records;
      const std::string name = archiveName(kInvoicing, cat->fieldGet(13).textOr(""),
                                           static_cast<int>(field(*cat, "TIPODAT").numberOr(-1)));
      ASSERT_TRUE(set.count(name)) << when << " " << name;
      EXPECT_EQ(static_cast<double>(set.at(name).size()), field(*cat, "BYTES").numberOr(-1)) << when << " " << name;
    }
    dbf::closeArea(cat->number());
    EXPECT_EQ(set.size(), records + 1) << when;
    const std::string scratch = folder.path() + "/UNPACKED";
    fs::remove_all(scratch);
    ASSERT_TRUE(os::makeFolders(scratch));
    (void)frame::UNZIPFILES_(dest + "/QZ_F_01.DAT", scratch + "/");
    for (const char* name : {"NOTAS.TXT", "Notas.dbf", "Notas.fpt"})
      EXPECT_TRUE(fixtures::readBytes(scratch + "/" + name) == fixtures::readBytes(root + "/DBF01/" + name))
          << when << " " << name;
  }

  void putBack(const Files& set) {
    fs::remove_all(dest);
    ASSERT_TRUE(os::makeFolders(dest));
    for (const auto& [name, bytes] : set) testing::writeFile(dest + "/" + name, bytes);
  }

  std::string dest;
};

TEST_F(DestinationSwitchTest, AKilledBackupLeavesTheEarlierSetOrTheNewOneWhole) {
  ASSERT_TRUE(backUpOnce());
  const Files earlier = visibleSet();
  ASSERT_TRUE(earlier.count("QZF.CAT"));
  ASSERT_TRUE(earlier.count("QZ_F_01.DAT"));
  ASSERT_TRUE(earlier.count("QZ_F_02.DAT"));

  // The data change: company 01's archive grows.
  testing::writeFile(root + "/DBF01/NOTAS.TXT", std::string(4000, 'n'));
  writeNotes(std::string(3000, 'm'));

  const testing::KilledRun whole = testing::runKilledAtNaming(0, [this] { (void)backUpOnce(); }, ".~QZF.NUEVA");
  ASSERT_FALSE(whole.killed);
  ASSERT_GT(whole.markAt, 0);
  expectNewSetWhole(visibleSet(), "whole run");

  const std::string journal = switchJournal(os::systemPath(dest) + "\\", kInvoicing);
  int sawEarlier = 0, sawNew = 0;
  // Every naming from the first file staged on is a kill point; before it (the archives made in the
  // temporary folder, the work tables) the folder is not touched, and every third one is.
  for (int n = 1; n <= whole.namings; ++n) {
    if (n < whole.markAt && n % 3 != 0) continue;
    const std::string when = "killed at rename or link " + std::to_string(n);
    putBack(earlier);
    const testing::KilledRun run = testing::runKilledAtNaming(n, [this] { (void)backUpOnce(); });
    ASSERT_TRUE(run.killed) << when;
    // Without the journal of a switch the folder holds a whole set at once: the earlier one, or the
    // new one once the switch is done.
    if (!os::fileExists(journal)) {
      const Files set = visibleSet();
      if (set != earlier) expectNewSetWhole(set, when + " (before settling)");
    }
    // What reads the folder next (the next backup into it, the restore choosing its catalogue)
    // settles it first.
    ASSERT_TRUE(settleDestination(os::systemPath(dest) + "\\", kInvoicing)) << when;
    for (const auto& [name, bytes] : filesIn(dest)) EXPECT_NE(name.front(), '.') << when << " left " << name;
    for (const auto& e : fs::directory_iterator(dest)) EXPECT_FALSE(e.is_directory()) << when << " " << e.path();
    const Files set = visibleSet();
    if (set == earlier) {
      ++sawEarlier;
    } else {
      ++sawNew;
      expectNewSetWhole(set, when);
    }
  }
  EXPECT_GT(sawEarlier, 0);
  EXPECT_GT(sawNew, 0);
}

// A run that fails leaves the earlier set as it was: a backup missing an archive never replaces a
// whole one.
TEST_F(DestinationSwitchTest, AFailedRunLeavesTheEarlierSetAsItWas) {
  ASSERT_TRUE(backUpOnce());
  const Files earlier = visibleSet();
  testing::writeFile(root + "/DBF01/NOTAS.TXT", std::string(4000, 'n'));
  // The destination's disk is full: every write into the destination folder fails.
  os::syscalls().pwrite = [](int fd, const void* buffer, size_t size, off_t offset) -> ssize_t {
    if (writesIntoCopias(fd)) {
      errno = ENOSPC;
      return -1;
    }
    return os::defaultSyscalls().pwrite(fd, buffer, size, offset);
  };
  os::syscalls().copyRange = [](int from, off_t* fromOffset, int to, off_t* toOffset, size_t size) -> ssize_t {
    if (writesIntoCopias(to)) {
      errno = ENOSPC;
      return -1;
    }
    return os::defaultSyscalls().copyRange(from, fromOffset, to, toOffset, size);
  };
  EXPECT_FALSE(backUpOnce());
  os::resetSyscalls();
  EXPECT_TRUE(visibleSet() == earlier) << differing(earlier, visibleSet());
  for (const auto& e : fs::directory_iterator(dest)) EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

}  // namespace
}  // namespace backup
