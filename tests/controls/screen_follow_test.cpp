// The window kit on the real screen's size: the document windows' top bar, NRES, tooltips and windows
// without owner take the screen's size, and follow it when it changes while running.
#include <gtest/gtest.h>

#include <QWidget>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/bars/tbtnbmp.h"
#include "controls/kit/looks.h"
#include "controls/kit/tc5tooltip.h"
#include "controls/kit/twindow.h"
#include "controls/pictures/button_atlas.h"
#include "controls_test_support.h"
#include "gui/reset.h"
#include "gui/screen.h"
#include "gui/system_metrics.h"
#include "gui/window.h"

namespace {

using namespace controls;

// A plain window of the given geometry.
struct PlainWindow : TWindow {
  PlainWindow(int x, int y, int width, int height) {
    auto* w = new gui::Window(nullptr);
    w->setGeometry(x, y, width, height);
    attach(w, true);
  }
};

struct DocWindow : TWindow {
  DocWindow() {
    cCaption("Clientes");
    auto* w = new gui::Window(nullptr);
    w->resize(800, 400);
    attach(w, true);
  }
  std::string className() const override { return "TMDICHILD"; }
};

class ScreenFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::test_support::resetKit();
    setPictureLog([](const std::string&) {});
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
  }
  void TearDown() override {
    gui::setScreenSize(0, 0);
    setPictureLog(nullptr);
    controls::test_support::resetKit();
  }
};

TEST_F(ScreenFollowTest, TopBarTakesTheScreensGeometryAndFollowsAChange) {
  gui::setScreenSize(1280, 1024);
  auto owner = std::make_shared<DocWindow>();
  auto bar = TBar::New(*owner, 29, 29, false, "TOP");
  for (int i = 0; i < 2; ++i) {
    BtnBmpDef def;
    def.cToolTip = "Botón " + std::to_string(i + 1);
    TBtnBmp::NewBar(def, *bar);
  }
  bar->ResizeLFF2();
  EXPECT_EQ(bar->aBotones[0]->width(), 48);
  EXPECT_EQ(bar->aBotones[0]->height(), 45);
  EXPECT_TRUE(bar->lCaptionBtns);
  // The resolution changes while running: nobody calls the bar, it hears the change itself.
  gui::setScreenSize(1024, 768);
  EXPECT_EQ(bar->aBotones[0]->width(), 25);
  EXPECT_FALSE(bar->lCaptionBtns);
  EXPECT_EQ(bar->aResScreen[0], 1024);
  EXPECT_EQ(bar->aResScreen[1], 768);
  gui::setScreenSize(1280, 1024);
  EXPECT_EQ(bar->aBotones[0]->width(), 48);
  EXPECT_TRUE(bar->lCaptionBtns);
  // A bar that is gone hears nothing (and nothing breaks).
  bar->End();
  bar.reset();
  owner.reset();
  gui::setScreenSize(1024, 768);
}

TEST_F(ScreenFollowTest, NresIsTheScreensWidthClass) {
  const struct {
    int width, height, nres;
  } rows[] = {{1280, 1024, 1}, {1024, 768, 1}, {800, 600, 2}, {1000, 700, 2}, {640, 480, 3}};
  for (const auto& r : rows) {
    gui::setScreenSize(r.width, r.height);
    EXPECT_EQ(NRES(), r.nres) << r.width;
  }
}

TEST_F(ScreenFollowTest, AWindowWithoutOwnerCentresOnTheScreen) {
  for (const auto& [width, height] : {std::pair{1280, 1024}, std::pair{1024, 768}}) {
    gui::setScreenSize(width, height);
    PlainWindow window(0, 0, 200, 100);
    QWidget* w = window.widget();
    window.Activate(true, true);
    EXPECT_EQ(w->pos().x(), width / 2 - 100) << width;
    EXPECT_EQ(w->pos().y(), height / 2 - 50) << width;
    window.End();
  }
}

}  // namespace

namespace {

// A button near the right edge of a wide screen keeps its tooltip beside it; the same button on a
// small screen has the tooltip pulled back inside the screen.
TEST_F(ScreenFollowTest, TooltipsArePlacedAgainstTheScreensWidth) {
  for (const auto& [width, height] : {std::pair{1280, 1024}, std::pair{1024, 768}}) {
    gui::setScreenSize(width, height);
    PlainWindow button(950, 100, 60, 20);
    QWidget* w = button.widget();
    w->show();
    button.cToolTip("Guardar");
    auto tip = ShowToolTip(button, 0, 7);
    ASSERT_NE(tip, nullptr);
    const int at = w->mapToGlobal(QPoint(7, 0)).x();
    const int tipWidth = tip->widget()->width();
    ASSERT_LT(at + tipWidth, 1280);
    ASSERT_GT(at + tipWidth, 1024);
    if (width == 1280) EXPECT_EQ(tip->widget()->x(), at);
    else EXPECT_EQ(tip->widget()->x(), 1024 - tipWidth - 20);
    HideToolTip();
    button.End();
  }
}

}  // namespace
