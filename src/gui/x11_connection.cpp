// The X protocol connection that Qt's X11 platform runs on.
#include "gui/x11_connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace gui {

xcb_connection_t* x11Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace gui
