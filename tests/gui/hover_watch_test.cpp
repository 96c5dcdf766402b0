// The hover watch the kit's tooltips hang on a window: the events it tells, the plain tip it keeps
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
#include "gui/hover_watch.h"

namespace {

using gui::HoverEventKind;

void sendHoverEvent(QWidget& widget, QEvent::Type type) {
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

TEST(HoverWatch, TellsEachEventOfTheWindowByItsKind) {
  gui::ensureApplication();
  QWidget window;
  std::vector<HoverEventKind> seen;
  int owner = 0;
  gui::watchHover(window, &owner, [&seen](HoverEventKind k) {
    seen.push_back(k);
    return false;
  });
  const struct {
    QEvent::Type type;
    HoverEventKind kind;
  } rows[] = {{QEvent::Enter, HoverEventKind::Enter},
              {QEvent::Leave, HoverEventKind::Leave},
              {QEvent::FocusOut, HoverEventKind::FocusLost},
              {QEvent::Hide, HoverEventKind::Hidden}};
  for (const auto& row : rows) {
    seen.clear();
    sendHoverEvent(window, row.type);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], row.kind);
  }
  seen.clear();
  sendHoverEvent(window, QEvent::Resize);  // not a hover event
  EXPECT_TRUE(seen.empty());
  gui::unwatchHover(&owner);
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

TEST(HoverWatch, ThePlainTipIsKeptBackOnlyWhenTheHandlerSaysSo) {
  gui::ensureApplication();
  QWidget window;
  ToolTipEventCounter reached;
  window.installEventFilter(&reached);
  bool keep = true;
  int owner = 0;
  gui::watchHover(window, &owner, [&keep](HoverEventKind k) { return k == HoverEventKind::ToolTip && keep; });
  QHelpEvent first(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
  QCoreApplication::sendEvent(&window, &first);
  EXPECT_EQ(reached.count, 0);
  keep = false;
  QHelpEvent second(QEvent::ToolTip, QPoint(2, 2), QPoint(2, 2));
  QCoreApplication::sendEvent(&window, &second);
  EXPECT_EQ(reached.count, 1);
  gui::unwatchHover(&owner);
  window.removeEventFilter(&reached);
}

TEST(HoverWatch, WatchingAgainReplacesTheWatchInsteadOfAddingOne) {
  gui::ensureApplication();
  QWidget window;
  int first = 0;
  int second = 0;
  int ownerA = 0;
  int ownerB = 0;
  gui::watchHover(window, &ownerA, [&first](HoverEventKind) { return ++first, false; });
  gui::watchHover(window, &ownerB, [&second](HoverEventKind) { return ++second, false; });
  sendHoverEvent(window, QEvent::Enter);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The first owner no longer owns the watch: its going leaves it in place.
  gui::unwatchHover(&ownerA);
  sendHoverEvent(window, QEvent::Enter);
  EXPECT_EQ(second, 2);
  gui::unwatchHover(&ownerB);
  sendHoverEvent(window, QEvent::Enter);
  EXPECT_EQ(second, 2);
}

TEST(HoverWatch, AnOwnerGoingEndsAllItsWatchesAndAWindowGoingEndsItsOwn) {
  gui::ensureApplication();
  auto* a = new QWidget;
  auto* b = new QWidget;
  int owner = 0;
  int told = 0;
  gui::watchHover(*a, &owner, [&told](HoverEventKind) { return ++told, false; });
  gui::watchHover(*b, &owner, [&told](HoverEventKind) { return ++told, false; });
  delete b;  // its watch goes with it
  gui::unwatchHover(&owner);
  sendHoverEvent(*a, QEvent::Enter);
  EXPECT_EQ(told, 0);
  delete a;
}

TEST(HoverWatch, OnlyATooltipsPopupIsATooltipWindow) {
  gui::ensureApplication();
  QWidget plain;
  QWidget popup(nullptr, Qt::ToolTip);
  EXPECT_FALSE(gui::isToolTipWindow(plain));
  EXPECT_TRUE(gui::isToolTipWindow(popup));
}

}  // namespace
