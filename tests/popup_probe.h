// The pop-up menu a test opened, looked at and chosen from as a user would: the menu Qt shows as
// the active pop-up, an item clicked with the mouse, and the posted calls that follow run.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QWindow>

#include <string>

#include "gui/qt_text.h"

namespace popup_probe {

// The events and posted calls waiting now, handled.
inline void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The pop-up menu on the screen now; nullptr when none is shown.
inline QMenu* shownPopup() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu != nullptr && menu->isVisible() ? menu : nullptr;
}

// The item of a menu whose text, without its hot-letter marks, is `text` (Windows-1252, as every
// text of the system).
inline QAction* popupItem(QMenu* menu, const std::string& text) {
  if (menu == nullptr) return nullptr;
  for (QAction* a : menu->actions()) {
    QString shown = a->text();
    shown.remove(QLatin1Char('&'));
    if (gui::fromQString(shown) == text) return a;
  }
  return nullptr;
}

// Clicks the item of the shown pop-up with that text; false when there is no such item.
inline bool chooseFromPopup(const std::string& text) {
  QMenu* menu = shownPopup();
  QAction* item = popupItem(menu, text);
  if (item == nullptr) return false;
  const QPoint at = menu->actionGeometry(item).center();
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
  settle();
  return true;
}

// A click of `button` at `at` of a widget, delivered through its top-level window as the window
// system delivers one (a right click also brings the context-menu event).
inline void clickThroughWindow(QWidget* widget, QPoint at, Qt::MouseButton button) {
  QWidget* top = widget->window();
  top->show();
  QWindow* handle = top->windowHandle();
  if (handle == nullptr) return;
  const QPoint inTop = widget->mapTo(top, at);
  QTest::mouseMove(handle, inTop);
  QTest::mouseClick(handle, button, Qt::NoModifier, inTop);
  settle();
}

// Closes whatever pop-up is shown, as Escape would.
inline void dismissPopups() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    settle();
  }
}

}  // namespace popup_probe
