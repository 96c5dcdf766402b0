// The main frame as the button bars see it. The frame (mdi/) is built above the bars and holds them:
// its button bar, the favourites bar standing in for it in the black look and the bar put aside
// meanwhile. A bar of the frame takes its place there, asks the frame to lay its pieces out again
// (ReSize) and switches it to full screen, through this side of the frame alone.
#pragma once

#include <memory>
#include <optional>

namespace controls {

class TWindow;

class BarFrame {
 public:
  std::shared_ptr<TWindow> oBar;       // the button bar at the top
  std::shared_ptr<TWindow> oFavorBar;  // shell: the favourites bar
  std::shared_ptr<TWindow> oBarSec;    // the button bar put aside while the favourites bar stands in

  // ReSize: fits the client area between the bars and lays out the children.
  virtual int ReSize(bool lHideShow = false) = 0;
  // FullScreen: a toggle; answers 1 when it toggled.
  virtual int FullScreen() = 0;

 protected:
  BarFrame() = default;
  ~BarFrame() = default;
};

// The frame side of a window: nullptr for a window that is no frame.
BarFrame* barFrameOf(TWindow* oWnd);

// The frame GETWNDFRAME answers, as a window (nullptr when there is none): the frame sets it as it
// is made and clears it as it goes.
TWindow* currentBarFrame();
void setCurrentBarFrame(TWindow* oFrame);

// CANFULLSCREEN: with a flag, binds F11 to the frame's FullScreen (true) or to nothing (false),
// and the double click on the title of the frame's top bar with it; answers the permission.
bool CANFULLSCREEN(std::optional<bool> lNew = std::nullopt);

}  // namespace controls
