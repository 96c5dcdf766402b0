// vaultcopy registers every layer it links: each routine name the program and its layers call through
// the registry is registered by the program's start.
#include "backup/program/registration.h"

#include "fixtures/program_names.h"
#include "frame/frame_test_support.h"

namespace backup {
namespace {

using ProgramRegistrationTest = frame::testing::FrameTest;

TEST_F(ProgramRegistrationTest, EveryNameVaultcopyCallsIsRegistered) {
  base::resetRegistry();
  registerVaultcopyProgram();
  fixtures::expectProgramNames(
      fixtures::withFrameworkCalls({
          // Backup and restore.
          "LIDENTIFICA", "SETLHACERLOGOUT", "TC_RECUPERAR", "TC_WRITELOG", "UPDATEUSUARIOS",
          // The listing engine and the documents.
          "SAYLISTADO", "LINLISTADO", "NPAGINAL", "NLINEAL", "NDESTINOLISTADO", "LSETDIRECTOAFICHERO",
          "EXECUTEDOCUMENT", "DESTROYOLEDOCUMENTS", "GENCSV",
          // The own-index rebuild reaches the printer table.
          "NTXIMPRDBF",
      }),
      fixtures::withFrameworkNotBuiltYet({}));
}

}  // namespace
}  // namespace backup
