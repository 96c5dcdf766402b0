// upgrade2012 registers every layer it links: each routine name the program and its layers call
// through the registry is registered by the program's start.
#include "update2012/program/registration.h"

#include "fixtures/program_names.h"
#include "frame/frame_test_support.h"

namespace update2012 {
namespace {

using ProgramRegistrationTest = frame::testing::FrameTest;

TEST_F(ProgramRegistrationTest, EveryNameUpgrade2012CallsIsRegistered) {
  base::resetRegistry();
  registerUpgrade2012Program();
  fixtures::expectProgramNames(
      {
          // The framework.
          "AINDEXCHAIN", "APPMAINEXENAME", "CCODEMPRESA", "CFILE2RELPATH", "CGETCONFIGPATH", "DBSETDRIVER",
          "DICTREINDEX", "IMPRESORA", "INDEXEXT", "LANZAACTUALIZACION", "LHACERLOGOUT", "LISTACTIL",
          "NFONTHSIZE", "OWND", "QZW_CREAUSUARIOS", "QZ_ACONFIG", "SETCONFIGPATH", "_INIDEBUG", "__PRODUCT",
          // Office services.
          "AQZVERSION",
          // The document totals the 2011 update's layer shares.
          "RECALCULARDOCUMENTOS", "RECALCULARDOCUMENTOPORNUMERO",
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
          // The report engine's access maps, font chooser and column designer.
          "CACCESOINFORME", "CHOOSEFONTH", "TI_CNFCOLUMN",
      });
}

}  // namespace
}  // namespace update2012
