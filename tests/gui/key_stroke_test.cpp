// The kit's key presses as the system's virtual keys, and the flat picture button beside a field.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/flat_button.h"
#include "gui/key_stroke.h"
#include "gui/messages.h"
#include "gui/window.h"

namespace {

TEST(KeyStroke, TheKitsKeysAreTheSystemsVirtualKeysWithShiftAndCtrl) {
  gui::ensureApplication();
  struct Case {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int vk;
    bool shift;
    bool control;
  } cases[] = {
      {"arriba", Qt::Key_Up, Qt::NoModifier, 0x26, false, false},
      {"Intro", Qt::Key_Return, Qt::NoModifier, 0x0D, false, false},
      {"Intro del teclado numérico", Qt::Key_Enter, Qt::KeypadModifier, 0x0D, false, false},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, 0x09, false, false},
      {"Mayús+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 0x09, true, false},
      {"Mayús+Tab sin la tecla en el evento", Qt::Key_Backtab, Qt::NoModifier, 0x09, true, false},
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 'A', false, true},
      {"una tecla sin código", Qt::Key_Meta, Qt::NoModifier, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QKeyEvent press(QEvent::KeyPress, c.qtKey, c.modifiers);
    const gui::KeyStroke key = gui::keyStrokeOf(press);
    EXPECT_EQ(key.vk, c.vk);
    EXPECT_EQ(key.shift, c.shift);
    EXPECT_EQ(key.control, c.control);
  }
}

// A key held down repeats: Qt flags the repeat, or, as X sends them, a release and a press of the
// same server time come one after the other. A window sees such a press as WM_KEYDOWN with bit 30 of
// lParam ("the key was down before"), the kit's key stroke with `repeat`.
TEST(KeyStroke, ARepeatIsFlaggedOrAReleaseAndPressOfTheSameKeyAtOneTime) {
  gui::ensureApplication();
  struct Case {
    const char* name;
    int releasedKey;        // 0: no release before the press
    unsigned long releasedAt;
    bool flagged;           // Qt's auto-repeat flag on the press
    unsigned long pressedAt;
    bool repeat;
  } cases[] = {
      {"pulsación nueva", 0, 0, false, 1000, false},
      {"repetición marcada", 0, 0, true, 1040, true},
      {"soltar y pulsar a la vez", Qt::Key_Return, 1080, false, 1080, true},
      {"soltar y pulsar más tarde", Qt::Key_Return, 1120, false, 1300, false},
      {"otra tecla soltada a la vez", Qt::Key_Up, 1340, false, 1340, false},
      {"eventos del propio programa, sin hora", Qt::Key_Return, 0, false, 0, false},
  };
  std::vector<gui::LParam> keyDowns;
  gui::Window window;
  window.setHandler([&](const gui::Message& m) -> std::optional<gui::LResult> {
    if (m.id == gui::WM_KEYDOWN) keyDowns.push_back(m.lParam);
    return 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.releasedKey) {
      QKeyEvent release(QEvent::KeyRelease, c.releasedKey, Qt::NoModifier);
      release.setTimestamp(c.releasedAt);
      (void)QCoreApplication::sendEvent(&window, &release);
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), c.flagged);
    press.setTimestamp(c.pressedAt);
    EXPECT_EQ(gui::isKeyRepeat(press), c.repeat);
    EXPECT_EQ(gui::keyStrokeOf(press).repeat, c.repeat);
    keyDowns.clear();
    (void)QCoreApplication::sendEvent(&window, &press);
    ASSERT_EQ(keyDowns.size(), 1u);
    EXPECT_EQ(keyDowns[0] & (gui::LParam{1} << 30), c.repeat ? gui::LParam{1} << 30 : 0);
    EXPECT_EQ(gui::isKeyRepeat(keyDowns[0]), c.repeat);
  }
}

TEST(FlatButton, APushButtonTurnsFlatWithThePictureAndNeverTakesTheFocus) {
  gui::ensureApplication();
  QWidget window;
  auto* button = new QPushButton(&window);
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  const gui::Bitmap picture(image);
  gui::makeFlatPictureButton(button, &picture, 9, 18);
  EXPECT_TRUE(button->isFlat());
  EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(button->icon().isNull());
  EXPECT_EQ(button->iconSize(), QSize(9, 18));

  // Without a picture it is still flat and out of the focus, and shows none.
  auto* bare = new QPushButton(&window);
  gui::makeFlatPictureButton(bare, nullptr, 9, 18);
  EXPECT_TRUE(bare->isFlat());
  EXPECT_EQ(bare->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(bare->icon().isNull());

  // Another kind of window, or none, is left alone.
  auto* label = new QLabel(&window);
  const Qt::FocusPolicy before = label->focusPolicy();
  gui::makeFlatPictureButton(label, &picture, 9, 18);
  gui::makeFlatPictureButton(nullptr, &picture, 9, 18);
  EXPECT_EQ(label->focusPolicy(), before);
}

}  // namespace
