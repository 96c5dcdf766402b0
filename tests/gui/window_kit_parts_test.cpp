// The window kit's calls for the window kit above gui/: a child's parent, painting a part again,
// scrolling, who can take the focus, pointer shapes, a part of a bitmap drawn, pixel alpha, and a
// bitmap encoded in memory.
#include <gtest/gtest.h>

#include <QCursor>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/bitmap.h"
#include "gui/control_widgets.h"
#include "gui/cursors.h"
#include "gui/device_context.h"
#include "gui/font.h"
#include "gui/menu.h"
#include "gui/session.h"
#include "gui/widget_handle.h"
#include "gui/window_tree.h"

namespace {

// Exercises the helpers that work directly on Qt widgets and on bitmaps, mostly by calling one and
// reading the result back through Qt's own getters. Each test first calls ensureApplication, since
// Qt allows no widget before the application object exists. Where a helper acts through the event
// loop, the test looks at the state before and after it processes events. Several tests also pass
// a null pointer, an empty bitmap or a widget of the wrong kind, which must change nothing or give
// an empty result.
TEST(WindowKitParts, AChildKnowsItsParentAndOnlyAShownEnabledFocusableWindowTakesTheFocus) {
  gui::ensureApplication();
  QWidget window;
  auto* child = new QWidget(&window);
  EXPECT_EQ(gui::parentWindow(child), &window);
  EXPECT_EQ(gui::parentWindow(&window), nullptr);
  EXPECT_EQ(gui::parentWindow(nullptr), nullptr);

  EXPECT_FALSE(gui::canTakeFocus(*child));  // a plain window takes no focus
  child->setFocusPolicy(Qt::StrongFocus);
  // The window is not on screen yet, so the answer rests on the child not being hidden itself, not
  // on its being visible.
  EXPECT_TRUE(gui::canTakeFocus(*child));
  gui::enableWindow(*child, false);
  EXPECT_FALSE(gui::canTakeFocus(*child));
  // Enabled again before it is hidden, so that the next refusal can come from the hiding alone.
  gui::enableWindow(*child, true);
  gui::showWindow(*child, false);
  EXPECT_FALSE(gui::canTakeFocus(*child));

  gui::invalidateRect(window, gui::Rect{0, 0, 10, 10});  // nothing shown: no harm
  gui::scrollWindow(window, 4, gui::Rect{0, 0, 10, 10});
}

TEST(WindowKitParts, PointerShapes) {
  gui::ensureApplication();
  QWidget window;
  struct Case {
    gui::CursorShape shape;
    Qt::CursorShape expected;
  };
  // Arrow comes last, after other shapes, so it shows a change back and not merely the pointer a
  // new widget starts with.
  for (const Case& c : {Case{gui::CursorShape::Hand, Qt::PointingHandCursor},
                        Case{gui::CursorShape::SizeWE, Qt::SizeHorCursor},
                        Case{gui::CursorShape::SizeNS, Qt::SizeVerCursor},
                        Case{gui::CursorShape::Arrow, Qt::ArrowCursor}}) {
    gui::setWindowCursor(&window, c.shape);
    EXPECT_EQ(window.cursor().shape(), c.expected);
  }
  gui::setWindowCursor(nullptr, gui::CursorShape::Hand);  // no window: nothing
}

TEST(WindowKitParts, APartOfABitmapIsDrawnWhereAskedAndAlphaIsReadPerPixel) {
  gui::ensureApplication();
  gui::Bitmap source(4, 4, gui::rgb(0, 0, 255));
  {
    // The block ends the device context before the bitmap is used as a source, so the drawing on
    // it is finished by then.
    gui::DeviceContext dc(source);
    dc.setPixel(2, 1, gui::rgb(255, 0, 0));
  }
  gui::Bitmap target(6, 6, gui::rgb(255, 255, 255));
  {
    gui::DeviceContext dc(target);
    // The target rectangle comes first, then the source, each as top, left, bottom, right with the
    // last two outside. {1, 2, 2, 3} is row 1, column 2, the pixel set red above as (2, 1); it
    // lands on (3, 3).
    dc.drawBitmapPart(source, gui::Rect{3, 3, 4, 4}, gui::Rect{1, 2, 2, 3});
  }
  EXPECT_EQ(target.pixel(3, 3), gui::rgb(255, 0, 0));
  // The neighbours on both sides stay white, so the blue around the red pixel was not copied
  // along.
  EXPECT_EQ(target.pixel(2, 2), gui::rgb(255, 255, 255));
  EXPECT_EQ(target.pixel(4, 4), gui::rgb(255, 255, 255));

  const gui::Bitmap clear = gui::Bitmap::transparent(2, 2);
  EXPECT_EQ(clear.alpha(0, 0), 0);
  EXPECT_EQ(source.alpha(0, 0), 255);
  // A point outside the bitmap reads as 0, the same as a clear pixel, so 0 alone does not tell the
  // two apart.
  EXPECT_EQ(source.alpha(9, 9), 0);  // outside
}

TEST(WindowKitParts, ABitmapIsEncodedAsABmpFileInMemory) {
  gui::ensureApplication();
  const std::optional<std::string> bytes = gui::encodeBitmap(gui::Bitmap(3, 2, gui::rgb(1, 2, 3)), "BMP");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->substr(0, 2), "BM");
  QImage back;
  // The size is passed with the pointer because the encoded bytes are binary and may hold zeros.
  ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "BMP"));
  EXPECT_EQ(back.width(), 3);
  // The three channels differ, so a swap of red and blue would show; row 1 is the last row.
  EXPECT_EQ(back.pixelColor(1, 1), QColor(1, 2, 3));
  EXPECT_FALSE(gui::encodeBitmap(gui::Bitmap(), "BMP").has_value());
}

