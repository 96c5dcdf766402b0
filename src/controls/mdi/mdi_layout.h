// Where the main frame puts its pieces: the client area between the bars, and, in the 2007 and 2010
// looks, the tab strip of open windows, the adopted dashboard, the left panel and the document
// windows (one over the other, or tiled as a mosaic). Plain arithmetic, so the frame only moves
// what these functions answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls/kit/looks.h"

namespace controls {

// A window's place as the frame moves it: top, left, width and height in pixels.
struct Placement {
  int top = 0;
  int left = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// What lies around the client area inside the frame's window, in pixels.
struct FrameBars {
  int frameWidth = 0;   // the frame's client width
  int frameHeight = 0;  // the frame's client height
  int menuHeight = 0;   // the menu bar (none in full screen)
  int topBar = 0;       // the button bar at the top
  int bottomBar = 0;    // a bar at the bottom (the message bar is not subtracted)
  int leftWindow = 0;   // a window docked at the left
  int rightWindow = 0;  // a window docked at the right
  bool fullScreen = false;
};

// WNDADJCLIENT: the client area fitted between the bars; in full screen it fills the frame.
Placement mdiClientArea(const FrameBars& bars);

struct MdiLayoutInput {
  int clientWidth = 0;   // R, the client area
  int clientHeight = 0;
  LookKind look = LookKind::Look2007;
  bool fullScreen = false;
  bool hasSplitter = false;
  bool splitterVisible = true;
  int splitterLeft = 0;   // the splitter's left and right edges
  int splitterRight = 0;
  bool hasLeftPanel = false;
  bool hasTabs = false;
  int tabHeight = 0;      // T
  int tabItems = 0;
  bool hasDashboard = false;
  int children = 0;       // n
  bool hasActive = false;
  bool mosaic = false;
  bool mosaicHorizontal = true;
};

struct MdiLayout {
  bool tabsVisible = false;
  Placement tabs;
  Placement dashboard;
  std::vector<Placement> children;  // empty when the children are not moved
  int splitterHeight = 0;
  Placement leftPanel;
};

// The frame's layout in the 2007 and 2010 looks; in the classic look nothing is moved (an empty
// layout). A mosaic tile or a child is placed one pixel up and left of its cell and one larger, so
// the borders of neighbours overlap; a child alone spills one pixel over each edge.
MdiLayout layoutMdi(const MdiLayoutInput& in);

// Where a new document window goes in the 2007 look: top -1, left at the splitter's right edge - 1,
// down to 47 pixels above the frame's bottom, to one pixel past its right edge.
Placement newChildPlacement(int splitterRight, int frameWidth, int frameHeight);

// The tab of a document window: its caption without a leading digit 1 to 9, trimmed.
std::string tabPrompt(std::string_view caption);

// The window chooser of the favourites bar is enabled exactly when more than one document window is
// open and the chooser itself is not open.
bool windowChooserEnabled(int children, bool chooserOpen);

inline constexpr int kFrameMinWidth = 800;
inline constexpr int kFrameMinHeight = 600;

}  // namespace controls
