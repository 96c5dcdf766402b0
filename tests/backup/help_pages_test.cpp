// vaultcopy's help file as the build makes it (help/copias, COPIAS.CHM beside the program): "Ayuda" on
// each page of the backup dialog and F1 in the step dialog show that window's page in the help
// window, and every topic the program registers names a page the file holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "backup/copy_dialog.h"
#include "backup/program.h"
#include "backup_test_support.h"
#include "controls/web/web_host.h"
#include "fixtures/tables.h"
#include "gui/common_dialogs.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "os/clock.h"
#include "os/path.h"
#include "services/compiled_help.h"
#include "services/help.h"
#include "services/help_window.h"
#include "services/registration.h"

namespace backup {
namespace {

using testing::BackupTest;

class HelpPagesTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    services::resetHelpForTests();
    controls::setWebViewFactory(nullptr);
    services::registerHelpFunctions();
    services::SETHELPFILE("COPIAS.CHM");
    (void)MAKEHELPC();
    addLoginHelpTopic();
    fixtures::writeBytes(exe + "/COPIAS.CHM", fixtures::readBytes(std::string(ZS_BIN_DIR) + "/COPIAS.CHM"));
  }
  void TearDown() override {
    services::resetHelpForTests();
    BackupTest::TearDown();
  }
  // The title of the page the help window shows; "" while there is none.
  static std::string shownPage() {
    controls::WebHost* host = controls::webHostFromHandle(services::helpWindowHost());
    return host != nullptr && host->view() != nullptr ? host->view()->title() : std::string();
  }
  // F1 struck on the window's control with the focus, as a person strikes it.
  static void pressF1(gui::ModalRun& run) {
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    (void)QApplication::sendEvent(focused && focused->window() == &run.window() ? focused : &run.window(), &f1);
  }
};

TEST_F(HelpPagesTest, AyudaAndF1ShowThePageOfTheWindowTheyWerePressedIn) {
  startFrame(false);
  os::ManualClock clock;
  const std::string dest = folder.path() + "/DESTINO";
  ASSERT_TRUE(os::makeFolders(dest));
  std::vector<std::string> shown;
  auto handler = answerWith([&](gui::ModalRun& run) {
    if (run.resourceName() == kMainDialog) {
      ASSERT_TRUE(run.press(kHelpButton));
      shown.push_back(shownPage());
      clock.advance(2000);
      // "Ayuda" of the restore page, once that page is chosen.
      ASSERT_TRUE(run.select(kFolder, 2));
      auto* folderControl = dynamic_cast<gui::FolderWidget*>(run.control(kFolder));
      ASSERT_NE(folderControl, nullptr);
      gui::ControlWidget* restoreHelp = folderControl->page(2)->control(kHelpButton);
      ASSERT_NE(restoreHelp, nullptr);
      ASSERT_TRUE(restoreHelp->press());
      shown.push_back(shownPage());
      clock.advance(2000);
      ASSERT_TRUE(run.select(kFolder, 1));
      ASSERT_TRUE(run.press(kDestinationButton));
      ASSERT_TRUE(run.press(kSelectAll));
      ASSERT_TRUE(run.press(kAccept));
    } else if (run.title() == "Seleccione directorio") {
      ASSERT_TRUE(run.typeText(gui::kPathEdit, dest));
      ASSERT_TRUE(run.press(gui::IDOK));
    } else if (run.resourceName() == kStepDialog) {
      pressF1(run);
      shown.push_back(shownPage());
      ASSERT_TRUE(run.press(kCancel));
    } else {
      run.pressButton(1);
    }
  });
  (void)COPIASEG(kInvoicing, "Copias de seguridad ");
  EXPECT_EQ(shown, (std::vector<std::string>{"Copias de seguridad: Copiar", "Copias de seguridad: Recuperar",
                                             "Copias de seguridad"}));
  for (const auto& s : seen) EXPECT_NE(s.text.rfind("No se encuentra ", 0), 0u) << s.text;
}

// Each window's topic, and each topic the program registers, names a page of the built help file.
TEST_F(HelpPagesTest, EveryTopicOfTheProgramHasItsPageInTheHelpFile) {
  const std::string help = os::systemPath(exe) + "\\COPIAS.CHM";
  for (int topic : {kProgramHelpTopic, kCopyHelpTopic, kRestoreHelpTopic, kLoginHelpTopic}) {
    SCOPED_TRACE(topic);
    EXPECT_NE(services::GETURLFROMTOPIC(base::Value(static_cast<double>(topic))), "");
  }
  ASSERT_EQ(services::helpTopics().size(), 4u);
  for (const services::HelpTopicEntry& entry : services::helpTopics()) {
    SCOPED_TRACE(entry.topic);
    EXPECT_NE(services::compiledHelpPage(help, entry.page), "");
  }
}

}  // namespace
}  // namespace backup
