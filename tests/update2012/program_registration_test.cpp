// upgrade2012 registers every layer it links: each routine name the program and its layers call
// through the registry is registered by the program's start.
#include "update2012/program/registration.h"

#include "fixtures/program_names.h"
#include "frame/exit.h"
#include "frame/frame_test_support.h"

namespace update2012 {
namespace {

using ProgramRegistrationTest = frame::testing::FrameTest;

TEST_F(ProgramRegistrationTest, EveryNameUpgrade2012CallsIsRegistered) {
  base::resetRegistry();
  registerUpgrade2012Program();
  fixtures::expectProgramNames(
      fixtures::withFrameworkCalls({
          // The document totals the 2011 update's layer shares.
          "RECALCULARDOCUMENTOS", "RECALCULARDOCUMENTOPORNUMERO",
          // The report definition hands its fonts to every column.
          "TI_CNFCOLUMN",
          // The report engine's font chooser.
          "CHOOSEFONTH",
      }),
      fixtures::withFrameworkNotBuiltYet({
          // The listing engine's printer table (the listing engine is vaultcopy's only).
          "NTXIMPRDBF",
      }));
}

// The end of a run starts the installation's backup program when a backup was asked for, as it does
// at the end of vaultcopy's.
TEST_F(ProgramRegistrationTest, TheEndOfARunStartsTheInstallationsBackupProgram) {
  base::resetRegistry();
  registerUpgrade2012Program();
  EXPECT_EQ(frame::backupProgram(), "vaultcopy.exe");
}

}  // namespace
}  // namespace update2012
