// The window kit's session as the layers above gui/ ask for it (contract in session.h).
#include "gui/session.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>

#include "base/codepage.h"
#include "gui/application.h"
#include "gui/qt_text.h"

namespace gui {

std::string programFileName() {
  ensureApplication();
  const QString path = QCoreApplication::applicationFilePath();
  return base::utf8ToAnsi(path.section('/', -1).toStdString());
}

bool isShiftKeyDown() {
  ensureApplication();
  return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool isControlKeyDown() {
  ensureApplication();
  return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

std::vector<std::string> visibleWindowTitles() {
  std::vector<std::string> titles;
  if (!QCoreApplication::instance()) return titles;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->windowTitle().isEmpty()) continue;
    const std::string title = base::utf8ToAnsi(w->windowTitle().toStdString());
    if (std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
  }
  return titles;
}

std::string defaultPrinterName() { return fromQString(QPrinterInfo::defaultPrinterName()); }

}  // namespace gui
