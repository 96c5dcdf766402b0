// The window chooser's carousel: which covers are drawn and where, the cover under a point, moves
// stepped frame by frame through the window timer, presses counted during a move, the zoom and
// the choice, Esc; the perspective and reflection pictures; and the chooser on a main frame, which
// never leaves a window hidden or lost however it ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/registry.h"
#include "controls/kit/looks.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "frame/frame_test_support.h"
#include "gui/bitmap.h"
#include "gui/device_context.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "shell/navigation/cover_pictures.h"
#include "shell/navigation/tcoverflow.h"
#include "shell/navigation/wndphoto.h"

namespace {

using shell::TCoverFlow;

class CoverFlowTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    host = controls::TWindow::New(0, 0, 600, 1000, "Pruebas");
  }
  void TearDown() override {
    flows.clear();
    host.reset();
    FrameTest::TearDown();
  }
  // A carousel of n covers of 100 x 80, one colour each, with the layout's first values.
  TCoverFlow& make(int n, int width = 1000, int height = 600) {
    auto cf = TCoverFlow::New(0, 0, width, height, *host);
    for (int i = 1; i <= n; ++i)
      cf->AddCoverH(gui::Bitmap(100, 80, gui::rgb(20 * i, 100, 200)), "Ventana " + std::to_string(i));
    cf->Initialize();
    flows.push_back(cf);
    return *cf;
  }
  static void tick(TCoverFlow& cf) { (void)cf.HandleEvent(gui::WM_TIMER, TCoverFlow::kAnimaTimer, 0); }
  static void key(TCoverFlow& cf, int vk) { (void)cf.HandleEvent(gui::WM_KEYDOWN, static_cast<gui::WParam>(vk), 0); }
  std::shared_ptr<controls::TWindow> host;
  std::vector<std::shared_ptr<TCoverFlow>> flows;
};

TEST_F(CoverFlowTest, CentreAndDrawnRangeForEachCount) {
  struct Case {
    int covers, centre, first, last;
  };
  const Case cases[] = {{1, 1, 1, 1}, {2, 2, 1, 2}, {3, 2, 1, 3}, {4, 3, 1, 4},
                        {12, 7, 1, 12}, {13, 7, 1, 13}, {20, 7, 1, 13}};
  for (const Case& c : cases) {
    TCoverFlow& cf = make(c.covers);
    EXPECT_EQ(cf.nAt, c.centre) << c.covers;
    EXPECT_EQ(cf.nCoversL, c.first) << c.covers;
    EXPECT_EQ(cf.nCoversR, c.last) << c.covers;
  }
}

TEST_F(CoverFlowTest, PositionsAndTheCoverUnderAPoint) {
  TCoverFlow& cf = make(5);  // centre 3, covers 1..5, margins 50/30, separations 20/110
  ASSERT_EQ(cf.nAt, 3);
  EXPECT_EQ(cf.CalcPosL(), 50 + (6 - 2) * 20);
  EXPECT_EQ(cf.CalcPosC(), cf.CalcPosL() + 1 * 20 + 110);
  EXPECT_EQ(cf.CalcPosR(), cf.CalcPosL() + 20 + 100 + 220 - 50 + 20);
  EXPECT_EQ(cf.CalcPosLAnima(), 5 * 20);
  cf.nAngle = 1;
  EXPECT_EQ(cf.CalcPosLAnima(false), 44 * 90 / 45);
  cf.nAngle = 45;
  // x1 = 130, x2 = 260, x3 = 360, x4 = 490.
  struct Hit {
    int col, cover;
  };
  const Hit hits[] = {{10, 3}, {130, 1}, {145, 1}, {150, 2}, {200, 2}, {259, 2},
                      {260, 3}, {359, 3}, {360, 4}, {470, 4}, {475, 5}, {489, 5}, {600, 3}};
  for (const Hit& h : hits) EXPECT_EQ(cf.AtCover(200, h.col), h.cover) << h.col;
}

