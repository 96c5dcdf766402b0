// The restore's journal: what it writes before the first move, and what the next start does with the
// journal of a restore that was killed.
#include "backup/data/restore_journal.h"

#include <gtest/gtest.h>

#include "data_test_support.h"
#include "os/file.h"

namespace backup {
namespace {

class RestoreJournalTest : public data_testing::InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    ASSERT_TRUE(os::makeFolders(root + "/DBF01"));
  }
};

TEST_F(RestoreJournalTest, TheJournalNamesEveryChangeInTheOrderMade) {
  RestoreJournal journal(".\\TMP\\~RST42_1");
  ASSERT_TRUE(os::makeFolders(".\\TMP\\~RST42_1"));
  journal.keptCopy("..\\DBF\\Empresa.dbf", ".\\TMP\\~RST42_1\\emp\\Empresa.dbf");
  journal.madeFolder("..\\DBF01");
  journal.moved("..\\DBF01\\NOTAS.TXT", ".\\TMP\\~RST42_1\\old0\\1", ".\\TMP\\~RST42_1\\0\\NOTAS.TXT");
  journal.moved("..\\DBF01\\NUEVO.TXT", "", ".\\TMP\\~RST42_1\\0\\NUEVO.TXT");
  ASSERT_TRUE(journal.write());
  EXPECT_EQ(fixtures::readBytes(root + "/EXE/TMP/~RST42_1/DIARIO.TXT"),
            "QZRESTAURA 1\r\n"
            "E\t..\\DBF\\Empresa.dbf\t.\\TMP\\~RST42_1\\emp\\Empresa.dbf\r\n"
            "C\t..\\DBF01\r\n"
            "M\t..\\DBF01\\NOTAS.TXT\t.\\TMP\\~RST42_1\\old0\\1\t.\\TMP\\~RST42_1\\0\\NOTAS.TXT\r\n"
            "M\t..\\DBF01\\NUEVO.TXT\t\t.\\TMP\\~RST42_1\\0\\NUEVO.TXT\r\n");
  ASSERT_TRUE(journal.erase());
  EXPECT_FALSE(os::fileExists(".\\TMP\\~RST42_1\\DIARIO.TXT"));
}

TEST_F(RestoreJournalTest, APathTheJournalCannotHoldIsNeverWritten) {
  ASSERT_TRUE(os::makeFolders(".\\TMP\\~RST42_1"));
  for (const char* place : {"..\\DBF01\\A\tB.TXT", "..\\DBF01\\A\nB.TXT", "..\\DBF01\\A\rB.TXT"}) {
    RestoreJournal journal(".\\TMP\\~RST42_1");
    journal.moved(place, "", ".\\TMP\\~RST42_1\\0\\A.TXT");
    EXPECT_FALSE(journal.write());
    EXPECT_FALSE(os::fileExists(".\\TMP\\~RST42_1\\DIARIO.TXT"));
  }
}

// A killed run's moves undone by the next start: the file it replaced back in its place, the file it
// brought gone; or, for a journal that points outside its folder, nothing moved and the user told.
TEST_F(RestoreJournalTest, AKilledRestoreIsRolledBack) {
  const struct {
    const char* id;
    const char* parked;       // in the journal
    const char* rolledBack;   // what the next start says
    const char* notes;        // NOTAS.TXT afterwards
  } cases[] = {
      {"parked in its folder", ".\\TMP\\~RST42_1\\old0\\1", kRolledBackText, "antes"},
      {"parked outside its folder", ".\\TMP\\~RST42_1\\..\\old0\\1", nullptr, "después"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(os::makeFolders(".\\TMP\\~RST42_1\\old0"));
    ASSERT_TRUE(os::makeFolders(".\\TMP\\~RST42_1\\0"));
    // The run had parked the company's file and moved the unpacked one into its place, then was killed.
    fixtures::writeBytes(root + "/EXE/TMP/~RST42_1/old0/1", "antes");
    fixtures::writeBytes(root + "/DBF01/NOTAS.TXT", "después");
    RestoreJournal journal(".\\TMP\\~RST42_1");
    journal.moved("..\\DBF01\\NOTAS.TXT", c.parked, ".\\TMP\\~RST42_1\\0\\NOTAS.TXT");
    ASSERT_TRUE(journal.write());

    const std::optional<std::string> said = rollBackKilledRestores(".\\TMP");
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, c.rolledBack ? std::string(c.rolledBack) : rollBackFailedText(".\\TMP\\~RST42_1"));
    EXPECT_EQ(fixtures::readBytes(root + "/DBF01/NOTAS.TXT"), c.notes);
    // A folder rolled back goes; one that could not be keeps what it parked.
    EXPECT_EQ(os::folderExists(".\\TMP\\~RST42_1"), c.rolledBack == nullptr);
    (void)os::removeTree(".\\TMP\\~RST42_1");
  }
}

TEST_F(RestoreJournalTest, NothingToRollBackSaysNothing) {
  EXPECT_EQ(rollBackKilledRestores(".\\TMP"), std::nullopt);
  ASSERT_TRUE(os::makeFolders(".\\TMP"));
  EXPECT_EQ(rollBackKilledRestores(".\\TMP"), std::nullopt);
}

}  // namespace
}  // namespace backup
