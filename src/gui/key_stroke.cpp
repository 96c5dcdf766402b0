// Key presses as virtual keys (contract in key_stroke.h).
#include "gui/key_stroke.h"

#include <QKeyEvent>

#include "gui/messages.h"

namespace gui {

KeyStroke keyStrokeOf(const QKeyEvent& event) {
  KeyStroke stroke;
  stroke.vk = virtualKeyOf(event.key());
  // The kit names Shift+Tab a key of its own; it is still the Tab key with Shift.
  stroke.shift = event.modifiers().testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
  stroke.control = event.modifiers().testFlag(Qt::ControlModifier);
  stroke.repeat = event.isAutoRepeat();
  return stroke;
}

}  // namespace gui
