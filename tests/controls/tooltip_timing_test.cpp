// The rich tooltip on hover: the delay before the first one, at once while tooltips show, and the
// ways a tooltip ends (a window without tooltip, the mouse leaving, the focus lost, the window gone).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QToolTip>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/tooltip_timing.h"
#include "controls/kit/twindow.h"
#include "controls_test_support.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// Plays the mouse and focus by sending Qt events straight to child windows, and ends the waiting
// time by calling toolTipDelayElapsed() instead of letting a timer run. A test enters a window,
// which leaves it pending, then ends the delay, which turns the pending window into the current
// tooltip. Pending window, current tooltip and the showing state live in the kit, not in the
// fixture, so the kit is reset before and after each test. Two children carry a tooltip text and a
// third has none, so a test can move between both sorts.
class ToolTipTimingTest : public ::testing::Test {
 public:
  void SetUp() override {
    controls::test_support::resetKit();
    owner = TWindow::New(0, 0, 300, 400, "Clientes");
    owner->widget()->resize(400, 300);
    save = child("Guardar", 10);
    print = child("Imprimir", 60);
    plain = child("", 110);
    owner->widget()->show();
  }
  void TearDown() override {
    resetLooks();
    save.reset();
    print.reset();
    plain.reset();
    owner.reset();
    controls::test_support::resetKit();
  }
  std::shared_ptr<TWindow> child(const char* tip, int top) {
    auto w = TWindow::New(0, 0, 30, 100, "hijo", owner.get());
    w->widget()->setParent(owner->widget());
    // setParent() hides a Qt widget, so show() has to follow. With tops 10, 60 and 110 and a
    // height of 30 the children never overlap.
    w->widget()->setGeometry(10, top, 100, 30);
    w->cToolTip(tip);
    w->widget()->show();
    return w;
  }
  // sendEvent() delivers before it returns, so a test can check the tooltip state on the next
  // line. The real cursor does not move.
  static void enter(TWindow& w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(w.widget(), &e);
  }
  static void leave(TWindow& w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w.widget(), &e);
  }
  static TWindow* shownFor() {
    const std::shared_ptr<TC5Tooltip> tip = currentToolTip();
    return tip ? tip->oWnd() : nullptr;
  }
  std::shared_ptr<TWindow> owner, save, print, plain;
};

TEST_F(ToolTipTimingTest, TheFirstTooltipWaitsForTheDelay) {
  EXPECT_EQ(nToolTip(), 900);
  enter(*save);
  EXPECT_EQ(pendingToolTip(), save.get());
  EXPECT_EQ(currentToolTip(), nullptr);
  EXPECT_FALSE(toolTipsShowing());
  // Stands for the timer running out; the window moves from pending to current in this call.
  toolTipDelayElapsed();
  EXPECT_EQ(pendingToolTip(), nullptr);
  ASSERT_EQ(shownFor(), save.get());
  EXPECT_EQ(currentToolTip()->cBody, "Guardar");
  EXPECT_TRUE(currentToolTip()->IsVisible());
  EXPECT_TRUE(toolTipsShowing());
  // More mouse moves over the same window keep the same tooltip.
  const std::shared_ptr<TC5Tooltip> first = currentToolTip();
  // The pointers are compared, not the texts, so a new tooltip with the same words would fail.
  // Holding the first one also keeps its address from being reused.
  enter(*save);
  EXPECT_EQ(currentToolTip(), first);
}

TEST_F(ToolTipTimingTest, WhileTooltipsShowTheNextOneShowsAtOnce) {
  enter(*save);
  toolTipDelayElapsed();
  leave(*save);
  EXPECT_EQ(currentToolTip(), nullptr);
  // Leaving takes the tooltip away but keeps the showing state, and that state lets the next
  // window skip the delay.
  EXPECT_TRUE(toolTipsShowing());
  enter(*print);
  // The delay is not ended by hand here: the second tooltip must be up as soon as enter() returns.
  EXPECT_EQ(pendingToolTip(), nullptr);
  ASSERT_EQ(shownFor(), print.get());
  EXPECT_EQ(currentToolTip()->cBody, "Imprimir");
}

