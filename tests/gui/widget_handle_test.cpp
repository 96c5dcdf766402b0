// The guarded window handle the layers above gui/ hold, the watch on the mouse entering a window,
// and the pointer shapes they ask for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "gui/application.h"
#include "gui/cursors.h"
#include "gui/widget_handle.h"

namespace {

TEST(WidgetHandle, IsNullUntilGivenAWindow) {
  gui::WidgetHandle handle;
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle.data(), nullptr);
}

TEST(WidgetHandle, TurnsNullWhenItsWindowIsDestroyedWithItsParent) {
  gui::ensureApplication();
  auto* parent = new QWidget;
  auto* child = new QWidget(parent);
  gui::WidgetHandle handle(child);
  gui::WidgetHandle copy = handle;
  EXPECT_EQ(handle.data(), child);
  EXPECT_EQ(copy->parentWidget(), parent);
  delete parent;
  EXPECT_FALSE(handle);
  EXPECT_FALSE(copy);
}

TEST(WidgetHandle, FollowsTheWindowLastGiven) {
  gui::ensureApplication();
  QWidget first;
  QWidget second;
  gui::WidgetHandle handle(&first);
  handle = &second;
  EXPECT_EQ(handle.data(), &second);
  gui::WidgetHandle other;
  other = handle;
  handle = nullptr;
  EXPECT_EQ(other.data(), &second);
  EXPECT_FALSE(handle);
}

TEST(WidgetHandle, TheMouseEnteringAWindowIsToldForAsLongAsItLives) {
  gui::ensureApplication();
  auto* window = new QWidget;
  int entries = 0;
  gui::watchMouseEnter(*window, [&entries] { ++entries; });
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(window, &enter);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(window, &leave);
  QCoreApplication::sendEvent(window, &enter);
  EXPECT_EQ(entries, 2);
  delete window;  // the watch ends with it
}

TEST(Cursors, TheHandComesAndGoes) {
  gui::ensureApplication();
  QWidget window;
  auto* w = new QWidget(&window);  // a control: a child window of its dialog
  gui::setHandCursor(w, true);
  EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
  gui::setHandCursor(w, false);
  EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor));
  gui::setHandCursor(nullptr, true);  // a control without a window is left alone
}

TEST(Cursors, TheBusyPointerIsTakenBackAsOftenAsShown) {
  gui::ensureApplication();
  ASSERT_TRUE(gui::showBusyCursor());
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  gui::restoreBusyCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
