// Window styles, texts, colours and sizes over QWidget and its palette.
#include "gui/window_attributes.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include "gui/font.h"
#include "gui/qt_text.h"

namespace gui {

// Thin setters and getters that carry window-style operations over to a QWidget the caller owns.
// Nothing is remembered here, so each answer reflects the widget's present state. Colour changes
// edit a copy of the widget's palette and hand it back, so roles that are not named keep their
// colours.
bool isTopLevelWindow(const QWidget& widget) { return widget.isWindow(); }
bool hasVisibleStyle(const QWidget& widget) { return !widget.isHidden(); }
bool isWindowEnabled(const QWidget& widget) { return widget.isEnabled(); }

void setWindowText(QWidget& widget, std::string_view text) { widget.setWindowTitle(toQString(text)); }
std::string windowText(const QWidget& widget) { return fromQString(widget.windowTitle()); }

void setWindowFont(QWidget& widget, const Font& font) { widget.setFont(font.qfont()); }

void setWindowColors(QWidget& widget, Color text, Color pane) {
  if (text == kNoColor && pane == kNoColor) return;
  QPalette p = widget.palette();
  // Writes the Active and Inactive groups one by one, because setColor without a group would also
  // recolour the Disabled look.
  auto set = [&p](QPalette::ColorRole role, Color c) {
    p.setColor(QPalette::Active, role, toQColor(c));
    p.setColor(QPalette::Inactive, role, toQColor(c));
  };
  if (text != kNoColor)
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) set(role, text);
  if (pane != kNoColor)
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) set(role, pane);
  widget.setPalette(p);
}

void setButtonTextColor(QWidget& button, Color color) {
  QPalette p = button.palette();
  // Without a group, the colour goes to the Disabled state too, unlike in setWindowColors.
  p.setColor(QPalette::ButtonText, toQColor(color));
  button.setPalette(p);
}

void setButtonPushed(QWidget& button, bool pushed) {
  // setDown changes only the look: it emits neither pressed nor clicked, so no action runs.
  if (auto* b = dynamic_cast<QAbstractButton*>(&button)) b->setDown(pushed);
}

void setTrackSizes(QWidget& widget, Size smallest, Size largest) {
  widget.setMinimumSize(smallest.width, smallest.height);
  widget.setMaximumSize(largest.width, largest.height);
}

void setWindowFramed(QWidget& widget, bool framed) { widget.setWindowFlag(Qt::FramelessWindowHint, !framed); }

void setTakesFocus(QWidget& widget) { widget.setFocusPolicy(Qt::StrongFocus); }

int menuBarHeight(const QWidget& window) {
  // findChild searches the whole subtree, so a menu bar nested in a child widget counts too. The
  // size hint is used because it does not depend on the layout having run.
  const auto* bar = window.findChild<QMenuBar*>();
  return bar ? bar->sizeHint().height() : 0;
}

bool controlKeyState() { return QGuiApplication::keyboardModifiers() & Qt::ControlModifier; }

Bitmap windowPicture(QWidget& widget) { return Bitmap(widget.grab().toImage()); }

}  // namespace gui
