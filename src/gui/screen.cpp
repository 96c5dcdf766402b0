// The screen read from the platform, a size set in its place, and the followers of its changes.
#include "gui/screen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <vector>

namespace gui {

namespace {
struct ScreenState {
  Size set;  // 0, 0: the platform's screen
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers;
  bool watching = false;
  QMetaObject::Connection geometryWatch;
};
ScreenState& state() {
  static ScreenState s;
  return s;
}

QScreen* primary() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::primaryScreen();
}

void tellFollowers() {
  auto& followers = state().followers;
  std::erase_if(followers, [](const auto& f) { return f.first.isNull(); });
  // A follower may add followers while it runs: walk a copy.
  const auto now = followers;
  for (const auto& [context, changed] : now)
    if (!context.isNull()) changed();
}

void watchGeometry(QScreen* screen) {
  QObject::disconnect(state().geometryWatch);
  if (!screen) return;
  state().geometryWatch = QObject::connect(screen, &QScreen::geometryChanged, [] {
    if (state().set.width <= 0) tellFollowers();
  });
}

// The platform's changes reach the followers from the first follower on.
void watchPlatform() {
  if (state().watching) return;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  state().watching = true;
  watchGeometry(QGuiApplication::primaryScreen());
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, [](QScreen* screen) {
    watchGeometry(screen);
    if (state().set.width <= 0) tellFollowers();
  });
}
}  // namespace

Rect screenRect() {
  const Size set = state().set;
  if (set.width > 0 && set.height > 0) return Rect{0, 0, set.height, set.width};
  if (QScreen* screen = primary()) return fromQRect(screen->geometry());
  return Rect{0, 0, 768, 1024};
}

Rect screenWorkArea() {
  const Size set = state().set;
  if (set.width > 0 && set.height > 0) return Rect{0, 0, set.height, set.width};
  if (QScreen* screen = primary()) return fromQRect(screen->availableGeometry());
  return Rect{0, 0, 768, 1024};
}

int screenCount() {
  if (!primary()) return 1;
  return std::max<int>(1, static_cast<int>(QGuiApplication::screens().size()));
}

void setScreenSize(int width, int height) {
  const Rect before = screenRect();
  state().set = width > 0 && height > 0 ? Size{width, height} : Size{};
  if (screenRect() != before) tellFollowers();
}

void followScreen(QObject* context, std::function<void()> changed) {
  if (!context || !changed) return;
  watchPlatform();
  state().followers.emplace_back(QPointer<QObject>(context), std::move(changed));
}

}  // namespace gui
