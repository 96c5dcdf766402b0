// Enter from the keyboard in a dialog: the push button with the focus answers it whatever its style
// (default, plain, or made plain after creation as the wizard's buttons are); with the focus on
// another control the default button does (the DEFBUTTON, else the first push button), however the
// focus went over the buttons before. The keys are real key events delivered to the control with the
// focus while the dialog runs through the modal seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <ostream>
#include <string>
#include <vector>

#include "gui/control_widgets.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/reset.h"

namespace {

// A key pressed and released where the keyboard is: the widget with the focus, else the window.
void strikeKeyAtFocus(QWidget& window, Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || target->window() != &window) target = &window;
  const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  (void)QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  (void)QApplication::sendEvent(target, &release);
}

enum class StyleKind { Default, Plain, MadePlain };
enum class FocusKind { OnSecond, OnEdit };

struct EnterCase {
  const char* name;
  StyleKind firstStyle;   // the style of button 1 "Aceptar"
  FocusKind focus;        // where the keyboard is when Enter is struck
  int expected;           // the dialog's result: the button pressed (0: none, the dialog stays open)
};

void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

const char* kEnterTemplates =
    "DIALOG ENTERKEY 200 60\n"
    "  TITLE \"Teclas\"\n"
    "  EDIT      101  5  5 100 12\n"
    "  DEFBUTTON  11 10 40  50 14 \"Aceptar\"\n"
    "  BUTTON     12 70 40  50 14 \"Otro\"\n"
    "  BUTTON     13 130 40 50 14 \"Plano\"\n"
    "END\n"
    "DIALOG ENTERPLAIN 200 60\n"
    "  TITLE \"Teclas\"\n"
    "  EDIT      101  5  5 100 12\n"
    "  BUTTON     11 10 40  50 14 \"Aceptar\"\n"
    "  BUTTON     12 70 40  50 14 \"Otro\"\n"
    "  BUTTON     13 130 40 50 14 \"Plano\"\n"
    "END\n";

class EnterKeyTest : public ::testing::TestWithParam<EnterCase> {
 protected:
  void SetUp() override {
    gui::resetForTests();
    ASSERT_TRUE(gui::registerDialogTemplates(kEnterTemplates, "test").empty());
  }
  void TearDown() override { gui::resetForTests(); }
};

TEST_P(EnterKeyTest, TheFocusedButtonElseTheDefaultOneAnswersEnter) {
  const EnterCase& c = GetParam();
  const char* name = c.firstStyle == StyleKind::Plain ? "ENTERPLAIN" : "ENTERKEY";
  gui::DialogWindow* dialog = gui::DialogWindow::fromTemplate(*gui::findDialogTemplate(name));
  for (gui::ControlWidget* b : dialog->buttons())
    static_cast<gui::ButtonWidget*>(b)->onClick = [dialog, id = b->id()] { dialog->end(id); };
  if (c.firstStyle == StyleKind::MadePlain) gui::setPlainPushButton(dialog->control(11)->widget());
  // The wizard's and the outlook options' buttons: all made plain.
  gui::setPlainPushButton(dialog->control(13)->widget());
  bool answered = false;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    const int focusId = c.focus == FocusKind::OnSecond ? 12 : 101;
    run.control(focusId)->widget()->setFocus(Qt::OtherFocusReason);
    strikeKeyAtFocus(run.window(), Qt::Key_Return);
    answered = !run.isOpen();
    // Whatever stays open is left for the seam to close.
  });
  const int result = gui::runModal(*dialog, gui::ModalInfo{});
  EXPECT_EQ(answered ? result : 0, c.expected) << c.name;
  delete dialog;
}

INSTANTIATE_TEST_SUITE_P(
    StylesAndFocus, EnterKeyTest,
    ::testing::Values(
        EnterCase{"default button, focus on a plain button", StyleKind::Default, FocusKind::OnSecond, 12},
        EnterCase{"default button, focus in the edit", StyleKind::Default, FocusKind::OnEdit, 11},
        EnterCase{"no default button, focus on a plain button", StyleKind::Plain, FocusKind::OnSecond, 12},
        EnterCase{"no default button, focus in the edit", StyleKind::Plain, FocusKind::OnEdit, 11},
        EnterCase{"default made plain, focus on another button", StyleKind::MadePlain, FocusKind::OnSecond, 12},
        EnterCase{"default made plain, focus in the edit", StyleKind::MadePlain, FocusKind::OnEdit, 0}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return "case" + std::to_string(info.index); });

