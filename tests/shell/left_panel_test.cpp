// The 2007 shell's left side on a main frame: the panel, its title and splitter where the layout
// puts them, folding to a strip and pinning again through the two pins, the frame laying out its
// document windows right of the splitter; the panel's scrolling and the folded strip's painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include "base/registry.h"
#include "controls/bars/tbar.h"
#include "controls/choices/tcombobox.h"
#include "controls/kit/looks.h"
#include "controls/kit/shell_colours.h"
#include "controls/kit/tbrush.h"
#include "controls/kit/twindow.h"
#include "controls/mdi/mdi_tabs_actions.h"
#include "controls/mdi/tmdi.h"
#include "controls/mdi/tsplitterex.h"
#include "frame/frame_test_support.h"
#include "gui/system_metrics.h"
#include "gui/visual_theme.h"
#include "gui/window.h"
#include "shell/layout/shell_layout.h"
#include "shell/navigation/outlook_bar.h"
#include "shell/navigation/shell_state.h"
#include "shell/navigation/tpanelc.h"
#include "shell/navigation/tvmenu.h"
#include "shell/registration.h"
#include "shell/shell_left.h"

namespace {

using shell::TPanelC;
using shell::TVMenu;

// Leaves everything but the size at its defaults, so a scroll test can hang a child of an exact
// height in the panel: 500 in a panel 200 high leaves 300 pixels to scroll.
shell::TVMenuDef menuDef(int width, int height) {
  shell::TVMenuDef def;
  def.nWidth = width;
  def.nHeight = height;
  return def;
}

// Gives each test a fresh main frame with no left panel yet; a test calls CREALEFT itself, because
// some of them change the colours before the panel is built.
class LeftPanelTest : public frame::testing::FrameTest {
 protected:
  // The order matters: looks, MDI and shell state are shared by the whole process, so they are
  // cleared before the frame is made, and LLOOK07 is registered to answer true before the looks
  // are reset.
  void SetUp() override {
    FrameTest::SetUp();
    base::registerFunction("LLOOK07", base::Effects::None, [](base::Args) { return base::Value(true); });
    controls::resetLooks();
    controls::resetMdi();
    shell::resetShellState();
    frame = controls::TMdiFrame::New(1024, 700, "Olvarin 2011 - Zarn");
    frame->Activate();
  }
  // Shell state goes first, while the frame still exists: OPANELLEFT, OSPLIT and the like hand out
  // plain pointers to controls built on that frame, and they must not outlast it.
  void TearDown() override {
    shell::resetShellState();
    frame.reset();
    controls::resetMdi();
    controls::resetLooks();
    FrameTest::TearDown();
  }
  std::shared_ptr<controls::TMdiFrame> frame;
};

// Checks the wiring of CREALEFT: the shell's accessors and the frame's own fields must name the
// same panel and splitter, and the controls must stand where the layout function says.
TEST_F(LeftPanelTest, BuildsThePanelTitleMenuAndSplitter) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  ASSERT_TRUE(panel);
  EXPECT_EQ(shell::CREALEFT("Otra vez", frame.get()), panel);  // once per main window
  EXPECT_EQ(shell::OPANELLEFT(), panel.get());
  EXPECT_EQ(frame->oPanelLeft, panel.get());
  ASSERT_NE(shell::OSPLIT(), nullptr);
  EXPECT_EQ(frame->oSplit, shell::OSPLIT());
  TVMenu* title = shell::OLEFTTITLE();
  ASSERT_NE(title, nullptr);
  // Read after the second CREALEFT, so it also shows that the caption "Otra vez" was ignored and
  // the first title stayed.
  EXPECT_EQ(title->GetText(), "Olvarin");
  EXPECT_TRUE(title->hasPinButton());
  ASSERT_NE(shell::OVMENU(), nullptr);
  EXPECT_EQ(shell::OVMENU()->hoverStyle(), 1);
  EXPECT_EQ(shell::OVMENU()->minItemHeight(), 20);

  const int w = frame->oWndClient->nWidth();
  const int h = frame->oWndClient->nHeight();
  // The expected places come from layoutShell, fed with the client window's real size, so this
  // test compares the controls with the layout function and does not fix the layout's numbers
  // itself.
  const shell::ShellLayout expected = shell::layoutShell({w, h, true, false, 0});
  EXPECT_EQ(shell::OSPLIT()->nLeft(), expected.splitter.left);
  EXPECT_EQ(shell::OSPLIT()->nWidth(), expected.splitter.width);
  EXPECT_EQ(panel->nWidth(), expected.panel.width);
  EXPECT_EQ(panel->nHeight(), expected.panel.height);
  EXPECT_EQ(title->nHeight(), expected.title.height);
  EXPECT_EQ(title->nWidth(), expected.title.width);
  ASSERT_TRUE(panel->oClient);
  EXPECT_EQ(panel->oClient->nTop(), expected.inner.top);
  EXPECT_EQ(panel->oClient->nHeight(), expected.inner.height);
  EXPECT_EQ(shell::OVMENU()->nWidth(), expected.menuWidth);  // the menu takes the inner panel's width
}

