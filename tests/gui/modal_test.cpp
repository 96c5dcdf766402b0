// The modal seam over a dialog window: a handler answers as a person would; without a handler and
// without a screen the run answers its default at once.
#include <gtest/gtest.h>

#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/system_icons.h"

namespace {

const char* kTemplate =
    "DIALOG PRUEBA 160 80\n"
    "  TITLE \"Prueba\"\n"
    "  LABEL 100 5 5 100 10 \"Código:\"\n"
    "  EDIT 101 60 5 60 12\n"
    "  CHECKBOX 102 5 20 80 10 \"Activo\"\n"
    "  RADIO 103 5 35 60 10 \"Uno\" GROUP\n"
    "  RADIO 104 5 45 60 10 \"Dos\"\n"
    "  DEFBUTTON 1 40 60 40 14 \"Aceptar\"\n"
    "  BUTTON 2 90 60 40 14 \"Cancelar\"\n"
    "END\n";

class ModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::resetForTests();
    ASSERT_TRUE(gui::registerDialogTemplates(kTemplate, "test").empty());
    dialog = gui::DialogWindow::fromTemplate(*gui::findDialogTemplate("PRUEBA"));
    // Stock behaviour of a dialog's OK and Cancel buttons: end with their id.
    for (gui::ControlWidget* b : dialog->buttons()) {
      auto* button = static_cast<gui::ButtonWidget*>(b);
      button->onClick = [this, id = b->id()] { dialog->end(id); };
    }
  }
  void TearDown() override {
    delete dialog;
    gui::resetForTests();
  }
  gui::DialogWindow* dialog = nullptr;
};

TEST_F(ModalTest, TheHandlerSeesTheDialogAndAnswersIt) {
  std::string seenTitle;
  std::vector<std::string> seenButtons;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    seenTitle = run.title();
    seenButtons = run.buttons();
    EXPECT_EQ(run.kind(), gui::ModalKind::Dialog);
    EXPECT_EQ(run.resourceName(), "PRUEBA");
    EXPECT_EQ(run.controlText(100), "Código:");
    EXPECT_TRUE(run.typeText(101, "ABC"));
    EXPECT_TRUE(run.check(102, true));
    EXPECT_TRUE(run.press(104));
    EXPECT_TRUE(run.pressButton(1));
    EXPECT_FALSE(run.isOpen());
  });
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), 1);
  EXPECT_EQ(seenTitle, "Prueba");
  EXPECT_EQ(seenButtons, (std::vector<std::string>{"Aceptar", "Cancelar"}));
  EXPECT_EQ(dialog->control(101)->text(), "ABC");
  EXPECT_TRUE(dialog->control(102)->isChecked());
  EXPECT_TRUE(dialog->control(104)->isChecked());
  EXPECT_FALSE(dialog->control(103)->isChecked());
  EXPECT_TRUE(dialog->isHidden());
}

TEST_F(ModalTest, RadioButtonsOfAGroupExcludeEachOther) {
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    run.press(103);
    run.press(104);
    run.press(103);
    run.press(103);  // a click on a checked radio button keeps it checked
  });
  gui::runModal(*dialog, gui::ModalInfo{});
  EXPECT_TRUE(dialog->control(103)->isChecked());
  EXPECT_FALSE(dialog->control(104)->isChecked());
}

TEST_F(ModalTest, ADialogTheHandlerLeavesOpenIsClosedAsWithTheCloseBox) {
  gui::ScopedModalHandler handler([](gui::ModalRun&) {});
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), gui::IDCANCEL);
}

TEST_F(ModalTest, ARefusedFocusKeepsTheClickFromHappening) {
  dialog->control(1)->onFocusRequest = [] { return false; };
  gui::ScopedModalHandler handler([](gui::ModalRun& run) { EXPECT_FALSE(run.pressButton(1)); });
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), gui::IDCANCEL);
}

TEST_F(ModalTest, DisabledAndHiddenControlsTakeNoAnswer) {
  dialog->control(101)->widget()->setEnabled(false);
  dialog->control(2)->widget()->hide();
  gui::ScopedModalHandler handler([](gui::ModalRun& run) {
    EXPECT_FALSE(run.typeText(101, "X"));
    EXPECT_FALSE(run.pressButton(2));
    EXPECT_FALSE(run.press(999));
  });
  gui::runModal(*dialog, gui::ModalInfo{});
}

TEST_F(ModalTest, TheStartCallbackRunsBeforeTheHandlerAndMayEndTheDialog) {
  int calls = 0;
  dialog->onStart = [&] { dialog->end(7); };
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    ++calls;
    EXPECT_FALSE(run.isOpen());
  });
  gui::ModalInfo progress;
  progress.kind = gui::ModalKind::Progress;
  EXPECT_EQ(gui::runModal(*dialog, progress), 7);
  EXPECT_EQ(calls, 0);
}

TEST_F(ModalTest, WithoutHandlerOffscreenTheDefaultAnswerComesAtOnce) {
  gui::ModalInfo info;
  info.kind = gui::ModalKind::MessageBox;
  info.text = "Hola";
  info.defaultButton = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(gui::runModal(*dialog, info), 1);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[modal] Prueba: Hola"), std::string::npos);
}

// The log of an unattended run marks the stop and warning boxes, so its errors stand out.
TEST_F(ModalTest, TheLogMarksStopAndWarningBoxes) {
  const struct {
    int icon;
    const char* ending;
  } cases[] = {
      {gui::IDI_HAND, "-> 1 [error]\n"},
      {gui::IDI_EXCLAMATION, "-> 1 [aviso]\n"},
      {gui::IDI_ASTERISK, "-> 1\n"},
      {0, "-> 1\n"},
  };
  for (const auto& c : cases) {
    gui::ModalInfo info;
    info.kind = gui::ModalKind::MessageBox;
    info.text = "Hola";
    info.icon = c.icon;
    info.defaultButton = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(gui::runModal(*dialog, info), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.ends_with(std::string("[modal] Prueba: Hola ") + c.ending)) << c.icon << ": " << log;
  }
}

TEST_F(ModalTest, TheCountdownRunsOutThroughTheSeam) {
  gui::ModalInfo info;
  info.timeoutSeconds = 3;
  info.onTimeout = [this] { dialog->end(0); };
  gui::ScopedModalHandler handler([](gui::ModalRun& run) {
    EXPECT_EQ(run.timeoutSeconds(), 3);
    run.timeOut();
  });
  EXPECT_EQ(gui::runModal(*dialog, info), 0);
}

TEST_F(ModalTest, EscapeAndEnterWorkFromTheKeyboard) {
  gui::ScopedModalHandler handler([](gui::ModalRun& run) {
    run.window().send(gui::WM_KEYDOWN, gui::VK_RETURN);
  });
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), 1);
  gui::ScopedModalHandler escape([](gui::ModalRun& run) { run.window().send(gui::WM_KEYDOWN, gui::VK_ESCAPE); });
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), gui::IDCANCEL);
}

}  // namespace
