// The frame a document window draws in the classic look: its parts and what lies under a point as
// tables, then the real windows: the client area inside the frame, chosen pixels of the caption in
// both tints and of the boxes, and real mouse events on the close box, the minimise box and the
// caption.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/kit/looks.h"
#include "controls/mdi/mdi_classic.h"
#include "controls/mdi/tmdi.h"
#include "controls/menus/tmenu.h"
#include "gui/reset.h"

namespace {

using namespace controls;

// ---- The parts of the frame ------------------------------------------------------------------------

TEST(ClassicFramePartsTest, AWindowOfThreeHundredByTwoHundred) {
  const MdiFrameParts p = mdiFrameParts(300, 200);
  // {top, left, bottom, right}
  EXPECT_EQ(p.caption, (gui::Rect{4, 4, 22, 296}));
  EXPECT_EQ(p.closeBox, (gui::Rect{6, 278, 20, 294}));
  EXPECT_EQ(p.maxBox, (gui::Rect{6, 260, 20, 276}));
  EXPECT_EQ(p.minBox, (gui::Rect{6, 244, 20, 260}));
  EXPECT_EQ(p.client, (gui::Rect{23, 4, 196, 296}));
}

struct FrameHitRow {
  const char* id;
  int x, y;
  MdiFrameHitKind expected;
};

TEST(ClassicFramePartsTest, WhatLiesUnderAPoint) {
  const FrameHitRow rows[] = {
      {"outer corner", 0, 0, MdiFrameHitKind::Border},
      {"left border", 2, 100, MdiFrameHitKind::Border},
      {"bottom border", 150, 198, MdiFrameHitKind::Border},
      {"line under the caption", 150, 22, MdiFrameHitKind::Border},
      {"caption start", 4, 4, MdiFrameHitKind::Caption},
      {"caption middle", 150, 12, MdiFrameHitKind::Caption},
      {"between maximise and close", 277, 12, MdiFrameHitKind::Caption},
      {"above the boxes", 285, 5, MdiFrameHitKind::Caption},
      {"close box", 285, 12, MdiFrameHitKind::CloseBox},
      {"close box last pixel", 293, 19, MdiFrameHitKind::CloseBox},
      {"maximise box", 265, 12, MdiFrameHitKind::MaxBox},
      {"minimise box", 250, 12, MdiFrameHitKind::MinBox},
      {"client first pixel", 4, 23, MdiFrameHitKind::Client},
      {"client", 150, 100, MdiFrameHitKind::Client},
      {"left of the window", -1, 10, MdiFrameHitKind::Outside},
      {"below the window", 10, 200, MdiFrameHitKind::Outside},
  };
  for (const FrameHitRow& r : rows) EXPECT_EQ(mdiFrameHit(300, 200, r.x, r.y), r.expected) << r.id;
}

struct FrameDragRow {
  const char* id;
  gui::Point grip, mouse, expected;
};

TEST(ClassicFramePartsTest, TheHeldPointFollowsTheMouseInsideTheArea) {
  const FrameDragRow rows[] = {
      {"inside", {50, 10}, {200, 150}, {150, 140}},
      {"mouse past the top left", {50, 10}, {-80, -30}, {-50, -10}},
      {"mouse past the bottom right", {50, 10}, {2000, 900}, {749, 589}},
  };
  for (const FrameDragRow& r : rows) EXPECT_EQ(mdiDragPosition(r.grip, r.mouse, 800, 600), r.expected) << r.id;
}

// ---- The real windows ------------------------------------------------------------------------------

class ClassicFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::resetForTests();
    base::resetSettings();
    base::resetRegistry();
    resetLooks();
    resetMdi();
    resetMenus();
    frame = TMdiFrame::New(1024, 700, "Olvarin");  // no LLOOK07: the classic look
    frame->Activate();
    ASSERT_EQ(currentLook(), LookKind::Classic);
  }
  void TearDown() override {
    frame.reset();
    resetMdi();
    resetLooks();
    base::resetRegistry();
  }
  std::shared_ptr<TMdiChild> child(const char* title) {
    auto c = TMdiChild::New(10, 20, 210, 320, title);
    c->Activate();
    return c;
  }
  static QRgb pixel(TMdiChild& c, int x, int y) { return c.placedWidget()->grab().toImage().pixel(x, y) & 0xFFFFFF; }
  // A mouse event on the window's frame; `at` in the frame's own coordinates.
  static void mouse(TMdiChild& c, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QWidget* w = c.placedWidget();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  static void click(TMdiChild& c, QPoint at) {
    mouse(c, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(c, QEvent::MouseButtonRelease, at, Qt::NoButton);
  }
  // The mouse held down moved to a point of the client area of the main frame.
  static void dragTo(TMdiChild& c, QPoint inArea) {
    mouse(c, QEvent::MouseMove, inArea - QPoint(c.nLeft(), c.nTop()), Qt::LeftButton);
  }
  std::shared_ptr<TMdiFrame> frame;
};

constexpr QRgb kActiveCaption = 0x0A246A;    // RGB 10, 36, 106
constexpr QRgb kInactiveCaption = 0x808080;  // RGB 128, 128, 128
constexpr QRgb kButtonFace = 0xD4D0C8;       // RGB 212, 208, 200
constexpr QRgb kDarkShadow = 0x404040;       // RGB 64, 64, 64

TEST_F(ClassicFrameTest, TheWindowIsPlacedWholeAndItsControlsLiveInsideTheFrame) {
  auto a = child("Clientes");
  EXPECT_EQ(a->nTop(), 10);
  EXPECT_EQ(a->nLeft(), 20);
  EXPECT_EQ(a->nWidth(), 300);
  EXPECT_EQ(a->nHeight(), 200);
  ASSERT_NE(a->placedWidget(), a->widget());
  EXPECT_EQ(a->placedWidget()->parentWidget(), frame->oWndClient->widget());
  EXPECT_EQ(a->widget()->parentWidget(), a->placedWidget());
  EXPECT_EQ(a->widget()->geometry(), QRect(4, 23, 292, 173));
  // Moved or resized, the client area follows.
  a->Move(0, 0, 400, 300);
  EXPECT_EQ(a->widget()->geometry(), QRect(4, 23, 392, 273));
}

TEST_F(ClassicFrameTest, TheActiveWindowsCaptionIsBlueTheOthersGrey) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  ASSERT_EQ(frame->oWndClient->activeChild(), b.get());
  EXPECT_EQ(pixel(*b, 4, 12), kActiveCaption);
  EXPECT_EQ(pixel(*a, 4, 12), kInactiveCaption);
  // The 3-D border: button face inside, the dark shadow along the bottom right.
  EXPECT_EQ(pixel(*b, 2, 100), kButtonFace);
  EXPECT_EQ(pixel(*b, 299, 199), kDarkShadow);
  // The boxes: raised faces; the cross and the minimise line black, the maximise frame greyed.
  EXPECT_EQ(pixel(*b, 278 + 4, 6 + 3), 0x000000u);  // the cross starts at the close box's (4, 3)
  EXPECT_EQ(pixel(*b, 278 + 10, 6 + 10), kButtonFace);
  EXPECT_EQ(pixel(*b, 244 + 3, 6 + 2 + 7), 0x000000u);
  EXPECT_EQ(pixel(*b, 260 + 3, 6 + 2), 0x808080u);
  // Choosing the other window swaps the tints.
  a->SetFocus();
  EXPECT_EQ(pixel(*a, 4, 12), kActiveCaption);
  EXPECT_EQ(pixel(*b, 4, 12), kInactiveCaption);
}