// Covers the loop between menu and panel: the entries set the menu's height, the height decides
// whether the bar shows, and the bar's width comes off the menu's again.
TEST_F(LeftPanelTest, AMenuTallerThanTheInnerPanelShowsItsScrollBar) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  auto* inner = dynamic_cast<TPanelC*>(panel->oClient.get());
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(inner->vScrollBar(), nullptr);
  EXPECT_TRUE(inner->vScrollBar()->isHidden());
  EXPECT_EQ(shell::OVMENU()->nWidth(), inner->nWidth());
  std::vector<std::shared_ptr<shell::TVItem>> items;
  // With the menu's minimum entry height of 20, sixty entries need some 1200 pixels, more than a
  // frame 700 high can offer.
  for (int i = 0; i < 60; ++i) {
    shell::TVItemDef def;
    def.cCaption = "Opción " + std::to_string(i + 1);
    items.push_back(shell::TVItem::New(def));
  }
  // SetItems has to refresh the panel's scroll range by itself, as the test makes no call to
  // updateScrollRange before looking at the bar.
  shell::OVMENU()->SetItems(items);
  ASSERT_GT(shell::OVMENU()->nHeight(), inner->nHeight());
  EXPECT_FALSE(inner->vScrollBar()->isHidden());
  // The menu takes the inner panel's client width, the bar the rest.
  EXPECT_EQ(shell::OVMENU()->nWidth(), inner->nWidth() - gui::getSystemMetrics(gui::SM_CXVSCROLL));
  shell::OVMENU()->SetItems({});
  EXPECT_TRUE(inner->vScrollBar()->isHidden());
  EXPECT_EQ(shell::OVMENU()->nWidth(), inner->nWidth());
}

// Goes once round the folding cycle. The title's pin acts on the button's press and the strip's
// pin on its release, hence LButtonDown here and LButtonUp further down.
TEST_F(LeftPanelTest, TitlePinFoldsAndStripPinUnfolds) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  auto child = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  child->Activate();
  TVMenu* title = shell::OLEFTTITLE();
  // The box is in the title's own coordinates, and the mouse methods take the row before the
  // column, so the top goes in first.
  const gui::Rect pin = title->GetaBtn();
  title->LButtonDown(pin.top + 2, pin.left + 2);  // the title's pin

  EXPECT_TRUE(panel->lClosed);
  EXPECT_FALSE(title->IsVisible());
  EXPECT_FALSE(panel->oClient->IsVisible());
  EXPECT_EQ(shell::OSPLIT()->nLeft(), shell::kFoldedSplitterColumn);
  EXPECT_EQ(panel->nWidth(), shell::kFoldedSplitterColumn);
  // The document window moves up to the splitter.
  EXPECT_EQ(child->nLeft(), shell::kFoldedSplitterColumn + shell::kSplitterWidth - 1);

  // The strip shows its pin; a click beside it does nothing, on it unfolds.
  (void)panel->render();
  // The strip is rendered before aBtn is read, so the box compared and clicked here is that of the
  // strip as painted.
  EXPECT_EQ(panel->aBtn, shell::foldedPinButton(shell::kFoldedSplitterColumn));
  // Row 300 is far below the pin although column 10 lies on the strip, so a release there must
  // leave the panel folded.
  panel->LButtonUp(300, 10);
  EXPECT_TRUE(panel->lClosed);
  panel->LButtonUp(panel->aBtn.top + 2, panel->aBtn.left + 2);
  EXPECT_FALSE(panel->lClosed);  // pinned again, the panel is no strip any more
  EXPECT_TRUE(title->IsVisible());
  EXPECT_TRUE(panel->oClient->IsVisible());
  EXPECT_TRUE(shell::OVMENU()->IsVisible());
  EXPECT_EQ(shell::OSPLIT()->nLeft(), shell::kSplitterColumn);
  EXPECT_EQ(child->nLeft(), shell::kSplitterColumn + shell::kSplitterWidth - 1);
  // A move over the unfolded panel is no longer taken for the strip's.
  panel->MouseMove(10, 10);
  EXPECT_FALSE(panel->lOverClosed);
}

