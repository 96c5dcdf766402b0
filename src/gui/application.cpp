// The one QApplication of the process and its set-up.
#include "gui/application.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>
#include <QThread>

#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gui/font.h"
#include "gui/key_stroke.h"
#include "gui/screen_colormap.h"
#include "gui/system_metrics.h"
#include "os/process.h"
#include "os/worker.h"

namespace gui {

namespace {

// Windows faces the set-up installs outside fontconfig; they are registered with Qt only.
constexpr const char* kCarriedFonts[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

void loadCarriedFonts() {
  for (const char* file : kCarriedFonts) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

QPalette classicPalette() {
  QPalette p;
  auto set = [&p](QPalette::ColorRole role, int sysColor) {
    p.setColor(QPalette::All, role, toQColor(getSysColor(sysColor)));
  };
  set(QPalette::Window, COLOR_BTNFACE);
  set(QPalette::WindowText, COLOR_WINDOWTEXT);
  set(QPalette::Base, COLOR_WINDOW);
  set(QPalette::AlternateBase, COLOR_WINDOW);
  set(QPalette::Text, COLOR_WINDOWTEXT);
  set(QPalette::Button, COLOR_BTNFACE);
  set(QPalette::ButtonText, COLOR_BTNTEXT);
  set(QPalette::Light, COLOR_BTNHIGHLIGHT);
  set(QPalette::Midlight, COLOR_3DLIGHT);
  set(QPalette::Mid, COLOR_BTNSHADOW);
  set(QPalette::Dark, COLOR_BTNSHADOW);
  set(QPalette::Shadow, COLOR_3DDKSHADOW);
  set(QPalette::Highlight, COLOR_HIGHLIGHT);
  set(QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT);
  set(QPalette::ToolTipBase, COLOR_INFOBK);
  set(QPalette::ToolTipText, COLOR_INFOTEXT);
  p.setColor(QPalette::Disabled, QPalette::WindowText, toQColor(getSysColor(COLOR_GRAYTEXT)));
  p.setColor(QPalette::Disabled, QPalette::Text, toQColor(getSysColor(COLOR_GRAYTEXT)));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, toQColor(getSysColor(COLOR_GRAYTEXT)));
  p.setColor(QPalette::Disabled, QPalette::Base, toQColor(getSysColor(COLOR_BTNFACE)));
  return p;
}

// The pixels the windows are painted into, kept out of the workers the program forks: a worker shows
// nothing (it forbids windows), while the program repaints its windows as they run; were the pixels
// shared with the workers, each repaint after a fork would copy the pages it touches.
void keepScreenOutOfWorkers() {
  std::vector<std::pair<const void*, std::size_t>> pixels;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) continue;
    const auto* image = static_cast<const QImage*>(device);
    if (image->constBits() != nullptr) pixels.emplace_back(image->constBits(), static_cast<std::size_t>(image->sizeInBytes()));
  }
  os::keepOutOfWorkers(pixels);
}

}  // namespace

void ensureApplication() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "zarnsuite";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);  // lives for the process
  app->setQuitOnLastWindowClosed(false);
  loadCarriedFonts();
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
  QApplication::setPalette(classicPalette());
  QApplication::setFont(Font(LogFont{kDefaultGuiFontFace, kDefaultGuiFontHeight}).qfont());
  installScreenColormapWatch();
  installKeyRepeatWatch();
  installPendingEventsHook();
  os::setBeforeWorkerFork(keepScreenOutOfWorkers);
}

void installPendingEventsHook() {
  os::setPendingEventsHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

bool hasDisplay() {
  ensureApplication();
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void runPendingEvents() {
  ensureApplication();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool runPendingEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  ensureApplication();
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!done()) QThread::msleep(1);
  }
  return true;
}

}  // namespace gui
