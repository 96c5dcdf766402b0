// The right-hand panel: pinned open (215) and folded (32) at the right edge of its window, the pin,
// entries laid out, clicked and refused, the pop-up of the folded panel, and its painting.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "base/settings.h"
#include "controls/bars/tbar.h"
#include "controls/bars/trpanel.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/registration.h"
#include "controls_test_support.h"
#include "gui/device_context.h"
#include "gui/reset.h"
#include "gui/sound.h"
#include "gui/window.h"

namespace {

using namespace controls;

// Each test gets a window 800 wide and 600 high with one folded panel in it. Tests drive the panel
// by sending messages to its widget, then read its public state, so a message takes the same path
// as a real click.
class RPanelTest : public ::testing::Test {
 protected:
  // The widget is resized by hand because the tests compute their expected edges from exactly 800
  // and 600.
  void SetUp() override {
    controls::test_support::resetKit();
    owner = TWindow::New(0, 0, 600, 800, "Clientes");
    owner->widget()->resize(800, 600);
    panel = TRPanel::New(*owner);
  }
  // The sound hook goes first, since a test's hook refers to a local counter that no longer exists
  // here. The panel is then released before the window that owns it.
  void TearDown() override {
    gui::setSoundHook({});
    panel.reset();
    owner.reset();
    controls::test_support::resetKit();
  }
  // The action keeps the pointer to the counter, so the counter must outlive the entry. New adds
  // the entry to the panel itself, which keeps it alive even if the caller drops the result.
  std::shared_ptr<TBtnBmpRPanel> entry(const char* caption, int* runs, Condition when = {},
                                       const char* comment = "") {
    BtnBmpDef def;
    def.cToolTip = caption;
    def.bAction = [runs] { ++*runs; };
    def.bWhen = std::move(when);
    return TBtnBmpRPanel::New(def, *panel, comment);
  }
  void send(unsigned msg, int x, int y) {
    static_cast<gui::Window*>(panel->widget())->send(msg, 0, gui::makeLParam(x, y));
  }
  // Reads the pin's rectangle at each call, so the click still lands if the pin moves when the
  // panel changes width.
  void clickPin() {
    const gui::Rect pin = panel->aBtn;
    send(gui::WM_LBUTTONUP, (pin.left + pin.right) / 2, (pin.top + pin.bottom) / 2);
  }

