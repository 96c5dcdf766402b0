// The product table, product detection, folders, the command line and the wait for the starter.
#include "backup/data/product.h"

#include <unistd.h>

#include "backup/program.h"
#include "backup_test_support.h"
#include "frame/hooks.h"
#include "os/clock.h"
#include "os/directory.h"

namespace backup {
namespace {

using frame::testing::FrameTest;
using frame::testing::shown;

// Products 4 and 9 have a letter but no word or display name, and 10 has a blank for its letter,
// so callers must cope with empty names.
TEST(ProductTable, LettersWordsAndNames) {
  struct Row {
    int product;
    char letter;
    const char* word;
    const char* display;
  } rows[] = {{1, 'C', "DREMTAL", "Dremtal"}, {2, 'F', "OLVARIN", "Olvarin"}, {3, 'N', "QUISSET", "Quisset"},
              {4, 'M', "", ""},               {9, 'O', "", ""},               {10, ' ', "", ""}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.product);
    EXPECT_EQ(productLetter(r.product), r.letter);
    EXPECT_EQ(productWord(r.product), r.word);
    EXPECT_EQ(productDisplayName(r.product), r.display);
  }
  EXPECT_EQ(companyNameField(kPayroll), 3);
  EXPECT_EQ(companyNameField(kInvoicing), 2);
}

// Accounting keeps its companies under the current folder, while invoicing and payroll go up one
// level. Blanks are replaced where they stand, without trimming or realigning the code: " 2" gives
// DBF02 but "2 " gives DBF20, two different companies.
TEST(ProductTable, CompanyAndReportFolders) {
  // The folder the data update makes for a company: each blank of the code, leading or trailing,
  // written as "0".
  const struct {
    int product;
    const char* code;
    const char* folder;
  } rows[] = {
      {kAccounting, "01", ".\\EMP01"},  {kInvoicing, "01", "..\\DBF01"}, {kInvoicing, " 2", "..\\DBF02"},
      {kInvoicing, "2 ", "..\\DBF20"},  {kInvoicing, "A ", "..\\DBFA0"}, {kInvoicing, "1 ", "..\\DBF10"},
      {kAccounting, " 2", ".\\EMP02"},  {kPayroll, "07", "..\\EMP07"},   {kPayroll, " 2", "..\\EMP02"},
  };
  for (const auto& r : rows) EXPECT_EQ(companyFolder(r.product, r.code), r.folder) << r.product << " [" << r.code << "]";
  EXPECT_EQ(productReportFolder(kAccounting), ".\\INF");
  EXPECT_EQ(productReportFolder(kInvoicing), "..\\INF");
}

// The current folder is INST/EXE inside the test's own folder, so ".\\" in an answer means
// INST/EXE and "..\\" means INST. The product state is reset on both sides of a test because
// RunStateAccessors leaves payroll chosen.
class FolderTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    resetProductState();
    ASSERT_TRUE(os::makeFolders(folder.path() + "/INST/EXE"));
    ASSERT_EQ(::chdir((folder.path() + "/INST/EXE").c_str()), 0);
  }
  void TearDown() override {
    resetProductState();
    FrameTest::TearDown();
  }
  // The path is relative to INST, not to the current folder: a program file needs the "EXE/"
  // prefix.
  void touch(const std::string& relative) { fixtures::writeBytes(folder.path() + "/INST/" + relative, "x"); }
};

// Names match in either case, with or without the final W. When several programs are present
// accounting comes before invoicing and invoicing before payroll. An empty folder or an unknown
// program such as OTRO.EXE falls back to accounting.
TEST_F(FolderTest, DetectsTheProductByItsProgramFiles) {
  struct Row {
    std::vector<std::string> programs;
    int product;
  } rows[] = {{{}, kAccounting},
              {{"OLVARINW.EXE"}, kInvoicing},
              {{"olvarin.exe"}, kInvoicing},
              {{"QUISSETW.EXE"}, kPayroll},
              {{"QUISSET.EXE", "OLVARIN.EXE"}, kInvoicing},
              {{"OLVARINW.EXE", "DREMTALW.EXE"}, kAccounting},
              {{"OTRO.EXE"}, kAccounting}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.product);
    // The rows share one folder, so the programs of the row before must go first; a DREMTALW.EXE
    // left behind would turn later answers into accounting.
    for (const os::DirectoryEntry& e : os::directory(".\\*.*")) (void)os::eraseFile(".\\" + e.name);
    for (const std::string& p : r.programs) touch("EXE/" + p);
    EXPECT_EQ(detectProduct(), r.product);
  }
}