TEST_F(ClassicFrameTest, AClickOnTheCaptionMakesTheWindowActive) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  click(*a, {100, 12});
  EXPECT_EQ(frame->oWndClient->activeChild(), a.get());
  EXPECT_EQ(frame->oWndActive, a.get());
  EXPECT_EQ(pixel(*a, 4, 12), kActiveCaption);
  EXPECT_EQ(a->nTop(), 10);  // a click is no drag
}

TEST_F(ClassicFrameTest, TheCloseBoxClosesThroughTheValidClause) {
  auto a = child("Clientes");
  int asked = 0;
  bool allow = false;
  a->bValid = [&] {
    ++asked;
    return allow;
  };
  click(*a, {285, 12});
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(a->isEnded());
  EXPECT_TRUE(a->IsVisible());
  // Pressed on the box and let go elsewhere: nothing.
  mouse(*a, QEvent::MouseButtonPress, {285, 12}, Qt::LeftButton);
  mouse(*a, QEvent::MouseMove, {150, 100}, Qt::LeftButton);
  mouse(*a, QEvent::MouseButtonRelease, {150, 100}, Qt::NoButton);
  EXPECT_EQ(asked, 1);
  allow = true;
  click(*a, {285, 12});
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(a->isEnded());
  EXPECT_FALSE(a->IsVisible());
  EXPECT_TRUE(frame->children().empty());
}