// The focused button made plain (BTNFLAT): Enter presses it all the same.
TEST_F(EnterKeyTest, AFocusedButtonMadePlainAnswersEnter) {
  gui::DialogWindow* dialog = gui::DialogWindow::fromTemplate(*gui::findDialogTemplate("ENTERKEY"));
  for (gui::ControlWidget* b : dialog->buttons())
    static_cast<gui::ButtonWidget*>(b)->onClick = [dialog, id = b->id()] { dialog->end(id); };
  for (int id : {11, 12, 13}) gui::setPlainPushButton(dialog->control(id)->widget());
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    run.control(13)->widget()->setFocus(Qt::OtherFocusReason);
    strikeKeyAtFocus(run.window(), Qt::Key_Return);
  });
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), 13);
  // Esc still closes it.
  gui::ScopedModalHandler escape([&](gui::ModalRun& run) { strikeKeyAtFocus(run.window(), Qt::Key_Escape); });
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), gui::IDCANCEL);
  delete dialog;
}

// Tab and Shift+Tab as a person strikes them, through the application to the control with the focus.
struct FocusRoute {
  const char* name;
  const char* dialog;
  std::vector<Qt::KeyboardModifiers> tabs;  // each a Tab, with Shift or without
  int endsOn;                               // the control the route leaves the focus on
  int expected;                             // the button Enter presses at the end
};

void PrintTo(const FocusRoute& r, std::ostream* os) { *os << r.name; }

class EnterAfterTabTest : public ::testing::TestWithParam<FocusRoute> {
 protected:
  void SetUp() override {
    gui::resetForTests();
    ASSERT_TRUE(gui::registerDialogTemplates(kEnterTemplates, "test").empty());
  }
  void TearDown() override { gui::resetForTests(); }
};

TEST_P(EnterAfterTabTest, EnterPressesTheDialogsDefaultHoweverTheFocusMovedBefore) {
  const FocusRoute& r = GetParam();
  gui::DialogWindow* dialog = gui::DialogWindow::fromTemplate(*gui::findDialogTemplate(r.dialog));
  for (gui::ControlWidget* b : dialog->buttons())
    static_cast<gui::ButtonWidget*>(b)->onClick = [dialog, id = b->id()] { dialog->end(id); };
  std::vector<int> passed;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    run.control(101)->widget()->setFocus(Qt::OtherFocusReason);
    for (Qt::KeyboardModifiers mods : r.tabs) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
      if (auto* c = dynamic_cast<gui::ControlWidget*>(QApplication::focusWidget())) passed.push_back(c->id());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_EQ(gui::runModal(*dialog, gui::ModalInfo{}), r.expected) << r.name;
  // The route went where it says: over the buttons and back.
  ASSERT_EQ(passed.size(), r.tabs.size());
  EXPECT_EQ(passed.back(), r.endsOn);
  delete dialog;
}

constexpr Qt::KeyboardModifiers kTab = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kBackTab = Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Routes, EnterAfterTabTest,
    ::testing::Values(
        FocusRoute{"over every button and back to the edit", "ENTERKEY", {kTab, kTab, kTab, kBackTab, kBackTab, kBackTab}, 101, 11},
        FocusRoute{"onto the default button and back to the edit", "ENTERKEY", {kTab, kBackTab}, 101, 11},
        FocusRoute{"over the default button onto another", "ENTERKEY", {kTab, kTab}, 12, 12},
        FocusRoute{"without a default button, over every button and back", "ENTERPLAIN",
                   {kTab, kTab, kTab, kBackTab, kBackTab, kBackTab}, 101, 11}),
    [](const ::testing::TestParamInfo<FocusRoute>& info) { return "route" + std::to_string(info.index); });

}  // namespace
