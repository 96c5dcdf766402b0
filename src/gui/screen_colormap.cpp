// The screen's default colormap for every top-level window on X11 (see the header for why).
#include "gui/screen_colormap.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

#include "gui/x11_connection.h"

namespace gui {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

const xcb_screen_t* screenWithRoot(xcb_connection_t* connection, xcb_window_t root) {
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
    if (it.data->root == root) return it.data;
  return nullptr;
}

// Catches the moment a top-level widget gets its native window (and again when Qt makes a new one).
class ColormapWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WinIdChange && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow() && widget->internalWinId() != 0) useScreenColormap(*widget);
    }
    return false;
  }
};

}  // namespace

bool useScreenColormap(QWidget& window) {
  xcb_connection_t* connection = x11Connection();
  const WId id = window.internalWinId();
  if (connection == nullptr || id == 0 || !window.isWindow()) return false;
  const auto native = static_cast<xcb_window_t>(id);
  const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, native);
  const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, native);
  // Errors are taken here (and dropped) rather than left to Qt's event queue, which would log them.
  xcb_generic_error_t* attributesError = nullptr;
  xcb_generic_error_t* geometryError = nullptr;
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, attributesCookie, &attributesError));
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, &geometryError));
  std::free(attributesError);
  std::free(geometryError);
  if (!attributes || !geometry) return false;
  const xcb_screen_t* screen = screenWithRoot(connection, geometry->root);
  if (screen == nullptr || attributes->visual != screen->root_visual) return false;
  if (attributes->colormap == screen->default_colormap) return true;
  const std::uint32_t colormap = screen->default_colormap;
  xcb_change_window_attributes(connection, native, XCB_CW_COLORMAP, &colormap);
  xcb_flush(connection);
  return true;
}

void installScreenColormapWatch() {
  static bool installed = false;
  if (installed || x11Connection() == nullptr) return;
  installed = true;
  QCoreApplication* app = QCoreApplication::instance();
  app->installEventFilter(new ColormapWatch(app));
}

}  // namespace gui