// The panel's width follows the current window: activating a zoomed one pulls the splitter to
// kZoomColumn, and going back to another returns it to kSplitterColumn.
TEST_F(LeftPanelTest, AZoomedWindowNarrowsThePanelWhileItIsCurrent) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  // The name given here has a leading "1 " and the window's title below has not; the two must
  // still match for the splitter to move.
  frame->oTabs->AddToZoom("1 Gestión de asientos");
  auto a = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  a->Activate();
  EXPECT_EQ(shell::OSPLIT()->nLeft(), shell::kSplitterColumn);
  auto b = controls::TMdiChild::New(0, 0, 300, 400, "Gestión de asientos", frame.get());
  b->Activate();
  EXPECT_EQ(shell::OSPLIT()->nLeft(), controls::MdiTabs::kZoomColumn);
  EXPECT_EQ(panel->nWidth(), controls::MdiTabs::kZoomColumn);
  EXPECT_EQ(b->nLeft(), controls::MdiTabs::kZoomColumn + shell::kSplitterWidth - 1);
  // Switches windows through the tabs, with the name in lower case: it must find "Clientes" all
  // the same, and the splitter must follow as it does after Activate.
  EXPECT_TRUE(frame->oTabs->lSetOption("clientes"));
  EXPECT_EQ(shell::OSPLIT()->nLeft(), shell::kSplitterColumn);
  EXPECT_EQ(panel->nWidth(), shell::kSplitterColumn);
}

// Folds through foldLeftPanel instead of the pin, then reads pixels. Mind the two orders: pixel
// takes x and then y, while MouseMove takes the row and then the column.
TEST_F(LeftPanelTest, FoldedStripPainting) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  shell::foldLeftPanel();
  // The strip is painted in one flat colour, the mix of the panel's two gradient colours; the
  // hover pair is mixed the same way below.
  const gui::Color rest = controls::COLORMEDIO(panel->nClrVPane, panel->nClrVPane2);
  const gui::Color over = controls::COLORMEDIO(panel->nClrPOver, panel->nClrPOver2);
  gui::Bitmap strip = panel->render();
  EXPECT_EQ(strip.pixel(5, 0), 13153201u);  // the line across the top
  EXPECT_EQ(strip.pixel(2, 400), rest);
  // The caption runs upwards and ends 70 pixels below the top.
  bool captionAbove = false, captionBelow = false;
  // All columns are searched for the exact text colour. Rows 30 to 69 must have none and rows 75
  // to 119 some; rows 70 to 74 are left out, so the caption's end may vary by a few pixels.
  for (int x = 0; x < strip.width(); ++x) {
    for (int y = 30; y < 70; ++y) captionAbove |= strip.pixel(x, y) == panel->nVClrText;
    for (int y = 75; y < 120; ++y) captionBelow |= strip.pixel(x, y) == panel->nVClrText;
  }
  EXPECT_FALSE(captionAbove);
  EXPECT_TRUE(captionBelow);
  panel->MouseMove(400, 10);
  EXPECT_TRUE(panel->lOverClosed);
  EXPECT_EQ(panel->render().pixel(2, 400), over);
  // The hover has to be ended by the leave message, since no further move reaches the strip once
  // the pointer is outside it.
  panel->HandleEvent(gui::WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(panel->lOverClosed);

  // Narrower than 32 pixels: background and top line only.
  panel->Move(0, 0, 20, panel->nHeight());
  strip = panel->render();
  // Starts at row 1 because row 0 holds the top line. The 200 rows take in the stretch where the
  // wider strip had its caption.
  for (int y = 1; y < 200; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(strip.pixel(x, y), rest) << x << "," << y;
}

// The pin must be drawn in a single colour: the theme's border colour with themes, plain 0
// without, and the same whether or not the pointer is over it.
TEST_F(LeftPanelTest, TheFoldedStripsPinTakesTheThemesColourWithThemes) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  shell::foldLeftPanel();
  (void)controls::ACTIVATECOLOR(0x8B4513);
  const gui::Color border = controls::colourSet().nClrBorde();
  // Taken after the colour change, because this is the background that inkOfPin leaves out; a
  // stale value would make the whole background count as ink.
  const gui::Color rest = controls::COLORMEDIO(panel->nClrVPane, panel->nClrVPane2);
  // Renders the strip anew on each call and gathers the colours in the pin's box that differ from
  // the background, so a smoothed edge would show up as an extra colour.
  auto inkOfPin = [&panel, rest] {
    const gui::Bitmap strip = panel->render();
    std::set<gui::Color> ink;
    for (int y = panel->aBtn.top; y < panel->aBtn.bottom; ++y)
      for (int x = panel->aBtn.left; x < panel->aBtn.right; ++x)
        if (strip.pixel(x, y) != rest) ink.insert(strip.pixel(x, y));
    return ink;
  };
  struct Case {
    bool themes;
    gui::Color ink;
  } cases[] = {{true, border}, {false, 0}};
  for (const Case& c : cases) {
    gui::setThemesAvailable(c.themes);
    for (bool over : {false, true}) {
      // Set by hand, so the hover state is tested without depending on where the pin's box is.
      panel->lOverBtnClose = over;
      EXPECT_EQ(inkOfPin(), std::set<gui::Color>{c.ink}) << c.themes << over;
    }
  }
  // Themes and shell colours are shared with later tests and the fixture's TearDown restores
  // neither by name. The checks in the loop are EXPECT, so a mismatch there still lets these lines
  // run.
  gui::setThemesAvailable(true);
  controls::resetShellColours();
}

