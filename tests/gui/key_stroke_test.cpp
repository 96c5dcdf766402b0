// The kit's key presses as the system's virtual keys, and the flat picture button beside a field.
#include <gtest/gtest.h>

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