TEST_F(CoverFlowTest, AMoveRunsFrameByFrameOnTheTimer) {
  TCoverFlow& cf = make(5);
  cf.nMaxAnimaFrame = 5;
  key(cf, gui::VK_LEFT);
  EXPECT_TRUE(cf.lWork);
  EXPECT_EQ(cf.nAt, 3);  // nothing moved before the first tick
  auto* w = static_cast<gui::Window*>(cf.widget());
  EXPECT_TRUE(w->hasWindowTimer(TCoverFlow::kAnimaTimer));
  std::vector<int> types, angles;
  while (cf.lAnimating()) {
    tick(cf);
    types.push_back(cf.nMoveType);
    angles.push_back(cf.nAngle);
  }
  // Five frames turning the old centre away, the switch, five frames bringing the new one in, rest.
  const std::vector<int> wantTypes = {1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 0};
  const std::vector<int> wantAngles = {1, 10, 19, 28, 37, 45, 45, 36, 27, 18, 9, 45};
  EXPECT_EQ(types, wantTypes);
  EXPECT_EQ(angles, wantAngles);
  EXPECT_EQ(cf.nAt, 2);
  EXPECT_FALSE(cf.lWork);
  EXPECT_FALSE(w->hasWindowTimer(TCoverFlow::kAnimaTimer));
  // Without animation a move is immediate; at the ends nothing moves.
  cf.lAnimated = false;
  key(cf, gui::VK_RIGHT);
  EXPECT_EQ(cf.nAt, 3);
  cf.GoTo(1);
  cf.FinishAnimation();
  EXPECT_EQ(cf.nAt, 1);
  key(cf, gui::VK_LEFT);
  EXPECT_EQ(cf.nAt, 1);
}

TEST_F(CoverFlowTest, PressesDuringAMoveAreCountedThenOneMoveOrAJump) {
  {
    TCoverFlow& cf = make(9);  // centre 5
    key(cf, gui::VK_LEFT);
    tick(cf);
    key(cf, gui::VK_LEFT);  // one press while moving: one more move afterwards
    EXPECT_EQ(cf.nPendingLeft, 1);
    cf.FinishAnimation();
    EXPECT_EQ(cf.nAt, 3);
    EXPECT_EQ(cf.nPendingLeft, 0);
  }
  {
    TCoverFlow& cf = make(9);
    key(cf, gui::VK_LEFT);
    tick(cf);
    for (int i = 0; i < 3; ++i) key(cf, gui::VK_LEFT);  // three quick presses: a jump of three
    EXPECT_EQ(cf.nPendingLeft, 3);
    key(cf, gui::VK_RETURN);  // Enter waits while presses are pending
    cf.FinishAnimation();
    EXPECT_EQ(cf.nAt, 1);
  }
  {
    TCoverFlow& cf = make(4);  // a jump past the end stops at the last cover
    key(cf, gui::VK_RIGHT);
    for (int i = 0; i < 5; ++i) key(cf, gui::VK_RIGHT);
    cf.FinishAnimation();
    EXPECT_EQ(cf.nAt, 4);
  }
}

TEST_F(CoverFlowTest, EnterSpaceAndClicksChooseOrTurn) {
  TCoverFlow& cf = make(5);
  std::vector<int> chosen;
  cf.bAction = [&](TCoverFlow&, int nAt, int) { chosen.push_back(nAt); };
  int escapes = 0;
  cf.bEscape = [&](TCoverFlow&) { ++escapes; };
  key(cf, gui::VK_RETURN);
  EXPECT_EQ(chosen, std::vector<int>{3});
  // Space: the centre grows frame by frame, then the action runs.
  key(cf, gui::VK_SPACE);
  EXPECT_TRUE(cf.lWork);
  tick(cf);
  EXPECT_EQ(cf.nMoveType, 5);
  EXPECT_GT(cf.hBmpResize.width(), 130);
  cf.FinishAnimation();
  EXPECT_EQ(chosen, (std::vector<int>{3, 3}));
  // A click on a side cover turns the carousel to it; clicks outside the covers' band do nothing.
  cf.nMoveType = 0;
  const int row = cf.nTopMargin + cf.nCoverWidth / 2 + 10;
  cf.LButtonDown(row, 475);
  cf.LButtonUp(row, 475);
  cf.FinishAnimation();
  EXPECT_EQ(cf.nAt, 5);
  cf.LButtonDown(5, 150);
  cf.LButtonUp(5, 150);
  EXPECT_FALSE(cf.lWork);
  key(cf, gui::VK_ESCAPE);
  EXPECT_EQ(escapes, 1);
}