TEST_F(LeftPanelTest, TitleDrawsThePinAndItsHover) {
  (void)shell::CREALEFT("Olvarin", frame.get());
  TVMenu* title = shell::OLEFTTITLE();
  const gui::Rect pin = title->GetaBtn();
  // In the order top, left, bottom, right: a box 17 by 17, 7 pixels from the top and right edges.
  // In a title 200 wide it covers columns 176 to 192, the right value being exclusive.
  EXPECT_EQ(pin, (gui::Rect{7, title->nWidth() - 24, 24, title->nWidth() - 7}));
  // Rendered before the pointer moves, as the picture to compare with; one differing pixel inside
  // the pin's box is enough.
  const gui::Bitmap away = title->render();
  title->MouseMove(pin.top + 3, pin.left + 3);
  EXPECT_TRUE(title->isOverPin());
  const gui::Bitmap over = title->render();
  bool differs = false;
  for (int y = pin.top; y < pin.bottom; ++y)
    for (int x = pin.left; x < pin.right; ++x) differs |= away.pixel(x, y) != over.pixel(x, y);
  EXPECT_TRUE(differs);
  title->MouseLeave();
  EXPECT_FALSE(title->isOverPin());
}

TEST_F(LeftPanelTest, TheOutlookBarsGripTakesTheProductsTitleTints) {
  (void)controls::ACTIVATECOLOR(0x8B4513);
  // Built after the colour is chosen, so the group bar has to pick up the new tints while CREALEFT
  // makes it.
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  auto* groups = dynamic_cast<shell::TOutlookBar*>(panel->oBottom());
  ASSERT_NE(groups, nullptr);
  const controls::TColors& set = controls::colourSet();
  EXPECT_EQ(groups->nClrGrip, set.nClrTPane1());
  EXPECT_EQ(groups->nClrGrip2, set.nClrTPane2());
  const gui::Bitmap bar = groups->render();
  EXPECT_EQ(bar.pixel(2, 0), set.nClrTPane1());  // the grip band's gradient starts in the title's top tint
  EXPECT_NE(bar.pixel(2, 0), 12560296u);         // not the bar's own default
  // The colours outlive the frame, so they are put back for the tests that follow.
  controls::resetShellColours();
}

// ---- The splitter --------------------------------------------------------------------------------

// Mouse events as Qt delivers them to the splitter's window, at a point of the splitter.
void splitterMouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
  // Needs CREALEFT to have run, since the splitter is looked up in the shell state on each call.
  QWidget* w = shell::OSPLIT()->widget();
  // Held during the event: none after a release, the button while pressing or dragging.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  // A move reports no button of its own, as in Qt, and carries the held one separately. Passing
  // Qt::NoButton therefore makes a plain hover instead of a drag.
  QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, Qt::NoModifier);
  // sendEvent delivers at once, so the caller can check the splitter's position on the next line
  // without running an event loop.
  QCoreApplication::sendEvent(w, &e);
}

// A row of the splitter inside its grip zone.
int splitterGripRow() {
  // The grip zone is given in the parent's coordinates while mouse events use the splitter's own,
  // so the splitter's top is taken off; 20 rows down is well inside the grip.
  const controls::TSplitterEx* s = shell::OSPLIT();
  return s->gripZone().top + 20 - s->nTop();
}