  std::shared_ptr<TWindow> owner;
  std::shared_ptr<TRPanel> panel;
};

TEST_F(RPanelTest, FoldedAndPinnedWidthsAtTheRightEdge) {
  // The third row opens the panel again after a fold, to show that the width returns. The left
  // edge is 800 - 215 = 585 when open and 800 - 32 = 768 when folded.
  struct Case {
    bool expand;
    int width;
  } cases[] = {{true, 215}, {false, 32}, {true, 215}};
  EXPECT_TRUE(panel->lClosed);
  EXPECT_EQ(panel->nWidth(), 32);
  for (const Case& c : cases) {
    c.expand ? panel->Expand() : panel->Contract();
    EXPECT_EQ(panel->nWidth(), c.width);
    EXPECT_EQ(panel->nLeft(), 800 - c.width);
    EXPECT_EQ(panel->nHeight(), 600);
    EXPECT_EQ(panel->lClosed, !c.expand);
  }
}

TEST_F(RPanelTest, ThePinOpensAndFoldsThePanel) {
  clickPin();
  EXPECT_FALSE(panel->lClosed);
  EXPECT_EQ(panel->nWidth(), 215);
  // A click elsewhere on the folded strip opens the pop-up; a click on the pin must not.
  EXPECT_FALSE(panel->popupShown());
  clickPin();
  EXPECT_TRUE(panel->lClosed);
  EXPECT_EQ(panel->nWidth(), 32);
}

TEST_F(RPanelTest, EntriesAreLaidOutClickedAndRefused) {
  int added = 0, changed = 0;
  bool allowed = false;
  auto a = entry("Añadir", &added, {}, "Un registro nuevo en la tabla");
  // The condition reads the flag by reference, so setting it later changes the answer without
  // building the entry again.
  auto m = entry("Modificar", &changed, [&] { return allowed; });
  EXPECT_EQ(a->cToolTip, "&Añadir");
  EXPECT_EQ(m->nId, a->nId + 1);
  panel->Expand();
  // One below the other from the title's foot + 30.
  EXPECT_EQ(a->aRect.top, panel->nHHeader() + 30);
  EXPECT_EQ(m->aRect.top, a->aRect.bottom);
  // The height is the caption's part, the comment's part and a fixed 10. The second entry has no
  // comment, so its nHeight2 is 0.
  EXPECT_EQ(a->aRect.bottom - a->aRect.top, a->nHeight1 + a->nHeight2 + 10);
  EXPECT_GT(a->nHeight2, 7);
  EXPECT_EQ(m->nHeight2, 0);
  EXPECT_EQ(panel->nCaben, 2);
  EXPECT_EQ(panel->nScrollMax, 0);
  const int ay = a->aRect.top + 2, my = m->aRect.top + 2;
  // GetOverItem takes the row before the column and answers a position counted from 1, while send
  // takes x before y.
  EXPECT_EQ(panel->GetOverItem(ay, 60), 1);
  EXPECT_EQ(panel->GetOverItem(my, 60), 2);
  send(gui::WM_LBUTTONUP, 60, ay);
  EXPECT_EQ(added, 1);
  int beeps = 0;
  gui::setSoundHook([&](unsigned) { ++beeps; });
  send(gui::WM_LBUTTONUP, 60, my);  // refused by its when clause: nothing runs
  EXPECT_EQ(changed, 0);
  EXPECT_FALSE(m->Click());
  // The refused mouse click and the refused direct call give one beep between them.
  EXPECT_EQ(beeps, 1);
  allowed = true;
  send(gui::WM_LBUTTONUP, 60, my);
  EXPECT_EQ(changed, 1);
  // Ending an entry lays the others out again.
  a->End();
  // The count must hold before the next check, which expects the remaining entry to have moved up
  // to the first place.
  ASSERT_EQ(panel->aItems.size(), 1u);
  EXPECT_EQ(m->aRect.top, panel->nHHeader() + 30);
}

TEST_F(RPanelTest, TheFoldedPanelOpensAsAPopupThatEscapeCloses) {
  int runs = 0;
  entry("Imprimir", &runs);
  send(gui::WM_LBUTTONUP, 16, 300);
  ASSERT_TRUE(panel->popupShown());
  // The pop-up has the width of the open panel, while the strip under it keeps its own.
  EXPECT_EQ(panel->oTool->width(), 215);
  EXPECT_TRUE(panel->lClosed);  // the panel itself stays folded
  panel->oTool->send(gui::WM_KEYDOWN, 'A', 0);
  EXPECT_TRUE(panel->popupShown());  // other keys leave it open
  panel->oTool->send(gui::WM_KEYDOWN, gui::VK_ESCAPE, 0);
  EXPECT_FALSE(panel->popupShown());
  // A click on an entry of the pop-up runs it and closes the pop-up.
  send(gui::WM_LBUTTONUP, 16, 300);
  ASSERT_TRUE(panel->popupShown());
  // Read after the pop-up is shown, so the rectangle is the one laid out for it. The click then
  // goes to the pop-up's own window, not to the panel.
  const gui::Rect r = panel->aItems[0]->aRect;
  panel->oTool->send(gui::WM_LBUTTONUP, 0, gui::makeLParam(60, r.top + 2));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(panel->popupShown());
}

TEST_F(RPanelTest, PaintsTheFoldedStripAndTheOpenPanel) {
  const ShellColours colours = shellColours();
  gui::Bitmap folded = panel->render();
  EXPECT_EQ(folded.pixel(16, 590), colours.tPane1);           // filled
  EXPECT_EQ(folded.pixel(2, 300), TRPanel::kOutline);          // the outline, 2 in from the left
  int titleInk = 0;                                            // the upright title
  for (int y = 40; y < 400; ++y)
    for (int x = 3; x < 28; ++x)
      if (folded.pixel(x, y) == colours.tPane2) ++titleInk;
  // Only pixels of the exact title colour count, and the low limit keeps the check independent of
  // the font's letter shapes.
  EXPECT_GT(titleInk, 30);
  panel->Expand();
  gui::Bitmap open = panel->render();
  EXPECT_EQ(open.pixel(100, 590), 0xFFFFFFu);                  // the pane
  EXPECT_EQ(open.pixel(2, 300), TRPanel::kOutline);
  // The last column of a panel 215 wide is 214, so 4 in from it is 210.
  EXPECT_EQ(open.pixel(215 - 5, 300), TRPanel::kOutline);      // 4 in from the right
  EXPECT_NE(open.pixel(100, 6), 0xFFFFFFu);                    // the title's gradient
}

}  // namespace

namespace {

TEST_F(RPanelTest, TheBarFactoryPutsRightPanelButtonsInOnePanelOfTheBarsWindow) {
  registerControlsFunctions();
  auto wnd = TWindow::New(0, 0, 400, 600, "Planificación");
  wnd->widget()->resize(600, 400);
  auto bar = TBar::New(*wnd);
  int runs = 0;
  BtnBmpDef def;
  def.cToolTip = "Nueva tarea";
  def.bAction = [&runs] { ++runs; };
  // With the last argument true the factory answers the panel, not a button, so the second call
  // must return the same object. The definition is reused with another caption, and the first
  // entry must keep its own.
  auto first = NEWBAR2010(def, *bar, true);
  def.cToolTip = "Calendario";
  auto second = NEWBAR2010(def, *bar, true);
  auto panel = std::dynamic_pointer_cast<TRPanel>(first);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(second, first);
  ASSERT_EQ(panel->aItems.size(), 2u);
  EXPECT_EQ(panel->aItems[0]->cToolTip, "Nueva tarea");
  EXPECT_EQ(panel->aItems[1]->cToolTip, "Calendario");
  EXPECT_EQ(panel->aItems[1]->oBar, bar.get());
  EXPECT_TRUE(panel->aItems[0]->Click());
  EXPECT_EQ(runs, 1);
  // Without the right-panel argument the bar gets its bitmap button as before.
  EXPECT_NE(std::dynamic_pointer_cast<TBtnBmp>(NEWBAR2010(def, *bar, false)), nullptr);
  EXPECT_EQ(panel->aItems.size(), 2u);
  // Clears the factory so that it does not stay in force for later tests.
  setRightPanelFactory({});
}

}  // namespace