TEST_F(CoverFlowTest, OneCoverStandsAloneAndIsDrawnAtTheCentre) {
  TCoverFlow& cf = make(1, 600, 400);
  cf.Resize();
  EXPECT_EQ(cf.nAt, 1);
  EXPECT_EQ(cf.nCoversL, 1);
  EXPECT_EQ(cf.nCoversR, 1);
  const gui::Bitmap picture = cf.render();
  // The centre picture (1.3 times the cover) stands in the middle, above the floor line.
  const int midX = cf.CalcPosC() + cf.nCoverWidth / 2;
  EXPECT_NEAR(midX, 300, 2);
  EXPECT_EQ(picture.pixel(midX, cf.nHorizon - cf.nCoverHeight / 2), gui::rgb(20, 100, 200));
  EXPECT_EQ(picture.pixel(5, 5), 0u);  // black around it
  // Its reflection under the floor is darker than the picture but not black.
  const gui::Color reflex = picture.pixel(midX, cf.nHorizon + (130 * 80 / 100 - 80) / 2 + 12);
  EXPECT_GT(gui::blueOf(reflex), 0);
  EXPECT_LT(gui::blueOf(reflex), 200);
}

TEST_F(CoverFlowTest, ALargeCarouselIsScaledDownToFitAndBackUp) {
  TCoverFlow& cf = make(9, 300, 200);
  cf.Resize();
  EXPECT_LT(cf.nCoverWidth, 100);
  EXPECT_LE(cf.nSeparation, 20);
  EXPECT_EQ(cf.aCovers[0]->hBmp.width(), cf.nCoverWidth);
  cf.Move(0, 0, 2000, 1200);
  cf.Resize();
  EXPECT_EQ(cf.nCoverWidth, 100);
  EXPECT_EQ(cf.nSeparation, 20);
}

TEST(CoverPicturesTest, PerspectiveHeightAndPicture) {
  EXPECT_NEAR(shell::CALCPOINT(360, 45), 180.0, 0.001);
  EXPECT_NEAR(shell::CALCPOINT(100, 1), 100.0 * 89 / 90 * std::tan(3.14159265 / 180), 1e-9);
  const gui::Bitmap src(90, 60, gui::rgb(200, 200, 200));
  const gui::Bitmap right = shell::BMPPER(src, true, true, 45, 0);
  EXPECT_EQ(right.width(), 45);
  EXPECT_EQ(right.height(), 60 + 45);
  // Near edge (right) bright, far fifth (left) background; the near edge stands at the bottom.
  EXPECT_GT(gui::redOf(right.pixel(44, 100)), 190);
  EXPECT_EQ(right.pixel(3, 30), 0u);
  EXPECT_EQ(right.pixel(44, 10), 0u);  // above the near edge: nothing
  const gui::Bitmap left = shell::BMPPER(src, false, true, 45, 0);
  EXPECT_GT(gui::redOf(left.pixel(0, 100)), 190);
  EXPECT_EQ(left.pixel(41, 30), 0u);
  // At angle 1 the picture is not blended.
  const gui::Bitmap flat = shell::BMPPER(src, true, true, 1, 0);
  EXPECT_EQ(flat.pixel(2, 30), gui::rgb(200, 200, 200));
}

TEST(CoverPicturesTest, PlgBltMapsTheWholePictureOntoTheParallelogram) {
  // A picture whose left half is red and right half blue, onto a parallelogram whose right edge is
  // 20 rows lower: columns keep their colours, rows outside the shape keep the background.
  gui::Bitmap src(40, 30, gui::rgb(255, 0, 0));
  src.image().fill(QColor(255, 0, 0));
  for (int y = 0; y < 30; ++y)
    for (int x = 20; x < 40; ++x) src.image().setPixelColor(x, y, QColor(0, 0, 255));
  gui::Bitmap canvas(60, 80, gui::rgb(0, 255, 0));
  {
    gui::DeviceContext dc(canvas);
    EXPECT_TRUE(shell::PlgBlt(dc, {gui::Point{10, 5}, gui::Point{50, 25}, gui::Point{10, 35}}, src));
    EXPECT_FALSE(shell::PlgBlt(dc, {gui::Point{0, 0}, gui::Point{1, 0}, gui::Point{0, 1}}, gui::Bitmap()));
  }
  EXPECT_EQ(canvas.pixel(12, 20), gui::rgb(255, 0, 0));  // near the left edge, inside
  EXPECT_EQ(canvas.pixel(48, 40), gui::rgb(0, 0, 255));  // near the right edge, lowered
  EXPECT_EQ(canvas.pixel(48, 10), gui::rgb(0, 255, 0));  // above the lowered right edge
  EXPECT_EQ(canvas.pixel(5, 20), gui::rgb(0, 255, 0));   // left of the shape
}