// The double click is a toggle: it stores the position in nOldLeft when folding and returns to it
// when unfolding. Panel and document window must move along each time.
TEST_F(LeftPanelTest, ADoubleClickOnTheSplittersGripFoldsThePanelAwayAndBack) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  auto child = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  child->Activate();
  controls::TSplitterEx* split = shell::OSPLIT();
  ASSERT_NE(split, nullptr);
  EXPECT_TRUE(split->lPaintGrip);
  EXPECT_EQ(split->nWidth(), 5);

  splitterMouse(QEvent::MouseButtonDblClick, 2, 5);  // outside the grip: nothing
  EXPECT_EQ(split->nLeft(), 216);
  splitterMouse(QEvent::MouseButtonDblClick, 2, splitterGripRow());
  EXPECT_EQ(split->nLeft(), 1);
  EXPECT_EQ(split->nOldLeft, 216);
  EXPECT_EQ(panel->nWidth(), 1);
  // The splitter's last pixel column again: 1 + 5 - 1 = 5 while folded, and 216 + 5 - 1 = 220 once
  // it is back.
  EXPECT_EQ(child->nLeft(), 5);  // the document window follows the splitter
  splitterMouse(QEvent::MouseButtonDblClick, 2, splitterGripRow());
  EXPECT_EQ(split->nLeft(), 216);
  EXPECT_EQ(panel->nWidth(), 216);
  EXPECT_EQ(child->nLeft(), 220);

  // With a window of journal entries active the panel folds to 15 pixels.
  auto entries = controls::TMdiChild::New(0, 0, 300, 400, "Gestión de asientos", frame.get());
  entries->Activate();
  // Read after the window is activated, as a change of window can move the splitter by itself.
  const int before = split->nLeft();
  splitterMouse(QEvent::MouseButtonDblClick, 2, splitterGripRow());
  EXPECT_EQ(split->nLeft(), 15);
  EXPECT_EQ(split->nOldLeft, before);
}

// Only a position the user left open may be remembered: the drag to 300 is, the one that ends at
// the margin is not, so a later double click can still open the panel.
TEST_F(LeftPanelTest, DraggingTheSplitterStopsAtTheLeftMarginAndRemembersWhereItWasLeft) {
  auto panel = shell::CREALEFT("Olvarin", frame.get());
  auto child = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  child->Activate();
  controls::TSplitterEx* split = shell::OSPLIT();
  splitterMouse(QEvent::MouseButtonPress, 2, 5);
  // Points are relative to the splitter, still at 216 here. Pressed at 2 and moved to 86, it
  // travels 84 pixels and lands on 300.
  splitterMouse(QEvent::MouseMove, 2 + 300 - 216, 5);
  // The splitter has moved under the pointer by now, so the same spot on it is x = 2 again.
  splitterMouse(QEvent::MouseButtonRelease, 2, 5);
  EXPECT_EQ(split->nLeft(), 300);
  EXPECT_EQ(split->nOldLeft, 300);
  EXPECT_EQ(panel->nWidth(), 300);
  EXPECT_EQ(child->nLeft(), 304);

  // Far past the left edge: it stops at the first column.
  splitterMouse(QEvent::MouseButtonPress, 2, 5);
  // From 300 this asks for 300 - 602 = -302, which is held at 1.
  splitterMouse(QEvent::MouseMove, -600, 5);
  EXPECT_EQ(split->nLeft(), 1);
  splitterMouse(QEvent::MouseButtonRelease, 2, 5);
  EXPECT_EQ(split->nOldLeft, 300);  // a folded position is not remembered
  splitterMouse(QEvent::MouseButtonDblClick, 2, splitterGripRow());
  EXPECT_EQ(split->nLeft(), 300);
}

TEST_F(LeftPanelTest, TheSplitterShowsAHandOverItsGripAndTheResizeArrowsElsewhere) {
  (void)shell::CREALEFT("Olvarin", frame.get());
  QWidget* w = shell::OSPLIT()->widget();
  // No button is held, so this is a hover; with the left button it would count as part of a drag.
  splitterMouse(QEvent::MouseMove, 2, splitterGripRow(), Qt::NoButton);
  EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
  splitterMouse(QEvent::MouseMove, 2, 5, Qt::NoButton);
  EXPECT_EQ(w->cursor().shape(), Qt::SizeHorCursor);
}

