// upgrade2011 registers every layer it links: each routine name the program and its layers call
// through the registry is registered by the program's start.
#include "update2011/program/registration.h"

#include "fixtures/program_names.h"
#include "frame/exit.h"
#include "frame/frame_test_support.h"

namespace update2011 {
namespace {

using ProgramRegistrationTest = frame::testing::FrameTest;

TEST_F(ProgramRegistrationTest, EveryNameUpgrade2011CallsIsRegistered) {
  base::resetRegistry();
  registerUpgrade2011Program();
  fixtures::expectProgramNames(
      fixtures::withFrameworkCalls({
          // The update's steps and routines.
          "TABLAS", "MAESTROS", "PROCESOS", "PROCESOS2", "PROCESOSRUTAS", "RECALCULARDOCUMENTOSUPGRADE2011",
          "ACTUALIZARINFORMES", "ACTUALIZAPRINTER", "ACTUALIZARCOLUMNA", "ACTUALIZARPOSICIONES", "RECUPERAINF",
          "UPDATEUSUARIOS", "ACTDFECSTOCK", "ACTUPERMISOS", "ACTUPEGRUPOS",
          // The document totals offered to the products.
          "RECALCULARDOCUMENTOS", "RECALCULARDOCUMENTOPORNUMERO", "NTOTPRE", "NTOTPED", "NTOTALB", "NTOTPEDPRO",
          "NTOTALBPRO", "NTOTFACPRO",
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
  registerUpgrade2011Program();
  EXPECT_EQ(frame::backupProgram(), "vaultcopy.exe");
}

}  // namespace
}  // namespace update2011
