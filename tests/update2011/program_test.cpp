// upgrade2011 from its command line: the disclaimer, the origin chosen in the origin-selection
// component, the refusals, and a run through the progress dialog over builder-made installations.
#include "update2011/program.h"

#include "dbf/workarea.h"
#include "frame/company_settings.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include "controls/web/web_host.h"
#include "fixtures/tables.h"
#include "os/file.h"
#include "os/path.h"
#include "os/outside_names.h"
#include "update/run/arguments.h"
#include "update/run/progress_dialog.h"
#include "services/compiled_help.h"
#include "services/help.h"
#include "services/help_window.h"
#include "services/registration.h"
#include "update2011/check_version.h"
#include "update_test_support.h"

namespace update2011 {

using namespace update;
namespace {

using frame::testing::shown;

// Runs the whole program in process: each test hands upgrade2011Main a command line, answers the
// boxes through a handler, then checks the exit code, the boxes collected in seen and the state
// left in runState(). Tests that get as far as reading an installation must call buildBoth first.
class ProgramTest : public testing::UpdateTest {
 protected:
  // Both installations as the builder makes them by default: companies "01", " 2" and "3 ".
  void buildBoth() {
    // ASSERT_TRUE leaves the function it stands in, so this helper must return void, and when the
    // origin cannot be built the destination is not tried.
    ASSERT_TRUE(fixtures::buildOrigin(origin(), {}));
    ASSERT_TRUE(fixtures::buildDestination(destination(), {}));
  }
};

TEST_F(ProgramTest, DeclinedDisclaimerEndsBeforeAnythingIsAsked) {
  // Buttons are numbered from 1 in the order of the box's list, so 2 is the second entry of the
  // list checked below.
  auto handler = answerWith([](gui::ModalRun& run) { run.pressButton(2); });  // "&No"
  // The origin is empty, so a run that went on would have to ask for it. A single entry in seen
  // shows that it stopped at the disclaimer. Declining counts as a normal end, hence kExitDone and
  // not kExitRefused.
  EXPECT_EQ(upgrade2011Main({"", destination() + "\\EXE", "2"}), kExitDone);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Atención");
  EXPECT_EQ(
      seen[0].text,
      shown(" Zarn QZ no se responsabiliza de la posible pérdida de información que pudiera ocurrir por cualquier "
            "causa durante el proceso,  por lo que le recomienda realizar copia de seguridad de sus datos antes de "
            "proceder a actualizar su versión del programa.\n\r\n\r¿ Desea continuar con el proceso ?"));
  EXPECT_EQ(seen[0].buttons, (std::vector<std::string>{"&Sí", "&No"}));
}

TEST_F(ProgramTest, AMissingOriginComponentIsReportedAndTheRunCancelled) {
  // Points the component lookup at a folder this test does not create, so loading the origin
  // component fails.
  os::setLibraryFolder(path("sin componentes"));
  auto handler = acceptAll();
  // The origin here is two typed quote characters, which count as no origin, just like an empty
  // argument; that is what sends the run to the component.
  EXPECT_EQ(upgrade2011Main({"\"\"", destination(), "2"}), kExitRefused);
  // The three boxes are the disclaimer, the load error and the cancellation, in that order. The
  // first is left unchecked here because the test above compares its text.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].text, "Error code: 126 loading Pellurin.dll");
  EXPECT_EQ(seen[2].title, "Atención");
  EXPECT_EQ(seen[2].text, shown("Origen de actualización obligatorio\n\rPara realizar el proceso de actualización debe "
                                "seleccionar una aplicación origen válida.\n\r\n\rProceso cancelado"));
}

TEST_F(ProgramTest, TheOriginComesFromTheFolderChooserOfTheComponent) {
  buildBoth();
  std::string chooserTitle;
  // One handler answers two kinds of window. A message box can only be the disclaimer; the chooser
  // is recognised by having the path edit control, looked up after checking that the window has
  // controls at all.
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.kind() == gui::ModalKind::MessageBox) {
      run.pressButton(1);  // the disclaimer: "&Sí"
    } else if (run.controlIds().size() > 0 && run.control(gui::kPathEdit) != nullptr) {
      chooserTitle = run.title();
      // The program folder is typed, not the installation's root, so the check on originFolder
      // below must compare installations and not the plain text.
      run.typeText(gui::kPathEdit, origin() + "\\EXE");
      run.press(gui::IDOK);
    }
  });
  EXPECT_EQ(upgrade2011Main({"", destination() + "\\EXE", "2"}), kExitDone);
  EXPECT_FALSE(chooserTitle.empty());
  EXPECT_EQ(runState().originGeneration, 9);
  EXPECT_TRUE(sameInstallation(runState().originFolder, origin()));
}