// Reads the arrow's direction from the painted pixels: its upper stroke slopes one way or the
// other, which shows in the rows where it crosses columns 1 and 3.
TEST_F(LeftPanelTest, TheSplittersArrowPointsLeftWhileOpenAndRightWhileFolded) {
  (void)shell::CREALEFT("Olvarin", frame.get());
  controls::TSplitterEx* split = shell::OSPLIT();
  const QRgb line = qRgb(177, 179, 200);
  const int zoneTop = split->gripZone().top - split->nTop();
  // The first row of the arrow's upper stroke in a column of the splitter.
  auto strokeRow = [&](const QImage& image, int x) {
    for (int y = zoneTop - 2; y < zoneTop + 8; ++y)
      if (image.pixel(x, y) == line) return y;
    return -1;
  };
  struct Case {
    int position;
    bool pointsRight;
  } cases[] = {{216, false}, {1, true}, {300, false}, {60, true}};
  // The position alone decides: 60 already counts as folded although the panel is still 60 wide,
  // and 216 as open. The order also takes the arrow from open to folded and back.
  for (const Case& c : cases) {
    split->SetPosition(c.position);
    const QImage image = split->widget()->grab().toImage();
    const int nearLeft = strokeRow(image, 1), nearRight = strokeRow(image, 3);
    ASSERT_GE(nearLeft, 0) << c.position;
    ASSERT_GE(nearRight, 0) << c.position;
    // Pointing right the stroke starts high on the left and runs down to the right.
    if (c.pointsRight) EXPECT_LT(nearLeft, nearRight) << c.position;
    else EXPECT_GT(nearLeft, nearRight) << c.position;
    // Edges in the line colour; the pane between them in the splitter colour away from the grip.
    EXPECT_EQ(image.pixel(0, 5), line);
    EXPECT_EQ(image.pixel(4, 5), line);
    EXPECT_EQ(image.pixel(2, 5), QColor::fromRgb(gui::redOf(split->nClrPane()), gui::greenOf(split->nClrPane()),
                                                 gui::blueOf(split->nClrPane())).rgb());
    // The grip's dots below the arrow's upper stroke.
    bool dots = false;
    // These rows start below the ones searched for the stroke, so the arrow cannot be taken for
    // the dots. Any pixel unlike the bare pane at row 5 counts.
    for (int y = zoneTop + 12; y < zoneTop + 29; ++y)
      for (int x = 1; x < 4; ++x) dots |= image.pixel(x, y) != image.pixel(2, 5);
    EXPECT_TRUE(dots) << c.position;
  }
}

// Moving the splitter must lay the mosaic out again in the room that is left, instead of shifting
// one window or letting the two overlap.
TEST_F(LeftPanelTest, MovingTheSplitterKeepsAVerticalMosaicSideBySide) {
  (void)shell::CREALEFT("Olvarin", frame.get());
  auto a = controls::TMdiChild::New(0, 0, 300, 400, "Clientes", frame.get());
  a->Activate();
  auto b = controls::TMdiChild::New(0, 0, 300, 400, "Proveedores", frame.get());
  b->Activate();
  ASSERT_TRUE(controls::MOSAICO07(*frame, true, false));
  controls::TSplitterEx* split = shell::OSPLIT();
  for (int position : {300, 100}) {
    split->SetPosition(position);
    const int right = position + 5;
    // Each window gets half of what lies right of the splitter. In a client area 1005 wide with
    // the splitter at 300 that is (1005 - 305) / 2 = 350, so the windows start at 304 and 654.
    const int width = (frame->oWndClient->nWidth() - right) / 2;
    EXPECT_EQ(a->nLeft(), right - 1) << position;
    EXPECT_EQ(b->nLeft(), right - 1 + width) << position;
    EXPECT_EQ(a->nTop(), b->nTop()) << position;
    EXPECT_EQ(a->nWidth(), b->nWidth()) << position;
  }
}

// ---- Scrolling -----------------------------------------------------------------------------------

class PanelScrollTest : public frame::testing::FrameTest {
 protected:
  // The panel is 200 high and 190 wide, height before width in the call. All the numbers in the
  // scroll tests follow from these two.
  void SetUp() override {
    FrameTest::SetUp();
    shell::resetShellState();
    host = controls::TWindow::New(0, 0, 400, 400, "Pruebas");
    panel = TPanelC::New(0, 0, 200, 190, *host, 16777215, true);
  }
  // Declared before the panel, so the fixture lets go of the panel first and of its parent
  // afterwards.
  std::shared_ptr<controls::TWindow> host;
  std::shared_ptr<TPanelC> panel;
};

// The menu reaches 300 pixels beyond the panel, and the range is 10 steps, so one step moves it 30
// pixels. The table is one continuous run: each row starts where the one before ended.
TEST_F(PanelScrollTest, TallChildScrollsInTenSteps) {
  auto menu = TVMenu::New(menuDef(190, 500), *panel);
  panel->updateScrollRange();
  EXPECT_EQ(panel->nScrollMax, 10);
  struct Step {
    int code;
    int track;
    int position;
    int row;
  } steps[] = {{shell::SB_LINEDOWN, 0, 1, -30}, {shell::SB_LINEDOWN, 0, 2, -60},   {shell::SB_LINEUP, 0, 1, -30},
               {shell::SB_PAGEDOWN, 0, 6, -180}, {shell::SB_BOTTOM, 0, 10, -300},  {shell::SB_LINEDOWN, 0, 10, -300},
               {shell::SB_TOP, 0, 0, 0},         {shell::SB_THUMBTRACK, 4, 4, -120}, {shell::SB_LINEUP, 0, 3, -90}};
  for (const Step& s : steps) {
    // A page is 5 steps, so page down goes from 1 to 6, and line down at 10 stays at 10. The track
    // value counts for the thumb codes; the other rows pass 0.
    panel->VScroll(s.code, s.track);
    EXPECT_EQ(panel->nScrollPos, s.position) << s.code;
    EXPECT_EQ(menu->nTop(), s.row) << s.code;
  }
  // The thumb position moves the thumb only.
  panel->VScroll(shell::SB_THUMBPOSITION, 7);
  EXPECT_EQ(panel->nScrollPos, 7);
  EXPECT_EQ(menu->nTop(), -90);
  // The wheel: towards the person scrolls up.
  panel->HandleEvent(gui::WM_MOUSEWHEEL, static_cast<gui::WParam>(static_cast<std::uint16_t>(-120)) << 16, 0);
  EXPECT_EQ(panel->nScrollPos, 6);
}