TEST_F(FolderTest, ChoosesTheDataFolderByItsVersionTable) {
  EXPECT_EQ(chooseDataFolder(), ".\\EMP\\");
  EXPECT_EQ(reportFolderFor(".\\EMP\\"), ".\\INF\\");
  ASSERT_TRUE(os::makeFolders(folder.path() + "/INST/DBF"));
  touch("DBF/Version.dbf");
  EXPECT_EQ(chooseDataFolder(), "..\\DBF\\");
  EXPECT_EQ(reportFolderFor("..\\DBF\\"), "..\\INF\\");
  ASSERT_TRUE(os::makeFolders(folder.path() + "/INST/EMP"));
  touch("EMP/VERSION.DBF");
  EXPECT_EQ(chooseDataFolder(), "..\\EMP\\");
}

// Invoicing takes the TMP beside the program folder only once it exists, and otherwise the one
// under the current folder. Accounting keeps .\TMP even when the other is there.
TEST_F(FolderTest, TemporaryFolder) {
  EXPECT_EQ(temporaryFolder(kInvoicing), ".\\TMP");
  ASSERT_TRUE(os::makeFolders(folder.path() + "/INST/TMP"));
  EXPECT_EQ(temporaryFolder(kInvoicing), "..\\TMP");
  EXPECT_EQ(temporaryFolder(kAccounting), ".\\TMP");
}

TEST_F(FolderTest, ReleaseOfAProgramFile) {
  touch("EXE/OLVARINW.EXE");
  // The release is the text between the two _RELEASE_ marks, here "07"; this content replaces the
  // single "x" that touch wrote.
  fixtures::writeBytes(folder.path() + "/INST/EXE/OLVARINW.EXE", std::string("MZ....") + "_RELEASE_07_RELEASE_");
  os::setProgramFolder(folder.path() + "/INST/EXE");
  // Only the last 12 characters, the length of OLVARINW.EXE, are compared, since the folder before
  // them changes with each run.
  EXPECT_EQ(base::upper(CPRODUCTOENDIR()).substr(CPRODUCTOENDIR().size() - 12), "OLVARINW.EXE");
  EXPECT_EQ(CGETRELEASE(), "07");
  touch("EXE/SIN.EXE");
  // SIN.EXE exists but holds no marks, and NOESTA.EXE does not exist: both give "" rather than an
  // error.
  EXPECT_EQ(CGETRELEASE(std::string(".\\SIN.EXE")), "");
  EXPECT_EQ(CGETRELEASE(std::string(".\\NOESTA.EXE")), "");
}

