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
      {
          // The framework; the dictionary's reindex among them.
          "AINDEXCHAIN", "APPMAINEXENAME", "CCODEMPRESA", "CFILE2RELPATH", "CGETCONFIGPATH", "DBSETDRIVER",
          "DICTREINDEX", "IMPRESORA", "INDEXEXT", "LANZAACTUALIZACION", "LHACERLOGOUT", "LISTACTIL",
          "NFONTHSIZE", "OWND", "QZW_CREAUSUARIOS", "QZ_ACONFIG", "SETCONFIGPATH", "_INIDEBUG", "__PRODUCT",
          // Office services.
          "AQZVERSION",
          // Backup and restore.
          "LIDENTIFICA", "SETLHACERLOGOUT", "TC_RECUPERAR", "TC_WRITELOG", "UPDATEUSUARIOS",
      },
      {
          // The shell and its appearance store (windows, tabs, browse layouts).
          "CERRARTODASWND", "OTABSWNDS", "NTXCONFBRW",
          // The listing engine's printer table and the planning calendar with its agenda.
          "NTXIMPRDBF", "CREAPLANNWIN", "NTXAGENDA",
          // Answers the full products give to the framework and these programs do not carry yet.
          "CACCESOMENU", "CCONTACTOUBL", "CORVALIS_GLOBAL_LOGOUT", "CPATHGESTDOC", "FLAGFILE", "INDEXDATA",
          "LEERFICHEROINI", "LTERMINAL", "NTXMAPAS", "QZFLAGC", "QZ_MSGDATE", "SYSTIME", "TXT_ARTICUL",
          "UVALORARRAYINI",
      });
}

}  // namespace
}  // namespace backup
