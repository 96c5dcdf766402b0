// The 2007 shell's layout as a table of window sizes (pinned, folded, with and without a bar at
// the panel's foot, without a left panel, smaller than the title), and the fitting of a window
// between a frame's bars.
#include <gtest/gtest.h>

#include "shell/layout/shell_layout.h"

namespace {

using controls::Placement;
using shell::AdjustBars;
using shell::ShellLayoutInput;

// Each row gives the input as width, height, left panel present, folded and height of the bar at
// the foot. Placements are top, left, width, height. For 1024x700 the strip starts at column 222
// and is 1024 - 222 = 802 wide, and its top is 700 - 47 = 653. With a foot of 229 in 1024 rows,
// the inner panel has 1024 - 29 - 229 = 766 rows and the foot starts at 795. When folded, the
// panel shrinks to 32 and the foot goes, but the strip still starts at 222. Sizes and tops stop at
// 0 instead of going negative.
TEST(ShellLayout, PiecesForEachWindowSize) {
  struct Case {
    const char* id;
    ShellLayoutInput in;
    Placement panel, title, inner, bottom, splitter, tabs;
    int menuWidth;
  } cases[] = {
      {"pinned 1024x700", {1024, 700, true, false, 0},
       {0, 0, 216, 700}, {0, 0, 216, 29}, {29, 0, 216, 671}, {}, {0, 216, 5, 700}, {653, 222, 802, 26}, 216},
      {"pinned 800x600", {800, 600, true, false, 0},
       {0, 0, 216, 600}, {0, 0, 216, 29}, {29, 0, 216, 571}, {}, {0, 216, 5, 600}, {553, 222, 578, 26}, 216},
      {"pinned with a bar at the foot", {1280, 1024, true, false, 229},
       {0, 0, 216, 1024}, {0, 0, 216, 29}, {29, 0, 216, 766}, {795, 0, 216, 229}, {0, 216, 5, 1024},
       {977, 222, 1058, 26}, 216},
      {"folded 800x600", {800, 600, true, true, 229},
       {0, 0, 32, 600}, {}, {}, {}, {0, 32, 5, 600}, {553, 222, 578, 26}, 0},
      {"no left panel", {640, 480, false, false, 0},
       {}, {}, {}, {}, {}, {433, 0, 640, 26}, 0},
      {"lower than the title", {200, 20, true, false, 229},
       {0, 0, 216, 20}, {0, 0, 216, 20}, {20, 0, 216, 0}, {}, {0, 216, 5, 20}, {0, 222, 0, 26}, 216},
      {"no size yet", {0, 0, true, false, 0},
       {0, 0, 216, 0}, {0, 0, 216, 0}, {0, 0, 216, 0}, {}, {0, 216, 5, 0}, {0, 222, 0, 26}, 216},
  };
  for (const Case& c : cases) {
    // Each piece is compared on its own with the row's id in the message, so one failing row names
    // both the window size and the piece that moved.
    const shell::ShellLayout out = shell::layoutShell(c.in);
    EXPECT_EQ(out.panel, c.panel) << c.id;
    EXPECT_EQ(out.title, c.title) << c.id;
    EXPECT_EQ(out.inner, c.inner) << c.id;
    EXPECT_EQ(out.bottom, c.bottom) << c.id;
    EXPECT_EQ(out.splitter, c.splitter) << c.id;
    EXPECT_EQ(out.tabs, c.tabs) << c.id;
    EXPECT_EQ(out.menuWidth, c.menuWidth) << c.id;
  }
}

TEST(ShellLayout, TabStripReachesTheRightEdge) {
  // The strip is made right of the splitter and ends where the client area ends, for any width.
  for (int width : {400, 800, 1024, 1920}) {
    // The splitter covers columns 216 to 220 and the strip starts at 222. For a width of 400 that
    // leaves a strip of 178, which ends at 400.
    const auto out = shell::layoutShell({width, 600, true, false, 0});
    EXPECT_EQ(out.tabs.left + out.tabs.width, width) << width;
    EXPECT_GT(out.tabs.left, out.splitter.left + out.splitter.width - 1) << width;
  }
}

// A gui::Rect is top, left, bottom, right, unlike the Placement of the tables. The pin button and
// the strip's caption exist in the folded state and are absent when the panel is pinned.
TEST(ShellLayout, FoldedStripPinButtonAndCaption) {
  const auto folded = shell::layoutShell({800, 600, true, true, 0});
  EXPECT_EQ(folded.pinButton, (gui::Rect{4, 11, 21, 28}));
  EXPECT_TRUE(folded.stripCaption);
  const auto pinned = shell::layoutShell({800, 600, true, false, 0});
  EXPECT_TRUE(pinned.pinButton.isEmpty());
  EXPECT_FALSE(pinned.stripCaption);
  // The button is 17 wide and ends 4 before the strip's right edge: a width of 32 gives columns 11
  // to 28, and 20 gives -1 to 16. The left side is not held at 0.
  EXPECT_EQ(shell::foldedPinButton(20), (gui::Rect{4, -1, 21, 16}));
}

TEST(ShellLayout, WindowBetweenBars) {
  struct Case {
    const char* id;
    AdjustBars bars;
    Placement expected;
  };
  // Starts each case from an 800x600 parent and applies the case's own changes, so a row states
  // just what differs from the defaults.
  auto bars = [](auto&& edit) {
    AdjustBars b;
    b.parentWidth = 800;
    b.parentHeight = 600;
    edit(b);
    return b;
  };
  // A frame with a top bar of 30 puts the window at 30 - 1 = 29 with 600 - 30 + 2 = 572 rows. A
  // visible bottom bar of 20 brings that to 552, while a hidden one takes nothing. Inside a
  // window, left and right bars of 10 and 5 give left 9 and width 800 - 15 + 1 = 786. With a bevel
  // of 2 the window ends 2 short of the parent: 2 + 796 = 798 across and 33 + 565 = 598 down.
  const Case cases[] = {
      {"frame, top bar, hidden bottom bar", bars([](AdjustBars& b) {
         b.hasTop = true, b.topHeight = 30, b.hasBottom = true, b.bottomHeight = 20, b.bottomVisible = false;
       }),
       {29, -1, 802, 572}},
      {"frame, toolbar class counts 2 more", bars([](AdjustBars& b) {
         b.hasTop = true, b.topHeight = 30, b.topIsToolbar = true;
       }),
       {31, -1, 802, 570}},
      {"frame, visible bottom bar", bars([](AdjustBars& b) {
         b.hasTop = true, b.topHeight = 30, b.hasBottom = true, b.bottomHeight = 20;
       }),
       {29, -1, 802, 552}},
      {"MDI frame, top bar", bars([](AdjustBars& b) { b.hasTop = true, b.topHeight = 30, b.mdi = true; }),
       {30, -1, 802, 571}},
      {"frame without bars", bars([](AdjustBars&) {}), {-1, -1, 802, 603}},
      {"MDI frame without bars", bars([](AdjustBars& b) { b.mdi = true; }), {-1, -1, 802, 601}},
      {"inside a window, left and right bars", bars([](AdjustBars& b) {
         b.parentIsTopLevel = false, b.hasTop = true, b.topHeight = 30, b.hasLeft = true, b.leftWidth = 10,
         b.hasRight = true, b.rightWidth = 5;
       }),
       {29, 9, 786, 571}},
      {"inside a window without bars", bars([](AdjustBars& b) { b.parentIsTopLevel = false; }), {0, 0, 800, 601}},
      {"bevel", bars([](AdjustBars& b) { b.hasTop = true, b.topHeight = 30, b.bevel = 2; }), {33, 2, 796, 565}},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::WNDADJCLIENT(c.bars), c.expected) << c.id;
  // The top bar itself starts at column 1 and is 2 wider than the 800 it is given, while its
  // height of 27 is kept.
  EXPECT_EQ(shell::WNDADJTOP(800, 27), (Placement{0, 1, 802, 27}));
}

}  // namespace