TEST(WindowKitParts, APopupShownAtAScreenPointReturnsAtOnce) {
  gui::ensureApplication();
  gui::Menu menu(true);
  menu.addItem("Abrir", {}, true, false, [] {});
  // The call must come back while the popup is still open, as the checks after it look at the
  // visible widget.
  menu.popupAtScreen(gui::Point{30, 40});
  ASSERT_NE(menu.widget(), nullptr);
  EXPECT_TRUE(menu.widget()->isVisible());
  // An open popup takes mouse and keyboard input in Qt, so it is closed before the menu goes.
  menu.widget()->hide();
}

TEST(WindowKitParts, TheInstalledFacesAreListedAndCtrlIsNotHeld) {
  gui::ensureApplication();
  const std::vector<std::string> faces = gui::installedFontFaces();
  EXPECT_FALSE(faces.empty());
  for (const std::string& face : faces) EXPECT_FALSE(face.empty());
  EXPECT_FALSE(gui::isControlKeyDown());
}

TEST(WindowKitParts, AWindowTellsWhenItTakesTheFocusAndWhenItsSizeChanges) {
  gui::ensureApplication();
  QWidget window;
  int focused = 0, sized = 0;
  gui::watchFocusAndSize(window, [&] { ++focused; }, [&] { ++sized; });
  // Qt holds back the resize event of a hidden widget until it is shown, so this size may be
  // reported only after show.
  window.resize(120, 80);
  QCoreApplication::sendPostedEvents();
  window.show();
  QCoreApplication::processEvents();
  // How many size events come with showing depends on the platform; the count so far becomes the
  // base, and the next resize must add exactly one.
  const int sizedAfterShow = sized;
  EXPECT_GE(sizedAfterShow, 1);
  window.resize(140, 90);
  QCoreApplication::processEvents();
  EXPECT_EQ(sized, sizedAfterShow + 1);
  QFocusEvent focusIn(QEvent::FocusIn);
  // The event is handed straight to the window, so the watch is tried without asking the window
  // system for the focus.
  QCoreApplication::sendEvent(&window, &focusIn);
  EXPECT_EQ(focused, 1);
}

TEST(WindowKitParts, APageComesToTheFrontAndAPlainButtonIsNeverTheDefault) {
  gui::ensureApplication();
  QWidget window;
  auto* first = new QWidget(&window);
  auto* second = new QWidget(&window);
  gui::bringToFront(*first);
  // Qt stacks siblings in the order of the children list, the last one on top.
  EXPECT_EQ(window.children().back(), first);
  gui::bringToFront(*second);
  EXPECT_EQ(window.children().back(), second);

  auto* button = new QPushButton(&window);
  // Both properties are switched on first, so that the helper has something to clear.
  button->setDefault(true);
  button->setAutoDefault(true);
  gui::setPlainPushButton(button);
  EXPECT_FALSE(button->isDefault());
  EXPECT_FALSE(button->autoDefault());
  gui::setPlainPushButton(first);  // not a button: nothing
  gui::setPlainPushButton(nullptr);
}

TEST(WindowKitParts, AFocusGivenLaterArrivesOnceTheEventIsOverAndNotAfterTheWindowHasGone) {
  gui::ensureApplication();
  QWidget window;
  auto* first = new QWidget(&window);
  auto* second = new QWidget(&window);
  first->setFocusPolicy(Qt::StrongFocus);
  second->setFocusPolicy(Qt::StrongFocus);
  window.show();
  window.activateWindow();
  // The focus starts on second, so its arrival on first is a change that can be seen.
  gui::setFocus(*second);
  gui::setFocusLater(first);
  EXPECT_NE(QApplication::focusWidget(), first);  // not yet
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), first);

  // The window is deleted between the posting and the delivery, while the call still waits in the
  // queue.
  gui::setFocusLater(second);
  delete second;
  QCoreApplication::processEvents();  // the posted call finds no window: nothing happens
  EXPECT_EQ(QApplication::focusWidget(), first);
  gui::setFocusLater(nullptr);
  QCoreApplication::processEvents();
}

}  // namespace
