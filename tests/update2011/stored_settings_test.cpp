// The accessors that read a setting without an argument and change it with one are called from stored
// texts (index keys, filters, dictionary and report definitions) to read: a stored text that gives
// them a value is refused, naming the routine, and the setting stays as it was; the program still
// changes it, and a stored text still reads it.
#include <memory>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/registry.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/tmdi.h"
#include "expr/expression.h"
#include "fixtures/record_host.h"
#include "fixtures/stored_settings.h"
#include "frame/frame_test_support.h"
#include "output/chart_window.h"
#include "output/tgraph.h"
#include "services/documents.h"
#include "services/launcher_link.h"
#include "shell/dashboard/dashboard_link.h"
#include "update2011/program/registration.h"
#include "users/registration.h"

namespace update2011 {
namespace {

using base::Value;

class StoredSettingsTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    resetLayers();
    base::resetRegistry();
    registerUpgrade2011Program();
    window_ = controls::TWindow::New(0, 0, 300, 400, "Prueba");
    host.setVariable("oGraph", Value(base::ObjectPtr(output::TGraph::New(0, 0, *window_, 400, 300))));
  }
  void TearDown() override {
    resetLayers();
    FrameTest::TearDown();
  }
  static void resetLayers() {
    users::resetForTests();
    users::resetAdminState();
    services::resetLauncherLink();
    services::resetDocuments();
    output::resetChartWindowState();
    shell::resetDashboardLink();
    controls::resetLooks();
    controls::resetMdi();
  }


  fixtures::RecordHost host;
  std::shared_ptr<controls::TWindow> window_;
};

TEST_F(StoredSettingsTest, AStoredTextReadsASettingButMayNotChangeItWhileTheProgramDoes) {
  const fixtures::SettingCase cases[] = {
      // The company settings and the current user's level.
      {"NNIVEL", "NNIVEL(9)", "NNIVEL()"},
      {"CCODEMPRESA", "CCODEMPRESA('ZZ')", "CCODEMPRESA()"},
      {"CSERIE", "CSERIE('B')", "CSERIE()"},
      {"CRUTACONTA", "CRUTACONTA('/tmp/otra')", "CRUTACONTA()"},
      {"CDRIVERDREMTAL", "CDRIVERDREMTAL('DBFNTX')", "CDRIVERDREMTAL()"},
      {"CINDEXDREMTAL", "CINDEXDREMTAL('.ntx')", "CINDEXDREMTAL()"},
      {"CDNICIF", "CDNICIF('B12345678')", "CDNICIF()"},
      {"NDESGLOSE", "NDESGLOSE(10)", "NDESGLOSE()"},
      {"NTIPOIRPF", "NTIPOIRPF('A', 15)", "NTIPOIRPF('A')"},
      {"LMPAGO", "LMPAGO(.T., '19')", "VALTYPE(LMPAGO(NIL, '19'))"},
      {"LORGANIZA", "LORGANIZA(.T.)", "LORGANIZA()"},
      {"LUPGRADE2011", "LUPGRADE2011(.T.)", "LUPGRADE2011()"},
      {"CRUTAAEB", "CRUTAAEB('/tmp/aeb/')", "CRUTAAEB()"},
      // The frame's own settings.
      {"_LDEBUG", "_LDEBUG(.T.)", "_LDEBUG()"},
      {"IMPRESORA", "IMPRESORA('EVIL')", "IMPRESORA()"},
      {"CTITLE", "CTITLE('Otro')", "CTITLE()"},
      {"AMENUMODE", "AMENUMODE(1, 'X')", "AMENUMODE()[1]"},
      {"NHANDLERS", "NHANDLERS(77)", "NHANDLERS()"},
      {"_OPRODUCTINFO", "_OPRODUCTINFO(TEXSTRUCT())", "VALTYPE(_OPRODUCTINFO())"},
      // The users' settings.
      {"LCONFIG", "LCONFIG(.T.)", "LCONFIG()"},
      {"QZ_NACCESO", "QZ_NACCESO(3)", "QZ_NACCESO()"},
      {"DOCADICNAME", "DOCADICNAME('Otro.pdf')", "DOCADICNAME()"},
      // The launcher link and the documents' folders.
      {"APPHWND", "APPHWND(77)", "APPHWND()"},
      {"CPATHGESTDOC", "CPATHGESTDOC('/tmp/gd/')", "CPATHGESTDOC()"},
      {"CPATHGESTDOCTARGET", "CPATHGESTDOCTARGET('/tmp/gdt/')", "CPATHGESTDOCTARGET()"},
      {"CPATHGESTDOC_DBF", "CPATHGESTDOC_DBF('/tmp/gd/')", "CPATHGESTDOC_DBF()"},
      {"CPATHGESTDOC_DBF_TARGET", "CPATHGESTDOC_DBF_TARGET('/tmp/gd/')", "CPATHGESTDOC_DBF_TARGET()"},
      {"LGDTRANSACTIONAL", "LGDTRANSACTIONAL(.T.)", "LGDTRANSACTIONAL()"},
      {"_AGESTDOCDBFS", "_AGESTDOCDBFS({'UNA', 'DOS', 'TRES'})", "_AGESTDOCDBFS()[1]"},
      {"_AGESTDOCDBFS_TARGET", "_AGESTDOCDBFS_TARGET({'UNA', 'DOS', 'TRES'})", "_AGESTDOCDBFS_TARGET()[1]"},
      // The looks, the frame window and the dashboard.
      {"LSPEED", "LSPEED(.F.)", "LSPEED()"},
      {"LDIRECTMODE", "LDIRECTMODE(.T.)", "LDIRECTMODE()"},
      {"CANFULLSCREEN", "CANFULLSCREEN(.T.)", "CANFULLSCREEN()"},
      {"DASHBOARDNAME", "DASHBOARDNAME('OTRO')", "DASHBOARDNAME()"},
      {"LLOOK10", "LLOOK10(.F.)", "LLOOK10()"},
      // The chart module.
      {"OVBX", "OVBX(oGraph)", "VALTYPE(OVBX())"},
      {"SGCTIT0", "SGCTIT0('Ventas')", "SGCTIT0()"},
  };
  for (const fixtures::SettingCase& c : cases) fixtures::expectOnlyTheProgramChanges(c, host);
}

TEST_F(StoredSettingsTest, AStoredTextMayNotReloadOrStoreTheUsersRowNorDropTheLauncherLink) {
  // Neither change shows here (no configuration table is open, no launcher answers): the refusal does.
  for (const auto& [routine, text] : {std::pair{"QZ_AUSUARIO", "QZ_AUSUARIO(.T.)"},
                                      std::pair{"QZ_AUSUARIO", "QZ_AUSUARIO(.F., 2, 'X')"},
                                      std::pair{"QZCCHWND", "QZCCHWND(0)"}}) {
    const base::RuntimeError fault = fixtures::storedFault(text, host);
    EXPECT_EQ(fault.genCode, base::EG_UNSUPPORTED) << text;
    EXPECT_EQ(fault.operation, routine) << text;
    EXPECT_NO_THROW((void)expr::evaluate(text, host, expr::Trust::Action)) << text;
  }
  EXPECT_EQ(expr::evaluate("QZ_AUSUARIO()[1]", host).typeLetter(), 'C');
}

}  // namespace
}  // namespace update2011
