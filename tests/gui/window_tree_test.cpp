// The window kit's calls for the layers above gui/: window relations, showing, enabling, focus and
// tips, keys bound to a window, the keyboard hook, scroll-bar controls, and paper forms.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <memory>
#include <vector>

#include "gui/application.h"
#include "gui/control_widgets.h"
#include "gui/keyboard_hook.h"
#include "gui/messages.h"
#include "gui/paper_forms.h"
#include "gui/scroll_bar.h"
#include "gui/window_key.h"
#include "gui/window_rects.h"
#include "gui/window_tree.h"

namespace {

// Covers the calls that the upper layers make on existing widgets: finding controls in the tree,
// changing a widget's state, binding a key to a window, watching keys through a hook, driving
// scroll bars and reading paper sizes. Most tests build a small tree of widgets, act through the
// gui call and compare with Qt's own state. Lifetime matters in two of them: a bound key has to
// survive its window, and a hook stays for the whole process, so its record lives in a static
// outside the test.
TEST(WindowTree, ControlsAreFoundInTheOrderTheyWereMadeAndOtherWindowsArePassedOver) {
  gui::ensureApplication();
  QWidget window;
  auto* first = new gui::RadioWidget(&window, 10, 0);
  new QWidget(&window);  // not a control
  auto* group = new gui::GroupBoxWidget(&window, 20, 0);
  auto* inner = new gui::RadioWidget(group, 30, 0);
  std::vector<int> direct, all;
  // The direct search yields 10 and 20; the deep one also enters the group box and finds 30, and
  // the plain widget appears in neither.
  for (gui::ControlWidget* c : gui::childControls(window)) direct.push_back(c->id());
  for (gui::ControlWidget* c : gui::descendantControls(window)) all.push_back(c->id());
  EXPECT_EQ(direct, (std::vector<int>{10, 20}));
  EXPECT_EQ(all, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(gui::rootWindow(inner), &window);
  EXPECT_EQ(gui::rootWindow(nullptr), nullptr);

  // isHidden is read instead of isVisible, since the window itself was never shown and isVisible
  // would stay false throughout.
  gui::showWindow(*first, false);
  EXPECT_TRUE(first->isHidden());
  gui::showWindow(*first, true);
  EXPECT_FALSE(first->isHidden());
  gui::enableWindow(*first, false);
  EXPECT_FALSE(first->isEnabled());
  gui::setToolTip(*first, "Búsqueda de modelo de cabecera");
  EXPECT_EQ(first->toolTip(), QString::fromUtf16(u"Búsqueda de modelo de cabecera"));
  gui::setWindowPosition(*first, {7, 9});
  EXPECT_EQ(first->pos(), QPoint(7, 9));

  // A child moved out becomes a window of its own, hidden until it is shown.
  gui::setParent(*inner, nullptr);
  EXPECT_EQ(gui::rootWindow(inner), inner);
  EXPECT_TRUE(inner->isHidden());
  gui::destroyWindow(inner);
  // Controls 10 and 20 remain; 30 left this tree when it lost its parent, before it was destroyed.
  EXPECT_EQ(gui::descendantControls(window).size(), 2u);
}

TEST(WindowTree, AChildGivenToFillAWindowTakesItsWholeClientArea) {
  gui::ensureApplication();
  QWidget window;
  window.resize(200, 100);
  auto* child = new QWidget(&window);
  gui::fillWithChild(window, *child);
  window.show();
  QCoreApplication::processEvents();
  // The window is 200 wide and 100 high; the rectangle lists top, left, bottom, right, hence 100
  // before 200.
  EXPECT_EQ(gui::childRect(*child), (gui::Rect{0, 0, 100, 200}));
}

TEST(WindowKey, AKeyRunsItsActionUntilItIsUnboundOrItsWindowGoes) {
  gui::ensureApplication();
  // Held by a pointer so that the window can be destroyed in mid-test while the key object lives
  // on.
  auto window = std::make_unique<QWidget>();
  gui::WindowKey key;
  int runs = 0;
  // This key is refused, and a refused bind leaves the object unbound.
  EXPECT_FALSE(key.bind(*window, gui::VK_DOWN, [&runs] { ++runs; }));
  EXPECT_FALSE(key.isBound());
  ASSERT_TRUE(key.bind(*window, gui::VK_F3, [&runs] { ++runs; }));
  EXPECT_TRUE(key.isBound());
  // Binding again replaces the first binding: one shortcut on the window.
  ASSERT_TRUE(key.bind(*window, gui::VK_F11, [&runs] { ++runs; }));
  // The count takes in each object below the window, so a first shortcut left behind would make it
  // 2.
  EXPECT_EQ(window->findChildren<QObject*>().size(), 1);
  key.unbind();
  EXPECT_FALSE(key.isBound());
  ASSERT_TRUE(key.bind(*window, gui::VK_F3, [&runs] { ++runs; }));
  // The window goes with the binding still in place, and the key object must notice that by
  // itself.
  window.reset();
  EXPECT_FALSE(key.isBound());
  // No key was sent, so binding, replacing and unbinding must not have run the action on their
  // own.
  EXPECT_EQ(runs, 0);
}

// A window that counts the keys that reach it.
class KeyCountingWindow : public QWidget {
 public:
  using QWidget::QWidget;
  int keys = 0;

 protected:
  // The base class is not called, so the key stays accepted and Qt does not pass it on to the
  // parent.
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// What the hook saw; it stays installed for the rest of the process, so it records only while
// this test asks it to.
struct HookRecord {
  bool recording = false;
  std::vector<gui::KeyPress> seen;
};
HookRecord& hookRecord() {
  // The hook outlives the test, so it must not refer to the test's locals; a static stays valid
  // for as long as the hook may be called.
  static HookRecord record;
  return record;
}

TEST(KeyboardHook, SeesEveryKeyWithItsModifiersAndItsTopLevelWindowOncePerOwner) {
  gui::ensureApplication();
  QWidget window;
  auto* child = new KeyCountingWindow(&window);
  // Captures nothing, for the same reason. Returning true takes the key away from the window, here
  // for Q; false lets it through.
  const auto hook = [](const gui::KeyPress& key) {
    if (!hookRecord().recording) return false;
    hookRecord().seen.push_back(key);
    return key.vk == 'Q';
  };
  ASSERT_TRUE(gui::installKeyboardHook("window tree test", hook));
  ASSERT_TRUE(gui::installKeyboardHook("window tree test", hook));  // already there: no second hook
  hookRecord().recording = true;
  std::vector<gui::KeyPress>& seen = hookRecord().seen;
  QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
  QCoreApplication::sendEvent(child, &f3);
  QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);  // no virtual key: not seen
  QCoreApplication::sendEvent(child, &none);
  QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier);
  QCoreApplication::sendEvent(child, &q);
  hookRecord().recording = false;
  // Three keys were sent and two recorded, because the unknown one has no virtual key to report.
  ASSERT_EQ(seen.size(), 2u);
  // 0x72 is F3 in the Windows numbering, where F1 is 0x70.
  EXPECT_EQ(seen[0].vk, 0x72);
  EXPECT_TRUE(seen[0].shift);
  EXPECT_TRUE(seen[0].control);
  EXPECT_FALSE(seen[0].alt);
  // The key was sent to the child, but the hook reports the window at the top of the tree.
  EXPECT_EQ(seen[0].topLevel, &window);
  EXPECT_EQ(seen[1].vk, 'Q');
  EXPECT_TRUE(seen[1].alt);
  // The key the hook took never reached the window; the other two did.
  EXPECT_EQ(child->keys, 2);
}

TEST(ScrollBars, APersonsActionsAreHeardWithThePositionAndTheProgramsChangesAreNot) {
  gui::ensureApplication();
  QWidget window;
  std::vector<std::pair<int, int>> heard;
  QScrollBar* bar = gui::newScrollBar(&window, true, [&heard](gui::ScrollActionKind kind, int position) {
    heard.emplace_back(gui::scrollActionNumber(kind), position);
  });
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->orientation(), Qt::Vertical);
  EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
  gui::setScrollRange(bar, 0, 9);
  // The page step comes first and the line step second, as the check of pageStep below shows.
  gui::setScrollSteps(bar, 3, 1);
  gui::setScrollThumb(bar, 4);
  gui::enableScrollBar(bar, true);
  EXPECT_EQ(bar->maximum(), 9);
  EXPECT_EQ(bar->pageStep(), 3);
  EXPECT_EQ(bar->value(), 4);
  // Range, steps and thumb were changed by the program, and the listener must have heard none of
  // it.
  EXPECT_TRUE(heard.empty());
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  // The thumb stood at 4 and the line step is 1, so the first action reports 5, the position after
  // the move; the second reports the minimum, 0.
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{gui::kScrollLineDown, 5}, {gui::kScrollTop, 0}}));
  gui::setScrollRange(bar, 0, 0);
  gui::enableScrollBar(bar, false);
  EXPECT_FALSE(bar->isEnabled());
  // The numbers are left, top, width and height, unlike the rectangles of gui::Rect.
  gui::placeScrollBar(bar, 180, 10, 16, 80);
  EXPECT_EQ(bar->geometry(), QRect(180, 10, 16, 80));
}

TEST(PaperForms, AnUnknownPrinterHasNoFormsAndTheVirtualDeviceIsA4) {
  gui::ensureApplication();
  EXPECT_FALSE(gui::isPrinterKnown(""));
  EXPECT_FALSE(gui::isPrinterKnown("Impresora que no existe"));
  EXPECT_TRUE(gui::printerForms("Impresora que no existe").empty());
  EXPECT_FALSE(gui::printerDefaultForm("Impresora que no existe"));
  const gui::PaperForm a4 = gui::paperFormA4();
  EXPECT_EQ(a4.key, "A4");
  // 9 is the number Windows itself gives to A4 paper.
  EXPECT_EQ(a4.windowsId, 9);
  EXPECT_DOUBLE_EQ(a4.widthMm, 210);
  EXPECT_DOUBLE_EQ(a4.heightMm, 297);
}

}  // namespace