TEST_F(ClassicFrameTest, ThePressedCloseBoxShowsSunkenWhileTheMouseIsOnIt) {
  auto a = child("Clientes");
  mouse(*a, QEvent::MouseButtonPress, {285, 12}, Qt::LeftButton);
  // Sunken: the dark shadow inside the box's top edge.
  EXPECT_EQ(pixel(*a, 285, 7), kDarkShadow);
  mouse(*a, QEvent::MouseMove, {150, 100}, Qt::LeftButton);
  EXPECT_EQ(pixel(*a, 285, 7), 0xFFFFFFu);  // raised again: the highlight there
  mouse(*a, QEvent::MouseButtonRelease, {150, 100}, Qt::NoButton);
}

TEST_F(ClassicFrameTest, TheMinimiseBoxMinimisesAndTheMaximiseBoxDoesNothing) {
  auto a = child("Clientes");
  click(*a, {265, 12});
  EXPECT_FALSE(a->IsIconic());
  EXPECT_EQ(a->nWidth(), 300);
  click(*a, {250, 12});
  EXPECT_TRUE(a->IsIconic());
  EXPECT_FALSE(a->IsVisible());
  ASSERT_TRUE(a->oIcon);
  EXPECT_EQ(a->oIcon->widget()->parentWidget(), frame->oWndClient->widget());
  a->Restore();
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(a->nLeft(), 20);
}

TEST_F(ClassicFrameTest, MinimisingTheActiveWindowMakesAnotherOneActive) {
  auto a = child("Clientes");
  auto b = child("Proveedores");
  ASSERT_EQ(pixel(*a, 4, 12), kInactiveCaption);
  click(*b, {250, 12});
  ASSERT_TRUE(b->IsIconic());
  EXPECT_EQ(frame->oWndClient->activeChild(), a.get());
  EXPECT_EQ(pixel(*a, 4, 12), kActiveCaption);
}

TEST_F(ClassicFrameTest, DraggingTheCaptionMovesTheWindowWithinTheArea) {
  auto a = child("Clientes");
  const int areaWidth = frame->oWndClient->nWidth();
  const int areaHeight = frame->oWndClient->nHeight();
  mouse(*a, QEvent::MouseButtonPress, {50, 10}, Qt::LeftButton);  // at (70, 20) of the area
  dragTo(*a, {170, 80});
  EXPECT_EQ(a->nLeft(), 120);
  EXPECT_EQ(a->nTop(), 70);
  dragTo(*a, {300, 250});
  EXPECT_EQ(a->nLeft(), 250);
  EXPECT_EQ(a->nTop(), 240);
  // The mouse leaving the area: the held point stays at its edge.
  dragTo(*a, {-200, areaHeight + 300});
  EXPECT_EQ(a->nLeft(), -50);
  EXPECT_EQ(a->nTop(), areaHeight - 1 - 10);
  mouse(*a, QEvent::MouseButtonRelease, QPoint(50, 10), Qt::NoButton);
  // Without the button held the mouse moves nothing.
  const int left = a->nLeft();
  mouse(*a, QEvent::MouseMove, {150, 10}, Qt::NoButton);
  EXPECT_EQ(a->nLeft(), left);
  EXPECT_EQ(a->nWidth(), 300);
  EXPECT_LT(areaWidth, 2000);
}

TEST_F(ClassicFrameTest, ANewTitleShowsInTheCaption) {
  auto a = child("Clientes");
  const QImage before = a->placedWidget()->grab().toImage();
  a->SetText("Clientes potenciales");
  EXPECT_EQ(a->GetText(), "Clientes potenciales");
  EXPECT_NE(a->placedWidget()->grab().toImage(), before);
}

TEST(ClassicFrameLooks, TheGradientLooksDrawNoFrame) {
  gui::resetForTests();
  base::resetRegistry();
  resetLooks();
  resetMdi();
  base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  {
    auto frame = TMdiFrame::New(1024, 700, "Olvarin");
    frame->Activate();
    auto c = TMdiChild::New(10, 20, 210, 320, "Clientes");
    EXPECT_EQ(c->placedWidget(), c->widget());
    EXPECT_EQ(c->widget()->parentWidget(), frame->oWndClient->widget());
  }
  resetMdi();
  resetLooks();
  base::resetRegistry();
}

}  // namespace
