// The tooltip watch the kit's tooltips hang on a window: the events it tells, the plain tip it keeps
// back, one watch a window, and its end with its owner or its window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QWidget>

#include <vector>

#include "gui/application.h"
#include "gui/tooltip_watch.h"

namespace {

using gui::ToolTipEventKind;

void sendToolTipWatchEvent(QWidget& widget, QEvent::Type type) {
  if (type == QEvent::Enter) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&widget, &e);
  } else if (type == QEvent::FocusOut) {
    QFocusEvent e(QEvent::FocusOut);
    QCoreApplication::sendEvent(&widget, &e);
  } else {
    QEvent e(type);
    QCoreApplication::sendEvent(&widget, &e);
  }
}

TEST(ToolTipWatch, TellsEachEventOfTheWindowByItsKind) {
  gui::ensureApplication();
  QWidget window;
  std::vector<ToolTipEventKind> seen;
  int owner = 0;
  gui::watchToolTipEvents(window, &owner, [&seen](ToolTipEventKind k) {
    seen.push_back(k);
    return false;
  });
  const struct {
    QEvent::Type type;
    ToolTipEventKind kind;
  } rows[] = {{QEvent::Enter, ToolTipEventKind::Enter},
              {QEvent::Leave, ToolTipEventKind::Leave},
              {QEvent::FocusOut, ToolTipEventKind::FocusLost},
              {QEvent::Hide, ToolTipEventKind::Hidden}};
  for (const auto& row : rows) {
    seen.clear();
    sendToolTipWatchEvent(window, row.type);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], row.kind);
  }
  seen.clear();
  sendToolTipWatchEvent(window, QEvent::Resize);  // not an event of the watch
  EXPECT_TRUE(seen.empty());
  gui::unwatchToolTipEvents(&owner);
}

// Counts the tooltip events that get past the filters installed after it (they run before it).
class ToolTipEventCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ToolTip) ++count;
    return false;
  }
  int count = 0;
};

TEST(ToolTipWatch, ThePlainTipIsKeptBackOnlyWhenTheHandlerSaysSo) {
  gui::ensureApplication();
  QWidget window;
  ToolTipEventCounter reached;
  window.installEventFilter(&reached);
  bool keep = true;
  int owner = 0;
  gui::watchToolTipEvents(window, &owner, [&keep](ToolTipEventKind k) { return k == ToolTipEventKind::ToolTip && keep; });
  QHelpEvent first(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
  QCoreApplication::sendEvent(&window, &first);
  EXPECT_EQ(reached.count, 0);
  keep = false;
  QHelpEvent second(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
  QCoreApplication::sendEvent(&window, &second);
  EXPECT_EQ(reached.count, 1);
  gui::unwatchToolTipEvents(&owner);
  window.removeEventFilter(&reached);
}

TEST(ToolTipWatch, WatchingAgainReplacesTheWatchInsteadOfAddingOne) {
  gui::ensureApplication();
  QWidget window;
  int first = 0;
  int second = 0;
  int ownerA = 0;
  int ownerB = 0;
  gui::watchToolTipEvents(window, &ownerA, [&first](ToolTipEventKind) { return ++first, false; });
  gui::watchToolTipEvents(window, &ownerB, [&second](ToolTipEventKind) { return ++second, false; });
  sendToolTipWatchEvent(window, QEvent::Enter);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The first owner no longer owns the watch: its going leaves it in place.
  gui::unwatchToolTipEvents(&ownerA);
  sendToolTipWatchEvent(window, QEvent::Enter);
  EXPECT_EQ(second, 2);
  gui::unwatchToolTipEvents(&ownerB);
  sendToolTipWatchEvent(window, QEvent::Enter);
  EXPECT_EQ(second, 2);
}

TEST(ToolTipWatch, AnOwnerGoingEndsAllItsWatchesAndAWindowGoingEndsItsOwn) {
  gui::ensureApplication();
  auto* a = new QWidget;
  auto* b = new QWidget;
  int owner = 0;
  int told = 0;
  gui::watchToolTipEvents(*a, &owner, [&told](ToolTipEventKind) { return ++told, false; });
  gui::watchToolTipEvents(*b, &owner, [&told](ToolTipEventKind) { return ++told, false; });
  delete b;  // its watch goes with it
  gui::unwatchToolTipEvents(&owner);
  sendToolTipWatchEvent(*a, QEvent::Enter);
  EXPECT_EQ(told, 0);
  delete a;
}

TEST(ToolTipWatch, OnlyATooltipsPopupIsATooltipWindow) {
  gui::ensureApplication();
  QWidget plain;
  QWidget popup(nullptr, Qt::ToolTip);
  EXPECT_FALSE(gui::isToolTipWindow(plain));
  EXPECT_TRUE(gui::isToolTipWindow(popup));
}

}  // namespace