TEST_F(ToolTipTimingTest, EachWayOutEndsTheTooltips) {
  struct Case {
    const char* name;
    std::function<void(ToolTipTimingTest&)> out;
  } cases[] = {
      {"a window without tooltip", [](ToolTipTimingTest& t) { enter(*t.plain); }},
      {"the focus lost",
       [](ToolTipTimingTest& t) {
         QFocusEvent e(QEvent::FocusOut, Qt::PopupFocusReason);
         QCoreApplication::sendEvent(t.save->widget(), &e);
       }},
      {"the window hidden", [](ToolTipTimingTest& t) { t.save->Hide(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the case that hides the window, so the cases can stand in any order.
    save->Show();
    enter(*save);
    toolTipDelayElapsed();
    ASSERT_EQ(shownFor(), save.get());
    c.out(*this);
    EXPECT_EQ(currentToolTip(), nullptr);
    EXPECT_FALSE(toolTipsShowing());
    // The next tooltip waits for the delay again.
    enter(*print);
    EXPECT_EQ(pendingToolTip(), print.get());
    EXPECT_EQ(currentToolTip(), nullptr);
    // Entering the window without a tooltip drops the pending one, so the next case starts with
    // nothing waiting.
    enter(*plain);
    EXPECT_EQ(pendingToolTip(), nullptr);
  }
}

TEST_F(ToolTipTimingTest, TheMouseLeavingBeforeTheDelayShowsNothing) {
  enter(*save);
  leave(*save);
  EXPECT_EQ(pendingToolTip(), nullptr);
  // A delay that ends with nothing pending must do nothing.
  toolTipDelayElapsed();
  EXPECT_EQ(currentToolTip(), nullptr);
}

TEST_F(ToolTipTimingTest, AWindowThatEndsTakesItsTooltipAlong) {
  enter(*save);
  toolTipDelayElapsed();
  ASSERT_NE(currentToolTip(), nullptr);
  save.reset();
  EXPECT_EQ(currentToolTip(), nullptr);
  // Pending rather than shown at once: the end of the first window also ended the showing state.
  // The second half then ends a window that is still waiting, and the elapsed delay must not reach
  // for it.
  enter(*print);
  EXPECT_EQ(pendingToolTip(), print.get());
  print.reset();
  EXPECT_EQ(pendingToolTip(), nullptr);
  toolTipDelayElapsed();
  EXPECT_EQ(currentToolTip(), nullptr);
}

TEST_F(ToolTipTimingTest, TheWindowsCallbackShapesTheTooltipBeforeItIsSized) {
  save->bToolTip([](TWindow& w, TC5Tooltip& tip) {
    tip.cFoot = "Alt+G";
    tip.cBody = w.cToolTip() + " la ficha";
  });
  enter(*save);
  toolTipDelayElapsed();
  const std::shared_ptr<TC5Tooltip> tip = currentToolTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->cBody, "Guardar la ficha");
  EXPECT_EQ(tip->cFoot, "Alt+G");
  // Holds only if the size is taken after the callback: a foot adds 30 pixels, which a height
  // measured earlier would lack.
  EXPECT_EQ(tip->nHeight(), tip->GetSize().height);
}

TEST_F(ToolTipTimingTest, AControlThatPlacesItsTooltipItselfIsAsked) {
  struct Placed : TWindow {
    int asked = 0;
    void ShowToolTip() override {
      ++asked;
      (void)controls::ShowToolTip(*this, 3, 4);
    }
    void adopt(QWidget* widget) { attach(widget, false); }
  };
  auto placed = std::make_shared<Placed>();
  auto plainWindow = TWindow::New(0, 0, 30, 100, "hijo", owner.get());
  placed->cToolTip("Buscar");
  // The window on screen is the one of a plain window, taken over by the object.
  placed->adopt(plainWindow->widget());
  enter(*placed);
  toolTipDelayElapsed();
  EXPECT_EQ(placed->asked, 1);
  ASSERT_EQ(shownFor(), placed.get());
  // The offsets are given row first, as 3 and 4, while QPoint takes x first, hence (4, 3).
  EXPECT_EQ(currentToolTip()->nTop(), placed->widget()->mapToGlobal(QPoint(4, 3)).y());
  // The tooltip goes before its window, and the object that borrowed the widget goes before the
  // plain window that made it.
  HideToolTip();
  placed.reset();
}

TEST_F(ToolTipTimingTest, TheToolkitsPlainTooltipGivesWayToTheRichOne) {
  // Gives Qt a text of its own; without one the help event would show nothing and the check below
  // would prove nothing.
  save->widget()->setToolTip("Guardar");
  QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), save->widget()->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(save->widget(), &e);
  EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
