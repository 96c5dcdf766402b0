// Step 2 of a backup without windows: its outcome says whether it failed, with every message it told
// and asked, in the order the person sees them.
#include "backup/data/disk_copy.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "backup/data/backup_run.h"
#include "data_test_support.h"
#include "os/file.h"
#include "os/syscall.h"

namespace backup {
namespace {

class CopyOutcomeTest : public data_testing::InstallationTest {
 protected:
  // A run with one company whose archive step 1 made, and its catalogue work table.
  void prepare() {
    resetBackupRun();
    setProductNumber(kAccounting);
    ASSERT_TRUE(os::makeFolders(root + "/EXE/TMP"));
    fixtures::writeBytes(root + "/EXE/TMP/QZ_C_01.DAT", std::string(1000, 'x'));
    backupRun().items.push_back({"QZ_C_01.DAT", 1000, "01", "EMPRESA UNO", true, kCompanyData, false});
    backupRun().companies = 1;
    const std::vector<dbf::FieldSpec> fields =
        catalogueStructure({{"CodEmp", 'C', 2, 0}, {"cNombre", 'C', 40, 0}}, {{"VERSION", 'C', 20, 0}});
    fixtures::Row row(fields.size());
    row[0] = row[1] = row[2] = base::Value(1.0);
    row[10] = base::Value(static_cast<double>(kCompanyData));
    row[12] = base::Value("01");
    ASSERT_TRUE(fixtures::makeTable(root + "/EXE/Catal00.dbf", fields, {row}));
  }
  void TearDown() override {
    os::resetSyscalls();
    InstallationTest::TearDown();
  }
};

constexpr const char* kQuestionStart =
    "El programa está preparado para copiar los datos al directorio destino seleccionado. Necesitará ";

TEST_F(CopyOutcomeTest, TheOutcomeSaysHowTheCopyEndedAndEverythingItSaid) {
  const Message failed{MessageKind::Stop,
                       "Se ha producido algún error durante la copia de seguridad. Proceso no completado", "Atención"};
  const Message success{MessageKind::Info, "Proceso finalizado con éxito", "Atención"};
  const struct {
    const char* id;
    bool answer;        // to "¿ Confirma proceso ?"
    bool diskFull;      // the archive cannot be written at the destination
    CopyResult result;
    std::vector<MessageKind> kinds;
    bool catalogue;     // the destination gets the catalogue
  } cases[] = {
      {"copied", true, false, CopyResult::Done, {MessageKind::YesNo, MessageKind::Info}, true},
      {"declined", false, false, CopyResult::Cancelled, {MessageKind::YesNo, MessageKind::Stop}, false},
      {"the disk is full", true, true, CopyResult::Failed, {MessageKind::YesNo, MessageKind::Stop, MessageKind::Stop},
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    prepare();
    const std::string dest = root + "/COPIAS" + std::to_string(++n);
    ASSERT_TRUE(os::makeFolders(dest));
    data_testing::ScriptedConversation person({c.answer});
    // The archive is a new name in the folder: it gets its name by a link once written whole.
    if (c.diskFull) os::failNthCall(os::SyscallKind::Linkat, 1, ENOSPC);
    const CopyOutcome outcome = TC_COPYZIPS(".\\Catal00", dest + "\\", person);
    os::resetSyscalls();
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.failed(), c.result != CopyResult::Done);
    // What the person was told and asked is what the outcome says, in the same order.
    EXPECT_EQ(outcome.said, person.heard);
    std::vector<MessageKind> kinds;
    for (const Message& m : outcome.said) kinds.push_back(m.kind);
    EXPECT_EQ(kinds, c.kinds);
    ASSERT_FALSE(outcome.said.empty());
    EXPECT_EQ(outcome.said.front().text.rfind(kQuestionStart, 0), 0u) << outcome.said.front().text;
    EXPECT_EQ(outcome.said.back(), c.result == CopyResult::Done ? success : failed);
    if (c.diskFull) {
      EXPECT_EQ(outcome.said[1].text.rfind("Se ha producido un error durante la copia de datos\n\ral directorio "
                                           "seleccionado. Compruebe que tiene permisos\n\rde escritura en ese "
                                           "directorio y espacio disponible suficiente",
                                           0),
                0u)
          << outcome.said[1].text;
      EXPECT_NE(backupRun().log.find("ERROR: QZ_C_01.DAT: Se ha producido un error durante la copia de datos al "
                                     "directorio seleccionado."),
                std::string::npos)
          << backupRun().log;
    }
    EXPECT_EQ(os::fileExists(dest + "/QZC01.CAT"), c.catalogue);
  }
}

TEST_F(CopyOutcomeTest, AWorkTableThatCannotBeOpenedEndsTheStepAsAFailure) {
  prepare();
  data_testing::ScriptedConversation person;
  const CopyOutcome outcome = TC_COPYZIPS(".\\NOHAY", root + "/COPIAS\\", person);
  EXPECT_EQ(outcome.result, CopyResult::Failed);
  const std::vector<Message> said = {
      {MessageKind::Stop, "Se ha producido un error durante el proceso de copia de datos. Proceso cancelado", "Atención"}};
  EXPECT_EQ(outcome.said, said);
  EXPECT_EQ(person.heard, said);
  EXPECT_EQ(backupRun().log,
            "ERROR: Se ha producido un error durante el proceso de copia de datos. Proceso cancelado\r\n");
  // The archives step 1 made go with the run.
  EXPECT_FALSE(os::fileExists(root + "/EXE/TMP/QZ_C_01.DAT"));
}

}  // namespace
}  // namespace backup