TEST_F(ProgramTest, AnOriginThatIsTheDestinationIsRefused) {
  buildBoth();
  // Each row writes one installation in two ways: by letter case, by naming EXE against its root,
  // and by a closing backslash. A plain comparison of the two strings would let each of them
  // through.
  const struct {
    const char* id;
    std::string origin, destination;
  } rows[] = {
      {"same text, other case", destination() + "\\EXE", destination() + "\\exe"},
      {"program folder and root", destination() + "\\EXE", destination()},
      {"root and program folder", destination(), destination() + "\\Exe\\"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    // The list of boxes belongs to the fixture and outlives a row; without clearing it the second
    // row would count two boxes.
    seen.clear();
    auto handler = acceptAll();
    EXPECT_EQ(upgrade2011Main({row.origin, row.destination, "2"}), kExitRefused);
    // The refusal is the first and last box: with both folders on the command line the comparison
    // comes before any disclaimer.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, shown("Imposible actualizar. Directorio origen incorrecto.\n\rProceso cancelado"));
    EXPECT_FALSE(frame::LUPGRADE2011());
  }
}

// The command lines a person may type by hand: each is refused with the message that names what is
// wrong, before anything of the destination is touched. A missing destination is said at once, before
// the disclaimer and the origin's choice. A folder the system cannot name (a name over 255 bytes, a
// path over its limit) gets the message of a folder that is not there, before anything is looked for
// in it.
TEST_F(ProgramTest, CommandLinesTypedByHandAreRefusedWithWhatIsWrong) {
  buildBoth();
  std::string deep = folder.path();
  // Adds 17 names of 250 characters, each with its backslash: 17 x 251 = 4267, over the 4096 limit
  // whatever the test folder's length. Each name stays under 255, so it is the whole path that is
  // too long and not one of its parts.
  for (int i = 0; i < 17; ++i) deep += "\\" + std::string(250, 'p');
  // 256 is the first length past the 255-byte limit for a name; 300 below is well past it.
  const std::string name256 = folder.path() + "\\" + std::string(256, 'a');
  const std::string name300 = folder.path() + "\\" + std::string(300, 'a');
  // The message names the installation folder followed by one backslash. A row that passes name256
  // with \EXE still expects name256 alone, so the EXE part must be gone before the text is made.
  const auto unusable = [](const std::string& refused) {
    return shown("El directorio :" + systemText(refused) + "\\ no existe o no es accesible.\n\rCompruebe los directorios de la aplicación");
  };
  const std::string noDestination = shown(
      "Imposible actualizar. Falta el directorio destino.\n\rUso: upgrade2011 origen destino línea_de_producto [/D]"
      "\n\rProceso cancelado");
  const std::string sameFolder = shown("Imposible actualizar. Directorio origen incorrecto.\n\rProceso cancelado");
  const std::string notAnOrigin = shown(
      "ORIGEN de Actualización no Permitido.\n\rNo existen versiones anteriores de\n\rOLVARIN INTEGRADA");
  // texts is the full list of boxes in order, so a single entry also says that no disclaimer came
  // first. "--help" and a lone "/D" get no treatment of their own: both end as a missing
  // destination.
  const struct {
    const char* id;
    std::vector<std::string> args;
    std::vector<std::string> texts;
  } rows[] = {
      {"nothing", {}, {noDestination}},
      {"--help", {"--help"}, {noDestination}},
      {"origin only", {origin()}, {noDestination}},
      {"empty destination", {origin(), "", "2"}, {noDestination}},
      {"blank destination", {origin(), "   ", "2"}, {noDestination}},
      {"two quotes for both", {"\"\"", "\"\"", "2"}, {noDestination}},
      {"/D alone", {"/D"}, {noDestination}},
      {"origin is the destination", {destination() + "\\EXE", destination(), "2"}, {sameFolder}},
      {"origin is no installation", {path("NADA"), destination() + "\\EXE", "2"}, {notAnOrigin}},
      {"origin with a name of 256 bytes", {name256 + "\\EXE", destination() + "\\EXE", "2"}, {unusable(name256)}},
      {"origin with a name of 300 bytes", {name300, destination(), "2"}, {unusable(name300)}},
      {"origin over 4096 bytes", {deep, destination(), "2"}, {unusable(deep)}},
      {"destination with a name of 256 bytes", {origin(), name256 + "\\EXE", "2"}, {unusable(name256)}},
      {"destination with a name of 300 bytes", {origin() + "\\EXE", name300, "2"}, {unusable(name300)}},
      {"destination over 4096 bytes", {origin(), deep + "\\EXE", "2"}, {unusable(deep)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    seen.clear();
    // Folders and switches kept from the previous row would otherwise still be there when this
    // command line is read.
    resetRunState();
    // Accepting whatever appears lets a run that wrongly goes on show its further boxes, which
    // then turn up as extra texts in the comparison.
    auto handler = acceptAll();
    EXPECT_EQ(upgrade2011Main(row.args), kExitRefused);
    std::vector<std::string> texts;
    for (const auto& box : seen) texts.push_back(box.text);
    EXPECT_EQ(texts, row.texts);
    for (const auto& box : seen) EXPECT_EQ(box.title, "Atención");
    EXPECT_FALSE(frame::LUPGRADE2011());
  }
}

TEST_F(ProgramTest, RunsThroughTheProgressDialogWithItsControls) {
  buildBoth();
  std::map<int, std::string> texts;
  // -1 is a value no meter should have, so a callback that was not reached shows up as a failure
  // and is not mistaken for a total of 0.
  double companiesTotal = -1, stepsTotal = -1;
  std::string stepsText, companiesText, firstMark;
  // The callback runs while the dialog is open, the one moment its controls can be read. What it
  // finds is copied into the locals above and compared after the run has ended.
  setCompanyRun([&](ProgressDialog& dialog) {
    gui::DialogWindow* window = dialog.oDlg->dialogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->resourceName(), "DLGINS");
    for (int id : {200, 210, 112, 101, 111, 100}) texts[id] = window->control(id)->text();
    // isHidden tells whether the control itself was hidden; isVisible would also be false merely
    // because its window is not on screen.
    for (int id : {500, 501, 502, 503, 510}) EXPECT_TRUE(window->control(id)->widget()->isHidden()) << id;
    companiesTotal = dialog.oMeterCompanies->nTotal;
    stepsTotal = dialog.oMeterSteps->nTotal;
    companiesText = dialog.oMeterCompanies->cText;
    stepsText = dialog.oMeterSteps->cText;
    dialog.oBrw->GoTop();
    // The mark is worked out when the cell is asked for. The same cell gives BMPNOACT here and
    // BMPSIACT after setCurrentCompany, with no refresh in between.
    firstMark = dialog.oBrw->oSource->cellText(1);
    setCurrentCompany("01");
    EXPECT_EQ(dialog.oBrw->oSource->cellText(1), "BMPSIACT");
  });
  // The dialog does its work in its start callback and ends there: nothing is left to answer.
  auto handler = acceptAll();
  EXPECT_EQ(upgrade2011Main({origin(), destination() + "\\EXE", "2", "/D"}), kExitDone);
  // With two usable folders on the command line not even the disclaimer is shown, unlike the runs
  // that leave the origin empty.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(texts[200], "Proceso de actualización 2011 R01");
  EXPECT_EQ(texts[210], "Olvarin");
  EXPECT_EQ(texts[112], "Origen de actualización:");
  EXPECT_EQ(texts[101], systemText(origin()));
  EXPECT_EQ(texts[100], systemText(destination()) + "\\EXE");
  EXPECT_EQ(companiesTotal, 3);
  EXPECT_EQ(stepsTotal, 100);
  EXPECT_EQ(companiesText, "ACTUALIZANDO EMPRESAS");
  // The codes sort as text and a space comes before a digit, so " 2" precedes "01" and "3 ".
  EXPECT_EQ(stepsText, " 2 - EMPRESA ORIGEN 2");  // the first company in the order of its code
  EXPECT_EQ(firstMark, "BMPNOACT");
  EXPECT_TRUE(runState().deleteSwitch);
  // The dialog shows the destination with its \EXE, as it was given, while the run state keeps the
  // installation's root.
  EXPECT_EQ(runState().destinationFolder, systemText(destination()));
  EXPECT_EQ(dbf::areaOf("Empresa"), nullptr);  // released at the end
}

// F1 struck in the progress dialog while it works shows the help window with the dialog's page of the
// update's help file as the build makes it (help/actualiza), beside the program.
TEST_F(ProgramTest, F1InTheProgressDialogShowsItsHelpPage) {
  buildBoth();
  const std::string programFolder = path("PROGRAMA");
  ASSERT_TRUE(os::makeFolders(programFolder));
  fixtures::writeBytes(programFolder + "/ACTUALIZA.CHM", fixtures::readBytes(std::string(ZS_BIN_DIR) + "/ACTUALIZA.CHM"));
  os::setProgramFolder(programFolder);
  // Help state is shared by the whole process, so it is cleared before the program folder's help
  // file is used and again at the end, where the folder is put back too.
  services::resetHelpForTests();
  controls::setWebViewFactory(nullptr);
  services::registerHelpFunctions();
  std::string page;
  setCompanyRun([&](ProgressDialog& dialog) {
    QWidget* window = dialog.oDlg->widget();
    ASSERT_NE(window, nullptr);
    // The key goes to the focused control, as a real keystroke would. Focus may be nowhere or in
    // another window, and then the dialog itself receives it. sendEvent returns after the event is
    // handled, so the help window can be looked up on the next line.
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    (void)QApplication::sendEvent(focused && focused->window() == window ? focused : window, &f1);
    controls::WebHost* host = controls::webHostFromHandle(services::helpWindowHost());
    // Without a host or a view, page stays empty and the comparison after the run fails, with no
    // null pointer followed.
    if (host != nullptr && host->view() != nullptr) page = host->view()->title();
  });
  auto handler = acceptAll();
  EXPECT_EQ(upgrade2011Main({origin(), destination() + "\\EXE", "2"}), kExitDone);
  // No box is expected; if one appears, its text is reported, which tells more than a wrong page
  // title would.
  for (const auto& s : seen) ADD_FAILURE() << s.text;
  EXPECT_EQ(page, "Proceso de actualización");
  services::resetHelpForTests();
  os::setProgramFolder({});
}

// Every topic the update registers names a page of the built help file, the progress dialog's first.
TEST_F(ProgramTest, EveryTopicOfTheUpdateHasItsPageInTheHelpFile) {
  services::resetHelpForTests();
  registerHelp();
  EXPECT_EQ(services::GETHELPFILE(), "ACTUALIZA.CHM");
  EXPECT_EQ(services::GETURLFROMTOPIC(base::Value(999000120.0)), "actualizacion");
  const std::string help = os::systemPath(ZS_BIN_DIR) + "\\ACTUALIZA.CHM";
  // The loop below would pass without checking anything if no topic were registered.
  ASSERT_FALSE(services::helpTopics().empty());
  for (const services::HelpTopicEntry& entry : services::helpTopics()) {
    SCOPED_TRACE(entry.topic);
    // An empty result means that the help file has no such page.
    EXPECT_NE(services::compiledHelpPage(help, entry.page), "");
  }
  services::resetHelpForTests();
}

// The origin and the destination are shown and kept in one form, the system's, whether they were
// typed as host paths (as a shell completes them), typed as Windows paths or, the origin, chosen in the
// origin component's folder chooser.
TEST_F(ProgramTest, TheFoldersShowInOneFormHoweverTheyCame) {
  buildBoth();
  const std::string shownOrigin = systemText(origin());
  const std::string shownDestination = systemText(destination()) + "\\EXE";
  // chosen is typed into the folder chooser and matters just for the rows with an empty origin;
  // the first two rows name both folders and open no chooser.
  const struct {
    const char* id;
    std::string origin, destination, chosen;
  } rows[] = {
      {"host paths typed", origin(), destination() + "/EXE", ""},
      {"Windows paths typed", shownOrigin, shownDestination, ""},
      {"origin chosen as a host path", "", destination() + "/EXE", origin()},
      {"origin chosen as a Windows path", "", shownDestination, shownOrigin},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    // Clears the folders of the previous row, which are expected to be the same and could hide a
    // run that set nothing.
    resetRunState();
    std::map<int, std::string> texts;
    setCompanyRun([&](ProgressDialog& dialog) {
      gui::DialogWindow* window = dialog.oDlg->dialogWindow();
      ASSERT_NE(window, nullptr);
      for (int id : {101, 100}) texts[id] = window->control(id)->text();
    });
    auto handler = answerWith([&](gui::ModalRun& run) {
      if (run.kind() == gui::ModalKind::MessageBox) {
        run.pressButton(1);  // the disclaimer: "&Sí"
      } else if (run.controlIds().size() > 0 && run.control(gui::kPathEdit) != nullptr) {
        run.typeText(gui::kPathEdit, row.chosen);
        run.press(gui::IDOK);
      }
    });
    EXPECT_EQ(upgrade2011Main({row.origin, row.destination, "2"}), kExitDone);
    EXPECT_EQ(texts[101], shownOrigin);
    EXPECT_EQ(texts[100], shownDestination);
    EXPECT_EQ(runState().originFolder, shownOrigin);
    EXPECT_EQ(runState().destinationFolder, systemText(destination()));
  }
}

TEST_F(ProgramTest, TitleFollowsTheDestinationsVersionTable) {
  // The title's release comes from the version table: "2011 R02" stored under the name
  // VersionE.Dbf must be found as well as one in Version.Dbf.
  fixtures::DestinationPlan plan;
  plan.version = "2011 R02";
  plan.versionTable = "VersionE.Dbf";
  ASSERT_TRUE(fixtures::buildDestination(path("A"), plan));
  EXPECT_EQ(progressTitle(path("A")), "Proceso de actualización 2011 R02");
  ASSERT_TRUE(fixtures::buildDestination(path("B"), {}));
  // With the table gone the title falls back to the bare "2011". The erase is asserted because a
  // table left in place would still supply a release.
  ASSERT_TRUE(os::eraseFile(path("B") + "\\DBF\\Version.Dbf"));
  EXPECT_EQ(progressTitle(path("B")), "Proceso de actualización 2011");
}

}  // namespace
}  // namespace update2011
