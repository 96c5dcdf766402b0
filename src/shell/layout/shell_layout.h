// Where the 2007 shell puts its pieces inside the main window's client area: the left panel with its
// title bar, inner scrolling panel and bottom bar, the splitter right of it, and the strip of tabs
// of open windows along the foot; plus the fitting of a window between a frame's bars
// (WNDADJCLIENT). Plain arithmetic of the window's size, so the widgets only move what these answer.
#pragma once

#include "controls/mdi/mdi_layout.h"
#include "gui/geometry.h"

namespace shell {

inline constexpr int kPanelWidth = 215;          // the left panel as it is made, and its popup
inline constexpr int kSplitterColumn = 216;      // the splitter while the panel is pinned
inline constexpr int kFoldedSplitterColumn = 32; // the splitter while the panel is folded to a strip
inline constexpr int kSplitterWidth = 5;
inline constexpr int kTitleHeight = 29;          // the panel's title bar
inline constexpr int kVMenuWidth = 190;          // the vertical menu as it is made
inline constexpr int kVMenuHeight = 33;
inline constexpr int kTabStripHeight = 26;
inline constexpr int kTabStripLift = 47;         // the strip is made this far above the client's foot
inline constexpr int kTabStripColumn = 222;      // ... and this far right with a left panel
inline constexpr int kStripCaptionWidth = 32;    // a folded strip narrower than this shows no caption
inline constexpr int kCaptionEndsBelowTop = 70;  // the folded strip's vertical caption ends here

struct ShellLayoutInput {
  int clientWidth = 0;   // the MDI client area
  int clientHeight = 0;
  bool hasLeftPanel = true;
  bool folded = false;   // the panel folded to its strip (splitter at 32)
  int bottomHeight = 0;  // the bar at the panel's foot (the outlook bar); 0 without one
};

struct ShellLayout {
  controls::Placement panel;     // the left panel in the client area
  controls::Placement title;     // the title bar inside the panel (empty while folded)
  controls::Placement inner;     // the inner scrolling panel inside the panel (empty while folded)
  controls::Placement bottom;    // the bottom bar inside the panel (empty without one or folded)
  int menuWidth = 0;             // the vertical menu takes the inner panel's width
  controls::Placement splitter;  // in the client area
  controls::Placement tabs;      // the tab strip as CREADOWNTABS makes it
  gui::Rect pinButton;           // the folded strip's pin button, in the panel; empty while pinned
  bool stripCaption = false;     // the folded strip is wide enough for its caption and pin
};

// The layout for a client area of that size. Without a left panel there is no splitter and the tab
// strip takes the whole width. Sizes never go below 0.
ShellLayout layoutShell(const ShellLayoutInput& in);

// The folded strip's pin button inside a strip of that width: {4, width - 21, 21, width - 4}.
gui::Rect foldedPinButton(int stripWidth);

// ---- Fitting a window between bars ---------------------------------------------------------------

// What WNDADJCLIENT measures. A bar that is not given has no entry (its measure is 0 and "has" false).
struct AdjustBars {
  int parentWidth = 0;   // W, the parent's client width
  int parentHeight = 0;  // H
  bool hasTop = false;
  int topHeight = 0;
  bool topIsToolbar = false;  // window class "ToolbarWindow32": counts 2 pixels more
  bool hasBottom = false;
  int bottomHeight = 0;
  bool bottomVisible = true;  // a hidden bottom bar does not count
  bool hasLeft = false;
  int leftWidth = 0;
  bool hasRight = false;
  int rightWidth = 0;
  bool mdi = false;
  int bevel = 0;
  bool parentIsTopLevel = true;  // the parent is a frame without a parent of its own
};

// WNDADJCLIENT: where the window goes between the bars.
controls::Placement WNDADJCLIENT(const AdjustBars& bars);

// WNDADJTOP: a top bar at x 1, y 0, as wide as its parent's client area + 2, its own height.
controls::Placement WNDADJTOP(int parentWidth, int barHeight);

}  // namespace shell
