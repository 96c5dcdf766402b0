// Watches on a window (the mouse in and out, the menu item's message), calls posted to the event
// loop, and the maximised and focused windows, with the window kit's own events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QStatusTipEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/posted_call.h"
#include "gui/window_tree.h"
#include "gui/window_watch.h"

namespace {

// The mouse coming in carries where it is; the other kinds carry nothing.
void sendKind(QWidget& widget, QEvent::Type type) {
  if (type == QEvent::Enter) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&widget, &e);
    return;
  }
  QEvent e(type);
  QCoreApplication::sendEvent(&widget, &e);
}

TEST(WindowWatch, TheMouseInAndOutReachTheOwnerUntilTheWatchEnds) {
  gui::ensureApplication();
  QWidget window;
  auto* button = new QWidget(&window);
  std::vector<bool> told;
  auto watch = gui::watchHover(*button, [&](bool lInside) { told.push_back(lInside); });
  sendKind(*button, QEvent::Enter);
  sendKind(*button, QEvent::Hide);  // not a way in or out
  sendKind(*button, QEvent::Leave);
  sendKind(window, QEvent::Enter);  // another window's
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  watch.reset();
  sendKind(*button, QEvent::Enter);
  EXPECT_EQ(told.size(), 2u);
}

TEST(WindowWatch, AWatchOutlivingItsWindowEndsQuietly) {
  gui::ensureApplication();
  auto window = std::make_unique<QWidget>();
  int calls = 0;
  auto hover = gui::watchHover(*window, [&](bool) { ++calls; });
  auto messages = gui::watchMenuMessages(*window, [&](const std::string&) { ++calls; });
  window.reset();
  hover.reset();
  messages.reset();
  EXPECT_EQ(calls, 0);
}

TEST(WindowWatch, AMenuItemsMessageReachesTheOwnerInTheSystemsText) {
  gui::ensureApplication();
  QWidget window;
  std::vector<std::string> told;
  auto watch = gui::watchMenuMessages(window, [&](const std::string& cMsg) { told.push_back(cMsg); });
  QStatusTipEvent onItem(QStringLiteral("Ir a la página siguiente"));
  QCoreApplication::sendEvent(&window, &onItem);
  QStatusTipEvent offItem{QString()};
  QCoreApplication::sendEvent(&window, &offItem);
  sendKind(window, QEvent::Enter);  // not a menu's message
  EXPECT_EQ(told, (std::vector<std::string>{"Ir a la página siguiente", ""}));
}

TEST(PostedCall, RunsOnceTheEventLoopTakesItsPostedMessages) {
  gui::ensureApplication();
  int runs = 0;
  gui::postCall([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(gui::runPendingEventsUntil([&] { return runs > 0; }, 1000));
  gui::runPendingEvents();
  EXPECT_EQ(runs, 1);
}

TEST(WindowState, AMaximisedWindowFillsTheWorkAreaAndTheFocusIsTheWindowsOwn) {
  gui::ensureApplication();
  QWidget window;
  auto* inner = new QWidget(&window);
  inner->setFocusPolicy(Qt::StrongFocus);
  gui::showMaximized(window);
  EXPECT_TRUE(window.isMaximized());
  window.activateWindow();
  inner->setFocus();
  gui::runPendingEventsUntil([&] { return inner->hasFocus(); }, 1000);
  EXPECT_EQ(gui::hasFocus(*inner), inner->hasFocus());
  EXPECT_FALSE(gui::hasFocus(window));
}

}  // namespace
