// Another program's window inside one of ours (contract in foreign_window.h).
#include "gui/foreign_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace gui {

bool canAdoptForeignWindows() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

QWidget* adoptForeignWindow(std::uint64_t windowId, QWidget* parent) {
  // Asked of any other platform, Qt only warns that it has no foreign windows.
  if (windowId == 0 || !canAdoptForeignWindows()) return nullptr;
  QWindow* foreign = QWindow::fromWinId(static_cast<WId>(windowId));
  if (!foreign) return nullptr;
  // The container owns the foreign window's wrapper from here on; the window itself stays the
  // other program's, which ends it.
  QWidget* container = QWidget::createWindowContainer(foreign, parent, Qt::Widget);
  container->setFocusPolicy(Qt::StrongFocus);
  return container;
}

}  // namespace gui
