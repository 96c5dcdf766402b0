// A window's own scroll bar made through gui/: each thing a person does to it reaches the owner with
// what the thumb was asked to do, while the thumb stays where the owner puts it; setting the bar never
// calls the owner.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include <utility>
#include <vector>

#include "gui/application.h"
#include "gui/scroll_bar.h"

namespace {

TEST(ScrollBar, ActionsReachTheOwnerAndTheThumbStaysWhereTheOwnerPutsIt) {
  gui::ensureApplication();
  QWidget window;
  window.resize(200, 100);
  std::vector<std::pair<gui::ScrollActionKind, int>> told;
  QScrollBar* bar = gui::newScrollBar(&window, true, [&](gui::ScrollActionKind kind, int nThumb) {
    told.emplace_back(kind, nThumb);
  });
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(gui::isScrollBarShown(bar));
  EXPECT_EQ(bar->orientation(), Qt::Vertical);
  EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
  gui::setScrollRange(bar, 0, 20);
  gui::setScrollSteps(bar, 5, 1);
  gui::setScrollThumb(bar, 10);
  gui::placeScrollBar(bar, 180, 0, 20, 100);
  gui::showScrollBar(bar, true);
  EXPECT_TRUE(told.empty());  // setting the bar tells nobody
  EXPECT_TRUE(gui::isScrollBarShown(bar));
  EXPECT_EQ(gui::scrollBarWidth(bar), 20);
  EXPECT_EQ(bar->geometry(), QRect(180, 0, 20, 100));

  const struct {
    QAbstractSlider::SliderAction action;
    gui::ScrollActionKind kind;
    int asked;
  } rows[] = {{QAbstractSlider::SliderSingleStepAdd, gui::ScrollActionKind::LineOn, 11},
              {QAbstractSlider::SliderSingleStepSub, gui::ScrollActionKind::LineBack, 9},
              {QAbstractSlider::SliderPageStepAdd, gui::ScrollActionKind::PageOn, 15},
              {QAbstractSlider::SliderPageStepSub, gui::ScrollActionKind::PageBack, 5},
              {QAbstractSlider::SliderToMinimum, gui::ScrollActionKind::ToStart, 0},
              {QAbstractSlider::SliderToMaximum, gui::ScrollActionKind::ToEnd, 20}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.asked);
    told.clear();
    bar->triggerAction(r.action);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, r.kind);
    EXPECT_EQ(told[0].second, r.asked);
    EXPECT_EQ(gui::scrollThumb(bar), 10);  // the owner did not move it
    EXPECT_EQ(bar->value(), 10);
  }

  // An owner that follows: the thumb shows where it went.
  QScrollBar* follows = gui::newScrollBar(&window, false, [&](gui::ScrollActionKind, int nThumb) {
    gui::setScrollThumb(follows, nThumb - 1);
  });
  gui::setScrollRange(follows, 1, 8);
  follows->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(gui::scrollThumb(follows), 7);
  EXPECT_EQ(follows->value(), 7);
  gui::setScrollThumb(follows, 40);  // clamped into the range
  EXPECT_EQ(gui::scrollThumb(follows), 8);
  EXPECT_EQ(gui::scrollMin(follows), 1);
  EXPECT_EQ(gui::scrollMax(follows), 8);
  EXPECT_EQ(gui::scrollThumb(nullptr), 0);  // no bar: left alone
}
}  // namespace
