// A password edit of the kit's size shows a bullet for each character of a password padded to its
// width, and every bullet stays inside the field.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>

#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/reset.h"

namespace {

// The current-password field of the new-password dialog: 115 by 12 dialog units.
const char* kPasswordTemplate =
    "DIALOG CLAVEPRUEBA 240 112\n"
    "  FONT \"Ms Sans Serif\" 8\n"
    "  EDIT 90 115 8 115 12 \"\" PASSWORD\n"
    "END\n";

class PasswordEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::resetForTests();
    gui::ensureApplication();
    ASSERT_TRUE(gui::registerDialogTemplates(kPasswordTemplate, "test").empty());
    dialog = gui::DialogWindow::fromTemplate(*gui::findDialogTemplate("CLAVEPRUEBA"));
  }
  void TearDown() override {
    delete dialog;
    gui::resetForTests();
  }
  gui::DialogWindow* dialog = nullptr;
};

TEST_F(PasswordEditTest, APasswordPaddedToItsWidthFitsTheField) {
  auto* edit = dynamic_cast<gui::EditWidget*>(dialog->control(90));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
  const QChar bullet = gui::passwordCharacter(*edit);
  EXPECT_TRUE(bullet == QChar(0x2022) || bullet == QChar('*'));
  // Twenty characters: the password and the blanks that pad it to its field, each shown.
  edit->setText("secreto01           ");
  dialog->show();
  gui::runPendingEvents();
  const QImage shown = edit->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  const int middle = shown.height() / 2;
  const QRgb ground = shown.pixel(shown.width() - 5, middle);
  // The bullets begin at the left and end before the right edge: the last columns inside the
  // frame hold only the ground.
  int inked = 0;
  for (int x = 3; x < shown.width() / 2; ++x) inked += shown.pixel(x, middle) != ground ? 1 : 0;
  EXPECT_GT(inked, 10);
  int cut = 0;
  for (int x = shown.width() - 14; x < shown.width() - 3; ++x)
    for (int y = 3; y < shown.height() - 3; ++y) cut += shown.pixel(x, y) != ground ? 1 : 0;
  EXPECT_EQ(cut, 0);
}

}  // namespace