// Pieces lose their surrounding blanks. An empty piece in the middle is kept, so "a,,b" gives
// three, but an empty or blank one after the last separator is dropped, so "a,b,   " gives two.
TEST(Asplit, Pieces) {
  struct Row {
    const char* text;
    const char* sep;
    std::vector<std::string> pieces;
  } rows[] = {{"abc", ",", {"abc"}},
              {" a , b ,c", ",", {"a", "b", "c"}},
              {"a,b,", ",", {"a", "b"}},
              {"a,,b", ",", {"a", "", "b"}},
              {"a,b,   ", ",", {"a", "b"}},
              {"OLVARIN&01-03-12&2012&1&0&", "&", {"OLVARIN", "01-03-12", "2012", "1", "0"}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(ASPLIT(r.text, r.sep), r.pieces);
  }
}

// /PROC= counts only in capitals, whereas /silence and /Out work in mixed case. Once given, it
// asks for a wait even when its value is no positive number; the id is then 0, which
// waitForStarter refuses. The result file comes from the first argument alone, and later plain
// words are ignored. A host folder also loses its final slash: /tmp/AÑO/ becomes C:\tmp\AÑO.
TEST(CommandLine, Switches) {
  struct Row {
    std::vector<std::string> args;
    bool waits;
    int pid;
    std::string result;
    bool unattended;
    std::string folder;
  } rows[] = {
      {{}, false, 0, "", false, ""},
      {{"/PROC=1234"}, true, 1234, "", false, ""},
      {{"/PROC=0"}, true, 0, "", false, ""},
      {{"/PROC=abc"}, true, 0, "", false, ""},
      {{"/PROC=-5"}, true, 0, "", false, ""},
      {{"res.txt", "/silence", "/Out=C:\\COPIAS"}, false, 0, "res.txt", true, "C:\\COPIAS"},
      {{"res.txt", "DREMTAL.EXE", "otro"}, false, 0, "res.txt", false, ""},
      // A switch in first place is not a file name.
      {{"/SILENCE", "/OUT=X"}, false, 0, "", true, "X"},
      {{"/proc=12"}, false, 0, "", false, ""},
      // Host paths, as a shell completes them, in the system's form the dialog's choice has too.
      {{"/tmp/res.txt", "/SILENCE", "/OUT=/tmp/COPIAS"}, false, 0, "C:\\tmp\\res.txt", true, "C:\\tmp\\COPIAS"},
      {{"res.txt", "/SILENCE", "/OUT=/tmp/A\xD1O/"}, false, 0, "res.txt", true, "C:\\tmp\\A\xD1O"},
      {{"res.txt", "/SILENCE", "/OUT=C:\\tmp\\COPIAS"}, false, 0, "res.txt", true, "C:\\tmp\\COPIAS"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args.empty() ? std::string("none") : r.args[0]);
    const CommandLine cl = readCommandLine(r.args);
    EXPECT_EQ(cl.waitsForStarter, r.waits);
    EXPECT_EQ(cl.starterId, r.pid);
    EXPECT_EQ(cl.resultFile, r.result);
    EXPECT_EQ(cl.unattended, r.unattended);
    EXPECT_EQ(cl.folder, r.folder);
  }
}

// The manual clock counts the sleeps, so the time limit can be checked by number.
TEST_F(FolderTest, WaitForTheStarter) {
  // A process that already ended: no wait at all.
  auto run = os::startProgram("/bin/true", {}, true);
  ASSERT_TRUE(run);
  os::ManualClock clock;
  {
    auto handler = acceptAll();
    EXPECT_TRUE(waitForStarter(run->pid));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(clock.sleeps(), 0);
  }
  // An id of zero or below cannot name a starter: the call fails with a single alert.
  for (int pid : {0, -3}) {
    seen.clear();
    auto handler = acceptAll();
    EXPECT_FALSE(waitForStarter(pid));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, shown("No se pudo completar la acción. Inténtelo de nuevo"));
    EXPECT_EQ(seen[0].title, "Atención");
  }
  // Our own process never ends: 30 seconds of the clock, then the alert.
  seen.clear();
  auto handler = acceptAll();
  EXPECT_FALSE(waitForStarter(os::currentProcessId()));
  // The count runs over the whole test, so 30 also shows that the refused ids above added no sleep
  // of their own.
  EXPECT_EQ(clock.sleeps(), 30);
  ASSERT_EQ(seen.size(), 1u);
}

// NERRORLEVEL starts at 1, not 0, so a run that never sets it reports 1; given a value, it stores
// it and returns the new one. The product set through setProductNumber is the one the __PRODUCT
// hook answers from, since both use the same state.
TEST_F(FolderTest, RunStateAccessors) {
  EXPECT_EQ(NERRORLEVEL(), 1);
  EXPECT_EQ(NERRORLEVEL(3), 3);
  EXPECT_EQ(NERRORLEVEL(), 3);
  EXPECT_FALSE(LCOMANDLINE());
  EXPECT_EQ(CGETDIRECTORIO(), "");
  registerVaultcopyHooks();
  setProductNumber(kPayroll);
  EXPECT_EQ(frame::callHook("__PRODUCT").textOr(""), "NOM");
  EXPECT_EQ(productNumber(), kPayroll);
}

}  // namespace
}  // namespace backup
