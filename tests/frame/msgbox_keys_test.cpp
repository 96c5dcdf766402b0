// The framework's message boxes answered from the keyboard: real key events struck where the focus
// is while the box runs through the modal seam. Enter presses the button with the focus (the first
// one when the box opens), Tab moves to the next one, Space presses the focused one, Esc closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/settings.h"
#include "frame/msgbox.h"
#include "gui/dialog_window.h"
#include "gui/modal.h"
#include "gui/reset.h"
#include "gui/sound.h"

namespace {

using base::Value;

void strikeKey(QWidget& window, Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || target->window() != &window) target = &window;
  const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Space ? QStringLiteral(" ") : QString();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  (void)QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  (void)QApplication::sendEvent(target, &release);
}

struct BoxKeysCase {
  const char* name;
  std::function<int()> box;  // shows the box and answers its result as a number
  std::vector<Qt::Key> keys;
  int expected;
};

void PrintTo(const BoxKeysCase& c, std::ostream* os) { *os << c.name; }

class BoxKeys : public ::testing::TestWithParam<BoxKeysCase> {
 protected:
  void SetUp() override {
    gui::resetForTests();
    base::resetRegistry();
    base::resetSettings();
    gui::setSoundHook([](unsigned) {});
  }
  void TearDown() override {
    gui::resetForTests();
    base::resetRegistry();
  }
};

TEST_P(BoxKeys, TheKeyboardAnswersTheBox) {
  const BoxKeysCase& c = GetParam();
  bool closedByKeys = false;
  gui::ScopedModalHandler handler([&](gui::ModalRun& run) {
    for (Qt::Key key : c.keys)
      if (run.isOpen()) strikeKey(run.window(), key);
    closedByKeys = !run.isOpen();
  });
  const int result = c.box();
  EXPECT_TRUE(closedByKeys) << c.name;
  EXPECT_EQ(result, c.expected) << c.name;
}

int yesNo() { return frame::MsgYesNo(Value("¿Desea continuar?"), Value()) ? 1 : 2; }
int noYes() { return frame::MSGNOYES(Value("¿Desea continuar?"), Value()) ? 1 : 2; }
int retryCancel() { return frame::MSGRETRYCANCEL(Value("Registro en uso"), Value()) ? 1 : 2; }
int infoBox() {
  (void)frame::MsgInfo(Value("Actualización Completada"), Value());
  return 1;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxKeys,
    ::testing::Values(
        BoxKeysCase{"MsgStop, Enter", [] { return frame::MsgStop(Value("Proceso cancelado"), Value()); },
                    {Qt::Key_Return}, 1},
        BoxKeysCase{"MsgAlert, Enter", [] { return frame::MsgAlert(Value("Atención"), Value()); }, {Qt::Key_Return}, 1},
        BoxKeysCase{"MsgInfo, Enter", infoBox, {Qt::Key_Return}, 1},
        BoxKeysCase{"MsgYesNo, Enter", yesNo, {Qt::Key_Return}, 1},
        BoxKeysCase{"MsgYesNo, Tab and Enter", yesNo, {Qt::Key_Tab, Qt::Key_Return}, 2},
        BoxKeysCase{"MSGNOYES, Enter", noYes, {Qt::Key_Return}, 1},
        BoxKeysCase{"MSGNOYES, Tab and Enter", noYes, {Qt::Key_Tab, Qt::Key_Return}, 2},
        BoxKeysCase{"MSGRETRYCANCEL, Enter", retryCancel, {Qt::Key_Return}, 1},
        BoxKeysCase{"MSGRETRYCANCEL, Tab and Space", retryCancel, {Qt::Key_Tab, Qt::Key_Space}, 2},
        BoxKeysCase{"MsgStop, Esc", [] { return frame::MsgStop(Value("Proceso cancelado"), Value()); },
                    {Qt::Key_Escape}, 0},
        BoxKeysCase{"countdown box, Enter",
                    [] { return frame::ALERT_(Value("Copia terminada"), Value(5), Value(), Value()); },
                    {Qt::Key_Return}, 1}),
    [](const ::testing::TestParamInfo<BoxKeysCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