TEST_F(CoverFlowTest, PaintingGoesThroughAMemoryPictureOfTheControlsSize) {
  TCoverFlow& cf = make(3, 500, 300);
  cf.Resize();
  EXPECT_EQ(cf.EraseBkGnd(), 0);
  EXPECT_EQ(cf.nPorcent, 100);
  gui::Bitmap screen(500, 300, gui::rgb(0, 255, 0));
  gui::DeviceContext dc(screen);
  shell::DispBuffer buffer = cf.DispBegin(dc);
  ASSERT_TRUE(buffer.hMemDC);
  EXPECT_EQ(buffer.oWnd, &cf);
  EXPECT_EQ(buffer.hBmp->width(), 500);
  EXPECT_EQ(buffer.hBmp->height(), 300);
  cf.Paint(*buffer.hMemDC);
  EXPECT_EQ(screen.pixel(5, 5), gui::rgb(0, 255, 0));  // nothing on the screen yet
  EXPECT_EQ(cf.DispEnd(buffer), &dc);
  EXPECT_FALSE(buffer.hMemDC);
  EXPECT_FALSE(buffer.hBmp);
  EXPECT_EQ(shell::FWDISPEND(buffer), nullptr);  // ended once
  // The finished picture, as the control renders it, reached the screen in one copy.
  const gui::Bitmap expected = cf.render();
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{250, cf.nHorizon - 10}, std::pair{400, 290}})
    EXPECT_EQ(screen.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

TEST_F(CoverFlowTest, AWindowDrawsItsClientAreaIntoAPicture) {
  auto w = controls::TWindow::New(0, 0, 200, 300, "Captura", nullptr, true);
  static_cast<gui::Window*>(w->widget())->setBackground(gui::Brush::solid(gui::rgb(10, 120, 230)));
  w->Activate(false, true);
  const gui::Bitmap picture = shell::WNDCAPTURE(*w);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), w->widget()->width());
  EXPECT_EQ(picture.pixel(3, 3), gui::rgb(10, 120, 230));
  gui::Bitmap canvas(10, 10, 0);
  gui::DeviceContext dc(canvas);
  auto nothing = controls::TWindow::New(0, 0, 0, 0, "Nada", nullptr, true);
  nothing->widget()->resize(0, 0);
  EXPECT_FALSE(shell::PrintWindow(*nothing, dc));
  EXPECT_TRUE(shell::WNDCAPTURE(*nothing).isNull());
  w->End();
}

TEST(CoverPicturesTest, ReflectionFadesFromTheCoverDownAndItsFarRowsAreBackground) {
  const gui::Bitmap src(10, 100, gui::rgb(255, 255, 255));
  // Factor 0.40: the far 40 rows are background, the 60 next to the cover fade out towards them.
  const gui::Bitmap r = shell::reflexPicture(src, 200, 0, 0.40);
  EXPECT_EQ(gui::redOf(r.pixel(5, 0)), 255 * 200 / 256);
  EXPECT_EQ(gui::redOf(r.pixel(5, 30)), 255 * (200 * (255 * 30 / 60) / 255) / 256);
  EXPECT_LT(gui::redOf(r.pixel(5, 30)), gui::redOf(r.pixel(5, 0)));
  EXPECT_GT(gui::redOf(r.pixel(5, 45)), 0);
  EXPECT_GT(gui::redOf(r.pixel(5, 59)), 0);
  EXPECT_EQ(r.pixel(5, 60), 0u);
  EXPECT_EQ(r.pixel(5, 99), 0u);
  // The centre cover's factor 0.80 keeps only the 20 rows next to the cover.
  const gui::Bitmap centre = shell::reflexPicture(src, 200, 0, 0.80);
  EXPECT_GT(gui::redOf(centre.pixel(5, 19)), 0);
  EXPECT_EQ(centre.pixel(5, 20), 0u);
  // Without a factor, 0.25: 75 rows of reflection.
  const gui::Bitmap plain = shell::reflexPicture(src, 200, 0, 0);
  EXPECT_GT(gui::redOf(plain.pixel(5, 74)), 0);
  EXPECT_EQ(plain.pixel(5, 75), 0u);
}

// ---- The chooser on a main frame -------------------------------------------------------------------

class WindowChooserTest : public frame::testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    controls::resetLooks();
    controls::resetMdi();
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
    frame->Activate();
    frame->enableWindowChooser = [this](bool on) { chooserItem.push_back(on); };
    frame->oFavorBar = controls::TWindow::New(0, 0, 10, 10, "barra");
    for (const char* title : {"Clientes", "Facturas", "Asientos"}) {
      auto child = controls::TMdiChild::New(0, 0, 300, 400, title, frame.get());
      child->Activate();
      kids.push_back(child);
    }
    kids[1]->SetFocus();  // "Facturas" is current
  }
  void TearDown() override {
    if (shell::chooserWindow()) shell::closeChooser(0);
    kids.clear();
    frame.reset();
    controls::resetMdi();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  std::vector<std::string> open() const {
    std::vector<std::string> out;
    for (auto* c : frame->children()) out.push_back(c->cCaption());
    return out;
  }
  std::shared_ptr<controls::TMdiFrame> frame;
  std::vector<std::shared_ptr<controls::TMdiChild>> kids;
  std::vector<bool> chooserItem;
};