// With 150 pixels of menu in 200 of panel the range is 0, and a line down must not push the menu
// off its place.
TEST_F(PanelScrollTest, ShortChildDoesNotScroll) {
  auto menu = TVMenu::New(menuDef(190, 150), *panel);
  panel->updateScrollRange();
  EXPECT_EQ(panel->nScrollMax, 0);
  panel->VScroll(shell::SB_LINEDOWN);
  EXPECT_EQ(panel->nScrollPos, 0);
  EXPECT_EQ(menu->nTop(), 0);
}

// Follows the width both ways: what the bar takes on showing comes off the client area, the client
// control and the width told to bResized, and all of it returns when the bar hides.
TEST_F(PanelScrollTest, ScrollBarShowsOnlyWhileChildrenGoBeyondThePanel) {
  const int across = gui::getSystemMetrics(gui::SM_CXVSCROLL);
  auto client = TPanelC::New(0, 0, 10, 10, *panel);
  panel->SetControl(client);
  // Starts at a width no panel can have, so a callback that was not made shows up as -1.
  int resizedWidth = -1;
  panel->bResized = [&resizedWidth](int width, int) { resizedWidth = width; };
  QScrollBar* bar = panel->vScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isHidden());  // range 0..0 at first
  EXPECT_EQ(panel->nClientWidth(), 190);

  auto menu = TVMenu::New(menuDef(190, 500), *panel);
  panel->updateScrollRange();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 10);
  // The bar stands against the right edge over the full height of 200, inside the panel's 190
  // columns.
  EXPECT_EQ(bar->geometry(), QRect(190 - across, 0, across, 200));
  // The bar takes its width from the client area: the client control and bResized follow it.
  EXPECT_EQ(panel->nClientWidth(), 190 - across);
  EXPECT_EQ(client->nWidth(), 190 - across);
  EXPECT_EQ(resizedWidth, 190 - across);

  // The bar's own clicks and drags scroll the panel and show where it went.
  struct Step {
    QAbstractSlider::SliderAction action;
    int position;
  } steps[] = {{QAbstractSlider::SliderSingleStepAdd, 1}, {QAbstractSlider::SliderPageStepAdd, 6},
               {QAbstractSlider::SliderSingleStepSub, 5}, {QAbstractSlider::SliderToMaximum, 10},
               {QAbstractSlider::SliderPageStepSub, 5},   {QAbstractSlider::SliderToMinimum, 0}};
  // Also one continuous run: 0, 1, 6, 5, 10, 5, 0. Bar and panel are both checked, because a step
  // counted by each of them would give 2 where 1 is due.
  for (const Step& s : steps) {
    bar->triggerAction(s.action);
    EXPECT_EQ(panel->nScrollPos, s.position) << s.action;
    EXPECT_EQ(bar->value(), s.position) << s.action;
    EXPECT_EQ(menu->nTop(), -30 * s.position) << s.action;
  }
  // Stands for dragging the thumb: the slider is placed first and the move action then reports it,
  // which must scroll the menu by 3 steps of 30.
  bar->setSliderPosition(3);
  bar->triggerAction(QAbstractSlider::SliderMove);
  EXPECT_EQ(panel->nScrollPos, 3);
  EXPECT_EQ(menu->nTop(), -90);
  // The wheel moves the bar too.
  panel->MouseWheel(-120);
  EXPECT_EQ(bar->value(), 2);

  // Nothing beyond the panel any more: the bar hides and gives its width back.
  menu->Hide();
  panel->ResetPos();
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(panel->nClientWidth(), 190);
  EXPECT_EQ(client->nWidth(), 190);
  EXPECT_EQ(resizedWidth, 190);
}