TEST_F(WindowChooserTest, ChoosingACoverBringsItsWindowForward) {
  ASSERT_TRUE(shell::WNDPHOTO(frame.get()));
  ASSERT_NE(shell::chooserWindow(), nullptr);
  EXPECT_EQ(shell::chooserWindow()->cCaption(), "Seleccione una ventana");
  EXPECT_TRUE(shell::LHAYCOVERFLOW());
  EXPECT_FALSE(chooserItem.back());
  TCoverFlow* cf = shell::chooserCarousel();
  ASSERT_NE(cf, nullptr);
  ASSERT_EQ(cf->nCovers(), 3);
  EXPECT_EQ(cf->aCovers[0]->cText, "Clientes");
  EXPECT_EQ(cf->aCovers[2]->cText, "Asientos");
  // The mosaic commands refuse while the chooser is open.
  EXPECT_FALSE(controls::MOSAICO07(*frame));
  cf->GoRight();
  cf->FinishAnimation();
  cf->KeyDown(gui::VK_RETURN);
  EXPECT_EQ(shell::chooserWindow(), nullptr);
  EXPECT_FALSE(shell::LHAYCOVERFLOW());
  EXPECT_EQ(frame->oWndActive, kids[2].get());
  EXPECT_EQ(frame->oTabs->current(), "Asientos");
  EXPECT_EQ(open(), (std::vector<std::string>{"Clientes", "Facturas", "Asientos"}));
  EXPECT_TRUE(chooserItem.back());
  for (auto& k : kids) EXPECT_FALSE(k->widget()->isHidden()) << k->cCaption();
}

TEST_F(WindowChooserTest, EscGoesBackToTheWindowCurrentBefore) {
  ASSERT_TRUE(shell::WNDPHOTO(frame.get()));
  TCoverFlow* cf = shell::chooserCarousel();
  cf->GoLeft();
  cf->FinishAnimation();
  cf->KeyDown(gui::VK_ESCAPE);
  EXPECT_EQ(shell::chooserWindow(), nullptr);
  EXPECT_EQ(frame->oWndActive, kids[1].get());
  EXPECT_EQ(frame->oTabs->current(), "Facturas");
  EXPECT_TRUE(chooserItem.back());
}

TEST_F(WindowChooserTest, AWindowClosedMeanwhileIsNotLostOrBroughtBack) {
  ASSERT_TRUE(shell::WNDPHOTO(frame.get()));
  TCoverFlow* cf = shell::chooserCarousel();
  cf->GoRight();
  cf->FinishAnimation();
  ASSERT_TRUE(kids[2]->End());  // "Asientos" closes while its cover is chosen
  cf->KeyDown(gui::VK_RETURN);
  EXPECT_EQ(shell::chooserWindow(), nullptr);
  EXPECT_EQ(frame->oWndActive, kids[1].get());
  EXPECT_EQ(open(), (std::vector<std::string>{"Clientes", "Facturas"}));
}

TEST_F(WindowChooserTest, ClosingTheChooserWindowItselfReleasesEverything) {
  ASSERT_TRUE(shell::WNDPHOTO(frame.get()));
  EXPECT_FALSE(shell::WNDPHOTO(frame.get()));  // one at a time
  ASSERT_TRUE(shell::chooserWindow()->End());
  EXPECT_FALSE(shell::LHAYCOVERFLOW());
  EXPECT_TRUE(chooserItem.back());
  EXPECT_EQ(open().size(), 3u);
  EXPECT_FALSE(frame->oTabs->widget()->isHidden());
}

TEST_F(WindowChooserTest, NothingToChooseFromLeavesTheItemAsTheWindowsAllow) {
  for (auto& k : kids) ASSERT_TRUE(k->End());
  chooserItem.clear();
  EXPECT_FALSE(shell::WNDPHOTO(frame.get()));
  EXPECT_EQ(shell::chooserWindow(), nullptr);
  EXPECT_FALSE(shell::LHAYCOVERFLOW());
  ASSERT_FALSE(chooserItem.empty());
  EXPECT_FALSE(chooserItem.back());  // off because no window is open, not stuck by the chooser
}

}  // namespace