// The new, short list needs no bar. Had the old offset of -300 stayed, its one entry would lie
// above the panel with no bar to bring it back.
TEST_F(PanelScrollTest, NewEntriesScrollBackToTheTop) {
  auto menu = TVMenu::New(menuDef(190, 500), *panel);
  panel->updateScrollRange();
  panel->VScroll(shell::SB_BOTTOM);
  ASSERT_EQ(menu->nTop(), -300);
  shell::TVItemDef def;
  def.cCaption = "Clientes";
  menu->SetItems({shell::TVItem::New(def)});
  EXPECT_EQ(menu->nTop(), 0);
  EXPECT_EQ(panel->nScrollPos, 0);
  EXPECT_EQ(panel->nScrollMax, 0);
}

// Top and bottom controls keep their heights and the client gets the rest: 200 - 29 - 60 = 111
// rows, from row 29 up to the bottom control at 140.
TEST_F(PanelScrollTest, BottomControlAndClientShareThePanel) {
  auto top = TVMenu::New(menuDef(190, 29), *panel);
  auto client = TPanelC::New(0, 0, 10, 10, *panel);
  auto bottom = TVMenu::New(menuDef(190, 60), *panel);
  panel->oTop = top;
  panel->SetControl(client);
  // Set after the client, so the panel has to lay the client out again to make room for the foot.
  panel->oBottom(bottom);
  EXPECT_EQ(panel->oBottom(), bottom.get());
  EXPECT_EQ(client->nTop(), 29);
  EXPECT_EQ(client->nHeight(), 200 - 29 - 60);
  EXPECT_EQ(bottom->nTop(), 140);
  EXPECT_EQ(client->nWidth(), 190);
  // A panel captioned " Gestión de asientos" keeps its client.
  auto other = TPanelC::New(0, 0, 10, 10, *panel);
  panel->cCaption(" Gestión de asientos");
  // The leading space belongs to the caption tested here; with it, SetControl must leave the
  // earlier client in place.
  panel->SetControl(other);
  EXPECT_EQ(panel->oClient, client);
}

TEST_F(PanelScrollTest, NewTabPutsTheTabsComboOnTheFirstButtonBar) {
  auto bar = controls::TBar::NewAt(0, 0, 190, 30, 29, 29, *panel);
  panel->oTop = bar;  // a panel holds its bar at the top
  int option = 2;
  auto combo = panel->NewTab({"Clientes", "Proveedores", "Artículos"}, controls::SetGet(option));
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->oWnd(), bar.get());
  EXPECT_EQ(bar->oCombo, combo);
  // The bar places its combo itself: it is not among the controls it lays out.
  for (const auto& c : bar->aControls()) EXPECT_NE(c.get(), combo.get());
  EXPECT_EQ(combo->aItems, (std::vector<std::string>{"Clientes", "Proveedores", "Artículos"}));
  EXPECT_EQ(combo->Cargo.text(), "tab");
  ASSERT_TRUE(combo->oBrush());
  EXPECT_EQ(combo->oBrush()->cStyle, "NULL");
  EXPECT_EQ(combo->nWidth(), 160);
  EXPECT_EQ(combo->nTop(), 5);
  // Ten pixels are left at the bar's right end: the combo starts at 20 and, 160 wide, ends at 180.
  EXPECT_EQ(combo->nLeft(), 190 - 170);
  // The panel never takes the tabs' combo as its foot.
  panel->oBottom(combo);
  EXPECT_EQ(panel->oBottom(), nullptr);
}

// With no bar in oTop the combo becomes an ordinary control of the panel and is listed among its
// controls, unlike the one on a bar. Its mark "tab" is the same in both places.
TEST_F(PanelScrollTest, NewTabWithoutAButtonBarGoesOnThePanel) {
  auto combo = panel->NewTab({"Uno", "Dos"});
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->oWnd(), panel.get());
  EXPECT_NE(std::find(panel->aControls().begin(), panel->aControls().end(),
                      std::static_pointer_cast<controls::TControl>(combo)),
            panel->aControls().end());
  EXPECT_EQ(combo->Cargo.text(), "tab");
}

// Has no fixture, so it clears the registry itself at both ends and puts the shell state back.
TEST(ShellRoutinesByName, Registered) {
  base::resetRegistry();
  shell::registerShellFunctions();
  for (const char* name : {"LSPEED", "CREALEFT", "LOADVMENU"}) EXPECT_TRUE(base::isFunction(name)) << name;
  // Without an argument LSPEED just reads the setting; with one it stores the value and returns
  // it. The direct call below must see the value stored by name, as both share one state.
  EXPECT_TRUE(base::callFunction("LSPEED").logical());
  std::vector<base::Value> off{base::Value(false)};
  EXPECT_FALSE(base::callFunction("LSPEED", off).logical());
  EXPECT_FALSE(shell::LSPEED());
  shell::resetShellState();
  EXPECT_TRUE(shell::LSPEED());
  base::resetRegistry();
}

}  // namespace
